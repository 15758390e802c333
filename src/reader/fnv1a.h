// The FNV-1a hash that names a description (the SVG writer's class name).
#pragma once

#include <cstddef>
#include <cstdint>

namespace diagrix {

// FNV-1a's starting value.
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;

// FNV-1a over `n` bytes, continuing `hash`.
inline std::uint64_t fnv1a(std::uint64_t hash, const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace diagrix
