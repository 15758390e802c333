// Horizontal mode: characters with their ligatures and kerns, inter-word
// glue, font changes with LaTeX's italic correction, and the text macros.
#include <algorithm>
#include <array>
#include <string_view>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// The kinds of the last item of the list, for \/ and \unskip.
enum class Item : std::uint8_t { None, Char, Kern, Glue, Box };

// A group and the style to restore when it closes.
struct Frame {
  TextStyle saved;
  // A text command's argument: LaTeX adds italic correction after it.
  bool text_command = false;
};

// The deepest group nesting that is followed; deeper braces are ignored.
constexpr int kMaxGroups = 32;

// How many macros may take the next macro as their argument (\textbf\emph
// x); the argument of a deeper one is dropped, so no input runs the stack out.
constexpr int kMaxArgumentChain = 32;

// The state of one horizontal list being measured.
struct Horizontal {
  LineState& line;
  TextStyle style;
  // A \shortstack row, whose leading blanks and last glue do not count.
  bool row;
  HBox box{};
  std::array<Frame, kMaxGroups> frames{};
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
};

Font current_font(const Horizontal& h) {
  return text_font(h.line.size, h.style.shape, h.style.weight);
}

void include_height(HBox& box, std::int64_t height, std::int64_t depth) {
  box.height = std::max(box.height, height);
  box.depth = std::max(box.depth, depth);
}

// Puts the waiting character into the list.
void flush(Horizontal& h) {
  if (!h.pending) return;
  const ScaledChar c = scaled_char(h.pending_font, h.pending_char);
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
  h.box.width += width;
  h.before_glue = h.last;
  h.last = Item::Glue;
  h.last_glue = width;
}

void append_box(Horizontal& h, const HBox& b) {
  flush(h);
  h.box.width += b.width;
  include_height(h.box, b.height, b.depth);
  h.last = Item::Box;
}

// LaTeX's space factor codes (\nonfrenchspacing).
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
  h.frames[static_cast<std::size_t>(h.depth++)] = {h.style, text_command};
}

// Closes a group; false when no group is open.
bool close_group(Horizontal& h) {
  flush(h);
  if (h.untracked > 0) {
    --h.untracked;
    return true;
  }
  if (h.depth == 0) return false;
  const Frame f = h.frames[static_cast<std::size_t>(--h.depth)];
  h.style = f.saved;
  if (f.text_command) maybe_italic_correction(h);
  return true;
}

std::int32_t em_of(const Horizontal& h) {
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
void text_command(Horizontal& h, TextStyle style) {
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

// Accents: the accented character keeps its width; the accent raises the
// height when it stands above a letter taller than the x-height.
void accent(Horizontal& h, int accent_code) {
  flush(h);
  const Font f = current_font(h);
  Token t = next_token(h.line.cursor);
  if (t.kind == TokenKind::BeginGroup) {
    open_group(h, false);
    t = next_token(h.line.cursor);
  }
  int base = -1;
  if (t.kind == TokenKind::Character) {
    // OT1 puts accents over a dotless i.
    base = t.ch == 'i' ? 16 : static_cast<unsigned char>(t.ch);
  } else if (t.kind == TokenKind::ControlWord && (t.name == "i" || t.name == "j")) {
    base = t.name == "i" ? 16 : 17;
  }
  const ScaledChar a = scaled_char(f, accent_code);
  if (base < 0) {
    append_box(h, {a.width, a.height, a.depth});
    h.space_factor = 1000;
    process_argument(h, t);
    return;
  }
  const ScaledChar c = scaled_char(f, base);
  if (!c.exists) return;
  const std::int64_t x = font_param(f, FontParam::XHeight);
  const std::int64_t raised = a.height + (c.height - x);
  append_box(h, {c.width, std::max<std::int64_t>(c.height, raised), c.depth});
  h.last = Item::Char;
  h.last_font = f;
  h.last_char = base;
  h.space_factor = 1000;
}

// A symbol from another font family at the text size.
void symbol(Horizontal& h, MathFamily family, int code) {
  append_isolated_char(h, math_font(h.line.size, family, MathSize::Text), code);
}

void dots(Horizontal& h) {
  const Font f = current_font(h);
  for (int i = 0; i < 3; ++i) {
    append_isolated_char(h, f, '.');
    append_kern(h, font_param(f, FontParam::SpaceStretch));
  }
}

// \rule[raise]{width}{height}.
void rule(Horizontal& h) {
  const std::int32_t em = em_of(h);
  const std::int32_t ex = font_param(current_font(h), FontParam::XHeight);
  std::int64_t raise = 0;
  if (peek_token(h.line.cursor).kind == TokenKind::Character &&
      peek_token(h.line.cursor).ch == '[') {
    const std::string_view t = h.line.cursor.text;
    const std::size_t close = t.find(']', h.line.cursor.pos);
    if (close != std::string_view::npos) {
      raise = read_length(t.substr(h.line.cursor.pos + 1, close - h.line.cursor.pos - 1), em, ex);
      h.line.cursor.pos = close + 1;
    }
  }
  const std::int64_t width = read_length(read_argument_text(h.line.cursor), em, ex);
  const std::int64_t height = read_length(read_argument_text(h.line.cursor), em, ex);
  append_box(h,
             {width, std::max<std::int64_t>(0, height + raise), std::max<std::int64_t>(0, -raise)});
}

// The OT1 text symbols that are one character of the current font.
int ot1_letter(std::string_view name) {
  static constexpr std::pair<std::string_view, int> letters[] = {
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
  for (const auto& [n, code] : letters) {
    if (n == name) return code;
  }
  return -1;
}

// The text accents of OT1 and their accent characters.
int accent_code(std::string_view name) {
  static constexpr std::pair<std::string_view, int> accents[] = {
      {"'", 19}, {"`", 18}, {"^", 94}, {"\"", 127}, {"~", 126}, {"=", 22},
      {".", 95}, {"u", 21}, {"v", 20}, {"H", 125},  {"r", 23},
  };
  for (const auto& [n, code] : accents) {
    if (n == name) return code;
  }
  return -1;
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
    OldItalic
  } effect;
  bool takes_argument;
};

constexpr StyleCommand kStyleCommands[] = {
    {"textbf", StyleCommand::Effect::Bold, true},
    {"textmd", StyleCommand::Effect::Medium, true},
    {"textit", StyleCommand::Effect::Italic, true},
    {"textsl", StyleCommand::Effect::Upright, true},
    {"textup", StyleCommand::Effect::Upright, true},
    {"textrm", StyleCommand::Effect::Normal, true},
    {"textnormal", StyleCommand::Effect::Normal, true},
    {"emph", StyleCommand::Effect::Toggle, true},
    {"bfseries", StyleCommand::Effect::Bold, false},
    {"mdseries", StyleCommand::Effect::Medium, false},
    {"itshape", StyleCommand::Effect::Italic, false},
    {"upshape", StyleCommand::Effect::Upright, false},
    {"slshape", StyleCommand::Effect::Upright, false},
    {"normalfont", StyleCommand::Effect::Normal, false},
    {"rmfamily", StyleCommand::Effect::Normal, false},
    {"em", StyleCommand::Effect::Toggle, false},
    {"bf", StyleCommand::Effect::OldBold, false},
    {"it", StyleCommand::Effect::OldItalic, false},
    {"rm", StyleCommand::Effect::Normal, false},
    {"sl", StyleCommand::Effect::Upright, false},
};

TextStyle apply(TextStyle s, StyleCommand::Effect e) {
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
      s = TextStyle{};
      break;
    case StyleCommand::Effect::OldBold:
      s = {TextShape::Upright, TextWeight::Bold};
      break;
    case StyleCommand::Effect::OldItalic:
      s = {TextShape::Italic, TextWeight::Medium};
      break;
  }
  return s;
}

// Spacing macros: glue or kerns in ems of the current font.
bool spacing(Horizontal& h, std::string_view name) {
  const std::int32_t em = em_of(h);
  if (name == ",") {
    append_kern(h, fraction_of(em, 0.16667));
  } else if (name == "enspace") {
    append_kern(h, fraction_of(em, 0.5));
  } else if (name == "quad") {
    append_glue(h, em);
  } else if (name == "qquad") {
    append_glue(h, 2 * static_cast<std::int64_t>(em));
  } else if (name == "hspace") {
    if (peek_token(h.line.cursor).kind == TokenKind::Character &&
        peek_token(h.line.cursor).ch == '*') {
      next_token(h.line.cursor);
    }
    append_glue(h, read_length(read_argument_text(h.line.cursor), em,
                               font_param(current_font(h), FontParam::XHeight)));
  } else {
    return false;
  }
  return true;
}

void control_sequence(Horizontal& h, const Token& t) {
  const std::string_view name = t.name;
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
  if (t.kind == TokenKind::ControlSymbol) {
    const char c = name.empty() ? 0 : name[0];
    switch (c) {
      case '%':
      case '&':
      case '#':
        // Character constants: they take part in ligatures and kerns.
        append_char(h, current_font(h), c, c);
        return;
      case '$': {
        TextStyle upright = h.style;
        upright.shape = TextShape::Upright;
        append_isolated_char(h, text_font(h.line.size, upright.shape, upright.weight), '$');
        return;
      }
      case '_': {
        const std::int32_t em = em_of(h);
        append_kern(h, fraction_of(em, 0.06));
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
  if (const int a = accent_code(name); a >= 0) {
    accent(h, a);
    return;
  }
  if (const int code = ot1_letter(name); code >= 0) {
    append_isolated_char(h, current_font(h), code);
    return;
  }
  if (spacing(h, name)) return;
  if (name == "dots" || name == "ldots" || name == "textellipsis") {
    dots(h);
  } else if (name == "textbackslash") {
    symbol(h, MathFamily::Symbols, 110);
  } else if (name == "textbar") {
    symbol(h, MathFamily::Symbols, 106);
  } else if (name == "textbullet") {
    symbol(h, MathFamily::Symbols, 15);
  } else if (name == "dag") {
    symbol(h, MathFamily::Symbols, 121);
  } else if (name == "ddag") {
    symbol(h, MathFamily::Symbols, 122);
  } else if (name == "S") {
    symbol(h, MathFamily::Symbols, 120);
  } else if (name == "P") {
    symbol(h, MathFamily::Symbols, 123);
  } else if (name == "textless") {
    symbol(h, MathFamily::Letters, 60);
  } else if (name == "textgreater") {
    symbol(h, MathFamily::Letters, 62);
  } else if (name == "rule") {
    rule(h);
  } else {
    // Any other macro: nothing of its own; its braced arguments are text.
    flush(h);
  }
}

void process_token(Horizontal& h, const Token& t) {
  switch (t.kind) {
    case TokenKind::Character: {
      const int c = static_cast<unsigned char>(t.ch);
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
bool is_plain_char(char c) {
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

// Sets the plain characters and blanks from the cursor on, exactly as their
// tokens would be processed one by one, but without tokenizing them, with
// the font's scaled characters looked up once, and with the list's state in
// locals until the run ends.
void append_plain_run(Horizontal& h) {
  TokenCursor& cursor = h.line.cursor;
  const std::string_view t = cursor.text;
  std::size_t pos = cursor.pos;
  if (pos >= t.size() || (!is_plain_char(t[pos]) && t[pos] != ' ' && t[pos] != '\t')) return;
  const Font font = current_font(h);
  const ScaledChars& chars = text_font_chars(h.line.size, h.style.shape, h.style.weight);
  const FontFile& file = font_file(font.file);
  const std::int64_t space = font_param(font, FontParam::Space);
  const std::int64_t extra_space = font_param(font, FontParam::ExtraSpace);
  // A character waiting in another font (or outside the table) is set first.
  if (h.pending && (!(h.pending_font == font) || h.pending_char < 0 || h.pending_char > 127)) {
    flush(h);
  }
  bool pending = h.pending;
  int pending_char = h.pending_char;
  std::int64_t width = h.box.width;
  std::int64_t height = h.box.height;
  std::int64_t depth = h.box.depth;
  Item last = h.last;
  Item before_glue = h.before_glue;
  std::int64_t last_glue = h.last_glue;
  int last_char = h.last_char;
  int space_factor = h.space_factor;
  // Whether a character was set, so that the last item's font is the run's.
  bool set_any = false;
  // flush(): puts the waiting character into the list.
  const auto put_pending = [&] {
    if (!pending) return;
    const ScaledChar c = pending_char >= 0 && pending_char <= 127
                             ? chars[static_cast<std::size_t>(pending_char)]
                             : ScaledChar{};
    width += c.width;
    height = std::max<std::int64_t>(height, c.height);
    depth = std::max<std::int64_t>(depth, c.depth);
    last = Item::Char;
    last_char = pending_char;
    set_any = true;
    pending = false;
  };
  while (pos < t.size()) {
    const char ch = t[pos];
    if (ch == ' ' || ch == '\t') {
      while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
      // Blanks before anything else in a row are skipped.
      if (h.row && last == Item::None && !pending) continue;
      const std::int64_t glue = space_factor >= 2000 ? space + extra_space : space;
      put_pending();
      width += glue;
      before_glue = last;
      last = Item::Glue;
      last_glue = glue;
      continue;
    }
    if (!is_plain_char(ch)) break;
    ++pos;
    const int code = static_cast<unsigned char>(ch);
    if (!chars[static_cast<std::size_t>(code)].exists) {
      put_pending();
      continue;
    }
    bool ligature = false;
    if (pending && pending_char <= 127) {
      const PairMask& pairs = file.pairs[static_cast<std::size_t>(pending_char)];
      const std::uint64_t bits = code < 64 ? pairs.low >> code : pairs.high >> (code - 64);
      if ((bits & 1) != 0) {
        const LigKernResult lk = lig_kern(font, pending_char, code);
        if (lk.kind == LigKernResult::Kind::Ligature) {
          pending_char = lk.ligature;
          ligature = true;
        } else {
          put_pending();
          if (lk.kind == LigKernResult::Kind::Kern) {
            width += lk.kern_sp;
            last = Item::Kern;
          }
        }
      } else {
        put_pending();
      }
    } else {
      put_pending();
    }
    if (!ligature) {
      pending = true;
      pending_char = code;
    }
    // adjust_space_factor().
    const int f = space_factor_code(code);
    if (f != 0) space_factor = (f > 1000 && space_factor < 1000) ? 1000 : f;
  }
  cursor.pos = pos;
  h.pending = pending;
  if (pending || set_any) h.pending_font = font;
  h.pending_char = pending_char;
  h.box.width = width;
  h.box.height = height;
  h.box.depth = depth;
  h.last = last;
  h.before_glue = before_glue;
  h.last_glue = last_glue;
  h.last_char = last_char;
  if (set_any) h.last_font = font;
  h.space_factor = space_factor;
}

}  // namespace

HBox measure_horizontal(LineState& line, TextStyle style, bool until_group_end) {
  Horizontal h{line, style, !until_group_end};
  for (;;) {
    if (line.plain_runs) append_plain_run(h);
    const Token t = next_token(line.cursor);
    if (t.kind == TokenKind::End) break;
    if (t.kind == TokenKind::EndGroup && h.depth == 0 && h.untracked == 0) {
      if (until_group_end) break;
      continue;
    }
    process_token(h, t);
  }
  // Groups left open at the end close there.
  while (h.depth > 0 || h.untracked > 0) close_group(h);
  flush(h);
  // The row's \unskip.
  if (h.row && h.last == Item::Glue) h.box.width -= h.last_glue;
  return h.box;
}

}  // namespace diagrix
