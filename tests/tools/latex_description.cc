// Writes random descriptions whose every fault in LaTeX is the converter's:
// all sixteen commands (loops and merges by Join among them), sizes,
// lengths, gaps and factors from -3 to 10 with decimals, words where
// numbers belong, and node text of plain words with blank, bracket-led and
// star-led lines, but no LaTeX special character of its own and no option
// word LaTeX would reject. The same seed always gives the same description,
// so a failure can be reproduced.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Picks from the generator's choices with one engine.
struct Dice {
  std::mt19937_64 engine;
  // A whole number from 0 to n - 1.
  int below(int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); }
  // True with probability p percent.
  bool percent(int p) { return below(100) < p; }
  // One of the `n` strings of `list`.
  template <std::size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[below(static_cast<int>(N))];
  }
};

// Plain words: letters, digits and punctuation that LaTeX prints as is.
constexpr const char* kWords[] = {
    "start", "read",  "input", "valid?", "yes",     "no",   "retry", "done",  "x",
    "42",    "3.5",   "ok,",   "send",   "(maybe)", "end.", "it's",  "step:", "A-B",
    "Check", "store", "log",   "wait!",  "n;",      "more", "than",  "one",   "word",
};

// Where a number is expected: a number from -3 to 10 with zero to three
// decimals, or now and then a word that is not one.
std::string number_item(Dice& d) {
  static const char* const not_numbers[] = {"wide", "nan", "inf", "-inf", "1e39", "x2", "-", "."};
  if (d.percent(8)) return d.pick(not_numbers);
  int decimals = d.below(4);
  double v = -3 + d.below(13001) / 1000.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// `n` number items, each after a blank.
std::string numbers(Dice& d, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += number_item(d);
  }
  return s;
}

// A word of text: plain, now and then led by a bracket or a star.
std::string text_word(Dice& d) {
  static const char* const led[] = {"[b]", "[3mm]", "[", "[x", "*", "*starred", "[t] top"};
  if (d.percent(10)) return d.pick(led);
  return d.pick(kWords);
}

// Indented node text lines: plain words, some blank, some bracket-led.
std::string text_lines(Dice& d) {
  static const char* const indents[] = {"  ", " ", "\t", "    "};
  static const char* const blanks[] = {"", " ", "   ", "\t"};
  std::string s;
  int n = d.below(4);
  for (int i = 0; i < n; ++i) {
    s += d.pick(indents);
    if (d.percent(15)) {
      s += d.pick(blanks);  // a blank line
    } else {
      int words = 1 + d.below(3);
      for (int k = 0; k < words; ++k) {
        if (k > 0) s += ' ';
        s += text_word(d);
      }
    }
    s += '\n';
  }
  return s;
}

// Size arguments of a node: none, one (ignored) or two.
std::string sizes(Dice& d) {
  int n = d.below(4);
  return numbers(d, n > 2 ? 2 : n);
}

// The four label words of a Choice, some of them dots; sometimes fewer.
std::string labels(Dice& d) {
  static const char* const words[] = {"yes", "no", ".", ".", "[maybe]", "ok", "*", "later"};
  std::string s;
  int n = d.percent(80) ? 4 : d.below(4);
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += d.pick(words);
  }
  return s;
}

// TxtPos words: a \shortstack option, a box position, a prefix and a
// suffix, any of them left off from the back.
std::string txt_pos(Dice& d) {
  static const char* const aligns[] = {"[l]", "[r]", "[c]"};
  static const char* const positions[] = {"[t]",  "[b]",  "[l]",  "[r]", "[c]",
                                          "[tl]", "[tr]", "[bl]", "[br]"};
  static const char* const affixes[] = {"(", ")", "-", "*", "[", "]", "...", ":"};
  const std::string words[] = {d.pick(aligns), d.pick(positions), d.pick(affixes), d.pick(affixes)};
  std::string s = "TxtPos";
  int n = d.below(5);
  for (int i = 0; i < n; ++i) {
    s += ' ';
    s += words[i];
  }
  return s + "\n";
}

// One command line (with its text lines for a node).
std::string command(Dice& d) {
  static const char* const nodes[] = {"Box", "Oval", "Tilt", "Text"};
  static const char* const moves[] = {"Up", "Down", "Left", "Right"};
  static const char* const tracks[] = {"arrow", "line", "none", "dotted"};
  static const char* const markers[] = {"", "", " *", " *", " line", " *x"};
  static const char* const names[] = {"a", "b", "loop"};
  switch (d.below(22)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return d.pick(nodes) + sizes(d) + "\n" + text_lines(d);
    case 4:
    case 5:
    case 6:
      return "Choice" + labels(d) + sizes(d) + "\n" + text_lines(d);
    case 7:
    case 8:
    case 9:
    case 10:
      return d.pick(moves) + numbers(d, d.percent(90) ? 1 : 0) + d.pick(markers) + "\n";
    case 11:
      return std::string("SetTrack ") + d.pick(tracks) + "\n";
    case 12:
    case 13:
      return d.percent(50) ? std::string("Tag\n") : std::string("Tag ") + d.pick(names) + "\n";
    case 14:
    case 15:
      return "ToTag\n";
    case 16:
      return "Scale" + numbers(d, d.below(3)) + "\n";
    case 17:
      return txt_pos(d);
    case 18:
      return "Skip" + numbers(d, d.percent(80) ? 4 : d.below(4)) + "\n";
    case 19:
      // Mostly after a turn, so that some targets lie ahead.
      return (d.percent(70) ? std::string(d.pick(moves)) + "\n" : std::string()) + "Join " +
             d.pick(names) + "\n";
    case 20: {
      // A loop or a merge: tag, move on and draw a node, turn, join.
      std::string name = d.pick(names);
      return "Tag " + name + "\n" + d.pick(moves) + " " + std::to_string(1 + d.below(4)) + "\n" +
             d.pick(nodes) + "\n" + text_lines(d) + d.pick(moves) + "\nJoin " + name + "\n";
    }
    default:
      return d.pick(nodes) + std::string("\n") + text_lines(d);
  }
}

}  // namespace

// Usage: diagrix_latex_description SEED
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: diagrix_latex_description SEED\n", stderr);
    return 1;
  }
  Dice d{std::mt19937_64(std::strtoull(argv[1], nullptr, 10))};
  int count = 4 + d.below(20);
  std::string out;
  for (int i = 0; i < count; ++i) out += command(d);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
