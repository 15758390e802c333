// Tables of values each built the first time it is read: a short run that
// sets text in one font pays for that font's table alone, not for every
// size, shape and weight the measurer knows.
#pragma once

#include <cstddef>
#include <utility>

namespace diagrix {

// Entry `I` of a table built by `Build`: built on the first call, read-only
// after.
template <typename T, auto Build, std::size_t I>
const T& built_entry() {
  static const T value = Build(I);
  return value;
}

// Entry `i` of the entries `I`: a choice among direct calls, which the
// compiler makes a jump table, rather than a table of function addresses
// that the loader would have to relocate at every start.
template <typename T, auto Build, std::size_t... I>
const T& built_among(std::size_t i, std::index_sequence<I...>) {
  const T* found = nullptr;
  (void)((i == I && (found = &built_entry<T, Build, I>(), true)) || ...);
  return *found;
}

// Entry `i` (below `N`) of the table whose entries `Build(i)` makes, each
// built when it is first read.
template <typename T, std::size_t N, auto Build>
const T& built_once(std::size_t i) {
  return built_among<T, Build>(i, std::make_index_sequence<N>{});
}

}  // namespace diagrix
