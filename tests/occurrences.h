// How often a piece of text stands in a chart or its messages.
#pragma once

#include <cstddef>
#include <string_view>

namespace diagrix {

// The places where `part` starts in `text`, overlapping ones too.
inline std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace diagrix
