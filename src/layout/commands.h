// The command table: one row per command word, in lookup order.
#pragma once

#include <span>
#include <string_view>

#include "layout/actions.h"

namespace diagrix {

// The length of a segment command, without which it only turns the track.
constexpr NumberArguments segment_numbers(std::string_view only_turns) {
  return {1, "", only_turns, ""};
}

// The size arguments of a node command: both numbers or none, and without
// both the node keeps the size it has.
constexpr NumberArguments node_size_numbers(std::string_view keeps_size) {
  return {2, "a width and a height", keeps_size, keeps_size};
}

// Scale's factors: each number read is stored at once.
inline constexpr NumberArguments kScaleNumbers = {2, "", "Scale changes nothing",
                                                  "Scale changes only the width factor"};

// Skip's two gaps and two factors: all four or nothing.
inline constexpr NumberArguments kSkipNumbers = {4, "four numbers", "Skip changes nothing",
                                                 "Skip changes nothing"};

// Every command, its frame settings and its action. A line's command is the
// first row whose word starts it, so the order matters ("Tag" before
// "ToTag" would not, "Text" after "Tilt" does not; no word starts with
// "Join", nor does "Join" start one; "Style" comes last, so a slip that
// was suggested as another word before it still is).
inline constexpr CommandRow kCommandRows[] = {
    // word, initial size, takes size, leading words, keeps scale, action,
    // the numbers it reads and what it does instead when one is a word
    {"SetTrack", 0, 0, false, 0, false, action_set_track, {}},
    {"Up", 0, 0, false, 0, false, action_up, segment_numbers("Up only turns")},
    {"Down", 0, 0, false, 0, false, action_down, segment_numbers("Down only turns")},
    {"Left", 0, 0, false, 0, false, action_left, segment_numbers("Left only turns")},
    {"Right", 0, 0, false, 0, false, action_right, segment_numbers("Right only turns")},
    {"Box", 4, 2, true, 0, false, action_box, node_size_numbers("the Box keeps its size")},
    {"Oval", 4, 2, true, 0, false, action_oval, node_size_numbers("the Oval keeps its size")},
    {"Choice", 4, 4, true, 4, false, action_choice, node_size_numbers("the Choice keeps its size")},
    {"Tag", 0, 0, false, 0, false, action_tag, {}},
    {"ToTag", 0, 0, false, 0, false, action_to_tag, {}},
    {"Scale", 0, 0, false, 0, true, action_scale, kScaleNumbers},
    {"Tilt", 4, 2, true, 0, false, action_tilt, node_size_numbers("the Tilt keeps its size")},
    {"Text", 4, 2, true, 0, false, action_text, node_size_numbers("the Text keeps its size")},
    {"TxtPos", 0, 0, false, 0, false, action_txt_pos, {}},
    {"Skip", 0, 0, false, 0, false, action_skip, kSkipNumbers},
    {"Join", 0, 0, false, 0, false, action_join, {}},
    {"Style", 0, 0, false, 0, false, action_style, {}},
};
static_assert(std::size(kCommandRows) == kCommandCount, "one row per command word");

// True when every node command reads exactly its two size numbers.
constexpr bool node_rows_read_a_size() {
  for (const CommandRow& row : kCommandRows) {
    if (row.takes_size && row.numbers.count != 2) return false;
  }
  return true;
}
static_assert(node_rows_read_a_size(), "a node command's numbers are its width and height");

// The whole table, for lookups.
inline constexpr std::span<const CommandRow> kCommandTable{kCommandRows};

// The table's rows by the first byte of their words.
static_assert(kCommandCount <= kMostIndexedRows, "the index sorts every row");
inline constexpr CommandIndex kCommandIndex = index_commands(kCommandTable);

// Row of a command word; the table's size when there is none.
constexpr std::size_t command_index(std::string_view word) {
  std::size_t i = 0;
  while (i < kCommandCount && kCommandRows[i].word != word) ++i;
  return i;
}

}  // namespace diagrix
