// Horizontal mode: characters with their ligatures and kerns, inter-word
// glue, font changes with LaTeX's italic correction, and the text macros.
#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string_view>

#include "base/name_filter.h"
#include "measure/accents.h"
#include "measure/built_once.h"
#include "measure/distinct_values.h"
#include "measure/line_state.h"
#include "measure/text_symbol_table.h"

namespace diagrix {
namespace {

// The kinds of the last item of the list, for \/ and \unskip.
enum class Item : std::uint8_t { None, Char, Kern, Glue, Box };

// A group and the style to restore when it closes, field by field, so
// that the record is trivial and a stack of them can be left unwritten.
struct Frame {
  TextShape shape;
  TextWeight weight;
  TextFamily family;
  TextSize size;
  // A text command's argument: LaTeX adds italic correction after it.
  bool text_command;
};

// The deepest group nesting that is followed; deeper braces are ignored.
constexpr int kMaxGroups = 32;

// How many macros may take the next macro as their argument (\textbf\emph
// x); the argument of a deeper one is dropped, so no input runs the stack out.
constexpr int kMaxArgumentChain = 32;

// The groups open in a list, innermost last. A frame is written as its
// group opens and read only while it is open, so the stack is left
// unwritten when a list begins (one begins for every argument measured).
struct FrameStack {
  FrameStack() {}
  std::array<Frame, kMaxGroups> frames;
};

struct PlainFont;

// The state of one horizontal list being measured.
struct Horizontal {
  LineState& line;
  FontStyle style;
  // A \shortstack row, whose leading blanks and last glue do not count.
  bool row;
  HBox box{};
  FrameStack groups{};
  int depth = 0;
  // Groups past kMaxGroups, counted so that their "}" pair up.
  int untracked = 0;
  // The character waiting for its right neighbour's ligature or kern.
  bool pending = false;
  Font pending_font{};
  int pending_char = 0;
  int space_factor = 1000;
  // Macros taking a macro as their argument, one inside the other.
  int argument_chain = 0;
  // The last item, and for glue the item before it.
  Item last = Item::None;
  Item before_glue = Item::None;
  Font last_font{};
  int last_char = 0;
  std::int64_t last_glue = 0;
  // The font of `font_style`, once known (see current_font).
  bool font_known = false;
  FontStyle font_style{};
  Font font{};
  // The plain-run table used last, whose scaled characters set a waiting
  // character of its font without looking the font up.
  const PlainFont* plain = nullptr;
};

Font current_font(Horizontal& h) {
  // The font of the style met last, kept: most characters are set in it.
  const FontStyle& s = h.style;
  const FontStyle& k = h.font_style;
  if (!h.font_known || s.shape != k.shape || s.weight != k.weight || s.family != k.family ||
      s.size != k.size) {
    h.font = style_font(h.line.size, s);
    h.font_style = s;
    h.font_known = true;
  }
  return h.font;
}

void include_height(HBox& box, std::int64_t height, std::int64_t depth) {
  box.height = std::max(box.height, height);
  box.depth = std::max(box.depth, depth);
}

ScaledChar waiting_char(const Horizontal& h);

// Puts the waiting character into the list.
void flush(Horizontal& h) {
  if (!h.pending) return;
  const ScaledChar c = waiting_char(h);
  record_glyph(h.line, h.pending_font, h.pending_char, c, h.box.width, 0);
  h.box.width += c.width;
  include_height(h.box, c.height, c.depth);
  h.last = Item::Char;
  h.last_font = h.pending_font;
  h.last_char = h.pending_char;
  h.pending = false;
}

void append_kern(Horizontal& h, std::int64_t width) {
  flush(h);
  h.box.width += width;
  h.last = Item::Kern;
}

void append_glue(Horizontal& h, std::int64_t width) {
  flush(h);
  if (may_record(h.line)) {
    PlacedItem space;
    space.kind = PlacedItem::Kind::Space;
    space.font = current_font(h);
    space.x = h.box.width;
    space.width = width;
    add_item(*h.line.items, space);
  }
  h.box.width += width;
  h.before_glue = h.last;
  h.last = Item::Glue;
  h.last_glue = width;
}

void append_box(Horizontal& h, const HBox& b) {
  flush(h);
  move_items(h.line, b, h.box.width, 0);
  h.box.width += b.width;
  include_height(h.box, b.height, b.depth);
  h.last = Item::Box;
}

}  // namespace

int space_factor_code(int c) {
  switch (c) {
    case '.':
    case '?':
    case '!':
      return 3000;
    case ':':
      return 2000;
    case ';':
      return 1500;
    case ',':
      return 1250;
    case ')':
    case '\'':
    case ']':
      return 0;
    default:
      return (c >= 'A' && c <= 'Z') ? 999 : 1000;
  }
}

namespace {

void adjust_space_factor(Horizontal& h, int c) {
  const int f = space_factor_code(c);
  if (f == 0) return;
  h.space_factor = (f > 1000 && h.space_factor < 1000) ? 1000 : f;
}

// Appends a typed character, forming ligatures and kerns with the one before
// it in the same font.
void append_char(Horizontal& h, const Font& font, int code, int input_char) {
  if (!has_char(font, code)) {
    flush(h);
    return;
  }
  if (h.pending && h.pending_font == font) {
    const LigKernResult lk = may_lig_kern(font, h.pending_char, code)
                                 ? lig_kern(font, h.pending_char, code)
                                 : LigKernResult{LigKernResult::Kind::Nothing, 0, 0};
    if (lk.kind == LigKernResult::Kind::Ligature) {
      h.pending_char = lk.ligature;
    } else {
      flush(h);
      if (lk.kind == LigKernResult::Kind::Kern) append_kern(h, lk.kern_sp);
      h.pending = true;
      h.pending_font = font;
      h.pending_char = code;
    }
  } else {
    flush(h);
    h.pending = true;
    h.pending_font = font;
    h.pending_char = code;
  }
  adjust_space_factor(h, input_char);
}

// A character set on its own: a macro stands before and after it.
void append_isolated_char(Horizontal& h, const Font& font, int code) {
  flush(h);
  append_char(h, font, code, code);
  flush(h);
  h.space_factor = 1000;
}

void append_space(Horizontal& h, bool control_space) {
  const Font f = current_font(h);
  std::int64_t width = font_param(f, FontParam::Space);
  if (!control_space && h.space_factor >= 2000) width += font_param(f, FontParam::ExtraSpace);
  append_glue(h, width);
}

// TeX's \/: the italic correction of the last character, as a kern.
void italic_correction(Horizontal& h) {
  flush(h);
  if (h.last != Item::Char) return;
  append_kern(h, scaled_char(h.last_font, h.last_char).italic);
}

// LaTeX's \maybe@ic: italic correction when the current font is upright
// and the next token is not "." or ","; before a blank it goes in front of
// the blank.
void maybe_italic_correction(Horizontal& h) {
  flush(h);
  if (font_param(current_font(h), FontParam::Slant) > 0) return;
  const Token next = peek_token(h.line.cursor);
  if (next.kind == TokenKind::Character && (next.ch == '.' || next.ch == ',')) return;
  if (h.last == Item::Char) {
    italic_correction(h);
  } else if (h.last == Item::Glue && h.before_glue == Item::Char) {
    h.box.width += scaled_char(h.last_font, h.last_char).italic;
    h.before_glue = Item::Kern;
  }
}

void open_group(Horizontal& h, bool text_command) {
  flush(h);
  if (h.depth == kMaxGroups) {
    ++h.untracked;
    return;
  }
  const FontStyle& s = h.style;
  h.groups.frames[static_cast<std::size_t>(h.depth++)] = {s.shape, s.weight, s.family, s.size,
                                                          text_command};
}

// Closes a group; false when no group is open.
bool close_group(Horizontal& h) {
  flush(h);
  if (h.untracked > 0) {
    --h.untracked;
    return true;
  }
  if (h.depth == 0) return false;
  const Frame f = h.groups.frames[static_cast<std::size_t>(--h.depth)];
  h.style = {f.shape, f.weight, f.family, f.size};
  if (f.text_command) maybe_italic_correction(h);
  return true;
}

std::int32_t em_of(Horizontal& h) {
  return font_param(current_font(h), FontParam::Quad);
}

std::int64_t fraction_of(std::int64_t value, double factor) {
  return static_cast<std::int64_t>(static_cast<double>(value) * factor + (value >= 0 ? 0.5 : -0.5));
}

void process_token(Horizontal& h, const Token& t);

// Processes a macro's single-token argument, unless the chain of such
// arguments is too long.
void process_argument(Horizontal& h, const Token& t) {
  if (h.argument_chain >= kMaxArgumentChain) return;
  ++h.argument_chain;
  process_token(h, t);
  --h.argument_chain;
}

// A text command's argument in a new style, with LaTeX's italic corrections
// on both sides.
void text_command(Horizontal& h, FontStyle style) {
  const Token first = next_token(h.line.cursor);
  open_group(h, true);
  h.style = style;
  if (first.kind == TokenKind::BeginGroup) {
    maybe_italic_correction(h);
    return;
  }
  // A single-token argument.
  process_argument(h, first);
  close_group(h);
}

int ot1_letter_code(std::string_view name);

// Whether an accent is one of those OT1 sets over a dotless i when given an
// i (\` \' \^ \" \.).
bool takes_dotless_i(int accent_code) {
  return accent_code == 18 || accent_code == 19 || accent_code == 94 || accent_code == 127 ||
         accent_code == 95;
}

// Records letter `base` of `f` with the text accent `accent_code` over it,
// where the list ends now.
void record_accented(Horizontal& h, const Font& f, int base, int accent_code) {
  if (!may_record(h.line)) return;
  record_glyph(h.line, f, base, h.box.width, 0);
  h.line.items->list.back().accent = static_cast<std::uint8_t>(accent_code);
}

// A text accent over its argument, as TeX's \accent builds it, with OT1's
// composites: accents over a dotless i, \r A LaTeX's ring over the A.
void accent(Horizontal& h, int accent_code) {
  flush(h);
  const Font f = current_font(h);
  Token t = next_token(h.line.cursor);
  if (t.kind == TokenKind::BeginGroup) {
    open_group(h, false);
    t = next_token(h.line.cursor);
  }
  int base = -1;
  if (t.kind == TokenKind::Character && static_cast<unsigned char>(t.ch) < 0x80) {
    base = static_cast<unsigned char>(t.ch);
  } else if (t.kind == TokenKind::ControlWord) {
    base = ot1_letter_code(t.name);
  }
  if (base == 'i' && takes_dotless_i(accent_code)) base = 16;
  const ScaledChar a = scaled_char(f, accent_code);
  if (base < 0) {
    record_glyph(h.line, f, accent_code, h.box.width, 0);
    append_box(h, {a.width, a.height, a.depth});
    h.space_factor = 1000;
    process_argument(h, t);
    return;
  }
  const ScaledChar c = scaled_char(f, base);
  if (!c.exists) return;
  record_accented(h, f, base, accent_code);
  append_box(h, accent_code == 23 && base == 'A' ? ring_over_capital_a(f)
                                                 : accent_over(f, accent_code, c));
  h.last = Item::Char;
  h.last_font = f;
  h.last_char = base;
  h.space_factor = 1000;
}

// A symbol from another font family at the current size: OMS symbols in
// the weight of the text (cmbsy in bold), OML ones in medium.
void symbol(Horizontal& h, MathFamily family, int code) {
  const Font f = family == MathFamily::Symbols
                     ? text_symbol_font(h.line.size, h.style.size, h.style.weight)
                     : math_font(h.line.size, h.style.size, family, MathSize::Text);
  append_isolated_char(h, f, code);
}

// \textellipsis: three periods, each followed by a kern; the kerns leave
// the periods' space factor, so a blank after it is a sentence's.
void dots(Horizontal& h) {
  const Font f = current_font(h);
  for (int i = 0; i < 3; ++i) {
    append_isolated_char(h, f, '.');
    append_kern(h, font_param(f, FontParam::SpaceStretch));
  }
  h.space_factor = space_factor_code('.');
}

// \rule[raise]{width}{height}.
void rule(Horizontal& h) {
  const std::int32_t em = em_of(h);
  const std::int32_t ex = font_param(current_font(h), FontParam::XHeight);
  std::int64_t raise = 0;
  if (peek_token(h.line.cursor).kind == TokenKind::Character &&
      peek_token(h.line.cursor).ch == '[') {
    const std::string_view t = h.line.cursor.text;
    const std::size_t close = find_close_bracket(h.line, h.line.cursor.pos);
    if (close != std::string_view::npos) {
      raise = read_length(t.substr(h.line.cursor.pos + 1, close - h.line.cursor.pos - 1), em, ex);
      h.line.cursor.pos = close + 1;
    }
  }
  const std::int64_t width = read_length(read_argument_text(h.line.cursor), em, ex);
  const std::int64_t height = read_length(read_argument_text(h.line.cursor), em, ex);
  flush(h);
  if (width > 0 && height > 0) record_rule(h.line, h.box.width, raise, width, height);
  append_box(h,
             {width, std::max<std::int64_t>(0, height + raise), std::max<std::int64_t>(0, -raise)});
}

// A macro named in one of the tables below, and its character code.
struct NamedCode {
  std::string_view name;
  int code;
};

// The OT1 text symbols that are one character of the current font.
constexpr NamedCode kOt1Letters[] = {
    {"i", 16},
    {"j", 17},
    {"ss", 25},
    {"ae", 26},
    {"oe", 27},
    {"o", 28},
    {"AE", 29},
    {"OE", 30},
    {"O", 31},
    {"textendash", 123},
    {"textemdash", 124},
    {"textquotedblleft", 92},
    {"textquotedblright", 34},
    {"textquoteleft", 96},
    {"textquoteright", 39},
};

// The text accents of OT1 and their accent characters.
constexpr NamedCode kAccents[] = {
    {"'", 19}, {"`", 18}, {"^", 94}, {"\"", 127}, {"~", 126}, {"=", 22},
    {".", 95}, {"u", 21}, {"v", 20}, {"H", 125},  {"r", 23},
};

// The code a table gives a name, or -1.
int code_of(std::span<const NamedCode> table, std::string_view name) {
  for (const NamedCode& n : table) {
    if (n.name == name) return n.code;
  }
  return -1;
}

// The OT1 character an OT1 letter command (\ae, \i, ...) stands for, or -1.
int ot1_letter_code(std::string_view name) {
  return code_of(kOt1Letters, name);
}

// Font switches: old-style, declarations and text commands.
struct StyleCommand {
  std::string_view name;
  // What the command does to the current style.
  enum class Effect : std::uint8_t {
    Bold,
    Medium,
    Italic,
    Upright,
    Toggle,
    Normal,
    OldBold,
    OldItalic,
    Roman,
    Sans,
    Typewriter,
    SmallCaps,
    OldSans,
    OldTypewriter,
    OldSmallCaps
  } effect;
  bool takes_argument;
};

constexpr StyleCommand kStyleCommands[] = {
    {"textbf", StyleCommand::Effect::Bold, true},
    {"textmd", StyleCommand::Effect::Medium, true},
    {"textit", StyleCommand::Effect::Italic, true},
    {"textsl", StyleCommand::Effect::Upright, true},
    {"textup", StyleCommand::Effect::Upright, true},
    {"textrm", StyleCommand::Effect::Roman, true},
    {"textsf", StyleCommand::Effect::Sans, true},
    {"texttt", StyleCommand::Effect::Typewriter, true},
    {"textsc", StyleCommand::Effect::SmallCaps, true},
    {"textnormal", StyleCommand::Effect::Normal, true},
    {"emph", StyleCommand::Effect::Toggle, true},
    {"bfseries", StyleCommand::Effect::Bold, false},
    {"mdseries", StyleCommand::Effect::Medium, false},
    {"itshape", StyleCommand::Effect::Italic, false},
    {"upshape", StyleCommand::Effect::Upright, false},
    {"slshape", StyleCommand::Effect::Upright, false},
    {"normalfont", StyleCommand::Effect::Normal, false},
    {"rmfamily", StyleCommand::Effect::Roman, false},
    {"sffamily", StyleCommand::Effect::Sans, false},
    {"ttfamily", StyleCommand::Effect::Typewriter, false},
    {"scshape", StyleCommand::Effect::SmallCaps, false},
    {"sf", StyleCommand::Effect::OldSans, false},
    {"tt", StyleCommand::Effect::OldTypewriter, false},
    {"sc", StyleCommand::Effect::OldSmallCaps, false},
    {"em", StyleCommand::Effect::Toggle, false},
    {"bf", StyleCommand::Effect::OldBold, false},
    {"it", StyleCommand::Effect::OldItalic, false},
    {"rm", StyleCommand::Effect::Normal, false},
    {"sl", StyleCommand::Effect::Upright, false},
};

// The effects of the style commands the row bound follows: they stay
// within roman at the normal size, upright or italic.
bool bound_follows(StyleCommand::Effect e) {
  using Effect = StyleCommand::Effect;
  switch (e) {
    case Effect::Sans:
    case Effect::Typewriter:
    case Effect::SmallCaps:
    case Effect::OldSans:
    case Effect::OldTypewriter:
    case Effect::OldSmallCaps:
      return false;
    default:
      return true;
  }
}

// \normalfont: roman upright medium, at the size in force.
FontStyle normal_of(FontStyle s) {
  FontStyle n;
  n.size = s.size;
  return n;
}

FontStyle apply(FontStyle s, StyleCommand::Effect e) {
  switch (e) {
    case StyleCommand::Effect::Bold:
      s.weight = TextWeight::Bold;
      break;
    case StyleCommand::Effect::Medium:
      s.weight = TextWeight::Medium;
      break;
    case StyleCommand::Effect::Italic:
      s.shape = TextShape::Italic;
      break;
    case StyleCommand::Effect::Upright:
      s.shape = TextShape::Upright;
      break;
    case StyleCommand::Effect::Toggle:
      s.shape = s.shape == TextShape::Italic ? TextShape::Upright : TextShape::Italic;
      break;
    case StyleCommand::Effect::Normal:
      s = normal_of(s);
      break;
    case StyleCommand::Effect::OldBold:
      s = normal_of(s);
      s.weight = TextWeight::Bold;
      break;
    case StyleCommand::Effect::OldItalic:
      s = normal_of(s);
      s.shape = TextShape::Italic;
      break;
    case StyleCommand::Effect::Roman:
      s.family = TextFamily::Roman;
      break;
    case StyleCommand::Effect::Sans:
      s.family = TextFamily::Sans;
      break;
    case StyleCommand::Effect::Typewriter:
      s.family = TextFamily::Typewriter;
      break;
    case StyleCommand::Effect::SmallCaps:
      s.shape = TextShape::SmallCaps;
      break;
    case StyleCommand::Effect::OldSans:
      s = normal_of(s);
      s.family = TextFamily::Sans;
      break;
    case StyleCommand::Effect::OldTypewriter:
      s = normal_of(s);
      s.family = TextFamily::Typewriter;
      break;
    case StyleCommand::Effect::OldSmallCaps:
      s = normal_of(s);
      s.shape = TextShape::SmallCaps;
      break;
  }
  return s;
}

// The size commands, declarations that last to the end of the group.
struct SizeCommand {
  std::string_view name;
  TextSize size;
};

constexpr SizeCommand kSizeCommands[] = {
    {"tiny", TextSize::Tiny},
    {"scriptsize", TextSize::Script},
    {"footnotesize", TextSize::Footnote},
    {"small", TextSize::Small},
    {"normalsize", TextSize::Normal},
    {"large", TextSize::Large},
    {"Large", TextSize::Larger},
    {"LARGE", TextSize::Largest},
    {"huge", TextSize::Huge},
    {"Huge", TextSize::Huger},
};

// Spacing macros: glue or kerns in ems of the current font.
struct SpacingMacro {
  std::string_view name;
  enum class Kind : std::uint8_t {
    Kern,   // a kern of `ems` of the em, rounded
    Glue,   // glue of `ems` whole ems
    Length  // glue of the length in the argument (\hspace, \hspace*)
  } kind;
  double ems;
};

constexpr SpacingMacro kSpacingMacros[] = {
    {",", SpacingMacro::Kind::Kern, 0.16667},  {"enspace", SpacingMacro::Kind::Kern, 0.5},
    {"quad", SpacingMacro::Kind::Glue, 1},     {"qquad", SpacingMacro::Kind::Glue, 2},
    {"hspace", SpacingMacro::Kind::Length, 0},
};

// Sets a spacing macro; false when `name` is none.
bool spacing(Horizontal& h, std::string_view name) {
  for (const SpacingMacro& m : kSpacingMacros) {
    if (m.name != name) continue;
    const std::int32_t em = em_of(h);
    switch (m.kind) {
      case SpacingMacro::Kind::Kern:
        append_kern(h, fraction_of(em, m.ems));
        break;
      case SpacingMacro::Kind::Glue:
        append_glue(h, static_cast<std::int64_t>(m.ems) * em);
        break;
      case SpacingMacro::Kind::Length:
        if (peek_token(h.line.cursor).kind == TokenKind::Character &&
            peek_token(h.line.cursor).ch == '*') {
          next_token(h.line.cursor);
        }
        append_glue(h, read_length(read_argument_text(h.line.cursor), em,
                                   font_param(current_font(h), FontParam::XHeight)));
        break;
    }
    return true;
  }
  return false;
}

// The symbols from a math font that text macros stand for.
struct SymbolMacro {
  std::string_view name;
  MathFamily family;
  int code;
};

constexpr SymbolMacro kSymbolMacros[] = {
    {"textbackslash", MathFamily::Symbols, 110}, {"textbar", MathFamily::Symbols, 106},
    {"textbraceleft", MathFamily::Symbols, 102}, {"textbraceright", MathFamily::Symbols, 103},
    {"textless", MathFamily::Letters, 60},       {"textgreater", MathFamily::Letters, 62},
};

// The older names of TS1 symbols.
struct SymbolAlias {
  std::string_view name;
  std::string_view symbol;
};

constexpr SymbolAlias kTs1Aliases[] = {
    {"dag", "textdagger"},  {"ddag", "textdaggerdbl"},  {"S", "textsection"},
    {"P", "textparagraph"}, {"pounds", "textsterling"}, {"copyright", "textcopyright"},
};

// The TS1 symbol a control word names, or null.
const TextSymbol* ts1_symbol(std::string_view name) {
  for (const SymbolAlias& a : kTs1Aliases) {
    if (a.name == name) name = a.symbol;
  }
  const auto* it =
      std::lower_bound(std::begin(kTs1Symbols), std::end(kTs1Symbols), name,
                       [](const TextSymbol& s, std::string_view n) { return s.name < n; });
  return it != std::end(kTs1Symbols) && it->name == name ? it : nullptr;
}

// Sets a TS1 symbol in the TS1 font of the current style.
void ts1_char(Horizontal& h, const TextSymbol& s) {
  const FontStyle& st = h.style;
  append_isolated_char(h, text_ts1_font(h.line.size, st.size, st.family, st.shape, st.weight),
                       s.slot);
}

// The other macros with a measure of their own.
struct ActionMacro {
  std::string_view name;
  enum class Action : std::uint8_t {
    Dots,
    Rule,
    Cedilla,
    BarUnder,
    DotUnder,
    CommaBelow,
    CommaAbove,
    StrokedL,
    StrokedSmallL,
    CapitalIJ,
    SmallIJ,
    ExclamDown,
    QuestionDown,
    CapitalSS,
    RingedCapitalA,
    RingedSmallA
  } action;
};

constexpr ActionMacro kActionMacros[] = {
    {"dots", ActionMacro::Action::Dots},
    {"ldots", ActionMacro::Action::Dots},
    {"textellipsis", ActionMacro::Action::Dots},
    {"rule", ActionMacro::Action::Rule},
    {"c", ActionMacro::Action::Cedilla},
    {"b", ActionMacro::Action::BarUnder},
    {"d", ActionMacro::Action::DotUnder},
    {"textcommabelow", ActionMacro::Action::CommaBelow},
    {"textcommaabove", ActionMacro::Action::CommaAbove},
    {"L", ActionMacro::Action::StrokedL},
    {"l", ActionMacro::Action::StrokedSmallL},
    {"IJ", ActionMacro::Action::CapitalIJ},
    {"ij", ActionMacro::Action::SmallIJ},
    {"textexclamdown", ActionMacro::Action::ExclamDown},
    {"textquestiondown", ActionMacro::Action::QuestionDown},
    {"SS", ActionMacro::Action::CapitalSS},
    {"AA", ActionMacro::Action::RingedCapitalA},
    {"aa", ActionMacro::Action::RingedSmallA},
};

// The box of a command's argument: a group measured as text (past
// kMaxNesting it counts as empty), or one token, a character, a control
// space or an OT1 letter. `single` is the character a lone character
// token stands for, or -1.
HBox argument_box(Horizontal& h, int& single) {
  single = -1;
  const Font f = current_font(h);
  while (peek_token(h.line.cursor).kind == TokenKind::Space) next_token(h.line.cursor);
  const Token t = next_token(h.line.cursor);
  if (t.kind == TokenKind::BeginGroup) {
    if (h.line.nesting >= kMaxNesting) {
      read_argument_text(h.line.cursor);
      return {};
    }
    // The group's opening brace is read: the text runs to its closing one.
    ++h.line.nesting;
    const HBox box = measure_horizontal(h.line, h.style, true);
    --h.line.nesting;
    return box;
  }
  int code = -1;
  if (t.kind == TokenKind::Character && static_cast<unsigned char>(t.ch) < 0x80) {
    code = static_cast<unsigned char>(t.ch);
    single = code;
  } else if (t.kind == TokenKind::ControlWord) {
    code = ot1_letter_code(t.name);
  } else if (t.kind == TokenKind::ControlSymbol && t.name == " ") {
    return {font_param(f, FontParam::Space), 0, 0};
  }
  const ScaledChar c = scaled_char(f, code);
  return {c.width, c.height, c.depth};
}

// The character a built letter shows, when Unicode has it as one: the
// letters of fixed make, and those of a mark under (or, for g, over) a
// single letter.
std::string_view built_letter_text(ActionMacro::Action action, int letter) {
  using Action = ActionMacro::Action;
  struct Marked {
    Action action;
    char letter;
    std::string_view shown;
  };
  static constexpr Marked kMarked[] = {
      {Action::Cedilla, 'c', "\u00E7"},    {Action::Cedilla, 'C', "\u00C7"},
      {Action::Cedilla, 's', "\u015F"},    {Action::Cedilla, 'S', "\u015E"},
      {Action::Cedilla, 't', "\u0163"},    {Action::Cedilla, 'T', "\u0162"},
      {Action::Cedilla, 'k', "\u0137"},    {Action::Cedilla, 'K', "\u0136"},
      {Action::Cedilla, 'l', "\u013C"},    {Action::Cedilla, 'L', "\u013B"},
      {Action::Cedilla, 'n', "\u0146"},    {Action::Cedilla, 'N', "\u0145"},
      {Action::Cedilla, 'r', "\u0157"},    {Action::Cedilla, 'R', "\u0156"},
      {Action::Cedilla, 'e', "\u0229"},    {Action::Cedilla, 'E', "\u0228"},
      {Action::Cedilla, 'g', "\u0123"},    {Action::Cedilla, 'G', "\u0122"},
      {Action::CommaBelow, 's', "\u0219"}, {Action::CommaBelow, 'S', "\u0218"},
      {Action::CommaBelow, 't', "\u021B"}, {Action::CommaBelow, 'T', "\u021A"},
      {Action::DotUnder, 'a', "\u1EA1"},   {Action::DotUnder, 'd', "\u1E0D"},
      {Action::DotUnder, 'e', "\u1EB9"},   {Action::DotUnder, 'h', "\u1E25"},
      {Action::DotUnder, 'o', "\u1ECD"},   {Action::DotUnder, 's', "\u1E63"},
      {Action::DotUnder, 't', "\u1E6D"},   {Action::DotUnder, 'z', "\u1E93"},
      {Action::BarUnder, 'b', "\u1E07"},   {Action::BarUnder, 'd', "\u1E0F"},
      {Action::BarUnder, 'k', "\u1E35"},   {Action::BarUnder, 'l', "\u1E3B"},
      {Action::BarUnder, 'n', "\u1E49"},   {Action::BarUnder, 'r', "\u1E5F"},
      {Action::BarUnder, 't', "\u1E6F"},   {Action::BarUnder, 'z', "\u1E95"},
  };
  switch (action) {
    case Action::StrokedL:
      return "\u0141";
    case Action::StrokedSmallL:
      return "\u0142";
    case Action::CapitalIJ:
      return "IJ";
    case Action::SmallIJ:
      return "ij";
    case Action::ExclamDown:
      return "\u00A1";
    case Action::QuestionDown:
      return "\u00BF";
    case Action::RingedCapitalA:
      return "\u00C5";
    case Action::RingedSmallA:
      return "\u00E5";
    case Action::CapitalSS:
      return "SS";
    default:
      break;
  }
  for (const Marked& m : kMarked) {
    if (m.action == action && m.letter == letter) return m.shown;
  }
  return {};
}

// Records a built letter set from `x0` on as the one character it shows;
// one Unicode lacks keeps what it was set of, placed where it was set.
void show_built_letter(Horizontal& h, ActionMacro::Action action, int single, std::uint32_t mark,
                       std::int64_t x0, const Font& f) {
  using Action = ActionMacro::Action;
  if (h.line.items == nullptr) return;
  const std::vector<PlacedItem>& items = h.line.items->list;
  HBox set{h.box.width - x0, h.box.height, h.box.depth};
  hold_items_since(h.line, mark, set);
  // A braced letter under a mark was set apart, from its own origin.
  const bool marked = action == Action::Cedilla || action == Action::BarUnder ||
                      action == Action::DotUnder || action == Action::CommaBelow ||
                      action == Action::CommaAbove;
  if (marked) move_items(h.line, set, x0, 0);
  int letter = single;
  if (letter < 0 && set.end_item == set.first_item + 1 &&
      items[set.first_item].kind == PlacedItem::Kind::Glyph &&
      items[set.first_item].shown.empty()) {
    letter = items[set.first_item].code;
  }
  const std::string_view shown = built_letter_text(action, letter);
  if (shown.empty()) {
    // Unicode has no such letter: the letter alone.
    if (marked && single >= 0) record_glyph(h.line, f, single, x0, 0);
    return;
  }
  drop_items(h.line, set);
  record_shown(h.line, f, shown, set, x0, 0);
}

// The letters LaTeX builds of more than one character or with a mark
// below.
void built_letter(Horizontal& h, ActionMacro::Action action) {
  using Action = ActionMacro::Action;
  flush(h);
  const Font f = current_font(h);
  // What the letter is set of is recorded from here on.
  const std::uint32_t mark = item_mark(h.line);
  const std::int64_t x0 = h.box.width;
  const FontStyle& s = h.style;
  const auto small = [&] {
    return math_alphabet_font(h.line.size, s.size, s.family, s.shape, s.weight,
                              MathSize::ScriptScript);
  };
  int single = -1;
  switch (action) {
    case Action::Cedilla: {
      const HBox letter = argument_box(h, single);
      // OT1 makes \c g a comma above.
      append_box(h, single == 'g' ? comma_above(f, small(), letter) : cedilla_under(f, letter));
      break;
    }
    case Action::BarUnder:
    case Action::DotUnder:
      append_box(h, mark_under(f, action == Action::BarUnder, argument_box(h, single)));
      break;
    case Action::CommaBelow:
      append_box(h, comma_below(f, small(), argument_box(h, single)));
      break;
    case Action::CommaAbove:
      append_box(h, comma_above(f, small(), argument_box(h, single)));
      break;
    case Action::StrokedL:
      append_box(h, stroked_capital_l(f));
      break;
    case Action::StrokedSmallL:
      // The stroke character kerns the l back under itself.
      append_char(h, f, 32, 32);
      append_char(h, f, 'l', 'l');
      flush(h);
      break;
    case Action::CapitalIJ:
    case Action::SmallIJ:
      append_isolated_char(h, f, action == Action::CapitalIJ ? 'I' : 'i');
      append_kern(h, ij_kern(f));
      append_isolated_char(h, f, action == Action::CapitalIJ ? 'J' : 'j');
      break;
    case Action::ExclamDown:
    case Action::QuestionDown:
      // The ligatures !` and ?`.
      append_char(h, f, action == Action::ExclamDown ? '!' : '?', 0);
      append_char(h, f, '`', '`');
      flush(h);
      break;
    case Action::RingedCapitalA:
      append_box(h, ring_over_capital_a(f));
      break;
    case Action::RingedSmallA:
      append_box(h, accent_over(f, 23, scaled_char(f, 'a')));
      break;
    case Action::CapitalSS:
      append_char(h, f, 'S', 'S');
      append_char(h, f, 'S', 'S');
      flush(h);
      break;
    default:
      break;
  }
  h.space_factor = 1000;
  show_built_letter(h, action, single, mark, x0, f);
}

// Sets what an action macro stands for: dots, a rule, or a built letter.
void act(Horizontal& h, ActionMacro::Action action) {
  switch (action) {
    case ActionMacro::Action::Dots:
      dots(h);
      break;
    case ActionMacro::Action::Rule:
      rule(h);
      break;
    default:
      built_letter(h, action);
      break;
  }
}

// The control words the tables above name.
constexpr NameFilter kKnownWords = [] {
  NameFilter f;
  for (const StyleCommand& c : kStyleCommands) f.add(c.name);
  for (const SizeCommand& c : kSizeCommands) f.add(c.name);
  for (const NamedCode& n : kAccents) f.add(n.name);
  for (const NamedCode& n : kOt1Letters) f.add(n.name);
  for (const SpacingMacro& m : kSpacingMacros) f.add(m.name);
  for (const SymbolMacro& m : kSymbolMacros) f.add(m.name);
  for (const SymbolAlias& a : kTs1Aliases) f.add(a.name);
  for (const TextSymbol& s : kTs1Symbols) f.add(s.name);
  for (const ActionMacro& m : kActionMacros) f.add(m.name);
  return f;
}();

// Where a control word of letters stands in the tables above: its first
// entry in each (and its last among the size commands), or -1, and the
// TS1 symbol it names.
struct TextWord {
  std::string_view name;
  std::int16_t style = -1;
  std::int16_t size = -1;
  std::int16_t last_size = -1;
  std::int16_t accent = -1;
  std::int16_t letter = -1;
  std::int16_t spacing = -1;
  std::int16_t symbol = -1;
  std::int16_t action = -1;
  const TextSymbol* ts1 = nullptr;
};

// The words of the tables, hashed by name so that a word is found with one
// comparison instead of one for each name of every table.
struct TextWordIndex {
  static constexpr std::size_t kSlots = 1024;
  std::array<TextWord, kSlots> slots{};
};

// The slot a name hashes to: a mix of its length and three of its letters,
// which tell the tables' names well enough apart.
std::size_t word_hash(std::string_view name) {
  const auto at = [&](std::size_t i) { return static_cast<std::size_t>(name[i]); };
  const std::size_t n = name.size();
  return (n * 97 + at(0) * 31 + at(n - 1) * 7 + at(n / 2) * 131 + at((n - 1) / 3)) &
         (TextWordIndex::kSlots - 1);
}

// The index's entry of `name` (not empty): its own, or the empty slot
// where it belongs.
template <typename Index>
auto& word_slot(Index& index, std::string_view name) {
  const auto same = [&](std::string_view held) {
    if (held.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (held[i] != name[i]) return false;
    }
    return true;
  };
  std::size_t i = word_hash(name);
  while (!index.slots[i].name.empty() && !same(index.slots[i].name)) {
    i = (i + 1) & (TextWordIndex::kSlots - 1);
  }
  return index.slots[i];
}

// The entry of a word of the tables, or null for any other word.
const TextWord* find_text_word(std::string_view name) {
  // Built once, read-only after.
  static const TextWordIndex index = [] {
    TextWordIndex t;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Only a name with letters at its ends can be a control word's.
    const auto note = [&](std::string_view name, std::int16_t TextWord::*field, std::size_t i) {
      if (name.empty() || !letter(name.front()) || !letter(name.back())) return;
      TextWord& w = word_slot(t, name);
      w.name = name;
      if (field != nullptr && w.*field < 0) w.*field = static_cast<std::int16_t>(i);
      if (field == &TextWord::size) w.last_size = static_cast<std::int16_t>(i);
    };
    // Every name of one table, with its place in it under `field`.
    const auto note_each = [&](const auto& table, std::int16_t TextWord::*field) {
      for (std::size_t i = 0; i < std::size(table); ++i) note(table[i].name, field, i);
    };
    note_each(kStyleCommands, &TextWord::style);
    note_each(kSizeCommands, &TextWord::size);
    note_each(kAccents, &TextWord::accent);
    note_each(kOt1Letters, &TextWord::letter);
    note_each(kSpacingMacros, &TextWord::spacing);
    note_each(kSymbolMacros, &TextWord::symbol);
    note_each(kActionMacros, &TextWord::action);
    note_each(kTs1Aliases, nullptr);
    note_each(kTs1Symbols, nullptr);
    for (TextWord& w : t.slots) {
      if (!w.name.empty()) w.ts1 = ts1_symbol(w.name);
    }
    return t;
  }();
  // Only the tables' names are in the index, all of them words.
  if (name.empty()) return nullptr;
  const TextWord& w = word_slot(index, name);
  return w.name.empty() ? nullptr : &w;
}

// Sets a control word found in the tables: as control_sequence() would,
// trying the tables in the same order.
void known_word(Horizontal& h, const TextWord& w) {
  if (w.style >= 0) {
    const StyleCommand& c = kStyleCommands[static_cast<std::size_t>(w.style)];
    if (c.takes_argument) {
      text_command(h, apply(h.style, c.effect));
    } else {
      flush(h);
      h.style = apply(h.style, c.effect);
    }
  } else if (w.size >= 0) {
    flush(h);
    h.style.size = kSizeCommands[static_cast<std::size_t>(w.size)].size;
  } else if (w.accent >= 0) {
    accent(h, kAccents[static_cast<std::size_t>(w.accent)].code);
  } else if (w.letter >= 0) {
    append_isolated_char(h, current_font(h), kOt1Letters[static_cast<std::size_t>(w.letter)].code);
  } else if (w.spacing >= 0) {
    spacing(h, w.name);
  } else if (w.symbol >= 0) {
    const SymbolMacro& m = kSymbolMacros[static_cast<std::size_t>(w.symbol)];
    symbol(h, m.family, m.code);
  } else if (w.ts1 != nullptr) {
    ts1_char(h, *w.ts1);
  } else if (w.action >= 0) {
    act(h, kActionMacros[static_cast<std::size_t>(w.action)].action);
  } else {
    // An alias of no TS1 symbol: nothing of its own.
    flush(h);
  }
}

void control_sequence(Horizontal& h, const Token& t) {
  const std::string_view name = t.name;
  if (t.kind == TokenKind::ControlWord) {
    if (const TextWord* w = find_text_word(name)) {
      known_word(h, *w);
    } else {
      // Any other macro: nothing of its own; its braced arguments are text.
      flush(h);
    }
    return;
  }
  for (const StyleCommand& c : kStyleCommands) {
    if (c.name != name) continue;
    if (c.takes_argument) {
      text_command(h, apply(h.style, c.effect));
    } else {
      flush(h);
      h.style = apply(h.style, c.effect);
    }
    return;
  }
  for (const SizeCommand& c : kSizeCommands) {
    if (c.name != name) continue;
    flush(h);
    h.style.size = c.size;
    return;
  }
  if (t.kind == TokenKind::ControlSymbol) {
    const char c = name.empty() ? 0 : name[0];
    switch (c) {
      case '%':
      case '&':
      case '#':
        // Character constants: they take part in ligatures and kerns.
        append_char(h, current_font(h), c, c);
        return;
      case '$':
        ts1_char(h, *ts1_symbol("textdollar"));
        return;
      case '_': {
        const std::int32_t em = em_of(h);
        append_kern(h, fraction_of(em, 0.06));
        record_rule(h.line, h.box.width, 0, fraction_of(em, 0.3), 26214);
        append_box(h, {fraction_of(em, 0.3), 26214, 0});
        return;
      }
      case '{':
        symbol(h, MathFamily::Symbols, 102);
        return;
      case '}':
        symbol(h, MathFamily::Symbols, 103);
        return;
      case ' ':
      case '\t':
        append_space(h, true);
        return;
      case '/':
        italic_correction(h);
        return;
      case '@':
        flush(h);
        h.space_factor = 1000;
        return;
      default:
        break;
    }
  }
  if (const int a = code_of(kAccents, name); a >= 0) {
    accent(h, a);
    return;
  }
  if (const int code = code_of(kOt1Letters, name); code >= 0) {
    append_isolated_char(h, current_font(h), code);
    return;
  }
  if (spacing(h, name)) return;
  for (const SymbolMacro& m : kSymbolMacros) {
    if (m.name != name) continue;
    symbol(h, m.family, m.code);
    return;
  }
  if (const TextSymbol* s = ts1_symbol(name)) {
    ts1_char(h, *s);
    return;
  }
  for (const ActionMacro& m : kActionMacros) {
    if (m.name != name) continue;
    act(h, m.action);
    return;
  }
  // Any other macro: nothing of its own; its braced arguments are text.
  flush(h);
}

// A character LaTeX's fonts lack: a quad, as tall and deep as a
// parenthesis; the line notes the first one.
void missing_character(Horizontal& h, char32_t code_point) {
  flush(h);
  const Font f = current_font(h);
  const ScaledChar paren = scaled_char(f, '(');
  append_box(h, {font_param(f, FontParam::Quad), paren.height, paren.depth});
  h.space_factor = 1000;
  if (h.line.missing == 0) h.line.missing = code_point;
}

// Sets a piece of LaTeX that stands for a character, in the list as it is.
void set_latex(Horizontal& h, std::string_view latex) {
  const TokenCursor outer = h.line.cursor;
  h.line.cursor = {latex, 0};
  for (Token t = next_token(h.line.cursor); t.kind != TokenKind::End;
       t = next_token(h.line.cursor)) {
    process_token(h, t);
  }
  h.line.cursor = outer;
}

// A UTF-8 character, whose first byte was just read: the LaTeX it stands
// for, or a quad when LaTeX lacks it.
void utf8_character(Horizontal& h) {
  TokenCursor& cursor = h.line.cursor;
  const Utf8Char u = decode_utf8(cursor.text, cursor.pos - 1);
  cursor.pos += u.length - 1;
  const std::string_view latex = latex_of_character(u.code_point);
  if (latex.empty()) {
    missing_character(h, u.code_point);
  } else {
    set_latex(h, latex);
  }
}

void process_token(Horizontal& h, const Token& t) {
  switch (t.kind) {
    case TokenKind::Character: {
      const int c = static_cast<unsigned char>(t.ch);
      if (c >= 0x80) {
        utf8_character(h);
        return;
      }
      append_char(h, current_font(h), c, c);
      return;
    }
    case TokenKind::Space:
      // Blanks before anything else in a row are skipped.
      if (h.row && h.last == Item::None && !h.pending) return;
      append_space(h, false);
      return;
    case TokenKind::Tie:
      append_space(h, true);
      return;
    case TokenKind::BeginGroup:
      open_group(h, false);
      return;
    case TokenKind::EndGroup:
      close_group(h);
      return;
    case TokenKind::MathShift:
      flush(h);
      append_box(h, measure_inline_math(h.line, h.style));
      h.space_factor = 1000;
      return;
    case TokenKind::ControlWord:
    case TokenKind::ControlSymbol:
      control_sequence(h, t);
      return;
    case TokenKind::Superscript:
    case TokenKind::Subscript:
    case TokenKind::End:
      flush(h);
      return;
  }
}

// Whether a byte is a character token that is set as itself: printable
// ASCII other than the characters the tokenizer treats specially.
constexpr bool is_plain_char(char c) {
  if (c <= ' ' || c > '~') return false;
  switch (c) {
    case '\\':
    case '{':
    case '}':
    case '$':
    case '~':
    case '^':
    case '_':
    case '%':
      return false;
    default:
      return true;
  }
}

// How the plain-run scan treats a byte: a plain character the font has or
// lacks, a blank, or anything else, which ends the run.
enum class PlainClass : std::uint8_t { Stop, Blank, Char, Missing };

// What the plain-run scan needs of a byte in one text font: its class, and
// for codes 0 to 127 (plain or not, since a ligature may be any of them) the
// character's width, its height and depth as one bit each (see PlainFont),
// LaTeX's space factor code and the right neighbours its lig/kern program
// names. Codes past 127 are no character: no width, height or depth.
struct PlainByte {
  std::int32_t width;
  std::int16_t space_factor;
  PlainClass kind;
  std::uint64_t verticals;
  PairMask pairs;
};

// A text font at a document size, for the plain-run scan. The heights its
// characters have, in ascending order, are bits 0 to 31 of a character's
// `verticals`, and its depths bits 32 to 63: the tallest and the deepest of
// a run are the highest bits of its characters' verticals, ORed together.
struct PlainFont {
  std::array<PlainByte, 256> bytes;
  std::array<std::int32_t, 32> heights;
  std::array<std::int32_t, 32> depths;
  Font font;
  // The font's characters 0 to 127 as scaled_char scales them.
  const ScaledChars* chars;
  // Inter-word glue: the space, and what a sentence's end adds to it.
  std::int32_t space;
  std::int32_t extra_space;
  // False for a font with more heights or depths than bits: the tokens
  // set it.
  bool usable;
};

// The distinct values of chars[0..127].*field, ascending, with 0 among them,
// in `values` (0 past them) and their number in `count`; false when there
// are more than fit `values`.
template <typename Field>
bool distinct_values(const ScaledChars& chars, Field field, std::array<std::int32_t, 32>& values,
                     std::size_t& count) {
  std::array<std::int32_t, 129> all;
  for (std::size_t c = 0; c < 128; ++c) all[c] = chars[c].*field;
  all[128] = 0;
  std::array<std::int32_t, 129> distinct;
  count = distinct_ascending(all, distinct);
  if (count > values.size()) return false;
  values.fill(0);
  std::copy(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(count),
            values.begin());
  return true;
}

// The bit of `value` among the first `count` distinct values (which hold
// it).
std::uint64_t value_bit(const std::array<std::int32_t, 32>& values, std::size_t count,
                        std::int32_t value) {
  const auto i =
      std::lower_bound(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), value) -
      values.begin();
  return std::uint64_t{1} << i;
}

// The largest value whose bit is in the low 32 bits of `bits`; 0 for none.
std::int32_t largest_value(const std::array<std::int32_t, 32>& values, std::uint64_t bits) {
  const auto low = static_cast<std::uint32_t>(bits);
  return low == 0 ? 0 : values[static_cast<std::size_t>(std::bit_width(low) - 1)];
}

// The plain-run table of a roman text font, whose scaled characters are
// `chars`.
PlainFont build_plain_font(const Font& font, const ScaledChars& chars) {
  // Each byte's figures are set below, so the table is not cleared first.
  PlainFont f;
  f.font = font;
  f.chars = &chars;
  f.space = font_param(font, FontParam::Space);
  f.extra_space = font_param(font, FontParam::ExtraSpace);
  std::size_t heights = 0, depths = 0;
  f.usable = distinct_values(chars, &ScaledChar::height, f.heights, heights) &&
             distinct_values(chars, &ScaledChar::depth, f.depths, depths);
  if (!f.usable) {
    f.bytes = {};
    f.heights = f.depths = {};
    return f;
  }
  const FontFile& file = font_file(font.file);
  // Past 127 a byte is no character: no width, and the bits of height and
  // depth 0.
  const std::uint64_t none = value_bit(f.heights, heights, 0) | value_bit(f.depths, depths, 0)
                                                                    << 32;
  for (int c = 0; c < 256; ++c) {
    PlainByte& b = f.bytes[static_cast<std::size_t>(c)];
    b = {};
    const char ch = static_cast<char>(c);
    if (ch == ' ' || ch == '\t') b.kind = PlainClass::Blank;
    if (c > 127) {
      b.verticals = none;
      continue;
    }
    const ScaledChar& sc = chars[static_cast<std::size_t>(c)];
    b.verticals = value_bit(f.heights, heights, sc.height) | value_bit(f.depths, depths, sc.depth)
                                                                 << 32;
    if (is_plain_char(ch)) b.kind = sc.exists ? PlainClass::Char : PlainClass::Missing;
    b.width = sc.width;
    b.space_factor = static_cast<std::int16_t>(space_factor_code(c));
    if (static_cast<std::size_t>(c) < file.pairs.size()) {
      b.pairs = file.pairs[static_cast<std::size_t>(c)];
    }
  }
  return f;
}

// The sizes with plain-run tables: \tiny to \normalsize.
constexpr int kPlainSizes = static_cast<int>(TextSize::Normal) + 1;

// The plain-run tables of one document size: the roman fonts of \tiny to
// \normalsize, each in its shape (bit 1) and weight (bit 0).
constexpr int kPlainFontsPerSize = kPlainSizes * 4;

// The plain-run table of font `i`: of document size i / kPlainFontsPerSize,
// then as kPlainFontsPerSize numbers them.
PlainFont plain_font_at(std::size_t i) {
  const auto size = static_cast<FontSize>(i / kPlainFontsPerSize);
  const std::size_t z = i % kPlainFontsPerSize / 4, k = i % 4;
  const auto text_size = static_cast<TextSize>(z);
  const auto shape = static_cast<TextShape>(k >> 1);
  const auto weight = static_cast<TextWeight>(k & 1);
  return build_plain_font(styled_font(size, text_size, TextFamily::Roman, shape, weight),
                          roman_font_chars(size, text_size, shape, weight));
}

// The plain-run table of a style's font, or null for a font without one
// (sans serif, typewriter, small caps, the sizes above the normal one).
// Each font's table is built when it is first used and read-only after.
const PlainFont* plain_font(FontSize size, FontStyle style) {
  if (style.family != TextFamily::Roman || style.shape == TextShape::SmallCaps ||
      style.size > TextSize::Normal) {
    return nullptr;
  }
  const int i = static_cast<int>(size) * kPlainFontsPerSize + static_cast<int>(style.size) * 4 +
                static_cast<int>(style.shape) * 2 + static_cast<int>(style.weight);
  return &built_once<PlainFont, 3 * kPlainFontsPerSize, plain_font_at>(static_cast<std::size_t>(i));
}

// The waiting character's scaled figures: from the plain-run table used
// last when the character is of its font, else from the font.
ScaledChar waiting_char(const Horizontal& h) {
  const PlainFont* const t = h.plain;
  if (t != nullptr && t->font == h.pending_font && h.pending_char >= 0 && h.pending_char < 128) {
    return (*t->chars)[static_cast<std::size_t>(h.pending_char)];
  }
  return scaled_char(h.pending_font, h.pending_char);
}

// Whether a character's lig/kern program names `right` (0 to 127).
bool names_pair(const PlainByte& left, int right) {
  return (((right < 64 ? left.pairs.low : left.pairs.high) >> (right & 63)) & 1) != 0;
}

// adjust_space_factor() on a space factor held apart from the list.
int next_space_factor(int space_factor, int code) {
  const int capped = code > 1000 && space_factor < 1000 ? 1000 : code;
  return code != 0 ? capped : space_factor;
}

// What a plain run recording spans has set and not yet recorded: characters
// of the run's font, each where the one before ends, and glue of the font's
// space between them.
struct OpenSpan {
  // The typed bytes [from, to) it holds after `lead`; `from` is null while
  // it holds nothing.
  const char* from = nullptr;
  const char* to = nullptr;
  // The character that waited when the scan began, once held, else -1,
  // and when a kern of the font's program set it apart from the character
  // before it, that character's code (else -1) and the kern.
  int lead = -1;
  int kern_left = -1;
  std::int64_t kern = 0;
  // Where its first item starts, and where its last character ends.
  std::int64_t x = 0;
  std::int64_t end = 0;
  std::uint32_t glyphs = 0;
  std::uint32_t glues = 0;
  // Whether its first item, and its last, is a glue.
  bool glue_first = false;
  bool glue_last = false;
};

// The list's state while a plain run is set, apart from the list so that
// the scan keeps it in registers.
struct PlainRun {
  std::size_t pos;
  std::int64_t width;
  // The verticals of the characters set, ORed.
  std::uint64_t verticals;
  // The character waiting for its right neighbour (0 to 255), or -1.
  int waiting;
  int space_factor;
  int last_char;
  std::int64_t last_glue;
  Item last;
  Item before_glue;
  // Whether a character was set, so that the last item's font is the run's.
  bool set_any;
  // Whether the waiting character is the byte before `pos` (not one a
  // ligature made, nor one set before the run).
  bool waiting_typed = false;
  // The waiting character when a kern of the font's program set it after
  // `kern_left`, else -1, and the kern.
  int kerned = -1;
  int kern_left = -1;
  std::int64_t kern = 0;
  // Recording spans, what is set and not yet recorded.
  OpenSpan span{};
};

// Records character `code` of the run's font set at `x`, when a consumer
// asked for the items.
void record_plain(PlacedItems* items, const PlainFont& f, int code, std::int64_t x) {
  if (items == nullptr || items->count >= kMaxRecordedItems) return;
  PlacedItem item;
  item.code = static_cast<std::int16_t>(code);
  item.font = f.font;
  item.x = x;
  item.width = f.bytes[static_cast<std::size_t>(code)].width;
  add_item(*items, item);
}

// Records inter-word glue of the run's font at `x`.
void record_plain_space(PlacedItems* items, const PlainFont& f, std::int64_t x,
                        std::int64_t width) {
  if (items == nullptr || items->count >= kMaxRecordedItems) return;
  PlacedItem item;
  item.kind = PlacedItem::Kind::Space;
  item.font = f.font;
  item.x = x;
  item.width = width;
  add_item(*items, item);
}

// flush() on a run: puts the waiting character into the list.
void set_waiting(PlainRun& r, const PlainFont& f, PlacedItems* items) {
  if (r.waiting < 0) return;
  record_plain(items, f, r.waiting, r.width);
  const PlainByte& c = f.bytes[static_cast<std::size_t>(r.waiting)];
  r.width += c.width;
  r.verticals |= c.verticals;
  r.last = Item::Char;
  r.last_char = r.waiting;
  r.set_any = true;
  r.waiting = -1;
}

// How a plain-run scan records what it sets: not at all, an item for each
// character and glue, or spans of them.
enum class Recording : std::uint8_t { None, Items, Spans };

// Holds the character that waited when the scan began, set at `x`; the
// typed bytes after it begin at `typed`. It comes before all else.
void hold_lead(OpenSpan& s, const PlainFont& f, int code, std::int64_t x, const char* typed) {
  s.kern_left = -1;
  s.from = typed;
  s.to = typed;
  s.lead = code;
  s.x = x;
  s.end = x + f.bytes[static_cast<std::size_t>(code)].width;
  s.glyphs = 1;
}

// Notes that a kern of the font's program set the span's first character,
// the one that waited, after the character before it.
void note_kern(OpenSpan& s, const PlainRun& r) {
  s.kern_left = r.kern_left;
  s.kern = r.kern;
}

// Holds the typed characters [from, to), the first set at `x`, the last
// ending at `end`.
void hold_chars(OpenSpan& s, const char* from, const char* to, std::int64_t x, std::int64_t end) {
  if (s.from == nullptr) {
    s.from = from;
    s.x = x;
  }
  s.to = to;
  s.end = end;
  s.glyphs += static_cast<std::uint32_t>(to - from);
  s.glue_last = false;
}

// Holds a glue of the font's space, typed as the blanks [from, to), at `x`.
void hold_glue(OpenSpan& s, const char* from, const char* to, std::int64_t x) {
  if (s.from == nullptr) {
    s.from = from;
    s.x = x;
    s.glue_first = true;
  }
  s.to = to;
  ++s.glues;
  s.glue_last = true;
}

// Records what the span holds and empties it: a lone character or glue as
// the item it is, two characters or more as one span item, a glue at
// either end of them as an item of its own.
void record_span(PlacedItems& items, const PlainFont& f, OpenSpan& s) {
  if (s.from == nullptr) return;
  std::string_view typed(s.from, static_cast<std::size_t>(s.to - s.from));
  PlacedItem glue;
  glue.kind = PlacedItem::Kind::Space;
  glue.font = f.font;
  glue.width = f.space;
  std::int64_t x = s.x;
  if (s.glue_first) {
    glue.x = x;
    items.list.push_back(glue);
    x += f.space;
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t'))
      typed.remove_prefix(1);
  }
  if (s.glyphs > 0) {
    while (s.glue_last && !typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) {
      typed.remove_suffix(1);
    }
    PlacedItem item;
    item.font = f.font;
    item.x = x;
    if (s.lead >= 0 && s.kern_left >= 0) {
      item.kerned_after = static_cast<std::int16_t>(s.kern_left);
      item.kern = static_cast<std::int32_t>(s.kern);
    }
    if (s.glyphs == 1) {
      const int code = s.lead >= 0 ? s.lead : static_cast<unsigned char>(typed[0]);
      item.code = static_cast<std::int16_t>(code);
      item.width = f.bytes[static_cast<std::size_t>(code)].width;
    } else {
      item.kind = PlacedItem::Kind::Span;
      item.code = static_cast<std::int16_t>(s.lead);
      item.typed = typed;
      // The glues between its characters, and the characters typed.
      const std::uint32_t glues = s.glues - (s.glue_first ? 1 : 0) - (s.glue_last ? 1 : 0);
      const std::uint32_t typed_glyphs = s.glyphs - (s.lead >= 0 ? 1 : 0);
      item.single_blanks = typed.size() == typed_glyphs + glues;
      item.width = s.end - x;
    }
    items.list.push_back(item);
    if (s.glue_last) {
      glue.x = s.end;
      items.list.push_back(glue);
    }
  }
  items.count += s.glyphs + s.glues;
  s = OpenSpan{};
}

// The space factor after the characters [from, to) of a word, all plain
// characters, when it was `before` at `from`: adjust_space_factor() over
// them, worked out from the last ones, as only the last character with a
// code other than 0, and whether the one before it left the factor below
// 1000, decide it.
int space_factor_after(const char* from, const char* to, const PlainByte* bytes, int before) {
  const auto code_at = [&](const char* p) {
    return static_cast<int>(bytes[static_cast<unsigned char>(*p)].space_factor);
  };
  const char* p = to;
  while (p != from && code_at(p - 1) == 0) --p;
  if (p == from) return before;
  const int last = code_at(--p);
  if (last <= 1000) return last;
  while (p != from && code_at(p - 1) == 0) --p;
  const bool below = p == from ? before < 1000 : code_at(p - 1) < 1000;
  return below ? 1000 : last;
}

// Sets plain characters and blanks from r.pos on until a byte that needs
// more: one that ends the run, a character the font lacks, or one whose
// pair with the waiting character the latter's lig/kern program names.
// Kept out of line so that its loops have the registers to themselves.
// Within a word each character sets the one waiting and waits in its
// place; what the word does to the last item and the space factor is
// worked out once, where it ends.
// Recording items, each character and blank set is recorded in `items`;
// recording spans, a word's characters and the glue after it are noted
// where the word ends, and recorded together as few items where the scan
// ends (or a glue wider than the font's space comes).
template <Recording kRecord>
[[gnu::noinline]] void scan_plain_run(PlainRun& r, std::string_view t, const PlainFont& f, bool row,
                                      PlacedItems* items) {
  const PlainByte* const bytes = f.bytes.data();
  const char* const begin = t.data();
  const char* const end = begin + t.size();
  const char* p = begin + r.pos;
  // Where the scan began: the waiting character is set, if at all, there.
  const char* const entry = p;
  OpenSpan& span = r.span;
  // A kern set the waiting character apart from the one before it.
  const bool lead_kerned = r.waiting >= 0 && r.waiting == r.kerned;
  bool waiting_typed = r.waiting_typed;
  std::int64_t width = r.width;
  std::uint64_t verticals = r.verticals;
  const PlainByte* waiting = r.waiting >= 0 ? &bytes[r.waiting] : nullptr;
  while (p != end) {
    const auto code = static_cast<unsigned char>(*p);
    const PlainByte* const b = &bytes[code];
    if (b->kind == PlainClass::Char) {
      if (waiting != nullptr && names_pair(*waiting, code)) break;
      const char* const word = p;
      const PlainByte* const before = waiting;
      if (before != nullptr) {
        const int lead = static_cast<int>(before - bytes);
        if constexpr (kRecord == Recording::Items) record_plain(items, f, lead, width);
        if constexpr (kRecord == Recording::Spans) {
          hold_lead(span, f, lead, width, entry);
          if (lead_kerned) note_kern(span, r);
        }
        width += before->width;
        verticals |= before->verticals;
      }
      const std::int64_t word_x = width;
      waiting = b;
      waiting_typed = true;
      ++p;
      while (p != end) {
        const auto next = static_cast<unsigned char>(*p);
        const PlainByte& n = bytes[next];
        if (n.kind != PlainClass::Char || names_pair(*waiting, next)) break;
        if constexpr (kRecord == Recording::Items) {
          record_plain(items, f, static_cast<int>(waiting - bytes), width);
        }
        width += waiting->width;
        verticals |= waiting->verticals;
        waiting = &n;
        ++p;
      }
      // All but the waiting character are set.
      if constexpr (kRecord == Recording::Spans) {
        if (p - word >= 2) hold_chars(span, word, p - 1, word_x, width);
      }
      // The last character set: the one before the one waiting now.
      const PlainByte* const set =
          p - word >= 2 ? &bytes[static_cast<unsigned char>(p[-2])] : before;
      if (set != nullptr) {
        r.last = Item::Char;
        r.last_char = static_cast<int>(set - bytes);
        r.set_any = true;
      }
      // A word ending in a character whose code is from 1 to 1000 (a
      // lowercase letter) leaves the factor at that code.
      const int last_code = bytes[static_cast<unsigned char>(p[-1])].space_factor;
      r.space_factor = last_code != 0 && last_code <= 1000
                           ? last_code
                           : space_factor_after(word, p, bytes, r.space_factor);
      continue;
    }
    if (b->kind != PlainClass::Blank) break;
    const char* const blanks = p;
    ++p;
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    // Blanks before anything else in a row are skipped.
    if (row && r.last == Item::None && waiting == nullptr) continue;
    const std::int64_t glue = r.space_factor >= 2000 ? f.space + f.extra_space : f.space;
    if (waiting != nullptr) {
      const int set = static_cast<int>(waiting - bytes);
      if constexpr (kRecord == Recording::Items) record_plain(items, f, set, width);
      if constexpr (kRecord == Recording::Spans) {
        // The character before the blanks, or the one that waited when the
        // scan began at them.
        if (blanks == entry) {
          hold_lead(span, f, set, width, entry);
          if (lead_kerned) note_kern(span, r);
        } else {
          hold_chars(span, blanks - 1, blanks, width, width + waiting->width);
        }
      }
      width += waiting->width;
      verticals |= waiting->verticals;
      r.last = Item::Char;
      r.last_char = set;
      r.set_any = true;
      waiting = nullptr;
    }
    if constexpr (kRecord == Recording::Items) record_plain_space(items, f, width, glue);
    if constexpr (kRecord == Recording::Spans) {
      if (glue == f.space) {
        hold_glue(span, blanks, p, width);
      } else {
        record_span(*items, f, span);
        record_plain_space(items, f, width, glue);
      }
    }
    width += glue;
    r.before_glue = r.last;
    r.last = Item::Glue;
    r.last_glue = glue;
  }
  r.pos = static_cast<std::size_t>(p - begin);
  r.width = width;
  r.verticals = verticals;
  r.waiting = waiting != nullptr ? static_cast<int>(waiting - bytes) : -1;
  r.waiting_typed = waiting != nullptr && waiting_typed;
}

// The bytes of plain text a recorded run sets at a time, at most.
constexpr std::size_t kPlainPiece = 4096;

// Sets the plain characters and blanks from the cursor on, exactly as their
// tokens would be processed one by one, but without tokenizing them: one
// table row per byte gives its class, metrics, space factor code and lig/kern
// pairs, and the list's state stays apart from it until the run ends. Only
// a named pair or a missing character leaves the scan.
void append_plain_run(Horizontal& h) {
  TokenCursor& cursor = h.line.cursor;
  std::string_view t = cursor.text;
  if (cursor.pos >= t.size()) return;
  // Recorded, a run is set a piece at a time, so that its items can be
  // taken between the pieces; the tokens go on where a piece ends as the
  // run would, but for a run of blanks, which a piece never splits.
  if (h.line.items != nullptr && t.size() - cursor.pos > kPlainPiece) {
    std::size_t cut = cursor.pos + kPlainPiece;
    while (cut > cursor.pos && (t[cut - 1] == ' ' || t[cut - 1] == '\t')) --cut;
    if (cut > cursor.pos) t = t.substr(0, cut);
  }
  const PlainFont* table = plain_font(h.line.size, h.style);
  if (table == nullptr) return;
  const PlainFont& f = *table;
  if (!f.usable || f.bytes[static_cast<unsigned char>(t[cursor.pos])].kind == PlainClass::Stop) {
    return;
  }
  // A character waiting in another font (or outside the table) is set first.
  if (h.pending && (!(h.pending_font == f.font) || h.pending_char < 0 || h.pending_char > 127)) {
    flush(h);
  }
  PlainRun r{cursor.pos,     h.box.width, 0,           h.pending ? h.pending_char : -1,
             h.space_factor, h.last_char, h.last_glue, h.last,
             h.before_glue,  false};
  PlacedItems* const items = h.line.items;
  // The run sets at most one character or glue for each byte of the piece
  // and the character waiting: with room for all of them, every one is
  // recorded, and they are recorded as spans.
  const bool spans = items != nullptr && items->count + kPlainPiece + 2 <= kMaxRecordedItems;
  for (;;) {
    if (items == nullptr) {
      scan_plain_run<Recording::None>(r, t, f, h.row, nullptr);
    } else if (spans) {
      scan_plain_run<Recording::Spans>(r, t, f, h.row, items);
    } else {
      scan_plain_run<Recording::Items>(r, t, f, h.row, items);
    }
    r.kerned = -1;
    if (r.pos >= t.size()) break;
    const auto code = static_cast<unsigned char>(t[r.pos]);
    const PlainByte& b = f.bytes[code];
    if (b.kind == PlainClass::Stop) break;
    ++r.pos;
    if (b.kind == PlainClass::Missing) {
      if (spans) record_span(*items, f, r.span);
      set_waiting(r, f, items);
      continue;
    }
    // A pair the waiting character's program names.
    const LigKernResult lk = lig_kern(f.font, r.waiting, code);
    if (lk.kind == LigKernResult::Kind::Ligature) {
      if (spans) record_span(*items, f, r.span);
      r.waiting = lk.ligature;
      r.waiting_typed = false;
    } else {
      const int left = r.waiting;
      if (spans && left >= 0 && r.waiting_typed) {
        // The character typed before this one ends the span.
        const char* const typed = t.data() + r.pos - 2;
        if (r.span.from != nullptr && r.span.to != typed) record_span(*items, f, r.span);
        hold_chars(r.span, typed, typed + 1, r.width,
                   r.width + f.bytes[static_cast<std::size_t>(left)].width);
        set_waiting(r, f, nullptr);
      } else {
        if (spans) record_span(*items, f, r.span);
        set_waiting(r, f, items);
      }
      if (spans) record_span(*items, f, r.span);
      if (lk.kind == LigKernResult::Kind::Kern) {
        r.width += lk.kern_sp;
        r.last = Item::Kern;
        r.kerned = code;
        r.kern_left = left;
        r.kern = lk.kern_sp;
      }
      r.waiting = code;
      r.waiting_typed = true;
    }
    r.space_factor = next_space_factor(r.space_factor, b.space_factor);
  }
  if (spans) record_span(*items, f, r.span);
  cursor.pos = r.pos;
  h.plain = &f;
  h.pending = r.waiting >= 0;
  if (h.pending) h.pending_char = r.waiting;
  if (h.pending || r.set_any) h.pending_font = f.font;
  h.box.width = r.width;
  if (r.verticals != 0) {
    include_height(h.box, largest_value(f.heights, r.verticals),
                   largest_value(f.depths, r.verticals >> 32));
  }
  h.last = r.last;
  h.before_glue = r.before_glue;
  h.last_glue = r.last_glue;
  h.last_char = r.last_char;
  if (r.set_any) h.last_font = f.font;
  h.space_factor = r.space_factor;
}

// Lets the consumer take a row's items once enough are recorded: between
// the row's tokens they are final.
void settle_row(Horizontal& h) {
  LineState& line = h.line;
  if (h.row && line.settle != nullptr && line.items != nullptr &&
      line.items->count >= kSettleItems) {
    line.settle(line.settle_context);
  }
}

}  // namespace

TextMacroEffect text_macro_effect(std::string_view name) {
  using Effect = StyleCommand::Effect;
  const TextWord* w = find_text_word(name);
  // A word the quick test tells apart has no effect; one it cannot may.
  if (w == nullptr && !kKnownWords.may_hold(name)) return {};
  if (w != nullptr && w->style >= 0) {
    const StyleCommand& c = kStyleCommands[static_cast<std::size_t>(w->style)];
    TextMacroEffect e;
    if (!bound_follows(c.effect)) {
      e.kind = TextMacroEffect::Kind::Other;
      return e;
    }
    e.kind = TextMacroEffect::Kind::FontChange;
    e.may_italic =
        c.effect == Effect::Italic || c.effect == Effect::Toggle || c.effect == Effect::OldItalic;
    e.may_bold = c.effect == Effect::Bold || c.effect == Effect::OldBold;
    e.takes_argument = c.takes_argument;
    return e;
  }
  TextMacroEffect e;
  e.kind = TextMacroEffect::Kind::Other;
  if (w != nullptr && w->last_size >= 0) {
    e.kind = TextMacroEffect::Kind::FontChange;
    e.size_change = true;
    e.size = kSizeCommands[static_cast<std::size_t>(w->last_size)].size;
  }
  return e;
}

bool text_knows_word(std::string_view name) {
  return find_text_word(name) != nullptr;
}

HBox measure_text_character(LineState& line, FontStyle style) {
  Horizontal h{line, style, false};
  // utf8_character reads on from the character's first byte.
  next_token(line.cursor);
  utf8_character(h);
  flush(h);
  return h.box;
}

bool text_command_style(std::string_view name, FontStyle& style) {
  for (const StyleCommand& c : kStyleCommands) {
    if (c.name != name || !c.takes_argument) continue;
    style = apply(style, c.effect);
    return true;
  }
  return false;
}

HBox measure_horizontal(LineState& line, FontStyle style, bool until_group_end) {
  Horizontal h{line, style, !until_group_end};
  const std::uint32_t mark = item_mark(line);
  for (;;) {
    if (line.plain_runs) append_plain_run(h);
    settle_row(h);
    const Token t = next_token(line.cursor);
    if (t.kind == TokenKind::End) break;
    if (t.kind == TokenKind::EndGroup && h.depth == 0 && h.untracked == 0) {
      if (until_group_end) break;
      continue;
    }
    process_token(h, t);
    settle_row(h);
  }
  // Groups left open at the end close there.
  while (h.depth > 0 || h.untracked > 0) close_group(h);
  flush(h);
  // The row's \unskip.
  if (h.row && h.last == Item::Glue) h.box.width -= h.last_glue;
  hold_items_since(line, mark, h.box);
  return h.box;
}

}  // namespace diagrix
