// The measurer's one-step setting of plain character runs against setting
// the same line token by token: every figure must be the same, at every
// size, across ligatures, kerns, blanks and the edges of markup.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// A row measured with or without plain runs, as the row measurer does it,
// and what it sets recorded in `items` when given.
HBox measure_row(std::string_view line, FontSize size, bool plain_runs,
                 PlacedItems* items = nullptr) {
  LineState state;
  state.size = size;
  state.cursor.text = line;
  state.plain_runs = plain_runs;
  state.items = items;
  return measure_horizontal(state, FontStyle{}, false);
}

// The recorded glyphs and glues, each span written out as those it stands
// for.
std::vector<PlacedItem> written_out(const PlacedItems& items) {
  std::vector<PlacedItem> out;
  for (const PlacedItem& item : items.list) {
    if (item.kind == PlacedItem::Kind::Span) {
      for_each_span_part(item, [&](const PlacedItem& part) { out.push_back(part); });
    } else {
      out.push_back(item);
    }
  }
  return out;
}

// The same figures both ways, and the same characters and blanks set at
// the same places when the items are recorded.
void expect_same_figures(const std::vector<std::string>& lines) {
  for (const FontSize size : {FontSize::Ten, FontSize::Eleven, FontSize::Twelve}) {
    for (const std::string& line : lines) {
      const HBox fast = measure_row(line, size, true);
      const HBox slow = measure_row(line, size, false);
      EXPECT_EQ(fast.width, slow.width) << line << " at size " << static_cast<int>(size);
      EXPECT_EQ(fast.height, slow.height) << line << " at size " << static_cast<int>(size);
      EXPECT_EQ(fast.depth, slow.depth) << line << " at size " << static_cast<int>(size);
      PlacedItems fast_items, slow_items;
      EXPECT_EQ(measure_row(line, size, true, &fast_items).width, fast.width) << line;
      measure_row(line, size, false, &slow_items);
      const std::vector<PlacedItem> fast_parts = written_out(fast_items);
      const std::vector<PlacedItem>& slow_parts = slow_items.list;
      EXPECT_EQ(fast_items.count, slow_items.count) << line;
      EXPECT_EQ(slow_items.count, slow_parts.size()) << line;
      ASSERT_EQ(fast_parts.size(), slow_parts.size()) << line;
      for (std::size_t i = 0; i < fast_parts.size(); ++i) {
        const PlacedItem& f = fast_parts[i];
        const PlacedItem& t = slow_parts[i];
        EXPECT_TRUE(f.kind == t.kind && f.code == t.code && f.font == t.font && f.x == t.x &&
                    f.y == t.y && f.width == t.width)
            << line << ": item " << i;
      }
    }
  }
}

TEST(PlainRun, EveryPairOfPrintableCharactersMatchesTheTokenPath) {
  // Each pair, with a third character after it, so that ligatures of three
  // (ffi, ---) and kerns after a ligature are reached too.
  std::vector<std::string> lines;
  for (int a = 32; a < 127; ++a) {
    std::string row;
    for (int b = 32; b < 127; ++b) {
      row += static_cast<char>(a);
      row += static_cast<char>(b);
      row += 'i';
    }
    lines.push_back(row);
  }
  lines.emplace_back("ffi ffl --- `` '' !` ?` AV To Wa y. x: So? Yes! A. a,b;c");
  // The smaller sizes have tables of their own.
  const std::size_t pairs = lines.size();
  for (const std::string_view size : {"\\tiny ", "\\scriptsize\\bf ", "\\small\\it "}) {
    for (std::size_t i = 0; i < pairs; i += 7) lines.push_back(std::string(size) + lines[i]);
  }
  expect_same_figures(lines);
}

TEST(PlainRun, SpaceFactorBeforeEachBlankMatchesTheTokenPath) {
  // Every word of three characters from those whose space factor codes
  // differ (capitals 999, ")" "'" "]" none, ".", "?", "!", ":", ";", ","),
  // each before a blank, in each text font; and words that begin after
  // markup, so that the factor comes in from before the run.
  const std::string codes = "Aa.)?:,;']!1";
  std::vector<std::string> lines;
  for (const std::string_view font :
       {"", "\\bf ", "\\it ", "\\bfseries\\itshape ", "\\footnotesize ", "\\tiny\\bf\\it "}) {
    for (char a : codes) {
      std::string row(font);
      for (char b : codes) {
        for (char c : codes) {
          row += a;
          row += b;
          row += c;
          row += " x ";
        }
      }
      lines.push_back(row);
    }
  }
  for (const std::string_view before : {"A", "a", "A.", "A)", "a.", "."}) {
    for (const std::string_view after : {".) x", ")) x", "a. x", ". x", ") x"}) {
      lines.push_back(std::string(before) + "\\relax " + std::string(after));
      lines.push_back(std::string(before) + "{}" + std::string(after));
      lines.push_back(std::string(before) + "\\textbf{" + std::string(after) + "}");
    }
  }
  expect_same_figures(lines);
}

TEST(PlainRun, BlanksAndControlCharactersMatchTheTokenPath) {
  expect_same_figures({
      "   leading blanks",
      "trailing blank ",
      "\t tabs\tand  \t blanks \t",
      "end.  Next: one? two! three; four, five",
      " ",
      "\t",
      "",
      "A.\tB",
      "ctl\x01"
      "char\x1f",
      "del\x7f byte",
      "caf\xc3\xa9 na\xc3\xafve",
  });
}

TEST(PlainRun, RunsNextToMarkupMatchTheTokenPath) {
  expect_same_figures({
      "\\textbf{A}V and \\textit{f}f and \\emph{V}A.",
      "\\bf AV \\it To \\rm Wa",
      "f{}i f\\/i f\\relax i \\relax   x",
      "100\\% fine \\& \\#1 \\$2 a\\_b \\{x\\} \\ y",
      "x$y$z $a_1$. next ~tie~ here",
      "\\'e \\`a \\^{o} \\\"u \\i\\j \\ss\\ae fi",
      "a\\dots b \\, c \\quad d \\hspace{1em}e\\rule{1pt}{2pt}f",
      "\\textbf{x} . \\textit{y}, \\emph{z} ok",
      "{\\bfseries bold {nested} more} plain",
      "open {group and \\textbf{never closed",
      "closes } too many }} here",
      "comment % the rest is gone",
      "\\mbox{AV}AV \\foo{ffi}ffi",
  });
}

}  // namespace
}  // namespace diagrix
