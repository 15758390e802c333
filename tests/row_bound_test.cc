// The cheap bound of a \shortstack's extent against its measured extent:
// wherever the bound is known it must hold, or the checks would pass text
// that does not fit; and it must be known for plain text, or it would save
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "measure/text_measure.h"

namespace diagrix {
namespace {

// Rows the bound follows: every pair of printable characters (before an
// "i", for ligatures of three), sentence ends before blanks, and the markup
// it reads.
std::vector<std::string> followed_rows() {
  std::vector<std::string> rows;
  for (int a = 32; a < 127; ++a) {
    std::string row;
    for (int b = 32; b < 127; ++b) {
      if (a == '\\' || b == '\\' || a == '$' || b == '$') continue;
      row += static_cast<char>(a);
      row += static_cast<char>(b);
      row += 'i';
    }
    rows.push_back(row);
  }
  const std::string ends = "Aa.)?:,;']!";
  for (char a : ends) {
    std::string row;
    for (char b : ends) {
      row += a;
      row += b;
      row += "  x\t";
    }
    rows.push_back(row);
  }
  for (const char* row : {
           "ffi ffl --- `` '' !` ?` AV To Wa y. x: So? Yes! A. a,b;c",
           "\\mymacro{Read the customer record from the archive} \\textrm{and} \\rmfamily x",
           "\\textit{and compare it with the incoming request}",
           // Smaller sizes, in every shape and weight.
           "\\small{Read the customer record} \\tiny x \\normalsize y \\footnotesize\\bfseries z",
           "{\\scriptsize\\itshape AV To ffi} Wa {\\tiny\\bf\\it fl---}",
           "\\textbf{Bold} then \\emph{emphasis} and \\textit{f}f\\textbf V.",
           "{\\bf AV {\\it To} Wa} \\rm x \\em y \\bfseries\\itshape z",
           "\\textbf x \\textit{unclosed to the end",
           "tie~here ~ and^up_down {braces} } too many }}",
           // A "}" that closes no group stands between a kerned pair or a
           // ligature without parting them.
           "o}j",
           "''}!",
           "f}i",
           // Blanks parted by braces are glue each.
           "a } } } } } } } } } } } } b",
           "  leading and trailing blanks  ",
           "ctl\x01"
           "char\x1f del\x7f",
           "comment % the rest, $x$ too, is gone",
           "\\foo{ffi} \\relax\\LaTeX{} \\mbox{AV}",
           "",
           " ",
       }) {
    rows.emplace_back(row);
  }
  return rows;
}

// Extents in scaled points of a measured stack and of its bound.
struct Figures {
  std::int64_t width;
  std::int64_t vertical;
  bool known;
};

Figures measured(const std::vector<std::string>& rows, FontSize size) {
  StackMeasure stack;
  for (const std::string& row : rows) add_stack_row(stack, row, size);
  return {stack.width, stack.height + stack.depth, true};
}

Figures bounded(const std::vector<std::string>& rows, FontSize size) {
  StackBound bound;
  for (const std::string& row : rows) add_row_bound(bound, row, size);
  return {bound.width, bound.vertical, bound.known};
}

constexpr FontSize kSizes[] = {FontSize::Ten, FontSize::Eleven, FontSize::Twelve};

TEST(StackBound, HoldsForEachRowItFollows) {
  for (const FontSize size : kSizes) {
    for (const std::string& row : followed_rows()) {
      SCOPED_TRACE(row + " at size " + std::to_string(static_cast<int>(size)));
      const Figures exact = measured({row}, size);
      const Figures bound = bounded({row}, size);
      ASSERT_TRUE(bound.known);
      EXPECT_GE(bound.width, exact.width);
      EXPECT_GE(bound.vertical, exact.vertical);
    }
  }
}

TEST(StackBound, HoldsForStacksOfRows) {
  const std::vector<std::string> rows = followed_rows();
  for (const FontSize size : kSizes) {
    for (std::size_t n : {2u, 3u, 7u}) {
      for (std::size_t first = 0; first + n <= rows.size(); first += n) {
        const std::vector<std::string> stack(rows.begin() + first, rows.begin() + first + n);
        const Figures exact = measured(stack, size);
        const Figures bound = bounded(stack, size);
        ASSERT_TRUE(bound.known);
        EXPECT_GE(bound.width, exact.width) << first;
        EXPECT_GE(bound.vertical, exact.vertical) << first;
      }
    }
  }
}

TEST(StackBound, IsUnknownForMarkupItDoesNotFollow) {
  for (const char* row : {"$x$", "a $b", "Caf\\'e", "a\\,b", "one\\\\two", "wait\\dots",
                          "\\rule{1pt}{2pt}", "\\textbackslash", "\\quad x", "\\i", "end \\",
                          // Larger sizes, families and small caps leave the fonts the bound
                          // knows.
                          "{\\large x}", "{\\Huge x}", "\\texttt{x}", "\\sffamily x", "\\textsc{x}",
                          "\\tt x", "Größe"}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(bounded({row}, FontSize::Ten).known);
    // A stack with such a row anywhere has no bound either.
    EXPECT_FALSE(bounded({"plain", row, "plain"}, FontSize::Ten).known);
  }
}

}  // namespace
}  // namespace diagrix
