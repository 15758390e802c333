// A quick test of whether a control word may be one of a fixed set of
// names, by its length and its first and last letter: most words outside
// the set (a size change, a macro of the author's) are told apart without
// comparing them to each name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace diagrix {

// The lengths and first and last letters of a set of names of letters.
class NameFilter {
 public:
  // Adds a name; one that is not all letters at its ends is left out.
  constexpr void add(std::string_view name) {
    if (!is_word(name)) return;
    firsts_[slot(name)] |= bit(name.front());
    lasts_[slot(name)] |= bit(name.back());
  }
  // False when `name` is surely none of the names added.
  constexpr bool may_hold(std::string_view name) const {
    return is_word(name) && (firsts_[slot(name)] & bit(name.front())) != 0 &&
           (lasts_[slot(name)] & bit(name.back())) != 0;
  }

 private:
  static constexpr bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  static constexpr bool is_word(std::string_view name) {
    return !name.empty() && is_letter(name.front()) && is_letter(name.back());
  }
  // Longer names share the last slot.
  static constexpr std::size_t slot(std::string_view name) {
    return name.size() < kSlots ? name.size() : kSlots - 1;
  }
  static constexpr std::uint64_t bit(char c) {
    return std::uint64_t{1} << (c >= 'a' ? c - 'a' : 26 + (c - 'A'));
  }
  static constexpr std::size_t kSlots = 24;
  std::array<std::uint64_t, kSlots> firsts_{};
  std::array<std::uint64_t, kSlots> lasts_{};
};

}  // namespace diagrix
