// Inline math as TeX sets it in text style: atoms of the declared classes,
// the spacing between them, sub- and superscripts, fractions and roots.
#include <algorithm>
#include <array>
#include <string_view>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// LaTeX's \scriptspace, \nulldelimiterspace, \delimiterfactor and
// \delimitershortfall.
constexpr std::int64_t kScriptSpace = 32768;
constexpr std::int64_t kNullDelimiterSpace = 78643;
constexpr std::int64_t kDelimiterFactor = 901;
constexpr std::int64_t kDelimiterShortfall = 5 * 65536;

// Where a math list ends: at its "}", after one atom, or at \right.
enum class ListEnd : std::uint8_t { Group, Single, Right };

// How deep math lists may nest in each other (groups, scripts, fractions,
// roots, in all formulas of a line); deeper ones are skipped unmeasured, so
// no input runs the stack out.
constexpr int kMaxListDepth = 32;

// A math alphabet command in force (\mathrm and the like).
enum class Alphabet : std::uint8_t { None, Roman, Italic, Bold, Calligraphic, Sans, Typewriter };

// One atom of a math list (or glue between atoms, which has no class).
struct Atom {
  MathClass math_class = MathClass::Ord;
  bool glue = false;
  // A single character as nucleus, or a box.
  bool char_nucleus = false;
  Font font{};
  int code = 0;
  // Characters of a text font set side by side keep no italic correction.
  bool text_char = false;
  HBox nucleus;
  std::int64_t kern_after = 0;
  bool has_sup = false;
  bool has_sub = false;
  bool prime_sup = false;
  HBox sup;
  HBox sub;
  // The finished atom.
  HBox box;
};

// Atoms of all lists being built; a list owns the atoms from its start on.
// A list sets its atoms but the last once it holds more than
// kAtomsBeforeSetting, and lists nest at most kMaxListDepth deep, so the
// buffer holds every list's atoms (a token pushes at most three).
constexpr int kMaxAtoms = 32 * (8 + 4);

// The state of one inline formula.
struct MathState {
  LineState& line;
  FontStyle text_style;
  std::array<Atom, kMaxAtoms> atoms{};
  int count = 0;
  // The closing "$" was met inside a group.
  bool ended = false;
  Alphabet alphabet = Alphabet::None;
};

// The style a list is set in.
struct Style {
  MathSize size = MathSize::Text;
  bool cramped = false;
};

Style script_of(Style s) {
  return {s.size == MathSize::Text ? MathSize::Script : MathSize::ScriptScript, s.cramped};
}

Style cramped_of(Style s) {
  return {s.size, true};
}

// A math family's font at a math size, in a formula set at the size of the
// text around it.
Font family_font(const MathState& m, MathFamily family, MathSize size) {
  return math_font(m.line.size, m.text_style.size, family, size);
}

// The text font around the formula, for its ems and spaces.
Font outer_text_font(const MathState& m) {
  return style_font(m.line.size, m.text_style);
}

// An OT1 text font as a math alphabet at a math size.
Font alphabet_font(const MathState& m, TextFamily family, TextShape shape, TextWeight weight,
                   MathSize size) {
  return math_alphabet_font(m.line.size, m.text_style.size, family, shape, weight, size);
}

std::int64_t symbol_param(const MathState& m, MathSize size, FontParam p) {
  return font_param(family_font(m, MathFamily::Symbols, size), p);
}

std::int64_t rule_thickness(const MathState& m, MathSize size) {
  return font_param(family_font(m, MathFamily::Extension, size), FontParam::RuleThickness);
}

// One mu of the style: the math quad over 18, as TeX divides it.
std::int64_t mu(const MathState& m, MathSize size) {
  return symbol_param(m, size, FontParam::Quad) / 18;
}

Atom* push_atom(MathState& m) {
  if (m.count == kMaxAtoms) return nullptr;
  Atom* a = &m.atoms[static_cast<std::size_t>(m.count++)];
  *a = Atom{};
  return a;
}

void push_glue(MathState& m, std::int64_t width) {
  if (Atom* a = push_atom(m)) {
    a->glue = true;
    a->box.width = width;
  }
}

void push_char(MathState& m, MathClass c, const Font& font, int code) {
  if (Atom* a = push_atom(m)) {
    a->math_class = c;
    a->char_nucleus = true;
    a->font = font;
    a->code = code;
  }
}

void push_box(MathState& m, MathClass c, const HBox& box) {
  if (Atom* a = push_atom(m)) {
    a->math_class = c;
    a->nucleus = box;
  } else {
    drop_items(m.line, box);
  }
}

// The font and code of a declared symbol in a style.
void push_symbol(MathState& m, const MathSymbol& s, Style style) {
  push_char(m, s.math_class, family_font(m, s.family, style.size), s.code);
}

const MathSymbol* find_symbol(std::span<const MathSymbol> table, std::string_view name) {
  const auto it =
      std::lower_bound(table.begin(), table.end(), name,
                       [](const MathSymbol& s, std::string_view n) { return s.name < n; });
  if (it == table.end() || it->name != name) return nullptr;
  return &*it;
}

const MathSymbol* find_char_symbol(char c) {
  for (const MathSymbol& s : math_char_symbols()) {
    if (s.name.size() == 1 && s.name[0] == c) return &s;
  }
  return nullptr;
}

bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void push_character(MathState& m, char c, Style style) {
  const int code = static_cast<unsigned char>(c);
  if (m.alphabet != Alphabet::None && is_letter_or_digit(c)) {
    switch (m.alphabet) {
      case Alphabet::Roman:
        push_char(m, MathClass::Ord, family_font(m, MathFamily::Roman, style.size), code);
        return;
      case Alphabet::Italic:
        push_char(
            m, MathClass::Ord,
            alphabet_font(m, TextFamily::Roman, TextShape::Italic, TextWeight::Medium, style.size),
            code);
        return;
      case Alphabet::Bold:
        push_char(
            m, MathClass::Ord,
            alphabet_font(m, TextFamily::Roman, TextShape::Upright, TextWeight::Bold, style.size),
            code);
        return;
      case Alphabet::Sans:
      case Alphabet::Typewriter:
        push_char(m, MathClass::Ord,
                  alphabet_font(
                      m, m.alphabet == Alphabet::Sans ? TextFamily::Sans : TextFamily::Typewriter,
                      TextShape::Upright, TextWeight::Medium, style.size),
                  code);
        return;
      case Alphabet::Calligraphic:
        push_char(m, MathClass::Ord, family_font(m, MathFamily::Symbols, style.size), code);
        return;
      case Alphabet::None:
        break;
    }
  }
  if (const MathSymbol* s = find_char_symbol(c)) {
    push_symbol(m, *s, style);
    return;
  }
  // Characters without a math code of their own: cmr, ordinary.
  push_char(m, MathClass::Ord, family_font(m, MathFamily::Roman, style.size), code);
}

// Scaled dimensions of a character atom's nucleus, with its italic correction.
ScaledChar char_of(const Atom& a) {
  return scaled_char(a.font, a.code);
}

// Reads a math list up to its end and sets it. With `kept_char`, a list of
// one ordinary character without scripts is left in the buffer as that
// character (and *kept_char set), as TeX keeps such a group.
HBox parse_list(MathState& m, Style style, ListEnd end, bool* kept_char = nullptr);

// Reads a group (or one token) and pushes it as an ordinary atom: a group of
// one ordinary character stays that character.
void push_group(MathState& m, Style style, ListEnd end);

// A sub- or superscript, or any other math argument: a group or one token.
HBox parse_field(MathState& m, Style style) {
  while (peek_token(m.line.cursor).kind == TokenKind::Space) next_token(m.line.cursor);
  if (peek_token(m.line.cursor).kind == TokenKind::BeginGroup) {
    next_token(m.line.cursor);
    return parse_list(m, style, ListEnd::Group);
  }
  return parse_list(m, style, ListEnd::Single);
}

// The last atom, or a new empty one when it cannot take the script.
Atom* script_target(MathState& m, int list_start, bool sup) {
  if (m.count > list_start) {
    Atom& last = m.atoms[static_cast<std::size_t>(m.count - 1)];
    if (!last.glue && !(sup ? last.has_sup : last.has_sub)) return &last;
  }
  push_box(m, MathClass::Ord, {});
  return m.count > list_start ? &m.atoms[static_cast<std::size_t>(m.count - 1)] : nullptr;
}

void attach_script(MathState& m, int list_start, Style style, bool sup) {
  Atom* target = script_target(m, list_start, sup);
  const int index = target ? static_cast<int>(target - m.atoms.data()) : -1;
  const HBox box = parse_field(m, sup ? script_of(style) : cramped_of(script_of(style)));
  if (index < 0) {
    drop_items(m.line, box);
    return;
  }
  Atom& a = m.atoms[static_cast<std::size_t>(index)];
  if (sup) {
    a.has_sup = true;
    a.sup = box;
  } else {
    a.has_sub = true;
    a.sub = box;
  }
}

void attach_prime(MathState& m, int list_start, Style style) {
  const Style s = script_of(style);
  const Font font = family_font(m, MathFamily::Symbols, s.size);
  const ScaledChar prime = scaled_char(font, 48);
  if (m.count > list_start) {
    Atom& last = m.atoms[static_cast<std::size_t>(m.count - 1)];
    if (last.prime_sup) {
      // Recorded only while the primes' items are the last ones.
      if (last.sup.end_item == item_mark(m.line)) {
        record_glyph(m.line, font, 48, last.sup.width, 0);
        last.sup.end_item = item_mark(m.line);
      }
      last.sup.width += prime.width;
      return;
    }
  }
  Atom* a = script_target(m, list_start, true);
  if (!a) return;
  a->has_sup = true;
  a->prime_sup = true;
  const std::uint32_t mark = item_mark(m.line);
  record_glyph(m.line, font, 48, 0, 0);
  a->sup = {prime.width, prime.height, prime.depth};
  hold_items_since(m.line, mark, a->sup);
}

// A word of cmr letters, such as an operator name.
HBox roman_word(const MathState& m, std::string_view word, MathSize size) {
  const Font f = family_font(m, MathFamily::Roman, size);
  const std::uint32_t mark = item_mark(m.line);
  HBox box;
  int pending = -1;
  for (char ch : word) {
    const int c = static_cast<unsigned char>(ch);
    if (pending >= 0) {
      const LigKernResult lk = lig_kern(f, pending, c);
      if (lk.kind == LigKernResult::Kind::Ligature) {
        pending = lk.ligature;
        continue;
      }
      const ScaledChar p = scaled_char(f, pending);
      record_glyph(m.line, f, pending, box.width, 0);
      box.width += p.width + lk.kern_sp;
      box.height = std::max<std::int64_t>(box.height, p.height);
      box.depth = std::max<std::int64_t>(box.depth, p.depth);
    }
    pending = c;
  }
  if (pending >= 0) {
    // The last letter keeps its italic correction, as in any math list.
    const ScaledChar p = scaled_char(f, pending);
    record_glyph(m.line, f, pending, box.width, 0);
    box.width += p.width + p.italic;
    box.height = std::max<std::int64_t>(box.height, p.height);
    box.depth = std::max<std::int64_t>(box.depth, p.depth);
  }
  hold_items_since(m.line, mark, box);
  return box;
}

bool is_operator_name(std::string_view name) {
  static constexpr std::string_view names[] = {
      "arccos", "arcsin", "arctan", "arg", "cos", "cosh", "cot",  "coth", "csc", "deg",
      "det",    "dim",    "exp",    "gcd", "hom", "inf",  "ker",  "lg",   "lim", "ln",
      "log",    "max",    "min",    "Pr",  "sec", "sin",  "sinh", "sup",  "tan", "tanh",
  };
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// Arrows built of two symbols joined by a -3mu kern, as LaTeX builds them.
struct JoinedRelation {
  std::string_view name;
  // The one character it shows as.
  std::string_view shown;
  MathFamily left_family;
  int left;
  MathFamily right_family;
  int right;
  bool joined;
};

constexpr JoinedRelation kJoinedRelations[] = {
    {"longrightarrow", "\u27F6", MathFamily::Symbols, 0, MathFamily::Symbols, 33, true},
    {"longleftarrow", "\u27F5", MathFamily::Symbols, 32, MathFamily::Symbols, 0, true},
    {"longleftrightarrow", "\u27F7", MathFamily::Symbols, 32, MathFamily::Symbols, 33, true},
    {"Longrightarrow", "\u27F9", MathFamily::Roman, 61, MathFamily::Symbols, 41, true},
    {"Longleftarrow", "\u27F8", MathFamily::Symbols, 40, MathFamily::Roman, 61, true},
    {"Longleftrightarrow", "\u27FA", MathFamily::Symbols, 40, MathFamily::Symbols, 41, true},
    {"mapsto", "\u21A6", MathFamily::Symbols, 55, MathFamily::Symbols, 33, false},
    {"ne", "\u2260", MathFamily::Symbols, 54, MathFamily::Roman, 61, false},
    {"neq", "\u2260", MathFamily::Symbols, 54, MathFamily::Roman, 61, false},
};

void push_joined(MathState& m, const JoinedRelation& r, Style style) {
  const ScaledChar a = scaled_char(family_font(m, r.left_family, style.size), r.left);
  const ScaledChar b = scaled_char(family_font(m, r.right_family, style.size), r.right);
  HBox box{a.width + b.width - (r.joined ? 3 * mu(m, style.size) : 0),
           std::max(r.joined && r.left_family == MathFamily::Symbols && r.left == 0 ? 0 : a.height,
                    b.height),
           std::max(a.depth, b.depth)};
  const std::uint32_t mark = item_mark(m.line);
  record_shown(m.line, family_font(m, MathFamily::Symbols, style.size), r.shown, box, 0, 0);
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Rel, box);
}

// Three dots as an inner atom: \cdots (centred) or \ldots.
void push_dots(MathState& m, int code, MathFamily family, Style style) {
  const Font font = family_font(m, family, style.size);
  const ScaledChar d = scaled_char(font, code);
  const std::int64_t thin = style.size == MathSize::Text ? 3 * mu(m, style.size) : 0;
  const std::uint32_t mark = item_mark(m.line);
  for (int i = 0; i < 3; ++i) record_glyph(m.line, font, code, i * (d.width + thin), 0);
  HBox box{3 * d.width + 2 * thin, d.height, d.depth};
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Inner, box);
}

// \frac: numerator over denominator in the next smaller style.
void push_fraction(MathState& m, Style style) {
  const std::uint32_t mark = item_mark(m.line);
  const HBox num = parse_field(m, script_of(style));
  const HBox den = parse_field(m, cramped_of(script_of(style)));
  const std::int64_t theta = rule_thickness(m, style.size);
  const std::int64_t axis = symbol_param(m, style.size, FontParam::AxisHeight);
  std::int64_t up = symbol_param(m, style.size, FontParam::Num2);
  std::int64_t down = symbol_param(m, style.size, FontParam::Denom2);
  const std::int64_t half = (theta + 1) / 2;
  const std::int64_t above = theta - ((up - num.depth) - (axis + half));
  const std::int64_t below = theta - ((axis - half) - (den.height - down));
  if (above > 0) up += above;
  if (below > 0) down += below;
  // LaTeX's \frac sets its fraction in braces, so it is an ordinary atom:
  // numerator and denominator centred over each other, the bar on the axis,
  // between the null delimiters.
  const std::int64_t inner = std::max(num.width, den.width);
  move_items(m.line, num, kNullDelimiterSpace + (inner - num.width) / 2, up);
  move_items(m.line, den, kNullDelimiterSpace + (inner - den.width) / 2, -down);
  record_rule(m.line, kNullDelimiterSpace, axis + half - theta, inner, theta);
  HBox box{inner + 2 * kNullDelimiterSpace, up + num.height, down + den.depth};
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Ord, box);
}

// The size the next larger math size's fonts are, from scriptscript to text.
MathSize larger_size(MathSize size) {
  return size == MathSize::ScriptScript ? MathSize::Script : MathSize::Text;
}

// TeX's var_delimiter: the first character at least `needed` high and deep
// (or the largest there is) among the small character's variants in its
// family, at the style's size and then at each larger size up to the text
// size, and after them the large character's variants in cmex.
// A delimiter or radical sign as var_delimiter chose it: its metrics, its
// font and its code (-1 for none).
struct ChosenDelimiter {
  ScaledChar c{};
  Font font{};
  int code = -1;
};

ChosenDelimiter var_delimiter(const MathState& m, MathFamily small_family, int small_code,
                              int large_code, Style style, std::int64_t needed) {
  ChosenDelimiter best;
  std::int64_t best_total = -1;
  const auto look_at = [&](const Font& f, int code) {
    for (; code >= 0; code = next_larger(f, code)) {
      const ScaledChar c = scaled_char(f, code);
      if (!c.exists) return false;
      const std::int64_t total = static_cast<std::int64_t>(c.height) + c.depth;
      if (total > best_total) {
        best = {c, f, code};
        best_total = total;
        if (total >= needed) return true;
      }
    }
    return false;
  };
  for (MathSize size = style.size;; size = larger_size(size)) {
    if (look_at(family_font(m, small_family, size), small_code)) return best;
    if (size == MathSize::Text) break;
  }
  // cmex is the same font at every size.
  look_at(family_font(m, MathFamily::Extension, style.size), large_code);
  return best;
}

// \sqrt: the smallest radical sign that covers the radicand, a rule above.
void push_root(MathState& m, Style style) {
  // The optional index, set in scriptscript style, stands 5mu in and is
  // pulled 10mu back over the radical sign.
  const std::uint32_t mark = item_mark(m.line);
  HBox index;
  bool has_index = false;
  const Token next = peek_token(m.line.cursor);
  if (next.kind == TokenKind::Character && next.ch == '[') {
    const std::size_t close = find_close_bracket(m.line, m.line.cursor.pos);
    if (close != std::string_view::npos) {
      LineState inner{m.line.size,
                      {m.line.cursor.text.substr(0, close), m.line.cursor.pos + 1},
                      m.line.nesting,
                      m.line.list_depth + 1};
      inner.plain_runs = m.line.plain_runs;
      inner.items = m.line.items;
      MathState index_math{inner, m.text_style};
      index = parse_list(index_math, {MathSize::ScriptScript, false}, ListEnd::Group);
      if (m.line.missing == 0) m.line.missing = inner.missing;
      has_index = true;
      m.line.cursor.pos = close + 1;
    }
  }
  const std::uint32_t radicand_mark = item_mark(m.line);
  const HBox x = parse_field(m, cramped_of(style));
  const std::int64_t theta = rule_thickness(m, style.size);
  std::int64_t clr = theta + theta / 4;
  const std::int64_t needed = x.height + x.depth + clr + theta;
  const ChosenDelimiter sign = var_delimiter(m, MathFamily::Symbols, 112, 112, style, needed);
  const ScaledChar& surd = sign.c;
  const std::int64_t delta = surd.depth - (x.height + x.depth + clr);
  if (delta > 0) clr += (delta + 1) / 2;
  HBox root{surd.width + x.width, x.height + clr + 2 * static_cast<std::int64_t>(surd.height),
            std::max<std::int64_t>(x.depth, surd.depth - (x.height + clr))};
  // The sign raised to meet the rule over the radicand, whose thickness is
  // the sign's height.
  move_items(m.line, x, surd.width, 0);
  record_glyph(m.line, sign.font, sign.code, 0, x.height + clr);
  record_rule(m.line, surd.width, x.height + clr, x.width, surd.height);
  hold_items_since(m.line, radicand_mark, root);
  if (!has_index) {
    push_box(m, MathClass::Ord, root);
    return;
  }
  // LaTeX's \root: 5mu, the index raised as an ordinary box of its own,
  // -10mu and the radical's box, all in a \mathchoice, after which a script
  // has no atom to attach to: TeX gives it an empty one, as it gives one
  // after glue.
  const std::int64_t raise = (root.height - root.depth) * 6 / 10;
  move_items(m.line, index, 0, raise);
  HBox raised{index.width, index.height + raise, index.depth - raise};
  raised.first_item = mark;
  raised.end_item = radicand_mark;
  push_glue(m, 5 * mu(m, style.size));
  push_box(m, MathClass::Ord, raised);
  push_glue(m, -10 * mu(m, style.size));
  push_box(m, MathClass::Ord, root);
  push_glue(m, 0);
}

// The delimiter a token names after \left or \right; null for "." and
// anything that is no delimiter.
const MathDelimiter* delimiter_of(const Token& t) {
  std::string_view name;
  char one[1];
  if (t.kind == TokenKind::Character) {
    one[0] = t.ch;
    name = std::string_view(one, 1);
  } else if (t.kind == TokenKind::ControlWord || t.kind == TokenKind::ControlSymbol) {
    name = t.name == "{" ? "lbrace" : t.name == "}" ? "rbrace" : t.name;
  } else {
    return nullptr;
  }
  const bool macro = t.kind != TokenKind::Character;
  for (const MathDelimiter& d : math_delimiters()) {
    const std::string_view n = d.name;
    if (macro ? (n.size() == name.size() + 1 && n[0] == '\\' && n.substr(1) == name) : n == name)
      return &d;
  }
  return nullptr;
}

// TeX's choice of a delimiter at least `needed` high and deep: the normal
// character, then cmex's larger variants; centred on the axis.
HBox sized_delimiter(const MathState& m, const MathDelimiter* d, Style style, std::int64_t needed) {
  if (d == nullptr) return {kNullDelimiterSpace, 0, 0};
  const ChosenDelimiter chosen =
      var_delimiter(m, d->small_family, d->small_code, d->large_code, style, needed);
  const ScaledChar& best = chosen.c;
  const Font& best_font = chosen.font;
  const int best_code = chosen.code;
  const std::int64_t axis = symbol_param(m, style.size, FontParam::AxisHeight);
  const std::int64_t difference = best.height - best.depth;
  const std::int64_t shift = (difference % 2 != 0 ? difference + 1 : difference) / 2 - axis;
  const std::uint32_t mark = item_mark(m.line);
  if (best_code >= 0) record_glyph(m.line, best_font, best_code, 0, -shift);
  HBox box{best.width + best.italic, best.height - shift, best.depth + shift};
  hold_items_since(m.line, mark, box);
  return box;
}

// \left ... \right: an inner atom whose delimiters cover what they enclose.
void push_left_right(MathState& m, Style style) {
  const MathDelimiter* left = delimiter_of(next_token(m.line.cursor));
  const std::uint32_t mark = item_mark(m.line);
  const HBox inside = parse_list(m, style, ListEnd::Right);
  const MathDelimiter* right = m.ended ? nullptr : delimiter_of(next_token(m.line.cursor));
  const std::int64_t axis = symbol_param(m, style.size, FontParam::AxisHeight);
  const std::int64_t reach = std::max(inside.height - axis, inside.depth + axis);
  const std::int64_t needed =
      std::max((reach / 500) * kDelimiterFactor, 2 * reach - kDelimiterShortfall);
  const HBox l = sized_delimiter(m, left, style, needed);
  const HBox r = sized_delimiter(m, right, style, needed);
  move_items(m.line, inside, l.width, 0);
  move_items(m.line, r, l.width + inside.width, 0);
  HBox box{l.width + inside.width + r.width, std::max({l.height, inside.height, r.height}),
           std::max({l.depth, inside.depth, r.depth})};
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Inner, box);
}

// \overline and \underline: a rule 3 rule-widths away, and one more as
// clearance.
void push_line_over_or_under(MathState& m, Style style, bool over) {
  const std::uint32_t mark = item_mark(m.line);
  const HBox x = parse_field(m, over ? cramped_of(style) : style);
  const std::int64_t theta = rule_thickness(m, style.size);
  record_rule(m.line, 0, over ? x.height + 3 * theta : -(x.depth + 4 * theta), x.width, theta);
  HBox box{x.width, over ? x.height + 5 * theta : x.height, over ? x.depth : x.depth + 5 * theta};
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Ord, box);
}

// Math accents over a nucleus: the accent raises the height, not the width.
int math_accent_code(std::string_view name) {
  static constexpr std::pair<std::string_view, int> accents[] = {
      {"hat", 94},   {"bar", 22},   {"tilde", 126}, {"dot", 95},      {"ddot", 127}, {"acute", 19},
      {"grave", 18}, {"check", 20}, {"breve", 21},  {"mathring", 23}, {"vec", -126},
  };
  for (const auto& [n, code] : accents) {
    if (n == name) return code;
  }
  return 0;
}

void push_accented(MathState& m, int code, Style style) {
  const std::uint32_t mark = item_mark(m.line);
  const HBox x = parse_field(m, cramped_of(style));
  const Font f = code < 0 ? family_font(m, MathFamily::Letters, style.size)
                          : family_font(m, MathFamily::Roman, style.size);
  const ScaledChar acc = scaled_char(f, code < 0 ? -code : code);
  const std::int64_t xh = font_param(f, FontParam::XHeight);
  const std::int64_t delta = std::min(x.height, xh);
  // The accent centred over the nucleus, lowered onto it by delta.
  record_glyph(m.line, f, code < 0 ? -code : code, (x.width - acc.width) / 2, x.height - delta);
  HBox box{x.width, std::max(x.height, x.height - delta + acc.height), x.depth};
  hold_items_since(m.line, mark, box);
  push_box(m, MathClass::Ord, box);
}

// \mathrel{...} and the like: a field of a chosen class.
bool class_command(std::string_view name, MathClass& c) {
  static constexpr std::pair<std::string_view, MathClass> commands[] = {
      {"mathord", MathClass::Ord},     {"mathop", MathClass::Op},
      {"mathbin", MathClass::Bin},     {"mathrel", MathClass::Rel},
      {"mathopen", MathClass::Open},   {"mathclose", MathClass::Close},
      {"mathpunct", MathClass::Punct}, {"mathinner", MathClass::Inner},
  };
  for (const auto& [n, cls] : commands) {
    if (n == name) {
      c = cls;
      return true;
    }
  }
  return false;
}

bool alphabet_command(std::string_view name, Alphabet& a) {
  static constexpr std::pair<std::string_view, Alphabet> commands[] = {
      {"mathrm", Alphabet::Roman},      {"mathsf", Alphabet::Sans},
      {"mathtt", Alphabet::Typewriter}, {"mathit", Alphabet::Italic},
      {"mathbf", Alphabet::Bold},       {"mathcal", Alphabet::Calligraphic},
      {"mathnormal", Alphabet::None},
  };
  for (const auto& [n, alpha] : commands) {
    if (n == name) {
      a = alpha;
      return true;
    }
  }
  return false;
}

// Text inside math: \mbox{}, \textbf{} and the other text commands, in
// the text's font and size.
bool text_in_math(MathState& m, std::string_view name) {
  FontStyle s = m.text_style;
  if (name != "mbox" && name != "hbox" && name != "text" && !text_command_style(name, s)) {
    return false;
  }
  while (peek_token(m.line.cursor).kind == TokenKind::Space) next_token(m.line.cursor);
  if (peek_token(m.line.cursor).kind != TokenKind::BeginGroup) return true;
  next_token(m.line.cursor);
  const HBox box = measure_horizontal(m.line, s, true);
  push_box(m, MathClass::Ord, box);
  return true;
}

// Spacing in mu and in ems of the text font.
bool math_spacing(MathState& m, std::string_view name, Style style) {
  const std::int64_t u = mu(m, style.size);
  const std::int64_t em = font_param(outer_text_font(m), FontParam::Quad);
  if (name == ",") {
    push_glue(m, 3 * u);
  } else if (name == ":" || name == ">") {
    push_glue(m, 4 * u);
  } else if (name == ";") {
    push_glue(m, 5 * u);
  } else if (name == "!") {
    push_glue(m, -3 * u);
  } else if (name == "quad") {
    push_glue(m, em);
  } else if (name == "qquad") {
    push_glue(m, 2 * em);
  } else if (name == " ") {
    push_glue(m, font_param(outer_text_font(m), FontParam::Space));
  } else {
    return false;
  }
  return true;
}

void control_sequence(MathState& m, const Token& t, Style style) {
  const std::string_view name = t.name;
  // The constructions first: a formula of thousands of them compares no
  // symbol names.
  if (name == "frac") {
    push_fraction(m, style);
    return;
  }
  if (name == "sqrt") {
    push_root(m, style);
    return;
  }
  if (math_spacing(m, name, style)) return;
  if (t.kind == TokenKind::ControlSymbol) {
    const char c = name.empty() ? 0 : name[0];
    if (c == '{' || c == '}') {
      push_symbol(m, *find_symbol(math_macro_symbols(), c == '{' ? "lbrace" : "rbrace"), style);
      return;
    }
    if (c == '%' || c == '&' || c == '#' || c == '$') {
      push_char(m, MathClass::Ord, family_font(m, MathFamily::Roman, style.size),
                static_cast<unsigned char>(c));
      return;
    }
    if (c == '_') {
      const std::int64_t em = font_param(outer_text_font(m), FontParam::Quad);
      const std::uint32_t mark = item_mark(m.line);
      record_rule(m.line, 0, 0, (em * 36 + 50) / 100, 26214);
      HBox box{(em * 36 + 50) / 100, 26214, 0};
      hold_items_since(m.line, mark, box);
      push_box(m, MathClass::Ord, box);
      return;
    }
  }
  if (const MathSymbol* s = find_symbol(math_macro_symbols(), name)) {
    push_symbol(m, *s, style);
    return;
  }
  if (name == "int" || name == "oint") {
    push_symbol(m, *find_symbol(math_macro_symbols(), name == "int" ? "intop" : "ointop"), style);
    return;
  }
  for (const JoinedRelation& r : kJoinedRelations) {
    if (r.name == name) {
      push_joined(m, r, style);
      return;
    }
  }
  if (name == "iff") {
    push_glue(m, 5 * mu(m, style.size));
    push_joined(m, kJoinedRelations[5], style);
    push_glue(m, 5 * mu(m, style.size));
    return;
  }
  if (is_operator_name(name)) {
    push_box(m, MathClass::Op, roman_word(m, name, style.size));
    return;
  }
  if (name == "cdots") {
    push_dots(m, 1, MathFamily::Symbols, style);
  } else if (name == "ldots" || name == "dots") {
    push_dots(m, 58, MathFamily::Letters, style);
  } else if (const int a = math_accent_code(name); a != 0) {
    push_accented(m, a, style);
  } else if (MathClass c; class_command(name, c)) {
    push_box(m, c, parse_field(m, style));
  } else if (Alphabet a; alphabet_command(name, a)) {
    // LaTeX sets the argument as a group.
    const Alphabet saved = m.alphabet;
    m.alphabet = a;
    while (peek_token(m.line.cursor).kind == TokenKind::Space) next_token(m.line.cursor);
    const bool braced = peek_token(m.line.cursor).kind == TokenKind::BeginGroup;
    if (braced) next_token(m.line.cursor);
    push_group(m, style, braced ? ListEnd::Group : ListEnd::Single);
    m.alphabet = saved;
  } else if (text_in_math(m, name)) {
    return;
  } else if (name == "left") {
    push_left_right(m, style);
  } else if (name == "overline" || name == "underline") {
    push_line_over_or_under(m, style, name == "overline");
  } else if (name == "right") {
    // A \right without its \left: its delimiter at the normal size.
    const HBox box = sized_delimiter(m, delimiter_of(next_token(m.line.cursor)), style, 0);
    push_box(m, MathClass::Close, box);
  }
  // Any other macro: nothing; its braced arguments are math groups.
}

// Joins neighbouring characters of one font by their ligatures and kerns.
void join_characters(MathState& m, int start) {
  for (int i = start; i + 1 < m.count; ++i) {
    Atom& a = m.atoms[static_cast<std::size_t>(i)];
    Atom& b = m.atoms[static_cast<std::size_t>(i + 1)];
    if (!a.char_nucleus || a.math_class != MathClass::Ord || a.has_sup || a.has_sub) continue;
    if (!b.char_nucleus || b.glue || b.math_class == MathClass::Inner || !(a.font == b.font))
      continue;
    a.text_char = true;
    const LigKernResult lk = lig_kern(a.font, a.code, b.code);
    if (lk.kind == LigKernResult::Kind::Kern) {
      a.kern_after = lk.kern_sp;
    } else if (lk.kind == LigKernResult::Kind::Ligature) {
      a.code = lk.ligature;
      a.has_sup = b.has_sup;
      a.has_sub = b.has_sub;
      a.sup = b.sup;
      a.sub = b.sub;
      for (int j = i + 1; j + 1 < m.count; ++j) {
        m.atoms[static_cast<std::size_t>(j)] = m.atoms[static_cast<std::size_t>(j + 1)];
      }
      --m.count;
      --i;
    }
  }
}

// The box of one atom: its nucleus with its scripts attached. Its items
// are placed with the atom's left edge at `at`.
void finish_atom(const MathState& m, Atom& a, Style style, std::int64_t at) {
  std::int64_t delta = 0;
  HBox n = a.nucleus;
  bool char_box = false;
  if (!a.char_nucleus) move_items(m.line, n, at, 0);
  if (a.char_nucleus) {
    const ScaledChar c = char_of(a);
    n = {c.width, c.height, c.depth};
    delta = c.italic;
    if (a.math_class == MathClass::Op) {
      // A big operator, centred on the axis; its italic correction goes
      // when a subscript tucks under it.
      n.width += delta;
      const std::int64_t axis = symbol_param(m, style.size, FontParam::AxisHeight);
      const std::int64_t shift = (c.height - c.depth + 1) / 2 - axis;
      n.height = c.height - shift;
      n.depth = c.depth + shift;
      if (a.has_sub) n.width -= delta;
      record_glyph(m.line, a.font, a.code, at, -shift);
    } else {
      record_glyph(m.line, a.font, a.code, at, 0);
      char_box = true;
      if (a.text_char && font_param(a.font, FontParam::Space) != 0) delta = 0;
      if (!a.has_sub && delta != 0) {
        n.width += delta;
        delta = 0;
      }
    }
  }
  n.width += a.kern_after;
  a.box = n;
  if (!a.has_sup && !a.has_sub) return;

  const MathSize t = style.size == MathSize::Text ? MathSize::Script : MathSize::ScriptScript;
  std::int64_t up = 0;
  std::int64_t down = 0;
  if (!char_box) {
    up = n.height - symbol_param(m, t, FontParam::SupDrop);
    down = n.depth + symbol_param(m, t, FontParam::SubDrop);
  }
  const std::int64_t xh = symbol_param(m, style.size, FontParam::XHeight);
  HBox x = a.sup;
  HBox y = a.sub;
  x.width += kScriptSpace;
  y.width += kScriptSpace;
  if (a.has_sup) {
    up = std::max(up,
                  symbol_param(m, style.size, style.cramped ? FontParam::Sup3 : FontParam::Sup2));
    up = std::max(up, x.depth + xh / 4);
  }
  if (!a.has_sup) {
    down = std::max(down, symbol_param(m, style.size, FontParam::Sub1));
    down = std::max(down, y.height - (xh * 4) / 5);
    move_items(m.line, y, at + a.box.width, -down);
    a.box.width += y.width;
    a.box.height = std::max(a.box.height, y.height - down);
    a.box.depth = std::max(a.box.depth, y.depth + down);
    return;
  }
  if (!a.has_sub) {
    move_items(m.line, x, at + a.box.width, up);
    a.box.width += x.width;
    a.box.height = std::max(a.box.height, x.height + up);
    a.box.depth = std::max(a.box.depth, x.depth - up);
    return;
  }
  down = std::max(down, symbol_param(m, style.size, FontParam::Sub2));
  const std::int64_t theta = rule_thickness(m, style.size);
  std::int64_t clr = 4 * theta - ((up - x.depth) - (y.height - down));
  if (clr > 0) {
    down += clr;
    clr = (xh * 4) / 5 - (up - x.depth);
    if (clr > 0) {
      up += clr;
      down -= clr;
    }
  }
  move_items(m.line, x, at + a.box.width + delta, up);
  move_items(m.line, y, at + a.box.width, -down);
  a.box.width += std::max(x.width + delta, y.width);
  a.box.height = std::max({a.box.height, x.height + up, y.height - down});
  a.box.depth = std::max({a.box.depth, x.depth - up, y.depth + down});
}

// TeX's spacing table between atom classes: 0 none, 1 thin in text style
// only, 2 thin, 3 medium in text style, 4 thick in text style.
constexpr std::string_view kSpacing[8] = {
    "02340001", "22*40001", "33**3**3", "44*04004", "00*00000", "02340001", "11*11111", "12341011",
};

std::int64_t space_between(const MathState& m, MathClass left, MathClass right, Style style) {
  const char code = kSpacing[static_cast<int>(left)][static_cast<std::size_t>(right)];
  const bool text = style.size == MathSize::Text;
  const std::int64_t u = mu(m, style.size);
  switch (code) {
    case '1':
      return text ? 3 * u : 0;
    case '2':
      return 3 * u;
    case '3':
      return text ? 4 * u : 0;
    case '4':
      return text ? 5 * u : 0;
    default:
      return 0;
  }
}

// What a list keeps of the atoms it has set already, while it reads more:
// a long list is set a part at a time, so that its atoms never run out.
struct ListProgress {
  // The atoms set so far, as one box.
  HBox done;
  // Whether the list's first atoms still in the buffer were classified
  // (the first one, when a part was set).
  int classified = 0;
  // The class of the last non-glue atom classified, and whether there is one.
  MathClass previous = MathClass::Open;
  bool any = false;
  // The class of the last atom set into `done`, and whether there is one.
  MathClass last_set = MathClass::Ord;
  bool set_any = false;
};

// TeX's classes from atom `from` of the list on: a binary operator without
// operands on both sides is ordinary. The atom before `from` (when the list
// keeps it) is the first one kept, already classified.
void classify(MathState& m, int start, int from, ListProgress& p) {
  Atom* previous_atom = nullptr;
  for (int i = start; i < from; ++i) {
    Atom& a = m.atoms[static_cast<std::size_t>(i)];
    if (!a.glue) previous_atom = &a;
  }
  for (int i = from; i < m.count; ++i) {
    Atom& a = m.atoms[static_cast<std::size_t>(i)];
    if (a.glue) continue;
    const MathClass previous = p.previous;
    if (a.math_class == MathClass::Bin &&
        (!p.any || previous == MathClass::Bin || previous == MathClass::Op ||
         previous == MathClass::Rel || previous == MathClass::Open ||
         previous == MathClass::Punct)) {
      a.math_class = MathClass::Ord;
    }
    if ((a.math_class == MathClass::Rel || a.math_class == MathClass::Close ||
         a.math_class == MathClass::Punct) &&
        previous_atom && previous_atom->math_class == MathClass::Bin) {
      previous_atom->math_class = MathClass::Ord;
    }
    p.previous = a.math_class;
    previous_atom = &a;
    p.any = true;
  }
}

// Sets atoms [start, to) of the list, after the ones set before; their
// items are placed after those.
HBox set_atoms(MathState& m, int start, int to, Style style, ListProgress& p) {
  const std::int64_t offset = p.done.width;
  HBox box;
  for (int i = start; i < to; ++i) {
    Atom& a = m.atoms[static_cast<std::size_t>(i)];
    if (a.glue) {
      box.width += a.box.width;
      continue;
    }
    if (p.set_any) box.width += space_between(m, p.last_set, a.math_class, style);
    finish_atom(m, a, style, offset + box.width);
    box.width += a.box.width;
    box.height = std::max(box.height, a.box.height);
    box.depth = std::max(box.depth, a.box.depth);
    p.last_set = a.math_class;
    p.set_any = true;
  }
  return box;
}

// Adds a box set after `done` to it.
void append_part(HBox& done, const HBox& part) {
  done.width += part.width;
  done.height = std::max(done.height, part.height);
  done.depth = std::max(done.depth, part.depth);
}

// How many atoms a list holds before it sets all but its last one.
constexpr int kAtomsBeforeSetting = 8;

// Sets the list's atoms but its last non-glue one (whose class and kerns
// the atoms after it may still change) and its last atom (a script after
// glue attaches to a new empty atom); glue between the two only adds its
// width. The atoms kept move to the list's start.
void set_part(MathState& m, int start, Style style, ListProgress& p) {
  join_characters(m, start);
  classify(m, start, start + p.classified, p);
  int keep = m.count - 1;
  while (keep >= start && m.atoms[static_cast<std::size_t>(keep)].glue) --keep;
  if (keep > start) append_part(p.done, set_atoms(m, start, keep, style, p));
  const int last = m.count - 1;
  int to = start;
  if (keep >= start)
    m.atoms[static_cast<std::size_t>(to++)] = m.atoms[static_cast<std::size_t>(keep)];
  for (int i = std::max(keep, start - 1) + 1; i < last; ++i) {
    p.done.width += m.atoms[static_cast<std::size_t>(i)].box.width;
  }
  if (last > keep)
    m.atoms[static_cast<std::size_t>(to++)] = m.atoms[static_cast<std::size_t>(last)];
  // The atoms kept are classified (glue has no class).
  p.classified = to - start;
  m.count = to;
}

// Sets the list's atoms from `start` on into one box and drops them.
HBox finish_list(MathState& m, int start, Style style, ListProgress& p) {
  join_characters(m, start);
  classify(m, start, start + p.classified, p);
  for (int i = m.count - 1; i >= start; --i) {
    Atom& a = m.atoms[static_cast<std::size_t>(i)];
    if (a.glue) continue;
    if (a.math_class == MathClass::Bin) a.math_class = MathClass::Ord;
    break;
  }
  append_part(p.done, set_atoms(m, start, m.count, style, p));
  m.count = start;
  return p.done;
}

// Counts a list being read for as long as it is read.
struct ListDepth {
  explicit ListDepth(int& d) : depth(d) { ++depth; }
  ~ListDepth() { --depth; }
  ListDepth(const ListDepth&) = delete;
  ListDepth& operator=(const ListDepth&) = delete;
  int& depth;
};

// Moves past a list too deep to measure, group by group without recursion.
void skip_list(MathState& m, ListEnd end) {
  int open = 0;
  for (;;) {
    const Token t = next_token(m.line.cursor);
    if (t.kind == TokenKind::End || t.kind == TokenKind::MathShift) {
      m.ended = true;
      return;
    }
    if (t.kind == TokenKind::BeginGroup) {
      ++open;
    } else if (t.kind == TokenKind::EndGroup) {
      if (open == 0 && end == ListEnd::Group) return;
      if (open > 0) --open;
    } else if (open == 0 && end == ListEnd::Right && t.kind == TokenKind::ControlWord &&
               t.name == "right") {
      return;
    }
    if (open == 0 && end == ListEnd::Single && t.kind != TokenKind::Space) return;
  }
}

HBox parse_list(MathState& m, Style style, ListEnd end, bool* kept_char) {
  if (m.line.list_depth >= kMaxListDepth) {
    skip_list(m, end);
    return {};
  }
  const ListDepth counted(m.line.list_depth);
  const std::uint32_t mark = item_mark(m.line);
  const bool single = end == ListEnd::Single;
  const int start = m.count;
  const Alphabet alphabet = m.alphabet;
  ListProgress progress;
  while (!m.ended) {
    if (single && m.count > start) break;
    if (m.count - start > kAtomsBeforeSetting) set_part(m, start, style, progress);
    const Token t = next_token(m.line.cursor);
    if (t.kind == TokenKind::End || t.kind == TokenKind::MathShift) {
      m.ended = true;
      break;
    }
    if (t.kind == TokenKind::EndGroup) {
      if (single) continue;
      break;
    }
    if (end == ListEnd::Right && t.kind == TokenKind::ControlWord && t.name == "right") break;
    switch (t.kind) {
      case TokenKind::Character:
        if (static_cast<unsigned char>(t.ch) >= 0x80) {
          // A UTF-8 character: read again from its first byte, as text.
          --m.line.cursor.pos;
          push_box(m, MathClass::Ord, measure_text_character(m.line, m.text_style));
        } else if (t.ch == '\'') {
          attach_prime(m, start, style);
        } else {
          push_character(m, t.ch, style);
        }
        break;
      case TokenKind::BeginGroup:
        push_group(m, style, ListEnd::Group);
        m.alphabet = alphabet;
        break;
      case TokenKind::Superscript:
      case TokenKind::Subscript:
        attach_script(m, start, style, t.kind == TokenKind::Superscript);
        if (single) {
          HBox box = finish_list(m, start, style, progress);
          hold_items_since(m.line, mark, box);
          return box;
        }
        break;
      case TokenKind::Tie:
        math_spacing(m, " ", style);
        break;
      case TokenKind::ControlWord:
      case TokenKind::ControlSymbol:
        control_sequence(m, t, style);
        break;
      default:
        break;
    }
    if (single && m.count == start && t.kind != TokenKind::Space) break;
  }
  if (kept_char != nullptr && m.count == start + 1 && !progress.set_any) {
    const Atom& a = m.atoms[static_cast<std::size_t>(start)];
    if (a.char_nucleus && a.math_class == MathClass::Ord && !a.has_sup && !a.has_sub) {
      // The list's one atom stays in the buffer, in its parent list.
      *kept_char = true;
      return {};
    }
  }
  HBox box = finish_list(m, start, style, progress);
  hold_items_since(m.line, mark, box);
  return box;
}

void push_group(MathState& m, Style style, ListEnd end) {
  bool kept = false;
  const HBox box = parse_list(m, style, end, &kept);
  if (!kept) push_box(m, MathClass::Ord, box);
}

}  // namespace

bool math_knows_word(std::string_view name) {
  static constexpr std::string_view kOwnWords[] = {
      "int",  "oint", "iff",   "cdots",    "ldots",     "dots", "frac",
      "sqrt", "left", "right", "overline", "underline", "quad", "qquad",
  };
  for (std::string_view w : kOwnWords) {
    if (w == name) return true;
  }
  for (const JoinedRelation& r : kJoinedRelations) {
    if (r.name == name) return true;
  }
  FontStyle style;
  if (name == "mbox" || name == "hbox" || name == "text" || text_command_style(name, style)) {
    return true;
  }
  MathClass math_class;
  Alphabet alphabet;
  return find_symbol(math_macro_symbols(), name) != nullptr || is_operator_name(name) ||
         math_accent_code(name) != 0 || class_command(name, math_class) ||
         alphabet_command(name, alphabet);
}

HBox measure_inline_math(LineState& line, FontStyle text_style) {
  if (line.nesting >= kMaxNesting) {
    while (true) {
      const Token t = next_token(line.cursor);
      if (t.kind == TokenKind::End || t.kind == TokenKind::MathShift) return {};
    }
  }
  ++line.nesting;
  MathState m{line, text_style};
  const std::uint32_t mark = item_mark(line);
  HBox box;
  while (!m.ended) {
    const HBox part = parse_list(m, Style{}, ListEnd::Group);
    // A stray "}" closes nothing in math; what follows belongs to the formula.
    move_items(line, part, box.width, 0);
    box.width += part.width;
    box.height = std::max(box.height, part.height);
    box.depth = std::max(box.depth, part.depth);
  }
  --line.nesting;
  hold_items_since(line, mark, box);
  return box;
}

}  // namespace diagrix
