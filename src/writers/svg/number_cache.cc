/*
 * Slow path of the cache: it formats straight into the output, then copies text that fits into the
 * slot, replacing what that held.
 */
#include "writers/svg/number_cache.h"

#include <cstring>

#include "base/number_format.h"

namespace diagrix {

void write_new_fixed4(OutputBuffer& out, CachedNumber& slot, std::uint64_t bits, double value) {
  char* at = out.reserve(kNumberTextMax);
  const std::size_t size = format_fixed4(value, at);
  if (size <= sizeof slot.text) {
    slot.bits = bits;
    slot.size = static_cast<std::uint8_t>(size);
    std::memcpy(slot.text, at, sizeof slot.text);
  }
  out.commit(at + size);
}

}  // namespace diagrix
