#include "writers/svg/markup.h"

#include <array>
#include <cstdint>

#include "base/name_filter.h"
#include "writers/svg/xml_text.h"

namespace diagrix {

namespace {

// A command that stands for a character.
struct SymbolCommand {
  std::string_view name;
  std::string_view shown;
};

// Relations, operators and Greek letters, as in math mode; they are shown
// the same outside it.
constexpr SymbolCommand kSymbols[] = {
    {"le", "\u2264"},    {"leq", "\u2264"},     {"ge", "\u2265"},      {"geq", "\u2265"},
    {"ne", "\u2260"},    {"neq", "\u2260"},     {"times", "\u00D7"},   {"pm", "\u00B1"},
    {"to", "\u2192"},    {"sum", "\u2211"},     {"alpha", "\u03B1"},   {"beta", "\u03B2"},
    {"gamma", "\u03B3"}, {"delta", "\u03B4"},   {"epsilon", "\u03F5"}, {"varepsilon", "\u03B5"},
    {"zeta", "\u03B6"},  {"eta", "\u03B7"},     {"theta", "\u03B8"},   {"vartheta", "\u03D1"},
    {"iota", "\u03B9"},  {"kappa", "\u03BA"},   {"lambda", "\u03BB"},  {"mu", "\u03BC"},
    {"nu", "\u03BD"},    {"xi", "\u03BE"},      {"pi", "\u03C0"},      {"varpi", "\u03D6"},
    {"rho", "\u03C1"},   {"varrho", "\u03F1"},  {"sigma", "\u03C3"},   {"varsigma", "\u03C2"},
    {"tau", "\u03C4"},   {"upsilon", "\u03C5"}, {"phi", "\u03D5"},     {"varphi", "\u03C6"},
    {"chi", "\u03C7"},   {"psi", "\u03C8"},     {"omega", "\u03C9"},   {"Gamma", "\u0393"},
    {"Delta", "\u0394"}, {"Theta", "\u0398"},   {"Lambda", "\u039B"},  {"Xi", "\u039E"},
    {"Pi", "\u03A0"},    {"Sigma", "\u03A3"},   {"Upsilon", "\u03A5"}, {"Phi", "\u03A6"},
    {"Psi", "\u03A8"},   {"Omega", "\u03A9"},
};

// A command whose brace group that follows is set in a style.
struct StyleCommand {
  std::string_view name;
  RunStyle adds;
};

constexpr StyleCommand kStyleCommands[] = {
    {"textbf", {true, false}},
    {"emph", {false, true}},
    {"textit", {false, true}},
};

// Commands of one character that stand for a space.
constexpr std::string_view kSpacingCharacters = " \t,;:\\";

// Characters with a rule of their own; every other byte is shown as it is.
constexpr std::string_view kSpecial = "\\{}$~- \t\r\n";

// What the scan over plain text needs of a byte: whether it has a rule of
// its own (one of kSpecial), and whether XML does not carry it as it is.
constexpr std::uint8_t kSpecialByte = 1;
constexpr std::uint8_t kNotPlainXml = 2;

constexpr std::array<std::uint8_t, 256> kByteFlags = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    if (!is_plain_xml_ascii(static_cast<unsigned char>(c))) table[c] |= kNotPlainXml;
  }
  for (char c : kSpecial) table[static_cast<unsigned char>(c)] |= kSpecialByte;
  return table;
}();

// True when XML carries every byte of `bytes` as it is.
bool all_plain_xml(std::string_view bytes) {
  for (char c : bytes) {
    if ((kByteFlags[static_cast<unsigned char>(c)] & kNotPlainXml) != 0) return false;
  }
  return true;
}

// What the scan over plain text needs of a byte: its estimate's width, and
// in one word its estimate's verticals (bits 0 to 15) and its flags (from
// bit 16), so that one OR gathers both.
struct ScanByte {
  std::uint16_t width;
  std::uint32_t marks;
};

constexpr int kFlagsShift = 16;

// ScanByte of every byte value, built once from the estimates.
const std::array<ScanByte, 256>& scan_bytes() {
  static const std::array<ScanByte, 256> table = [] {
    std::array<ScanByte, 256> t{};
    const std::array<ByteEstimate, 256>& estimates = byte_estimates();
    for (std::size_t c = 0; c < 256; ++c) {
      t[c].width = estimates[c].width;
      t[c].marks = estimates[c].verticals | std::uint32_t{kByteFlags[c]} << kFlagsShift;
    }
    return t;
  }();
  return table;
}

// End of the plain text from `start` on, whose first byte has no rule of
// its own: bytes without a rule of their own, and single spaces between
// them, which show as themselves in one piece. `plain_xml` tells whether
// XML carries all of it as it is; `sum` gets its bytes' estimates.
std::size_t plain_text_end(std::string_view source, std::size_t start, bool& plain_xml,
                           EstimateSum& sum) {
  constexpr std::uint32_t kSpecialMark = std::uint32_t{kSpecialByte} << kFlagsShift;
  const ScanByte* const bytes = scan_bytes().data();
  const char* const text = source.data();
  const std::size_t size = source.size();
  std::uint32_t marks = 0;
  std::int64_t width = 0;
  std::size_t end = start;
  for (;;) {
    while (end < size) {
      const ScanByte& b = bytes[static_cast<unsigned char>(text[end])];
      if ((b.marks & kSpecialMark) != 0) break;
      marks |= b.marks;
      width += b.width;
      ++end;
    }
    // A single space between plain bytes is part of the piece.
    if (end + 1 < size && text[end] == ' ' &&
        (bytes[static_cast<unsigned char>(text[end + 1])].marks & kSpecialMark) == 0) {
      const ScanByte& blank = bytes[static_cast<unsigned char>(' ')];
      marks |= blank.marks & 0xFFFF;
      width += blank.width;
      ++end;
      continue;
    }
    plain_xml = ((marks >> kFlagsShift) & kNotPlainXml) == 0;
    sum.width += width;
    sum.verticals |= marks & 0xFFFF;
    return end;
  }
}

// True when `a` and `b` are the same name; the first letters are compared
// first, as most names differ there.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && a[0] == b[0] && a == b;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The command names the tables above give a meaning.
constexpr NameFilter kKnownNames = [] {
  NameFilter f;
  for (const StyleCommand& c : kStyleCommands) f.add(c.name);
  for (const SymbolCommand& c : kSymbols) f.add(c.name);
  f.add("quad");
  f.add("qquad");
  return f;
}();

// Builds the shown text of one line, after the lines already in `out`.
struct Reader {
  explicit Reader(ShownText& out)
      : shown(out), line_start(out.text.size()), first_run(out.runs.size()) {}

  ShownText& shown;
  // Where this line's text and runs begin.
  std::size_t line_start;
  std::size_t first_run;
  RunStyle style;
  bool math = false;
  // A blank was read since the last shown character, in this style.
  bool pending_blank = false;
  RunStyle blank_style;
  // The estimate of the line's shown bytes, and whether any is bold (and
  // so widened, which the sum leaves out).
  EstimateSum sum;
  bool any_bold = false;

  // The style of what is shown now: math is italic.
  RunStyle current() const { return {style.bold, style.italic || math}; }

  // Appends bytes in `s`, merging with the line's last run when it has
  // that style; `plain_xml` tells whether XML carries them as they are.
  // Their estimates are added to the line's unless `counted`.
  void append(std::string_view bytes, RunStyle s, bool plain_xml, bool counted) {
    std::string& text = shown.text;
    if (shown.runs.size() == first_run || !(shown.runs.back().style == s)) {
      shown.runs.push_back({text.size(), text.size(), s, true});
    }
    text.append(bytes);
    TextRun& run = shown.runs.back();
    run.end = text.size();
    run.plain_ascii = run.plain_ascii && plain_xml;
    any_bold = any_bold || s.bold;
    if (!counted) add_to_sum(sum, bytes);
  }

  // Shows visible characters; a blank before them becomes one space.
  // `counted` as for append.
  void show(std::string_view bytes, bool plain_xml, bool counted) {
    if (pending_blank) append(" ", blank_style, true, false);
    pending_blank = false;
    append(bytes, current(), plain_xml, counted);
  }

  void show(std::string_view bytes) { show(bytes, all_plain_xml(bytes), false); }

  // A blank: kept as one space only between shown characters.
  void blank() {
    if (pending_blank || shown.text.size() == line_start) return;
    pending_blank = true;
    blank_style = current();
  }

  void open_group(RunStyle adds) {
    shown.groups.push_back(style);
    style.bold = style.bold || adds.bold;
    style.italic = style.italic || adds.italic;
  }

  void close_group() {
    if (shown.groups.empty()) return;  // an unmatched brace is dropped
    style = shown.groups.back();
    shown.groups.pop_back();
  }

  // A command named by letters; returns how much of `rest` (what follows
  // the name) it used.
  std::size_t command(std::string_view name, std::string_view rest) {
    if (!kKnownNames.may_hold(name)) {
      show(name, true, false);
      return 0;
    }
    for (const StyleCommand& c : kStyleCommands) {
      if (!same_name(c.name, name)) continue;
      // Its argument is the brace group that follows, after any blanks; a
      // style command without one shows nothing.
      std::size_t k = 0;
      while (k < rest.size() && is_blank(rest[k])) ++k;
      if (k < rest.size() && rest[k] == '{') {
        open_group(c.adds);
        return k + 1;
      }
      return 0;
    }
    if (name == "quad" || name == "qquad") {
      blank();
      return 0;
    }
    for (const SymbolCommand& s : kSymbols) {
      if (same_name(s.name, name)) {
        show(s.shown);
        return 0;
      }
    }
    show(name);
    return 0;
  }
};

}  // namespace

LineExtent show_markup(std::string_view source, ShownText& shown) {
  shown.text.clear();
  shown.runs.clear();
  return append_markup_line(source, shown);
}

LineExtent append_markup_line(std::string_view source, ShownText& shown) {
  shown.groups.clear();
  Reader r(shown);
  std::size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (c == '\\') {
      std::size_t start = i + 1;
      if (start == source.size()) break;  // a lone backslash at the end
      if (is_letter(source[start])) {
        std::size_t end = start;
        while (end < source.size() && is_letter(source[end])) ++end;
        i = end + r.command(source.substr(start, end - start), source.substr(end));
      } else if (kSpacingCharacters.find(source[start]) != std::string_view::npos) {
        // "\ ", "\,", "\;", "\:" and the break "\\" show as a space.
        r.blank();
        i = start + 1;
      } else if (source[start] == '!') {
        i = start + 1;  // a negative thin space
      } else {
        // "\%", "\&", "\$", "\#", "\_", "\{" and "\}" show their
        // character; so does any other command of one character.
        r.show(source.substr(start, 1));
        i = start + 1;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '{':
        r.open_group({});
        break;
      case '}':
        r.close_group();
        break;
      case '$':
        r.math = !r.math;
        break;
      case '~':
        r.show("\u00A0");
        break;
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        r.blank();
        break;
      case '-': {
        std::size_t run = 1;
        while (!r.math && i < source.size() && source[i] == '-' && run < 3) {
          ++run;
          ++i;
        }
        r.show(run == 3 ? "\u2014" : run == 2 ? "\u2013" : "-");
        break;
      }
      default: {
        // Shown in one piece, as word by word with one space between.
        bool plain_xml = false;
        std::size_t end = plain_text_end(source, i - 1, plain_xml, r.sum);
        r.show(source.substr(i - 1, end - (i - 1)), plain_xml, true);
        i = end;
      }
    }
  }
  if (!r.any_bold) return extent_of(r.sum);
  // Widened bytes are added up one by one, as estimate_extent does.
  return estimate_extent(shown.text, std::span<const TextRun>(shown.runs).subspan(r.first_run));
}

void write_shown_text(OutputBuffer& out, const ShownText& shown) {
  write_shown_runs(out, shown.text, shown.runs);
}

void write_shown_runs(OutputBuffer& out, std::string_view text, std::span<const TextRun> runs) {
  for (const TextRun& run : runs) {
    std::string_view piece = text.substr(run.begin, run.end - run.begin);
    bool styled = run.style.bold || run.style.italic;
    if (styled) {
      out.write("<tspan");
      if (run.style.bold) out.write(" font-weight=\"bold\"");
      if (run.style.italic) out.write(" font-style=\"italic\"");
      out.put('>');
    }
    if (run.plain_ascii) {
      out.write(piece);
    } else {
      write_xml_text(out, piece);
    }
    if (styled) out.write("</tspan>");
  }
}

}  // namespace diagrix
