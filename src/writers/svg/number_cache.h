// The numbers an SVG writer wrote last, with their text: a chart's
// coordinates come again and again (a column's x, the y where a line
// meets a box), and one written before is copied, not formatted again.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/output_buffer.h"

namespace diagrix {

// A number's text, printf's "%.4f" of it, by the number's bits.
struct CachedNumber {
  std::uint64_t bits = 0;
  char text[23] = {};
  // Bytes of `text`; 0 for a slot that holds nothing yet.
  std::uint8_t size = 0;
};

// A small cache of numbers and their text, each in the slot its bits
// hash to.
struct NumberCache {
  static constexpr int kSlotBits = 9;
  std::array<CachedNumber, std::size_t{1} << kSlotBits> slots{};
};

// The slot a number's bits belong in: the top bits of their product with
// 2^64 over the golden ratio, which mix all of them.
inline CachedNumber& slot_of(NumberCache& cache, std::uint64_t bits) {
  return cache.slots[(bits * 0x9E3779B97F4A7C15ull) >> (64 - NumberCache::kSlotBits)];
}

// Formats a number its slot does not hold, appends it and keeps it there.
void write_new_fixed4(OutputBuffer& out, CachedNumber& slot, std::uint64_t bits, double value);

// Appends `value` as printf's "%.4f" writes it, from the cache when it
// holds it, and keeps it there.
inline void write_cached_fixed4(OutputBuffer& out, NumberCache& cache, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  CachedNumber& slot = slot_of(cache, bits);
  if (slot.size == 0 || slot.bits != bits) {
    write_new_fixed4(out, slot, bits, value);
    return;
  }
  // The whole slot's text is copied at once; only its size is taken.
  char* at = out.reserve(sizeof slot.text);
  std::memcpy(at, slot.text, sizeof slot.text);
  out.commit(at + slot.size);
}

}  // namespace diagrix
