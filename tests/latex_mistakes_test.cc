// The mistakes in node text that LaTeX rejects or sets other than it reads,
// warned with their line and column: a table of text lines and the exact
// warnings each gets (near misses get none), then whole conversions in every
// format. tests/latex_mistakes_latex_test.sh shows with pdflatex that each
// warned line does fail or is set otherwise, and that the near misses
// compile clean.
#include "checks/latex_mistakes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/conversion.h"

namespace diagrix {
namespace {

using K = LatexMistake;

// One expected warning: its column and its kind.
struct Warned {
  std::size_t column;
  LatexMistake kind;
};

// A text line (after the indentation), and the warnings it must get.
struct Case {
  std::string text;
  std::vector<Warned> warnings;
  std::size_t indent = 2;
  std::string prefix = {};
};

// The warnings, as written, for a line 7.
std::string expected_text(const std::vector<Warned>& warnings) {
  std::string text;
  for (const Warned& w : warnings) {
    text += "diagrix warning : line 7, column " + std::to_string(w.column) + ": ";
    text += latex_mistake_message(w.kind);
    text += "\n";
  }
  return text;
}

std::string warnings_of(std::string_view text, std::size_t indent, std::string_view prefix = {}) {
  OutputBuffer messages;
  warn_latex_mistakes(text, 7, indent, messages, prefix);
  return std::string(messages.text());
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("text: " + c.text + "  prefix: " + c.prefix);
    EXPECT_EQ(warnings_of(c.text, c.indent, c.prefix), expected_text(c.warnings));
  }
}

TEST(LatexMistakes, MessagesSayWhatLatexDoesAndWhatToWrite) {
  EXPECT_EQ(warnings_of("Roll out to 100% of users", 2),
            "diagrix warning : line 7, column 18: '%' starts a LaTeX comment: the rest of the "
            "line and its line break are lost; write \\%\n");
  const std::vector<std::pair<LatexMistake, std::string>> texts = {
      {K::Comment,
       "'%' starts a LaTeX comment: the rest of the line and its line break are lost; write \\%"},
      {K::AlignmentTab,
       "'&' is LaTeX's alignment tab: LaTeX stops on it in a node's text; write \\&"},
      {K::Parameter,
       "'#' is LaTeX's macro parameter character: LaTeX stops on it in a node's text; write \\#"},
      {K::Subscript,
       "'_' stands outside math: LaTeX stops with \"Missing $ inserted\"; write \\_, or $x_1$ "
       "for a subscript"},
      {K::Superscript,
       "'^' stands outside math: LaTeX stops with \"Missing $ inserted\"; write \\^{}, or $x^2$ "
       "for a superscript"},
      {K::OpenMath,
       "'$' leaves math open (the line has an odd number of '$'): LaTeX stops with \"Missing $ "
       "inserted\"; write \\$ for a dollar sign"},
      {K::ExtraClose,
       "'}' closes no '{' of this line: it ends the node's text early and LaTeX stops on a '}' "
       "too many; remove it or write \\}"},
      {K::Unclosed,
       "'{' is not closed on this line: LaTeX reads on past the node's text for its '}' and "
       "stops; close it with } or write \\{"},
      {K::RowBreak,
       "'\\\\' starts a new row within the line: LaTeX sets more rows than the checks, --fit and "
       "the SVG see; put each row on a text line of its own"},
      {K::TrailingBackslash,
       "'\\' ends the line: LaTeX joins it with what diagrix writes after the line and prints no "
       "backslash; write \\textbackslash{}, or remove it"},
  };
  ASSERT_EQ(texts.size(), kLatexMistakeCount);
  for (const auto& [kind, text] : texts) EXPECT_EQ(latex_mistake_message(kind), text);
}

TEST(LatexMistakes, PercentStartsAComment) {
  expect_cases({
      {"Roll out to 100% of users", {{18, K::Comment}}},
      {"% note", {{3, K::Comment}}},
      {"100\\% done", {}},
      {"\\%", {}},
      // An escaped backslash leaves the '%' a comment (and is a row break).
      {"a\\\\%b", {{4, K::RowBreak}, {6, K::Comment}}},
      {"a\\\\\\%b", {{4, K::RowBreak}}},
      // The first of several only.
      {"50% and 60%", {{5, K::Comment}}},
      // What follows is checked as if the '%' were \%.
      {"100% & more", {{6, K::Comment}, {8, K::AlignmentTab}}},
      {"{100%}", {{7, K::Comment}}},
  });
}

TEST(LatexMistakes, AmpersandAndHashOutsideTheirContexts) {
  expect_cases({
      {"Tom & Jerry", {{7, K::AlignmentTab}}},
      {"Tom \\& Jerry", {}},
      {"{Tom & Jerry}", {{8, K::AlignmentTab}}},
      {"\\textbf{Tom & Jerry}", {{15, K::AlignmentTab}}},
      // Math is no alignment: the row's \shortstack stops on it there too.
      {"$a & b$", {{6, K::AlignmentTab}}},
      {"a & b & c", {{5, K::AlignmentTab}}},
      // Alignments of their own hold '&' (and '\\').
      {"\\begin{tabular}{cc}a&b\\\\c&d\\end{tabular}", {}},
      {"\\begin{tabular*}{3cm}{cc}a&b\\end{tabular*}", {}},
      {"$\\begin{array}{cc}a&b\\\\c&d\\end{array}$", {}},
      {"$\\begin{pmatrix}a&b\\end{pmatrix}$", {}},
      {"$\\pmatrix{a&b\\cr c&d}$", {}},
      {"\\begin{tabular}{c}a\\end{tabular} & b", {{36, K::AlignmentTab}}},
      {"\\begin{minipage}{2cm}a & b\\end{minipage}", {{26, K::AlignmentTab}}},
      {"a & b", {}, 2, "\\begin{tabular}{cc}"},
      {"issue #5", {{9, K::Parameter}}},
      {"issue \\#5", {}},
      {"$x#$", {{5, K::Parameter}}},
      {"# and # again", {{3, K::Parameter}}},
      // A macro defined on the line has its parameters.
      {"\\def\\x#1{(#1)}\\x{a}", {}},
      {"\\newcommand\\y[1]{#1}\\y{b}", {}},
      {"\\string# and \\string $", {}},
      // The row's alignment takes the '&' before \string can.
      {"a \\string& b", {{12, K::AlignmentTab}}},
      {"\\string\\\\ and \\string _", {}},
  });
}

TEST(LatexMistakes, ScriptsOutsideMath) {
  expect_cases({
      {"file_name", {{7, K::Subscript}}},
      {"file\\_name", {}},
      {"x^2", {{4, K::Superscript}}},
      {"\\^{} and \\^o", {}},
      {"$a_1$", {}},
      {"$x^2$ and $a_{i+1}^{2}$", {}},
      {"a_b^c_d^e", {{4, K::Subscript}, {6, K::Superscript}}},
      {"$a_1$ b_2", {{10, K::Subscript}}},
      {"\\(a_1\\) and \\(x^2\\)", {}},
      {"\\(a\\) b_2", {{10, K::Subscript}}},
      {"\\ensuremath{a_1}", {}},
      {"\\textbf{a_b}", {{12, K::Subscript}}},
      // Text inside math is text again, math inside that math again.
      {"$\\mbox{a_b}$", {{11, K::Subscript}}},
      {"$\\text{x^2}$", {{11, K::Superscript}}},
      {"$\\mbox{$a_b$} c_d$", {}},
      {"$\\mbox{a} c_d$", {}},
      // \[ in a row sets two empty formulas around text.
      {"\\[x_1\\]", {{6, K::Subscript}}},
      // Names: labels, references, files, colours.
      {"\\label{fig_1} \\ref{fig_1} \\eqref{eq_2}", {}},
      {"\\includegraphics[width=1cm]{my_file}", {}},
      {"\\hyperref[sec_a]{see}", {}},
      {"\\textcolor{my_blue}{x} y_1", {{27, K::Subscript}}},
      {"\\begin{my_env}\\end{my_env}", {}},
      // The prefix of the example text_layout: every row is math.
      {"x_i + y_i", {}, 2, "$"},
      {"\\sum_k a_k", {}, 2, "$"},
      {"x_i", {}, 2, "\\("},
      {"x_i", {{4, K::Subscript}}, 2, "\\textbf{"},
  });
}

TEST(LatexMistakes, AnOddNumberOfDollars) {
  expect_cases({
      {"charge the $5 fee", {{14, K::OpenMath}}},
      {"charge the \\$5 fee", {}},
      {"\\$5 and $x$", {}},
      {"$x$ costs $5", {{13, K::OpenMath}}},
      {"costs $5 and $x$", {{18, K::OpenMath}}},
      {"$$", {}},
      {"$", {{3, K::OpenMath}}},
      // Counted in the text: the prefix and suffix pair their own.
      {"a$b", {{4, K::OpenMath}}, 2, "$"},
      {"a", {}, 2, "$"},
  });
}

TEST(LatexMistakes, UnbalancedBraces) {
  expect_cases({
      {"{}", {}},
      {"\\textbf{a}{b}{}", {}},
      {"{{a}{b}}", {}},
      {"\\{ \\}", {}},
      {"a}b", {{4, K::ExtraClose}}},
      {"a}b}c", {{4, K::ExtraClose}}},
      {"\\textbf{a", {{10, K::Unclosed}}},
      {"{a{b}", {{3, K::Unclosed}}},
      {"{a}{b", {{6, K::Unclosed}}},
      {"} {", {{3, K::ExtraClose}, {5, K::Unclosed}}},
      {"{a}}{", {{6, K::ExtraClose}, {7, K::Unclosed}}},
      // \string does not hide a brace from the argument it stands in.
      {"\\string{", {{10, K::Unclosed}}},
      // The prefix's group is its own: the text must balance by itself.
      {"a}b", {{4, K::ExtraClose}}, 2, "\\textbf{"},
      {"a{b", {{4, K::Unclosed}}, 2, "\\textbf{"},
      {"bold", {}, 2, "\\textbf{"},
  });
}

TEST(LatexMistakes, RowBreaksAndTrailingBackslashes) {
  expect_cases({
      {"first\\\\second", {{8, K::RowBreak}}},
      {"first\\\\[2pt]second", {{8, K::RowBreak}}},
      {"{a\\\\b}", {{5, K::RowBreak}}},
      {"a\\\\b\\\\c", {{4, K::RowBreak}}},
      // Boxes and environments that break lines hold '\\'.
      {"\\parbox{2cm}{a\\\\b}", {}},
      {"\\parbox[t]{2cm}{a\\\\b}", {}},
      {"\\parbox[t][1cm][c]{2cm}{a\\\\b}", {}},
      {"\\shortstack{a\\\\b} \\shortstack[l]{c\\\\d}", {}},
      {"\\begin{minipage}{2cm}a\\\\b\\end{minipage}", {}},
      {"\\parbox{2cm}{a} c\\\\d", {{20, K::RowBreak}}},
      {"\\parbox{2cm}{a}\\\\", {{18, K::RowBreak}}},
      {"abc\\", {{6, K::TrailingBackslash}}},
      {"\\", {{3, K::TrailingBackslash}}},
      {"abc\\\\", {{6, K::RowBreak}}},
      {"abc\\\\\\", {{6, K::RowBreak}, {8, K::TrailingBackslash}}},
      // A control space at the end is fine.
      {"abc\\ ", {}},
      {"a\\ b", {}},
  });
}

TEST(LatexMistakes, ColumnsCountCharactersOfTheLineAsWritten) {
  expect_cases({
      {"50%", {{3, K::Comment}}, 0},
      {"50%", {{8, K::Comment}}, 5},
      // A tab of the indentation counts as one.
      {"50%", {{5, K::Comment}}, 2},
      // UTF-8: each character one column, whatever its bytes.
      {"Größe 100%", {{12, K::Comment}}},
      {"\xF0\x9F\x98\x80 & x", {{5, K::AlignmentTab}}},
      {"é_ü^", {{4, K::Subscript}, {6, K::Superscript}}},
      {"\xFF&", {{4, K::AlignmentTab}}},
  });
}

TEST(LatexMistakes, EachKindOnceALineInTheOrderOfColumns) {
  expect_cases({
      {"% & # _ ^ } \\\\ {$ \\",
       {{3, K::Comment},
        {5, K::AlignmentTab},
        {7, K::Parameter},
        {9, K::Subscript},
        {11, K::Superscript},
        {13, K::ExtraClose},
        {15, K::RowBreak},
        {18, K::Unclosed},
        {19, K::OpenMath},
        {21, K::TrailingBackslash}}},
      {"\\ a_b_c & & # # % %",
       {{6, K::Subscript}, {11, K::AlignmentTab}, {15, K::Parameter}, {19, K::Comment}}},
  });
}

// Lines are looked through 16 bytes at a time: a mistake is found at every
// place, and ']' and '|', which share the special bytes' ranges, are none.
TEST(LatexMistakes, FoundAtEveryPlaceOfALine) {
  for (std::size_t size : {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 100}) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      for (std::size_t k = 0; k < size; k += 3) text[k] = k % 2 == 0 ? ']' : '|';
      text[at] = '%';
      SCOPED_TRACE(text);
      EXPECT_EQ(warnings_of(text, 2), expected_text({{at + 3, K::Comment}}));
      text[at] = 'a';
      EXPECT_EQ(warnings_of(text, 2), "");
    }
  }
}

TEST(LatexMistakes, PlainLinesAndOddBytesGetNothing) {
  expect_cases({
      {"", {}},
      {"Roll out to all users", {}},
      {"Ünïcödé Ärger -- and `quotes'", {}},
      {std::string("nul\0byte", 8), {}},
      {"\\textbf{bold} \\emph{it} $\\frac{a}{b}$ \\, ~ \\ldots", {}},
  });
}

// A 10 MB line of each open construct is read once: each kind warned once.
TEST(LatexMistakes, LongLinesOfOpenConstructs) {
  const std::size_t size = 10 << 20;
  const std::vector<std::pair<std::string, std::string>> repeated = {
      {"{", "'{'"},      {"}", "'}'"},    {"\\textbf{", "'{'"},
      {"$", ""},         {"x_", "'_'"},   {"\\begin{tabular}", ""},
      {"\\parbox[", ""}, {"%&#^", "'^'"}, {"\\\\", "'\\\\'"},
      {"\\mbox", ""},    {"[", ""},
  };
  for (const auto& [piece, warned] : repeated) {
    SCOPED_TRACE(piece);
    std::string line = piece;
    while (line.size() < size) line += line;
    const std::string got = warnings_of(line, 2);
    std::size_t count = 0;
    for (char c : got) count += c == '\n';
    EXPECT_LE(count, 4u);
    if (!warned.empty()) {
      EXPECT_NE(got.find(": " + warned), std::string::npos) << got;
    }
  }
}

// Whole conversions: the warnings come in every format, with or without a
// unit and with --fit, the picture is the one written without them, and no
// error is counted.
std::string description_with_mistakes() {
  // Nodes large enough to hold their text at every unit tried.
  return "Box 12 3\n"
         "  Roll out to 100% of users\n"
         "  now\n"
         "Oval 12 3\n"
         "\tcharge the $5 fee\n"
         "Choice yes no . . 12 8\n"
         "  Tom & Jerry?\n"
         "Tilt 12 3\n"
         "    file_name\n"
         "Text 12 3\n"
         "  \\textbf{a\n"
         "  clean \\% \\& $a_1$\n";
}

std::string expected_messages() {
  auto w = [](int line, int column, LatexMistake kind) {
    return "diagrix warning : line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": " + std::string(latex_mistake_message(kind)) + "\n";
  };
  return w(2, 18, K::Comment) + w(5, 13, K::OpenMath) + w(7, 7, K::AlignmentTab) +
         w(9, 9, K::Subscript) + w(11, 10, K::Unclosed);
}

TEST(LatexMistakesInCharts, EveryFormatWarnsAndDrawsTheSame) {
  const std::string flow = description_with_mistakes();
  for (OutputFormat format : {OutputFormat::Picture, OutputFormat::Tikz, OutputFormat::Svg}) {
    for (double unit : {0.0, 28.45}) {
      for (bool fit : {false, true}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " unit " + std::to_string(unit) +
                     (fit ? " --fit" : ""));
        ConversionOptions options;
        options.format = format;
        options.unit_pt = unit;
        options.fit = fit;
        const ConversionText got = convert_text(flow, options);
        EXPECT_EQ(got.messages, expected_messages());
        EXPECT_EQ(got.description_errors, 0u);
      }
    }
  }
  // The text is the author's: written as it stands.
  const ConversionText picture = convert_text(flow);
  EXPECT_NE(picture.picture.find("\nRoll out to 100% of users\\\\\nnow\n"), std::string::npos);
  EXPECT_NE(picture.picture.find("\n\\textbf{a\\\\\nclean \\% \\& $a_1$\n"), std::string::npos);
}

TEST(LatexMistakesInCharts, TheTxtPosPrefixIsReadBeforeEachLine) {
  EXPECT_EQ(convert_text("TxtPos [c] [b] $ $\nBox\n  x_i + y_i\n  \\sum_k a_k\n").messages, "");
  EXPECT_EQ(convert_text("TxtPos [c] [t] \\textbf{ }\nBox\n  bold\n  a_b\n").messages,
            "diagrix warning : line 4, column 4: " +
                std::string(latex_mistake_message(K::Subscript)) + "\n");
}

// A node's text warnings come after its command line's and before the
// node's own checks, which are written once it is drawn.
TEST(LatexMistakesInCharts, KeepTheirOrderWithTheOtherWarnings) {
  const std::string flow =
      "Box 2 1\n"
      "  a long line that does not fit & more\n"
      "Up 1\n"
      "Box 2 x\n"
      "  a long line again 50%\n";
  ConversionOptions options;
  options.unit_pt = 28.45;
  const std::string got = convert_text(flow, options).messages;
  const std::string amp = "diagrix warning : line 2, column 33: '&'";
  const std::string fits = "diagrix warning : line 1: the text needs";
  const std::string number = "diagrix warning : line 4: 'x' is not a number";
  const std::string pct = "diagrix warning : line 5, column 23: '%'";
  const std::string fits_too = "diagrix warning : line 4: the text needs";
  std::size_t at = 0;
  for (const std::string& part : {amp, fits, number, pct, fits_too}) {
    const std::size_t found = got.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in order in:\n" << got;
    at = found + part.size();
  }
  // With --fit the text is read before the node is placed: the same order.
  options.fit = true;
  const std::string fitted = convert_text(flow, options).messages;
  at = 0;
  for (const std::string& part : {amp, number, pct}) {
    const std::size_t found = fitted.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in order in:\n" << fitted;
    at = found + part.size();
  }
}

}  // namespace
}  // namespace diagrix
