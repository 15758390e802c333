// Text as the SVG writer shows it: the bytes of a line of node text or a
// label, after its LaTeX markup is read, cut into runs of one type style.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace diagrix {

// Type style of a run of shown text.
struct RunStyle {
  bool bold = false;
  bool italic = false;
  bool operator==(const RunStyle&) const = default;
};

// A piece of the shown text, bytes [begin, end), in one style.
struct TextRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  RunStyle style;
  // Known to be all printable ASCII that XML carries as it is, so written
  // unchanged; false when not known, and the bytes are escaped and checked.
  bool plain_ascii = false;
};

// One line of text as it is shown: its bytes (blanks collapsed to one
// space, none at either end; still to be XML-escaped) cut into styled runs.
// Reused from line to line, so its storage is kept.
struct ShownText {
  std::string text;
  std::vector<TextRun> runs;
  // Styles of the open brace groups while reading.
  std::vector<RunStyle> groups;
};

}  // namespace diagrix
