// The command table: one row per command word, in lookup order.
#pragma once

#include <span>
#include <string_view>

#include "layout/actions.h"

namespace diagrix {

// Every command, its frame settings and its action. A line's command is the
// first row whose word starts it, so the order matters ("Tag" before
// "ToTag" would not, "Text" after "Tilt" does not).
inline constexpr CommandRow kCommandRows[] = {
    // word, initial size, takes size, leading words, keeps scale, action
    {"SetTrack", 0, 0, false, 0, false, action_set_track},
    {"Up", 0, 0, false, 0, false, action_up},
    {"Down", 0, 0, false, 0, false, action_down},
    {"Left", 0, 0, false, 0, false, action_left},
    {"Right", 0, 0, false, 0, false, action_right},
    {"Box", 4, 2, true, 0, false, action_box},
    {"Oval", 4, 2, true, 0, false, action_oval},
    {"Choice", 4, 4, true, 4, false, action_choice},
    {"Tag", 0, 0, false, 0, false, action_tag},
    {"ToTag", 0, 0, false, 0, false, action_to_tag},
    {"Scale", 0, 0, false, 0, true, action_scale},
    {"Tilt", 4, 2, true, 0, false, action_tilt},
    {"Text", 4, 2, true, 0, false, action_text},
    {"TxtPos", 0, 0, false, 0, false, action_txt_pos},
    {"Skip", 0, 0, false, 0, false, action_skip},
};
static_assert(std::size(kCommandRows) == kCommandCount, "one row per command word");

// The whole table, for lookups.
inline constexpr std::span<const CommandRow> kCommandTable{kCommandRows};

// Row of a command word; the table's size when there is none.
constexpr std::size_t command_index(std::string_view word) {
  std::size_t i = 0;
  while (i < kCommandCount && kCommandRows[i].word != word) ++i;
  return i;
}

}  // namespace diagrix
