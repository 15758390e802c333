// Measures node text as LaTeX sets it in Computer Modern: one line at a
// time, and the lines of a \shortstack. The figures are TeX's own to the
// scaled point for plain text and markup, and close for inline math.
//
// Rules (each line is measured on its own, as each \shortstack row is a
// group; the caller passes the prefix, the text and the suffix together):
// - characters take their widths from the font, with the font's ligatures
//   (fi, ffl, --, ``) and kerns (AV, To); braces, macros and font changes
//   break a ligature or a kern, as they do in TeX;
// - blanks are inter-word glue at its natural width: the font's space, plus
//   its extra space after a sentence-ending ".", "?", "!" or ":" (LaTeX's
//   space factor codes); blanks at the start and the last blank at the end
//   of a row do not count;
// - \textbf{}, \bfseries, \bf give bold extended; \textit{}, \emph{},
//   \itshape, \it, \em italic (\emph and \em toggle back to upright inside
//   italic); \textsc{}, \scshape small caps; \texttt{}, \ttfamily and
//   \textsf{}, \sffamily typewriter and sans serif, \textrm{}, \rmfamily
//   roman; \bf, \it, \tt, \sf, \sc and \rm reset the other attributes as
//   LaTeX's old commands do; \textup, \textmd, \textnormal and their
//   declarations undo them; the text commands add LaTeX's italic correction;
//   a combination LaTeX lacks falls back as NFSS does (bold small caps are
//   bold, bold typewriter is medium);
// - \tiny to \Huge and \normalsize change the size to the end of the
//   group, as the document class sets them at 10, 11 and 12pt; math takes
//   its fonts and script sizes from the size of the text around it;
// - $...$ is inline math: letters from cmmi, digits and operators from cmr,
//   symbols from cmsy, big operators from cmex, each declared math symbol
//   macro (\alpha, \le, \times, \sum, ...) at its width, TeX's spacing
//   between atom classes, sub- and superscripts at script size, \frac,
//   \sqrt, \left/\right at the delimiter size TeX picks, \overline,
//   operator names such as \log, \mathrm/\mathbf/\mathit, \mbox;
// - the text symbols LaTeX takes from TS1 (\textbullet, \dag, \S, \P, \$,
//   \pounds, \textdegree, ...) from the TS1 font of the style, the OMS ones
//   (\textbackslash, \{, \}) from cmsy, or cmbsy in bold;
// - \%, \&, \#, \_, accents (\' \` \^ \" \~ \= \. \u \v \H \r),
//   \i, \ss, \ae, \oe, \o and the other OT1 letters, \dots, dashes,
//   \, \quad \qquad \enspace, \hspace{}, \rule{}{}, "~" and "\ " are set as
//   LaTeX sets them;
// - UTF-8 characters are the LaTeX they stand for in a default document
//   (é is \'e, ß is \ss, “ is \textquotedblleft); one LaTeX lacks is a quad;
// - \c, \b, \d, \r{A}, \AA, \L, \l, \IJ, \ij, \textcommabelow and
//   \textcommaabove are built as LaTeX builds them;
// - any other macro is zero width and its braced arguments are measured as
//   text; "%" ends the line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measure/fonts.h"

namespace diagrix {

// Width, height above the baseline and depth below it, in TeX points.
struct TextExtent {
  double width_pt = 0;
  double height_pt = 0;
  double depth_pt = 0;
  // The first character of the row LaTeX's default fonts lack (measured as
  // a quad), or 0; U+FFFD stands for bytes that are no UTF-8.
  char32_t missing = 0;
};

// A row's first character LaTeX's default fonts lack.
struct MissingCharacter {
  // The row, counted from 0.
  std::int64_t row = 0;
  char32_t code_point = 0;
};

// What a warning says of a missing character, without the line: "'Ħ'
// (U+0126) is not in LaTeX's default fonts; it is measured as a quad".
std::string missing_character_text(char32_t code_point);

// Measures one row of node text at a document font size.
TextExtent measure_text_line(std::string_view line, FontSize size);

// A \shortstack being measured one row at a time (scaled points).
struct StackMeasure {
  std::int64_t width = 0;
  // Height above the last row's baseline, and that row's depth.
  std::int64_t height = 0;
  std::int64_t depth = 0;
  std::int64_t rows = 0;
  // The rows with a character LaTeX's default fonts lack.
  std::vector<MissingCharacter> missing;
};

// Adds the next row to a stack.
void add_stack_row(StackMeasure& stack, std::string_view line, FontSize size);

// A row measured already, as the typesetter sets it (scaled points), and
// its first character LaTeX's default fonts lack, or 0.
struct RowMeasure {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t depth = 0;
  char32_t missing = 0;
};

// Adds the next row to a stack, measured already: as add_stack_row() adds
// the row it measures.
void add_measured_row(StackMeasure& stack, const RowMeasure& row);

// The extent of a stack: its widest row, its height above the last row's
// baseline and the last row's depth. Rows stand 3pt apart, depth to height.
TextExtent stack_extent(const StackMeasure& stack);

// An upper bound of a \shortstack's extent, added up a row at a time far
// more cheaply than the extent: for rows of characters, blanks, ties,
// braces, font changes and macros the measurer gives no width; a row with
// any other markup leaves the bound unknown.
struct StackBound {
  // The widest row's bound, and the stack's height plus depth (scaled
  // points).
  std::int64_t width = 0;
  std::int64_t vertical = 0;
  std::int64_t rows = 0;
  bool known = true;
};

// Adds the next row to a stack's bound.
void add_row_bound(StackBound& bound, std::string_view row, FontSize size);

// A known bound as an extent: at least the width of the stack's extent,
// and a height (with no depth) at least its height plus depth.
TextExtent bound_extent(const StackBound& bound);

// Measures a whole \shortstack of rows.
TextExtent measure_stack(std::span<const std::string_view> lines, FontSize size);

}  // namespace diagrix
