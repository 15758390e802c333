// What the text and math measurers share while measuring one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "measure/fonts.h"
#include "measure/line_tokens.h"
#include "measure/placed_items.h"

namespace diagrix {

// A measured horizontal list, in scaled points, and when items are
// recorded, the range of them it holds (placed relative to its origin).
struct HBox {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t depth = 0;
  std::uint32_t first_item = 0;
  std::uint32_t end_item = 0;
};

// The current text font's attributes.
struct FontStyle {
  TextShape shape = TextShape::Upright;
  TextWeight weight = TextWeight::Medium;
  TextFamily family = TextFamily::Roman;
  TextSize size = TextSize::Normal;
};

// The text font of a style at a document size.
inline Font style_font(FontSize size, const FontStyle& style) {
  return styled_font(size, style.size, style.family, style.shape, style.weight);
}

// The line being measured and the nesting of measurers on it.
struct LineState {
  FontSize size = FontSize::Ten;
  TokenCursor cursor;
  // Text within math within text...: past kMaxNesting the content is skipped.
  int nesting = 0;
  // Math lists being read, one inside the other, in all formulas of the line.
  int list_depth = 0;
  // Runs of plain characters and blanks are set in one step; off, each goes
  // through its token, which must give the same figures.
  bool plain_runs = true;
  // Where what is set is recorded, item by item; null to measure only.
  PlacedItems* items = nullptr;
  // Called between the tokens of a row once kSettleItems are recorded:
  // those items are final, and the consumer may take them away.
  void (*settle)(void* context) = nullptr;
  void* settle_context = nullptr;
  // The first character of the line LaTeX's fonts lack (measured as a
  // quad), or 0.
  char32_t missing = 0;
  // The last search for a "]" (see find_close_bracket): in which text, from
  // where, and where it found one.
  const char* bracket_text = nullptr;
  std::size_t bracket_from = 0;
  std::size_t bracket_at = 0;
};

// How many items a row records before it lets the consumer take them.
constexpr std::uint32_t kSettleItems = 4096;

// The most items recorded at once (inside one formula, whose items are
// final only at its end): what a longer formula sets past them is not
// recorded, so that no line holds more than a few megabytes of them.
constexpr std::size_t kMaxRecordedItems = 1 << 14;

// Whether one more item may be recorded.
inline bool may_record(const LineState& line) {
  return line.items != nullptr && line.items->count < kMaxRecordedItems;
}

// The index the next recorded item gets (0 when nothing is recorded).
inline std::uint32_t item_mark(const LineState& line) {
  return line.items != nullptr ? static_cast<std::uint32_t>(line.items->list.size()) : 0;
}

// Gives `box` the items recorded since `mark`.
inline void hold_items_since(const LineState& line, std::uint32_t mark, HBox& box) {
  box.first_item = mark;
  box.end_item = item_mark(line);
}

// Moves the items of `box` by (dx, dy): the box is placed there.
void move_items(const LineState& line, const HBox& box, std::int64_t dx, std::int64_t dy);

// Leaves the items of `box` out: the box was dropped.
void drop_items(const LineState& line, const HBox& box);

// Records a character of a font with its baseline at (x, y).
void record_glyph(const LineState& line, const Font& font, int code, std::int64_t x,
                  std::int64_t y);

// The same, with the character's metrics at hand.
void record_glyph(const LineState& line, const Font& font, int code, const ScaledChar& c,
                  std::int64_t x, std::int64_t y);

// Records a character built of others, shown as `shown`, in the box
// `extent` with its baseline at (x, y).
void record_shown(const LineState& line, const Font& font, std::string_view shown,
                  const HBox& extent, std::int64_t x, std::int64_t y);

// Records a rule of `width` and `thickness` with its bottom at (x, y).
void record_rule(const LineState& line, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t thickness);

// How deep text and math may nest in each other.
constexpr int kMaxNesting = 8;

// Measures text from the cursor to the end of the line or, when
// `until_group_end`, to the "}" that closes the group already opened.
HBox measure_horizontal(LineState& line, FontStyle style, bool until_group_end);

// Measures the UTF-8 character at the cursor as text in `style`, and moves
// past it: what a letter typed in math comes to (LaTeX sets its text
// symbol in the text font).
HBox measure_text_character(LineState& line, FontStyle style);

// Measures inline math from just after its opening "$" to the closing "$"
// (or the end of the line).
HBox measure_inline_math(LineState& line, FontStyle text_style);

// Reads a length such as "1.5cm" or "3pt" from a braced argument's text;
// `em` and `ex` are those of the current font. Zero when unreadable.
std::int64_t read_length(std::string_view text, std::int32_t em, std::int32_t ex);

// LaTeX's space factor code of a typed character (\nonfrenchspacing): 0
// leaves the factor as it is.
int space_factor_code(int c);

// What the text measurer makes of a control word, for a bound of a row
// that does not follow the measurer step by step.
struct TextMacroEffect {
  enum class Kind : std::uint8_t {
    None,        // nothing of its own: an unknown macro
    FontChange,  // a style command
    Other        // anything else, or a name that may be one of them
  } kind = Kind::None;
  // A style command's effects: it may make the text italic or bold, and it
  // takes an argument (which adds italic corrections around it).
  bool may_italic = false;
  bool may_bold = false;
  bool takes_argument = false;
  // A size command, and the size it sets.
  bool size_change = false;
  TextSize size = TextSize::Normal;
};

// The style a text command (\textbf, \texttt, ...) gives its argument
// when the text around it is in `style`; false when `name` is none.
bool text_command_style(std::string_view name, FontStyle& style);

// The effect of the control word `name` (letters) in text.
TextMacroEffect text_macro_effect(std::string_view name);

// Whether the text measurer, or the math measurer, gives the control word
// `name` (letters) a meaning of its own.
bool text_knows_word(std::string_view name);
bool math_knows_word(std::string_view name);

// Skips a braced argument (the cursor stands before its "{") and returns
// its text; a single token when there is no brace.
std::string_view read_argument_text(TokenCursor& cursor);

// The position of the first "]" at or after `from` in the cursor's text
// (npos for none), the end of an optional argument. The line remembers the
// last search, so that a line of optional arguments that never close is
// searched once, not once for each.
std::size_t find_close_bracket(LineState& line, std::size_t from);

}  // namespace diagrix
