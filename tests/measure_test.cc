// The text measurer against figures pdflatex gave for the same rows (each
// row set as a one-row \shortstack in a 10pt article), and its rules for
// markup, stacks and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/tex_scaling.h"
#include "measure/text_measure.h"

namespace diagrix {
namespace {

// A row and the width, height and depth TeX gave it, in points.
struct TexFigure {
  std::string_view what;
  std::string line;
  double width;
  double height;
  double depth;
};

// The tolerance is a few scaled points (one is 1/65536 pt, about 0.000015), which allows for the
// five printed decimals but not for a wrong kern or font.
void expect_tex_figures(const std::vector<TexFigure>& cases) {
  for (const TexFigure& c : cases) {
    const TextExtent e = measure_text_line(c.line, FontSize::Ten);
    EXPECT_NEAR(e.width_pt, c.width, 1e-4) << c.what << ": " << c.line;
    EXPECT_NEAR(e.height_pt, c.height, 1e-4) << c.what << ": " << c.line;
    EXPECT_NEAR(e.depth_pt, c.depth, 1e-4) << c.what << ": " << c.line;
  }
}

// "A V" is 4.44446pt wider than "AV": 3.33333 for the blank and 1.11113 for the kern it prevents.
// Likewise "office" set with its ligature is 0.55557pt narrower than with the letters kept apart
// by empty groups.
TEST(MeasureTextLine, KernsAndLigaturesAsTheFontProgramSays) {
  expect_tex_figures({
      {"kerned pairs", "AVATAR", 40.69446, 6.83331, 0},
      {"one kern", "AV", 13.8889, 6.83331, 0},
      {"a blank breaks the kern", "A V", 18.33336, 6.83331, 0},
      {"ffi ligature", "office", 22.22226, 6.94444, 0},
      {"braces break the ligature", "of{}f{}ice", 22.77783, 6.94444, 0},
      {"en dash ligature", "2--3", 15.00005, 6.44444, 0},
  });
}

TEST(MeasureTextLine, InterWordGlueFollowsTheSpaceFactor) {
  expect_tex_figures({
      {"extra space after a sentence", "Mr. Smith", 46.41678, 6.94444, 0},
      {"a control space is a normal space", "Mr.\\ Smith", 45.30566, 6.94444, 0},
      {"no extra space after a capital", "OK. Go", 34.51396, 6.83331, 0},
      {"a tie is a normal space", "A~B", 17.9167, 6.83331, 0},
      {"the last blank of a row does not count", "trailing ", 31.69453, 6.94444, 1.94444},
  });
}

// The row with the comma is 2.77779pt wider than the declaration's row, exactly a comma, so no
// italic correction is in it. The command before a blank adds 2.11945pt over the declaration, and
// that is the correction.
TEST(MeasureTextLine, MarkupChangesTheFontWithLatexsItalicCorrection) {
  expect_tex_figures({
      {"italic correction before a blank", "\\textit{leaf} then", 39.71938, 6.94444, 1.94444},
      {"none before a comma", "\\textit{leaf}, then", 40.37772, 6.94444, 1.94444},
      {"none after a declaration", "{\\it leaf} then", 37.59993, 6.94444, 1.94444},
      {"bold command", "\\textbf{Bold}", 23.51376, 6.94444, 0},
      {"bold declaration", "{\\bf Bold}", 23.51376, 6.94444, 0},
      {"nested emphasis turns upright", "\\emph{a \\emph{b} c}", 23.75452, 6.94444, 0},
      {"an accent raises the height", "Caf\\'e", 19.72226, 6.94444, 0},
      {"escaped specials are characters", "50\\% off", 32.50009, 7.5, 0.55554},
      {"a blank after \\ldots is a sentence's", "\\ldots{} VJfWh", 49.30563, 6.94444, 0},
  });
}

// Both scripts make x 4.48613pt wider: the digit from the 7pt font and the half point TeX puts
// after a script. A minus with nothing on its left is set without the spacing that a binary sign
// gets on both sides.
TEST(MeasureTextLine, InlineMathUsesMathFontsAndSpacing) {
  expect_tex_figures({
      {"superscript", "$x^2$", 10.2014, 8.14003, 0},
      {"subscript", "$x_1$", 10.2014, 4.30554, 1.49998},
      {"binary operator spacing", "$a+b$", 21.79968, 6.94444, 0.83333},
      {"unary minus is ordinary", "$-a$", 13.06369, 5.83333, 0.83333},
      {"delimiters sized to a fraction", "$\\left[ \\frac{a}{b} \\right]$", 15.07101, 8.50005,
       3.50006},
      {"a rule over", "$\\overline{x}$", 5.71527, 6.30544, 0},
  });
}

// The \texttt row is nine characters wide, its blank included, at about 5.24995pt each.
TEST(MeasureTextLine, SizeCommandsAndFamiliesTakeTheFontsLatexLoads) {
  expect_tex_figures({
      {"a size declaration in a group", "{\\small Read the customer record}", 104.57425, 6.25, 0},
      {"a larger size, kerned", "{\\Large Larger: AVATAR}", 107.68211, 9.84, 2.79999},
      {"cmr17 from \\LARGE on", "{\\LARGE Office fifty}", 72.07838, 12.0, 3.3611},
      {"typewriter, every character as wide", "\\texttt{make lint}", 47.24959, 6.11111, 0},
      {"sans serif", "\\textsf{Sans serif text}", 59.44452, 6.94444, 0},
      {"small caps", "\\textsc{Small Caps}", 57.90518, 6.83331, 0},
      {"\\textrm keeps the weight", "\\textbf{bold \\textrm{still bold}}", 70.34128, 6.94444, 0},
      {"a formula at the size of its text", "{\\small $x^2 + y_i$}", 28.44426, 7.68994, 1.75},
      {"a TS1 symbol at its own design size", "{\\Large \\textbullet}", 6.85352, 6.23215, 0},
  });
}

TEST(MeasureTextLine, SizeDeclarationsLastToTheEndOfTheirGroup) {
  const auto width = [](std::string_view line) {
    return measure_text_line(line, FontSize::Ten).width_pt;
  };
  // The sum holds only if the size falls back at the closing brace. In the next check the braces
  // are no argument of \small, so the size runs on over "cd".
  EXPECT_EQ(width("{\\small ab}cd"), width("{\\small ab}") + width("cd"));
  EXPECT_EQ(width("\\small{ab}cd"), width("\\small ab{}cd"));
  EXPECT_EQ(width("\\small\\normalsize ab"), width("ab"));
  EXPECT_LT(width("\\tiny ab"), width("\\small ab"));
  EXPECT_LT(width("\\large ab"), width("\\Huge ab"));
  // In math a size command does nothing.
  EXPECT_EQ(width("$\\small x$"), width("$x$"));
}

// Long lists and deep scripts are measured to the same tolerance as short formulas, so neither the
// number of atoms nor the length of a script may cut the measuring short.
TEST(MeasureTextLine, InlineMathFollowsTexOverLongListsAndSingleCharacterGroups) {
  std::string sum = "$x";
  // A hundred x's and 99 plus signs: 571.527pt for the letters and about 12.222pt for each sign
  // with its spacing, near 1781.52 in all.
  for (int i = 0; i < 99; ++i) sum += "+x";
  sum += "$";
  std::string chain = "$x^{y^{";
  // The letters run from a to z and start again, 200 in the second-level script.
  for (int i = 0; i < 200; ++i) chain += static_cast<char>('a' + i % 26);
  chain += "}}$";
  expect_tex_figures({
      {"a hundred atoms and more", sum, 1781.51875, 5.83333, 0.83333},
      {"a long script chain", chain, 755.64297, 10.11893, 0},
      {"a group of one character is that character", "${x}_1$", 10.2014, 4.30554, 1.49998},
      {"so is a math alphabet's argument", "$\\mathbf{v}_w$", 12.54282, 4.44444, 1.49998},
      {"a script after an indexed root has an atom of its own", "$\\sqrt[3]{x}^2$", 19.15988,
       8.14003, 2.39725},
  });
}

// In "$x ß$" the width is that of x, 5.71527, and of ß, 5.00002: the blank adds nothing in math,
// and the letter comes from the text font.
TEST(MeasureTextLine, Utf8LettersAreTheAccentsAndGlyphsLatexSets) {
  expect_tex_figures({
      {"accents over capitals and a dotless i", "Ünïcödé Ärger", 63.38899, 9.20636, 1.94444},
      {"umlauts and \\ss", "Prüfung der Größe", 82.23627, 6.94444, 1.94444},
      {"dashes and curly quotes", "– — “quoted”", 61.389, 6.94444, 1.94444},
      {"a cedilla overlaid on a capital", "\\c{C}", 7.22223, 6.83331, 1.70137},
      {"a bar and a dot below", "\\b{o}\\d{o}", 10.00003, 4.30554, 2.13193},
      {"the ring LaTeX raises over an A", "\\r A", 7.50002, 8.7125, 0},
      {"a comma below from the scriptscript font", "\\textcommabelow{s}", 3.94444, 4.30554,
       2.30692},
      {"a TS1 symbol", "50 €", 21.10924, 6.8872, 0},
      {"a letter in math is set as text", "$x ß$", 10.71529, 6.94444, 0},
  });
}

TEST(MeasureTextLine, Utf8LettersMeasureAsTheirCommands) {
  // Compares exactly, with no tolerance, because a letter and its command have to end in the same
  // glyphs and accents. A failure is labelled with the letter's spelling, not the command's.
  const auto same = [](std::string_view a, std::string_view b) {
    const TextExtent x = measure_text_line(a, FontSize::Twelve);
    const TextExtent y = measure_text_line(b, FontSize::Twelve);
    EXPECT_EQ(x.width_pt, y.width_pt) << a;
    EXPECT_EQ(x.height_pt, y.height_pt) << a;
    EXPECT_EQ(x.depth_pt, y.depth_pt) << a;
  };
  same("Größe", "Gr\\\"o\\ss{}e");
  same("été", "\\'et\\'e");
  same("ï", "\\\"\\i");
  same("å", "\\r a");
  same("Łódź", "\\L\\'od\\'z");
}

TEST(MeasureTextLine, ACharacterLatexLacksIsAQuadAndNamed) {
  // Font parameters are in scaled points, hence the division by 65536.
  const double quad = font_param(text_font(FontSize::Ten, TextShape::Upright, TextWeight::Medium),
                                 FontParam::Quad) /
                      65536.0;
  // Not set up for LaTeX, an accent OT1 has not, Greek, no UTF-8 at all.
  const std::pair<std::string_view, char32_t> cases[] = {
      {"Ħ", 0x126}, {"Ą", 0x104}, {"Α", 0x391}, {"\xff", 0xFFFD}, {"\xc3", 0xFFFD},
  };
  // The third row is the Greek capital alpha, not the Latin A it looks like. The last two are a
  // byte that never occurs in UTF-8 and a lead byte with nothing after it; both are reported as
  // U+FFFD, the replacement character.
  for (const auto& [line, missing] : cases) {
    const TextExtent e = measure_text_line(line, FontSize::Ten);
    EXPECT_EQ(e.width_pt, quad) << line;
    EXPECT_EQ(e.missing, missing) << line;
  }
  // The first one of a row is named.
  EXPECT_EQ(measure_text_line("a Ħ Α", FontSize::Ten).missing, 0x126u);
  // Zero means that nothing was missing, so a code point other than zero is the test for a missing
  // character.
  EXPECT_EQ(measure_text_line("é", FontSize::Ten).missing, 0u);
  EXPECT_EQ(measure_text_line("$x + Ħ$", FontSize::Ten).missing, 0x126u);
  StackMeasure stack;
  for (std::string_view row : {"é", "Α", "x"}) add_stack_row(stack, row, FontSize::Ten);
  // Only rows that lack a character leave an entry, and its row number counts from 0: the alpha
  // stands in the second row and is reported as row 1.
  ASSERT_EQ(stack.missing.size(), 1u);
  EXPECT_EQ(stack.missing[0].row, 1);
  EXPECT_EQ(stack.missing[0].code_point, 0x391u);
}

TEST(MeasureTextLine, OtherMacrosAreZeroWidthAndTheirArgumentsText) {
  const double ab = measure_text_line("ab", FontSize::Ten).width_pt;
  EXPECT_EQ(measure_text_line("\\unknown{ab}", FontSize::Ten).width_pt, ab);
  // The blank only ends the command's name and is not set, as after a command that is known.
  EXPECT_EQ(measure_text_line("\\unknown ab", FontSize::Ten).width_pt, ab);
  EXPECT_EQ(measure_text_line("a{b}", FontSize::Ten).width_pt, ab);
  EXPECT_EQ(measure_text_line("ab% a comment", FontSize::Ten).width_pt, ab);
}

TEST(MeasureTextLine, DeclarationsAndGroupsFollowLatex) {
  const auto width = [](std::string_view line) {
    return measure_text_line(line, FontSize::Ten).width_pt;
  };
  // \it resets the weight, \bfseries does not.
  EXPECT_EQ(width("\\bf\\it word"), width("\\it word"));
  EXPECT_EQ(width("\\itshape\\bfseries word"), width("\\bfseries\\itshape word"));
  // Guards the check above it: two equal widths would prove little if the shape had no effect on
  // them.
  EXPECT_NE(width("\\itshape\\bfseries word"), width("\\bfseries word"));
  // A group left open at the end of the row closes there.
  EXPECT_EQ(width("\\textbf{word"), width("\\textbf{word}"));
  // Blanks after a control word are skipped; a run of blanks is one.
  EXPECT_EQ(width("\\bf    word  two"), width("\\bf word two"));
  // Blanks at the start of a row do not count.
  EXPECT_EQ(width("   word"), width("word"));
  // The prefix and suffix of a text position are part of the row.
  EXPECT_GT(width("{\\bf word}"), width("word"));
}

TEST(MeasureTextLine, ElevenPointScalesTenPointFontsAndTwelveHasItsOwn) {
  const std::string_view line = "Application received";
  const double ten = measure_text_line(line, FontSize::Ten).width_pt;
  const double eleven = measure_text_line(line, FontSize::Eleven).width_pt;
  const double twelve = measure_text_line(line, FontSize::Twelve).width_pt;
  // 11pt text is really set at 10.95pt, hence 1.095. The tolerance is wider than elsewhere because
  // character widths are rounded to scaled points at each size and do not scale exactly.
  EXPECT_NEAR(eleven, ten * 1.095, 1e-3);
  // cmr12 is narrower than cmr10 magnified to 12pt.
  EXPECT_LT(twelve, ten * 1.2 - 0.5);
  EXPECT_GT(twelve, eleven);
}

TEST(MeasureTextLine, HostileRowsStayBounded) {
  const std::string deep = std::string(200, '{') + "x" + std::string(200, '}');
  // Braces alone set nothing, so 200 of them around the x must leave its width as it is.
  EXPECT_EQ(measure_text_line(deep, FontSize::Ten).width_pt,
            measure_text_line("x", FontSize::Ten).width_pt);
  std::string long_math = "$";
  for (int i = 0; i < 2000; ++i) long_math += "x+";
  EXPECT_GT(measure_text_line(long_math, FontSize::Ten).width_pt, 0);
  std::string nested_math;
  // Each piece opens a formula and a box within it, and none is closed, so math and text nest in
  // turn to the end of the row.
  for (int i = 0; i < 50; ++i) nested_math += "$\\mbox{";
  // From here on no exact width is expected; what counts is that the measurer returns, and with no
  // negative width.
  EXPECT_GE(measure_text_line(nested_math, FontSize::Ten).width_pt, 0);
  // Chains of nested constructions as long as a line may be.
  struct Chain {
    std::string_view head;
    std::string_view piece;
    // The counts keep every row below a mebibyte: the longest, \textbf 100,000 times and an x, has
    // 700,001 bytes.
    int times;
    std::string_view tail;
  };
  const Chain chains[] = {
      {"$", "{", 300000, ""},       {"$", "\\frac", 100000, ""},
      {"$", "x^", 100000, ""},      {"$", "\\sqrt[", 100000, ""},
      {"$", "\\left(", 100000, ""}, {"", "\\textbf", 100000, "x"},
      {"", "\\'", 100000, "e"},     {"", "$\\mbox{$\\sqrt[\\sqrt[\\sqrt[\\sqrt[", 20000, ""},
  };
  for (const Chain& c : chains) {
    std::string deep_line(c.head);
    for (int i = 0; i < c.times; ++i) deep_line.append(c.piece);
    deep_line.append(c.tail);
    // A measurer that called itself once for each level without a limit could exhaust the stack
    // here, so nesting has to be bounded or handled without recursion.
    EXPECT_GE(measure_text_line(deep_line, FontSize::Ten).width_pt, 0) << c.piece;
  }
  // Commands without their arguments, brackets and braces left open or closed too often, and
  // scripts with nothing to stand on.
  for (std::string_view odd : {"\\", "$", "^_^", "}}}", "\\frac", "\\sqrt[", "\\rule{", "\\'"}) {
    const TextExtent e = measure_text_line(odd, FontSize::Ten);
    EXPECT_GE(e.width_pt, 0) << odd;
  }
}

TEST(MeasureStack, RowsStandThreePointsApartDepthToHeight) {
  // TeX: \shortstack{Ag\\x\\Yes} is 15.05556pt wide, 25.91661pt high, no depth.
  const std::vector<std::string_view> rows = {"Ag", "x", "Yes"};
  // The height adds up as 6.83331 and depth 1.94444 for "Ag", 3 between, 4.30554 for "x", 3
  // between and 6.83331 for "Yes". The width is that of the widest row, "Yes".
  TextExtent e = measure_stack(rows, FontSize::Ten);
  EXPECT_NEAR(e.width_pt, 15.05556, 1e-4);
  EXPECT_NEAR(e.height_pt, 25.91661, 1e-4);
  EXPECT_EQ(e.depth_pt, 0);
  // An empty row has no height: \shortstack{Ag\\\\Yes} is 21.61107pt high.
  const std::vector<std::string_view> with_empty = {"Ag", "", "Yes"};
  // Both gaps of 3pt remain around the empty row; only the 4.30554 of the "x" is gone.
  EXPECT_NEAR(measure_stack(with_empty, FontSize::Ten).height_pt, 21.61107, 1e-4);
  // The stack's depth is its last row's: \shortstack{x\\y} 11.61108 + 1.94444.
  const std::vector<std::string_view> xy = {"x", "y"};
  e = measure_stack(xy, FontSize::Ten);
  // Two rows 4.30554 high and the gap of 3. The depth of the last row is kept apart and not added
  // to the height.
  EXPECT_NEAR(e.height_pt, 11.61108, 1e-4);
  EXPECT_NEAR(e.depth_pt, 1.94444, 1e-4);
}

TEST(MeasureStack, RowByRowEqualsTheWholeStack) {
  const std::vector<std::string_view> rows = {"\\textbf{Order}", "received", "$x_i$"};
  // Gathers the rows one at a time, as a caller does that does not hold them all. The result must
  // be exactly that of measure_stack, so both have to round alike.
  StackMeasure stack;
  for (std::string_view row : rows) add_stack_row(stack, row, FontSize::Twelve);
  const TextExtent whole = measure_stack(rows, FontSize::Twelve);
  const TextExtent by_row = stack_extent(stack);
  EXPECT_EQ(by_row.width_pt, whole.width_pt);
  EXPECT_EQ(by_row.height_pt, whole.height_pt);
  EXPECT_EQ(by_row.depth_pt, whole.depth_pt);
  EXPECT_EQ(stack.rows, 3);
  // A stack without rows has no height; no gap between rows may be counted for it.
  EXPECT_EQ(stack_extent(StackMeasure{}).height_pt, 0);
}

// TeX's own steps for scaling a fix_word to a font size, division by division.
std::int32_t tex_scaled(std::int32_t fix_word, std::int32_t size_sp) {
  // Fix_words carry 20 fraction bits. At 10pt z is 655360 and beta 16, and the word for 1.0 has 16
  // in its second byte, so the result is 16 * 655360 / 16 = 655360.
  std::int32_t z = size_sp, alpha = 16;
  // Keeps z below 2^23, so that a byte times z, even with the carry from the lower byte, fits in
  // 32 signed bits. At 200pt z is halved once to 6553600, alpha becomes 32 and beta 8, which makes
  // up for the halving.
  while (z >= 0x800000) {
    z /= 2;
    alpha += alpha;
  }
  const std::int32_t beta = 256 / alpha;
  // From here alpha is 16 times the size, the amount a negative word is corrected by.
  alpha *= z;
  const auto word = static_cast<std::uint32_t>(fix_word);
  const std::int32_t a = static_cast<std::int32_t>(word >> 24);
  const std::int32_t b = static_cast<std::int32_t>((word >> 16) & 255);
  const std::int32_t c = static_cast<std::int32_t>((word >> 8) & 255);
  const std::int32_t d = static_cast<std::int32_t>(word & 255);
  // Each division drops its remainder before the next byte is added. Multiplying the whole word at
  // once and dividing at the end could round differently in the last scaled point.
  const std::int32_t sw = (((((d * z) / 256) + (c * z)) / 256) + (b * z)) / beta;
  // A leading byte of 255 stands for minus 16. For -1.0 at 10pt the lower bytes give 240 * 655360
  // / 16 = 9830400, and taking off 10485760 leaves -655360.
  return a == 0 ? sw : sw - alpha;
}

TEST(FontScaling, AgreesWithTexOnEveryFixWordShape) {
  std::uint32_t state = 12345;
  // A fixed start and unsigned arithmetic, which wraps at 2^32, give the same words on every run,
  // so a failure can be repeated.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  // The sizes the fonts are loaded at, and some above 128pt.
  const std::int32_t sizes[] = {5 * 65536,  6 * 65536, 7 * 65536, 8 * 65536, 10 * 65536, 717619,
                                12 * 65536, 1,         0x7fffff,  0x800000,  200 * 65536};
  // 0x7fffff is the largest size that needs no halving and 0x800000, which is 128pt, the smallest
  // that does; 717619 is 10.95pt.
  for (std::int32_t size : sizes) {
    SCOPED_TRACE(size);
    const FixWordScale s = fix_word_scale(size);
    for (int i = 0; i < 20000; ++i) {
      // Positive and negative fix_words: a leading byte of 0 or 255.
      std::uint32_t low = next() & 0xFFFFFF;
      auto word = static_cast<std::int32_t>(i % 2 == 0 ? low : low | 0xFF000000u);
      ASSERT_EQ(scale_fix_word(word, s), tex_scaled(word, size)) << word;
    }
  }
}

TEST(FontTables, EveryFileIdNamesItsFile) {
  EXPECT_STREQ(font_file(FontFileId::Cmr10).name, "cmr10");
  EXPECT_STREQ(font_file(FontFileId::Cmbxti10).name, "cmbxti10");
  EXPECT_STREQ(font_file(FontFileId::Cmsy8).name, "cmsy8");
  EXPECT_EQ(font_file(FontFileId::Cmex10).params.size(), 13u);
  // The names the faces and encodings are worked out from when compiling.
  for (int i = 0; i < kFontFileCount; ++i) {
    // The index is the FontFileId value, so the list of names has to stay in the order of that
    // enumeration.
    EXPECT_EQ(kFontFileNames[i], font_file(static_cast<FontFileId>(i)).name) << i;
  }
}

TEST(FontTables, ARowOfPairsIsWhatLigKernSaysOfEachPair) {
  // One row serves for every font and left character, so lig_kern_row must clear the bits of the
  // call before. A stale bit would show as a named pair that lig_kern knows nothing of.
  LigKernRow row;
  for (int i = 0; i < kFontFileCount; ++i) {
    const auto id = static_cast<FontFileId>(i);
    // At the design size, and at a size whose kerns scale otherwise.
    for (const std::int32_t size : {font_file(id).design_size >> 4, 717619}) {
      // The design size is a fix_word with 20 fraction bits; the shift by 4 above turns it into
      // scaled points with 16.
      const Font font{id, size};
      for (int left = 0; left < 128; ++left) {
        lig_kern_row(font, left, row);
        for (int right = 0; right < 128; ++right) {
          const LigKernResult expected = lig_kern(font, left, right);
          // The 128 right characters are split over two words of 64 bits: character 70 is bit 6 of
          // the high one, as 70 & 63 is 6.
          const std::uint64_t bits = right < 64 ? row.named.low : row.named.high;
          const bool named = ((bits >> (right & 63)) & 1) != 0;
          ASSERT_EQ(named, expected.kind != LigKernResult::Kind::Nothing)
              << font_file(id).name << " " << left << " " << right;
          // Results are compared only where the bit is set; for the other characters the entry
          // says nothing and may not be read.
          if (!named) continue;
          const LigKernResult& got = row.results[static_cast<std::size_t>(right)];
          EXPECT_EQ(got.kind, expected.kind);
          EXPECT_EQ(got.kern_sp, expected.kern_sp);
          EXPECT_EQ(got.ligature, expected.ligature);
        }
      }
    }
  }
}

TEST(FontTables, RomanCharactersAreEachFontsScaledCharacters) {
  for (const FontSize size : {FontSize::Ten, FontSize::Eleven, FontSize::Twelve}) {
    // From the largest size down, so that no entry is read in the order the
    // table holds them.
    for (int z = static_cast<int>(TextSize::Normal); z >= 0; --z) {
      for (const TextShape shape : {TextShape::Italic, TextShape::Upright}) {
        for (const TextWeight weight : {TextWeight::Bold, TextWeight::Medium}) {
          // Counting z down to 0 relies on the sizes up to Normal being numbered from 0 without
          // gaps.
          const auto text_size = static_cast<TextSize>(z);
          const Font font = styled_font(size, text_size, TextFamily::Roman, shape, weight);
          // The table has to equal scaled_char for the font that styled_font picks, so a change to
          // that choice must reach the table as well.
          const ScaledChars& chars = roman_font_chars(size, text_size, shape, weight);
          for (int c = 0; c < 128; ++c) {
            const ScaledChar expected = scaled_char(font, c);
            const ScaledChar& got = chars[static_cast<std::size_t>(c)];
            ASSERT_EQ(got.exists, expected.exists) << font_file(font.file).name << " " << c;
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            EXPECT_EQ(got.depth, expected.depth);
            EXPECT_EQ(got.italic, expected.italic);
          }
        }
      }
    }
  }
}

TEST(FontTables, ACharacterOfNoWidthExistsAndAMissingOneDoesNot) {
  const Font cmsy{FontFileId::Cmsy10, 10 * 65536};
  // \not is cmsy's character 54, of width 0.
  EXPECT_TRUE(has_char(cmsy, 54));
  // A width of 0 therefore cannot stand for a missing character; existence has to be asked for by
  // itself.
  EXPECT_EQ(scaled_char(cmsy, 54).width, 0);
  EXPECT_GT(scaled_char(cmsy, 54).height, 0);
  // No file has a character past 127, and a TS1 file holds only its
  // symbols' slots, with no lig/kern program.
  const Font cmtt{FontFileId::Cmtt10, 10 * 65536};
  EXPECT_FALSE(has_char(cmtt, 128));
  EXPECT_FALSE(scaled_char(cmtt, 200).exists);
  const Font tcrm{FontFileId::Tcrm1000, 10 * 65536};
  // The table is shorter than 128 entries, so a character code must be checked against its size
  // before it is used as an index.
  EXPECT_LT(font_file(tcrm.file).chars.size(), 128u);
  EXPECT_FALSE(may_lig_kern(tcrm, 3, 4));
}

// A size command, family, shape and weight, and the file and size LaTeX
// loads for them (\fontname\font in a 10pt article).
struct FontChoice {
  TextSize size;
  TextFamily family;
  TextShape shape;
  TextWeight weight;
  std::string_view file;
  // The size LaTeX really uses, such as 24.88 for a nominal 25, not the design size in the file's
  // name.
  double points;
};

TEST(FontTables, StyledFontsAreTheFilesLatexLoads) {
  using enum TextFamily;
  constexpr TextShape n = TextShape::Upright, it = TextShape::Italic, sc = TextShape::SmallCaps;
  constexpr TextWeight m = TextWeight::Medium, bx = TextWeight::Bold;
  // Many choices are substitutes. With no smaller text italic, cmti7 is scaled down to 5pt; bold
  // small caps become plain bold, bold typewriter the medium one, and sans serif small caps the
  // roman ones.
  const FontChoice cases[] = {
      {TextSize::Tiny, Roman, n, m, "cmr5", 5},
      {TextSize::Small, Roman, n, m, "cmr9", 9},
      {TextSize::Larger, Roman, n, m, "cmr12", 14.4},
      {TextSize::Huger, Roman, n, m, "cmr17", 24.88},
      {TextSize::Tiny, Roman, it, m, "cmti7", 5},
      {TextSize::Tiny, Roman, it, bx, "cmbxti10", 5},
      {TextSize::Normal, Roman, sc, m, "cmcsc10", 10},
      {TextSize::Normal, Roman, sc, bx, "cmbx10", 10},
      {TextSize::Normal, Typewriter, n, bx, "cmtt10", 10},
      {TextSize::Normal, Typewriter, it, m, "cmitt10", 10},
      {TextSize::Normal, Typewriter, sc, m, "cmtcsc10", 10},
      {TextSize::Huger, Typewriter, n, m, "cmtt12", 24.88},
      {TextSize::Normal, Sans, it, m, "cmssi10", 10},
      {TextSize::Normal, Sans, it, bx, "cmssbx10", 10},
      {TextSize::Normal, Sans, sc, m, "cmcsc10", 10},
      {TextSize::Huger, Sans, n, m, "cmss17", 24.88},
  };
  for (const FontChoice& c : cases) {
    const Font f = styled_font(FontSize::Ten, c.size, c.family, c.shape, c.weight);
    EXPECT_EQ(font_file(f.file).name, c.file);
    EXPECT_NEAR(f.size_sp / 65536.0, c.points, 1e-4) << c.file;
  }
  // \small in an 11pt document is 10pt, \Huge in a 12pt one 24.88pt.
  EXPECT_EQ(styled_font(FontSize::Eleven, TextSize::Small, Roman, n, m).size_sp, 10 * 65536);
  // 24.88 * 65536 is 1630535.68, rounded to the nearest scaled point.
  EXPECT_EQ(styled_font(FontSize::Twelve, TextSize::Huger, Roman, n, m).size_sp, 1630536);
  // Bold text takes its symbols from cmbsy; math in \small from cmmi9.
  EXPECT_STREQ(font_file(text_symbol_font(FontSize::Ten, TextSize::Small, bx).file).name, "cmbsy9");
  // Math takes its size from the text around it, so \small moves the letters of a formula from the
  // 10pt file to the 9pt one.
  EXPECT_STREQ(
      font_file(math_font(FontSize::Ten, TextSize::Small, MathFamily::Letters, MathSize::Text).file)
          .name,
      "cmmi9");
  // A \Large formula's scripts are 10 and 7pt.
  EXPECT_EQ(math_font(FontSize::Ten, TextSize::Larger, MathFamily::Roman, MathSize::Script).size_sp,
            10 * 65536);
}

}  // namespace
}  // namespace diagrix
