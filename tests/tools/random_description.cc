// Writes random descriptions for comparing two builds of the executable:
// every command word, named tags and joins, odd and missing numbers, words
// where numbers belong, text lines, blank and uninterpretable lines. The
// same seed always gives the same description, so a difference found can be
// reproduced.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
};

// One argument where a number is expected: mostly numbers of every shape,
// sometimes a word or something that only looks like a number.
std::string number_item(Dice& d) {
  static const char* odd[] = {"nan",   "inf", "-inf", "1e39",     "-1e39", "1e-45", "0x1p3",   "-0",
                              "abc",   "3x",  ".5",   "5.",       "+2",    "1e6",   "1000001", "*",
                              "-3.25", "0",   "1e-7", "12345678", "2.5e2", "--1",   "0.00005"};
  switch (d.below(6)) {
    case 0:
      return odd[d.below(sizeof odd / sizeof *odd)];
    case 1:
      return std::to_string(d.below(13));
    case 2: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*f", 1 + d.below(4), (d.below(2000) - 300) / 97.0);
      return buf;
    }
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*f", d.below(3), d.below(1100) / 100.0);
      return buf;
    }
  }
}

// A word as an author might write it, now and then with markup or brackets.
std::string word_item(Dice& d) {
  static const char* words[] = {"yes",  "no",   ".",     "$x$", "\\textbf{ok}", "[b]",   "*",
                                "ab%c", "[l]",  "[r]",   "[t]", "[c]",          "arrow", "line",
                                "none", "[tl]", "{\\bf", "}",   "Ünï",          "a\tb"};
  return words[d.below(sizeof words / sizeof *words)];
}

// Space or tab between items, sometimes more than one.
std::string gap(Dice& d) {
  static const char* gaps[] = {" ", " ", " ", "  ", "\t", " \t "};
  return gaps[d.below(6)];
}

// Zero to `most` number items.
std::string numbers(Dice& d, int most) {
  std::string s;
  int n = d.below(most + 1);
  for (int i = 0; i < n; ++i) s += gap(d) + number_item(d);
  return s;
}

// Zero to `most` word items.
std::string words(Dice& d, int most) {
  std::string s;
  int n = d.below(most + 1);
  for (int i = 0; i < n; ++i) s += gap(d) + word_item(d);
  return s;
}

// A name for Tag and Join, from a small pool so that joins find their tags
// (names differing only in case included).
std::string name_item(Dice& d) {
  static const char* names[] = {"a", "fetch", "Fetch", "loop_top_of_the_chart", "x1", "."};
  return names[d.below(sizeof names / sizeof *names)];
}

// Indented node text lines, sometimes blank or bracket-led.
std::string text_lines(Dice& d) {
  static const char* lines[] = {"Start",  "Read input", "x > 0?",        "[b] first", "*starred",
                                "",       "a \\\\ b",   "$\\sum_i x_i$", "100\\%",    "[3mm] gap",
                                "  deep", "{}",         "Done"};
  std::string s;
  int n = d.below(4);
  for (int i = 0; i < n; ++i) {
    s += d.percent(80) ? "  " : "\t";
    s += lines[d.below(sizeof lines / sizeof *lines)];
    s += '\n';
  }
  return s;
}

// One command line (with its text lines for a node); with `whole`, never a
// line that ends the description.
std::string command(Dice& d, bool whole) {
  static const char* nodes[] = {"Box", "Oval", "Tilt", "Text"};
  static const char* moves[] = {"Up", "Down", "Left", "Right"};
  static const char* odd_lines[] = {"box 1 2",       "Frobnicate", " Box",     "Rigth 2",
                                    "Tagged",        "Upward 3",   "DownDown", "%comment",
                                    "Chose a b c d", "ToTags"};
  switch (d.below(20)) {
    case 0:
    case 1:
    case 2:
      return nodes[d.below(4)] + numbers(d, 3) + "\n" + text_lines(d);
    case 3:
    case 4:
      return std::string("Choice") + words(d, 5) + numbers(d, 2) + "\n" + text_lines(d);
    case 5:
    case 6:
    case 7:
      return std::string(moves[d.below(4)]) + numbers(d, 1) + (d.percent(40) ? " *" : "") +
             words(d, 1) + "\n";
    case 8:
      return "SetTrack" + words(d, 2) + "\n";
    case 9:
      return "Tag" + (d.percent(60) ? gap(d) + name_item(d) : words(d, 1)) + "\n";
    case 10:
      return "ToTag" + words(d, 1) + "\n";
    case 11:
      return "Scale" + numbers(d, 3) + "\n";
    case 12:
      return "TxtPos" + words(d, 5) + "\n";
    case 13:
      return "Skip" + numbers(d, 5) + "\n";
    case 14:
      // Ends the description, so only now and then.
      if (d.percent(50)) return "Box\n";
      if (whole) return "%comment\n";
      return d.percent(30)
                 ? "\n"
                 : odd_lines[d.below(sizeof odd_lines / sizeof *odd_lines)] + std::string("\n");
    case 15:
      // Text lines after a command that takes none end the description.
      return d.percent(50) || whole ? "Box\r\n  crlf\r\n" : text_lines(d);
    case 16: {
      // Often after a turn, so that some targets lie ahead; mostly a known
      // name, sometimes none, another word or the name run on.
      std::string turn = d.percent(60) ? std::string(moves[d.below(4)]) + "\n" : "";
      if (d.percent(80)) return turn + "Join" + gap(d) + name_item(d) + words(d, 1) + "\n";
      return turn + "Join" + (d.percent(50) ? words(d, 1) : name_item(d)) + "\n";
    }
    case 17: {
      // A loop or a merge: tag, move on and draw a node, turn, join.
      std::string name = name_item(d);
      return "Tag " + name + "\n" + moves[d.below(4)] + " " + std::to_string(1 + d.below(4)) +
             "\n" + nodes[d.below(4)] + "\n" + text_lines(d) + moves[d.below(4)] + "\nJoin " +
             name + "\n";
    }
    default:
      return nodes[d.below(4)] + std::string("\n") + text_lines(d);
  }
}

}  // namespace

// Usage: diagrix_random_description SEED [COMMANDS [whole]]
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: diagrix_random_description SEED [COMMANDS [whole]]\n", stderr);
    return 1;
  }
  Dice d{std::mt19937_64(std::strtoull(argv[1], nullptr, 10))};
  int count = argc > 2 ? std::atoi(argv[2]) : 5 + d.below(40);
  // "whole": every command is executed, none ends the description early (for
  // long charts).
  const bool whole = argc > 3 && std::strcmp(argv[3], "whole") == 0;
  std::string out;
  for (int i = 0; i < count; ++i) out += command(d, whole);
  if (d.percent(10) && !out.empty()) out.pop_back();  // no final newline
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
