// Whether one word may be a slip of the keyboard for another, for the
// suggestions that follow a word diagrix does not know.
#pragma once

#include <span>
#include <string_view>

namespace diagrix {

// True when `a` and `b` differ in letter case only, or by one letter
// inserted, deleted, replaced, or swapped with its neighbour (letter case
// ignored).
bool within_one_slip(std::string_view a, std::string_view b);

// The first of `known` that `word` could be a slip of; empty when none is.
std::string_view similar_word(std::span<const std::string_view> known, std::string_view word);

}  // namespace diagrix
