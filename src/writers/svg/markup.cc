#include "writers/svg/markup.h"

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

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Builds the shown text of one line.
struct Reader {
  explicit Reader(ShownText& out) : shown(out) {}

  ShownText& shown;
  RunStyle style;
  bool math = false;
  // A blank was read since the last shown character, in this style.
  bool pending_blank = false;
  RunStyle blank_style;

  // The style of what is shown now: math is italic.
  RunStyle current() const { return {style.bold, style.italic || math}; }

  // Appends bytes in `s`, merging with the last run when it has that style.
  void append(std::string_view bytes, RunStyle s) {
    std::string& text = shown.text;
    if (shown.runs.empty() || !(shown.runs.back().style == s)) {
      shown.runs.push_back({text.size(), text.size(), s});
    }
    text.append(bytes);
    shown.runs.back().end = text.size();
  }

  // Shows visible characters; a blank before them becomes one space.
  void show(std::string_view bytes) {
    if (pending_blank) append(" ", blank_style);
    pending_blank = false;
    append(bytes, current());
  }

  // A blank: kept as one space only between shown characters.
  void blank() {
    if (pending_blank || shown.text.empty()) return;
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
    for (const StyleCommand& c : kStyleCommands) {
      if (c.name != name) continue;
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
      if (s.name == name) {
        show(s.shown);
        return 0;
      }
    }
    show(name);
    return 0;
  }
};

}  // namespace

void show_markup(std::string_view source, ShownText& shown) {
  shown.text.clear();
  shown.runs.clear();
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
        std::size_t end = source.find_first_of(kSpecial, i);
        if (end == std::string_view::npos) end = source.size();
        r.show(source.substr(i - 1, end - (i - 1)));
        i = end;
      }
    }
  }
}

void write_shown_text(OutputBuffer& out, const ShownText& shown) {
  std::string_view text = shown.text;
  for (const TextRun& run : shown.runs) {
    std::string_view piece = text.substr(run.begin, run.end - run.begin);
    bool styled = run.style.bold || run.style.italic;
    if (styled) {
      out.write("<tspan");
      if (run.style.bold) out.write(" font-weight=\"bold\"");
      if (run.style.italic) out.write(" font-style=\"italic\"");
      out.put('>');
    }
    write_xml_text(out, piece);
    if (styled) out.write("</tspan>");
  }
}

}  // namespace diagrix
