// The typeset line: the same extent as the measurer's, and runs and rules
// where TeX sets them, each with the character it prints.
#include "measure/typeset_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "measure/known_commands.h"
#include "measure/line_state.h"
#include "measure/tex_scaling.h"
#include "measure/text_measure.h"

namespace diagrix {
namespace {

// Extents are held in scaled points, 65536 to the point. As that is a power of two, the division
// in pt() is exact for whole numbers below 2^53, which is why extents can be compared with
// EXPECT_EQ and not only within a tolerance.
constexpr double kPt = 65536.0;

double pt(std::int64_t sp) {
  return static_cast<double>(sp) / kPt;
}

// The runs' texts, "|" between them.
std::string run_texts(const TypesetLine& t) {
  // text_begin and text_end are offsets into the text all runs of the line share, the end
  // exclusive. The bar is put in only once something stands before it, so none leads the result.
  std::string s;
  for (const TypesetRun& r : t.runs) {
    if (!s.empty()) s += '|';
    s += t.text.substr(r.text_begin, r.text_end - r.text_begin);
  }
  return s;
}

// Calls without a receiver, so the runs of the whole line stay in the result.
TypesetLine typeset(std::string_view line, FontSize size = FontSize::Ten) {
  TypesetLine t;
  typeset_line(line, size, t);
  return t;
}

TEST(TypesetLine, HasTheMeasuredExtentOfEveryCalibrationLine) {
  std::ifstream corpus(DIAGRIX_SOURCE_DIR "/tests/data/measure_corpus.txt");
  // Without the corpus the loop below would run zero times and compare nothing.
  ASSERT_TRUE(corpus);
  std::string line;
  int lines = 0;
  // One object serves all lines and sizes, so anything left over from the previous call would show
  // as a wrong extent.
  TypesetLine t;
  while (std::getline(corpus, line)) {
    ++lines;
    for (FontSize size : {FontSize::Ten, FontSize::Eleven, FontSize::Twelve}) {
      typeset_line(line, size, t);
      const TextExtent e = measure_text_line(line, size);
      EXPECT_EQ(pt(t.width), e.width_pt) << line;
      EXPECT_EQ(pt(t.height), e.height_pt) << line;
      EXPECT_EQ(pt(t.depth), e.depth_pt) << line;
      EXPECT_EQ(t.missing, e.missing) << line;
    }
  }
  // Counts lines, not pairs of line and size; a corpus cut short would otherwise pass while
  // checking little.
  EXPECT_GT(lines, 200);
}

TEST(TypesetLine, RowsTypesetStackAsTheRowsTheStackMeasures) {
  // The two-byte sequences are U+0126 and U+0127 in UTF-8, and \xff is no valid UTF-8 at all. The
  // empty row must still count as a row.
  const std::vector<std::string_view> rows = {
      "first row", "H\xc4\xa6llo and \xc4\xa7", "$x^2$ \\textbf{bold}", "", "g and y", "\xff"};
  for (FontSize size : {FontSize::Ten, FontSize::Twelve}) {
    // Two stacks are built from the same rows: one measures the text itself, the other is given
    // only the extents and missing characters that typesetting found. They must agree in every
    // total.
    StackMeasure measured, typeset_rows;
    TypesetLine t;
    for (std::string_view row : rows) {
      add_stack_row(measured, row, size);
      typeset_another_line(row, size, t);
      add_measured_row(typeset_rows, {t.width, t.height, t.depth, t.missing});
    }
    EXPECT_EQ(typeset_rows.width, measured.width);
    EXPECT_EQ(typeset_rows.height, measured.height);
    EXPECT_EQ(typeset_rows.depth, measured.depth);
    EXPECT_EQ(typeset_rows.rows, measured.rows);
    // Asserted, not expected, because the loop indexes both lists by the length of one.
    ASSERT_EQ(typeset_rows.missing.size(), measured.missing.size());
    for (std::size_t i = 0; i < measured.missing.size(); ++i) {
      EXPECT_EQ(typeset_rows.missing[i].row, measured.missing[i].row);
      EXPECT_EQ(typeset_rows.missing[i].code_point, measured.missing[i].code_point);
    }
    // Were both stacks to report no missing character, the comparisons above would hold without
    // testing anything, so the number itself is fixed here.
    EXPECT_EQ(measured.missing.size(), 2u);
  }
}

TEST(TypesetLine, WordsJoinAtTheFontsSpaceAndPartAtASentencesEnd) {
  // The space after the comma does not part the run: TeX adds extra space only from a space factor
  // of 2000 up, and a comma's 1250 changes just stretch and shrink. The full stop's 3000 does add
  // it, so a second run starts there.
  const TypesetLine t = typeset("Hello, World. AVATAR office");
  EXPECT_EQ(run_texts(t), "Hello, World.|AVATAR office");
  ASSERT_EQ(t.runs.size(), 2u);
  // The space after a full stop has the font's extra space: 3.33pt + 1.11pt.
  EXPECT_NEAR(pt(t.runs[1].x - (t.runs[0].x + t.runs[0].width)), 4.444, 0.001);
  EXPECT_EQ(t.runs[1].x + t.runs[1].width, t.width);
  EXPECT_EQ(t.runs[0].face, TypeFace::Roman);
  EXPECT_EQ(t.runs[0].size, 10 * 65536);
}

TEST(TypesetLine, ShowsTheCharactersTheFontsPrint) {
  struct Case {
    std::string_view line;
    std::string_view shown;
  };
  // A bar in the shown text marks the end of a run, so each case fixes the breaks as well as the
  // characters. A letter with an acute or umlaut stays inside its word, while a cedilla letter,
  // the crossed L and the dollar sign stand alone.
  const Case cases[] = {
      {"``quoted'' -- and --- dashes", "\u201Cquoted\u201D \u2013 and \u2014 dashes"},
      {"caf\\'e \\\"uber \\ss{} na\\\"\\i ve", "caf\u00E9 \u00FCber \u00DF na\u00EFve"},
      {"\\textbullet{} \\dag{} \\S", "\u2022|\u2020|\u00A7"},
      {"100\\% \\& \\#1 \\$5", "100% & #1|$|5"},
      {"$a \\le b \\to \\infty$", "a|\u2264|b|\u2192|\u221E"},
      {"$\\alpha\\beta - 2$", "\u03B1|\u03B2|\u2212|2"},
      {"$x \\ne y \\Longrightarrow z$", "x|\u2260|y|\u27F9|z"},
      {"\\textit{\\$3}", "$|3"},
      // UTF-8 letters as LaTeX builds them, each the one character Unicode
      // has for it.
      {"Pr\u00FCfung der Gr\u00F6\u00DFe", "Pr\u00FCfung der Gr\u00F6\u00DFe"},
      {"gar\u00E7on \\c{c}a", "gar|\u00E7|on|\u00E7|a"},
      {"\u0141\u00F3d\u017A \u00C5ngstr\u00F6m", "\u0141|\u00F3d\u017A \u00C5ngstr\u00F6m"},
      {"!`Si! ?`Qu\\'e?", "\u00A1Si!|\u00BFQu\u00E9?"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_texts(typeset(c.line)), c.shown) << c.line;
}

TEST(TypesetLine, PlainWordsShowEachRunOfBlanksAsOneSpace) {
  struct Case {
    std::string_view line;
    std::string_view shown;
  };
  // Typed directly, the characters <, >, | and " print what the OT1 encoding has in their places:
  // an inverted exclamation mark, an inverted question mark, an em dash and a closing quote.
  const Case cases[] = {
      {"one two three", "one two three"},
      {"one  two\tthree \t four", "one two three four"},
      {"internationalization  and\tinterdisciplinary words",
       "internationalization and "
       "interdisciplinary words"},
      {"x<y>z|w \"q\" a<b", "x\u00A1y\u00BFz\u2014w \u201Dq\u201D a\u00A1b"},
      {"   leading and trailing   ", "leading and trailing"},
      {"\\textbf{bold words} plain  words", "bold words|plain words"},
  };
  for (const Case& c : cases) {
    const TypesetLine t = typeset(c.line);
    EXPECT_EQ(run_texts(t), c.shown) << c.line;
    // Multiplying by 65536 undoes the exact division, so the cast to a whole number of scaled
    // points loses nothing.
    EXPECT_EQ(t.width,
              static_cast<std::int64_t>(measure_text_line(c.line, FontSize::Ten).width_pt * kPt))
        << c.line;
  }
}

TEST(TypesetLine, MathLettersItalicDigitsAndOperatorsUpright) {
  const TypesetLine t = typeset("$x+10$");
  // Also fixes the number of runs, so the indexing below stays in range. The plus sign and 10
  // share a face and are still two runs, because the medium space lies between them.
  ASSERT_EQ(run_texts(t), "x|+|10");
  EXPECT_EQ(t.runs[0].face, TypeFace::MathItalic);
  EXPECT_EQ(t.runs[1].face, TypeFace::Roman);
  EXPECT_EQ(t.runs[2].face, TypeFace::Roman);
  // Medium spaces around the binary operator: 4mu = 2.22pt each.
  EXPECT_NEAR(pt(t.runs[1].x - (t.runs[0].x + t.runs[0].width)), 2.222, 0.001);
}

TEST(TypesetLine, ScriptsAtScriptSizeWithTexsShifts) {
  const TypesetLine t = typeset("$x^2_k$");
  ASSERT_EQ(run_texts(t), "x|2|k");
  const TypesetRun& sup = t.runs[1];
  const TypesetRun& sub = t.runs[2];
  EXPECT_EQ(sup.size, 7 * 65536);
  EXPECT_EQ(sup.design_points, 7);
  // A shift is positive upwards from the baseline, so the subscript's is negative.
  EXPECT_GT(sup.shift, 0);
  EXPECT_LT(sub.shift, 0);
  // Both stand right after the nucleus.
  EXPECT_EQ(sub.x, t.runs[0].x + t.runs[0].width);
  // TeX moves only the superscript right by the nucleus's italic correction. The two may therefore
  // start level, but the superscript never starts further left.
  EXPECT_GE(sup.x, sub.x);
  // The line reaches as high and as deep as its scripts.
  EXPECT_EQ(
      t.height,
      sup.shift +
          scaled_char(math_font(FontSize::Ten, MathFamily::Roman, MathSize::Script), '2').height);
}

TEST(TypesetLine, FractionBarOnTheAxisBetweenCentredParts) {
  const TypesetLine t = typeset("$\\frac{1}{22}$");
  // The denominator is runs[0] although it is typed second, hence the indices below.
  ASSERT_EQ(run_texts(t), "22|1");
  ASSERT_EQ(t.rules.size(), 1u);
  // y is the bar's lower edge: a bar 0.4pt thick centred at 2.5pt has y near 2.3pt and its top
  // near 2.7pt.
  const TypesetRule& bar = t.rules[0];
  const TypesetRun& num = t.runs[1];
  const TypesetRun& den = t.runs[0];
  EXPECT_NEAR(pt(bar.thickness), 0.4, 0.001);
  // Centred on the axis, 2.5pt up.
  EXPECT_NEAR(pt(bar.y) + pt(bar.thickness) / 2, 2.5, 0.001);
  // Null delimiter space (1.2pt) on both sides; the wider part spans it.
  EXPECT_NEAR(pt(bar.x), 1.2, 0.001);
  EXPECT_EQ(bar.width, den.width);
  // With digits of equal width w, the bar is 2w wide and the numerator w, so the numerator starts
  // w/2 into the bar.
  EXPECT_EQ(num.x - bar.x, (bar.width - num.width) / 2);
  EXPECT_GT(num.shift, bar.y + bar.thickness);
  EXPECT_LT(den.shift, bar.y);
}

TEST(TypesetLine, RadicalSignMeetsTheRuleOverItsRadicand) {
  const TypesetLine t = typeset("$\\sqrt{x}$");
  ASSERT_EQ(run_texts(t), "\u221A|x");
  ASSERT_EQ(t.rules.size(), 1u);
  const TypesetRun& sign = t.runs[0];
  // y is the lower edge here too. The rule takes one thickness above it and TeX leaves the same
  // again blank, which gives the twice the thickness in the last check.
  const TypesetRule& over = t.rules[0];
  EXPECT_EQ(sign.face, TypeFace::Symbols);
  EXPECT_EQ(over.x, sign.x + sign.width);
  EXPECT_EQ(t.runs[1].x, over.x);
  EXPECT_EQ(over.width, t.runs[1].width);
  // The rule is the line's top but for the clearance above it.
  EXPECT_EQ(over.y + 2 * over.thickness, t.height);
}

TEST(TypesetLine, BigDelimitersAreSizedToTexsGlyph) {
  const TypesetLine t = typeset("$\\left(\\frac{a}{b}\\right)$");
  ASSERT_EQ(run_texts(t), "(|a|b|)");
  const TypesetRun& open = t.runs[0];
  // For this delimiter, size holds the glyph's full extent and not the 10pt of the font it comes
  // from.
  EXPECT_EQ(open.face, TypeFace::Extension);
  // cmex10's \big parenthesis: 12pt from top to bottom.
  EXPECT_NEAR(pt(open.size), 12, 0.01);
  EXPECT_EQ(t.runs[3].x, t.width - t.runs[3].width);
}

TEST(TypesetLine, UnknownMacrosShowNothingButTheirArguments) {
  EXPECT_EQ(run_texts(typeset("\\mymacro{x} y \\LaTeX")), "x y");
  // The dimensions of \rule are read as its arguments and not shown, unlike the braced x after the
  // unknown macro above.
  EXPECT_EQ(run_texts(typeset("\\textbf{b}\\emph{e} \\rule{1pt}{2pt}")), "b|e");
  EXPECT_EQ(typeset("\\rule{1pt}{2pt}").rules.size(), 1u);
  EXPECT_TRUE(typeset("").runs.empty());
}

TEST(TypesetLine, AFormulaLongerThanTheAtomBufferKeepsEveryCharacter) {
  // A long formula is set a part at a time: every atom is a run, each
  // after the one before, the last ending where the line does.
  std::string line = "$";
  for (int i = 0; i < 170; ++i) line += "a+";
  line += "{b}$";
  const TypesetLine t = typeset(line);
  // 170 times "a" and "+" make 340 runs, and the braced b is the last one.
  ASSERT_EQ(t.runs.size(), 341u);
  EXPECT_EQ(t.text.back(), 'b');
  for (std::size_t i = 1; i < t.runs.size(); ++i) EXPECT_GT(t.runs[i].x, t.runs[i - 1].x);
  // A run's width leaves out the italic correction of its last character, while the line's width
  // includes it, so it has to be added here.
  EXPECT_EQ(
      t.runs.back().x + t.runs.back().width +
          scaled_char(math_font(FontSize::Ten, MathFamily::Letters, MathSize::Text), 'b').italic,
      t.width);
}

// Collects the batches a typeset line hands over.
struct Batches final : TypesetReceiver {
  std::vector<std::string> texts;
  std::vector<TypesetRun> runs;
  std::size_t batches = 0;
  std::size_t largest = 0;
  void take(const TypesetLine& batch) override {
    ++batches;
    largest = std::max(largest, batch.runs.size());
    for (const TypesetRun& r : batch.runs) {
      runs.push_back(r);
      // The offsets in r refer to this batch's text, so the piece is copied out now. The runs kept
      // beside it are good for positions and widths only.
      texts.push_back(batch.text.substr(r.text_begin, r.text_end - r.text_begin));
    }
  }
};

TEST(TypesetLine, ALongLineComesInBatchesWithTheSameRuns) {
  // Each sentence a run of its own: 3000 of them, 9000 items.
  std::string line;
  for (int i = 0; i < 3000; ++i) line += "Go. ";
  const TypesetLine whole = typeset(line);
  Batches batches;
  TypesetLine scratch;
  typeset_line(line, FontSize::Ten, scratch, &batches);
  EXPECT_GT(batches.batches, 2u);
  EXPECT_LE(batches.largest, kSettleItems);
  EXPECT_EQ(scratch.width, whole.width);
  ASSERT_EQ(batches.runs.size(), whole.runs.size());
  // Samples 31 of the 3000 runs, from 0 to 2910. The x of a run must count from the start of the
  // line, not of its batch, to match.
  for (std::size_t i = 0; i < whole.runs.size(); i += 97) {
    EXPECT_EQ(batches.runs[i].x, whole.runs[i].x);
    EXPECT_EQ(batches.runs[i].width, whole.runs[i].width);
    EXPECT_EQ(batches.texts[i], "Go.");
  }
}

TEST(TypesetLine, AHugeFormulaRecordsABoundedPart) {
  // Past the items one formula may record, the rest is measured but not
  // set as runs.
  std::string line = "$";
  for (int i = 0; i < 100000; ++i) line += "x+";
  line += "$";
  const TypesetLine t = typeset(line);
  EXPECT_LE(t.runs.size(), kMaxRecordedItems);
  // The lower bound makes sure that reaching the limit does not drop the formula's runs
  // altogether.
  EXPECT_GT(t.runs.size(), kMaxRecordedItems / 2);
  EXPECT_EQ(t.width,
            static_cast<std::int64_t>(measure_text_line(line, FontSize::Ten).width_pt * 65536));
  for (const TypesetRun& r : t.runs) EXPECT_LE(r.x + r.width, t.width);
}

TEST(KnownCommands, TheTextMeasurerKnowsTheWordsOfEachOfItsTables) {
  struct Case {
    std::string_view name;
    bool known;
  };
  const Case cases[] = {
      // A style and a size command, an accent, an OT1 letter, a spacing
      // macro, a math symbol, a TS1 symbol and an older name of one, and
      // the other macros.
      {"textbf", true},
      {"Large", true},
      {"H", true},
      {"ss", true},
      {"quad", true},
      {"textless", true},
      {"textbullet", true},
      {"pounds", true},
      {"textellipsis", true},
      {"L", true},
      {"aa", true},
      // Near them, and what only math knows.
      {"textbff", false},
      {"LArge", false},
      {"Smallx", false},
      {"textbulle", false},
      {"frac", false},
      {"", false},
      {"'", false},
  };
  // Names come without their backslash and must match whole and in case. That frac is refused here
  // does not make it unknown to next_unknown_command, which accepts it in a test below.
  for (const Case& c : cases) EXPECT_EQ(text_knows_word(c.name), c.known) << c.name;
}

TEST(KnownCommands, TheRowBoundLearnsWhatAStyleOrSizeCommandDoes) {
  using Kind = TextMacroEffect::Kind;
  const TextMacroEffect bold = text_macro_effect("bfseries");
  EXPECT_EQ(bold.kind, Kind::FontChange);
  EXPECT_TRUE(bold.may_bold);
  EXPECT_FALSE(bold.takes_argument);
  const TextMacroEffect emph = text_macro_effect("emph");
  EXPECT_EQ(emph.kind, Kind::FontChange);
  // Only "may", since \emph inside italic text turns back to upright.
  EXPECT_TRUE(emph.may_italic);
  EXPECT_TRUE(emph.takes_argument);
  const TextMacroEffect small = text_macro_effect("small");
  EXPECT_EQ(small.kind, Kind::FontChange);
  EXPECT_TRUE(small.size_change);
  EXPECT_EQ(small.size, TextSize::Small);
  // Other is a macro that is known but changes no font; None is one the tables do not have.
  EXPECT_EQ(text_macro_effect("textbullet").kind, Kind::Other);
  EXPECT_EQ(text_macro_effect("mymacro").kind, Kind::None);
}

TEST(KnownCommands, NamesTheMacrosTheTypesetterDoesNotKnow) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> unknown;
  };
  // An unescaped percent sign hides the rest of the line, so \bar is not reported, while \% hides
  // nothing. Of the three backslashes before baz, the first two form one command and the third
  // starts \baz.
  const std::vector<Case> cases = {
      {"plain words", {}},
      {"\\textbf{a} $\\frac{\\alpha}{\\sqrt{x}}$ \\mbox{b} \\log", {}},
      {"\\mymacro{x} and \\LaTeX", {"mymacro", "LaTeX"}},
      {"100\\% \\foo % \\bar", {"foo"}},
      {"\\\\\\baz \\{ \\qux", {"baz", "qux"}},
      {"ends in \\", {}},
      {"50% off \\foo", {}},
      {"\\foo%\\bar", {"foo"}},
      {"\\qux", {"qux"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> found;
    std::size_t pos = 0;
    // Each call moves pos past what it has read, so the next goes on from there; an empty name
    // ends the search.
    for (std::string_view name; !(name = next_unknown_command(c.line, pos)).empty();) {
      found.push_back(name);
    }
    EXPECT_EQ(found, c.unknown) << c.line;
  }
  EXPECT_TRUE(is_known_command("quad"));
  EXPECT_FALSE(is_known_command("newcommand"));
}

}  // namespace
}  // namespace diagrix
