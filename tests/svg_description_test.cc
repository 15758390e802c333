// The SVG's title and description: each node a numbered step in the order
// the chart is drawn, where the track goes from it, Choice labels and
// Joins, said in plain words whatever markup the text holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/conversion.h"
#include "svg_check.h"

namespace diagrix {
namespace {

// The text between `<NAME ...>` and `</NAME>` in `svg`.
std::string element_text(const std::string& svg, const std::string& name) {
  std::size_t open = svg.find("<" + name + " ");
  if (open == std::string::npos) return "<none>";
  std::size_t start = svg.find('>', open) + 1;
  // Entities are not decoded, so expected strings hold the escaped form, such as `&amp;`. Without
  // a closing tag the count is huge and substr stops at the end of the document.
  return svg.substr(start, svg.find("</" + name + ">", start) - start);
}

// Options are taken by value so that a test can set a title or desc inline; whatever format it
// passes is overwritten.
ConversionText svg_with(std::string_view description, ConversionOptions options = {}) {
  options.format = OutputFormat::Svg;
  return convert_text(description, options);
}

// A target with a label is said as "If no, step 2", several joined by semicolons, and targets
// without one as "Then step 2 or step 3". A target already numbered is said as "back to". A step
// that leads nowhere ends after its text.
TEST(SvgDescription, SaysEachStepAndWhereTheTrackGoesNext) {
  struct Case {
    const char* name;
    std::string description;
    std::string desc;
  };
  // The four words after Choice belong to its corners, and a dot means no label. In these charts
  // the second word goes with a branch to the left, the third with one to the right and the fourth
  // with one going down. So `. . no yes` with Right 1 and Down 1 gives "If no, step 2; if yes,
  // step 3".
  const std::vector<Case> cases = {
      {"a chain", "Oval\n  Start\nBox\n  Work\nOval\n  End\n",
       "A flowchart of 3 steps.\nStep 1: Start. Then step 2.\nStep 2: Work. Then step 3.\n"
       "Step 3: End."},
      {"labels of the corners the branches leave by",
       "Choice . . no yes\n  In stock?\nTag\nRight 1\nBox\n  Reorder\nToTag\nDown 1\nOval\n"
       "  Ship\n",
       "A flowchart of 3 steps.\nStep 1: In stock? If no, step 2; if yes, step 3.\n"
       "Step 2: Reorder.\nStep 3: Ship."},
      {"a label on a corner no branch leaves by is not said",
       "Choice yes . . .\n  ok?\nTag\nLeft 1\nBox\n  a\nToTag\nBox\n  b\n",
       "A flowchart of 3 steps.\nStep 1: ok? Then step 2 or step 3.\nStep 2: a.\nStep 3: b."},
      {"a loop back by Join",
       "Box\n  Fetch\nTag fetch\nChoice . . no .\n  Fetched?\nRight 1\nBox\n  Wait\nUp\n"
       "Join fetch\n",
       "A flowchart of 3 steps.\nStep 1: Fetch. Then step 2.\nStep 2: Fetched? If no, step 3.\n"
       "Step 3: Wait. Then back to step 1."},
      {"a Join from a labelled corner",
       "Box\n  a\nTag top\nChoice . no . .\n  again?\nLeft 1\nUp\nJoin top\n",
       "A flowchart of 2 steps.\nStep 1: a. Then step 2.\nStep 2: again? If no, back to step 1."},
      {"a Join to a Tag further down leads forward",
       "Choice . . minor .\n  Review\nTag\nRight 1\nBox\n  Fix\nDown\nJoin merge\nToTag\n"
       "Down 1\nBox\n  Rework\nBox\n  Again\nTag merge\nOval\n  Done\n",
       "A flowchart of 5 steps.\nStep 1: Review. If minor, step 2; then step 3.\n"
       "Step 2: Fix. Then step 4.\nStep 3: Rework. Then step 4.\nStep 4: Again. Then step 5.\n"
       "Step 5: Done."},
      {"a segment chain that reaches no node is left out",
       "Box\n  a\nTag\nRight 2 *\nDown 1\nToTag\nBox\n  b\n",
       "A flowchart of 2 steps.\nStep 1: a. Then step 2.\nStep 2: b."},
      {"segments before the first node lead from nowhere", "Down 2\nBox\n  a\n",
       "A flowchart of 1 step.\nStep 1: a."},
      {"a node without text, and one of size 0 x 0 that no connector reaches",
       "Box\nBox 0 0\n  dot\nOval\n  c\n",
       "A flowchart of 3 steps.\nStep 1.\nStep 2: dot. Then step 3.\nStep 3: c."},
      {"markup is left out, lines are joined by a space",
       "Box\n  \\textbf{Read} the\n  $x^2$ {\\em value}\n",
       "A flowchart of 1 step.\nStep 1: Read the x2 value."},
      {"text and labels are XML text, as LaTeX prints them",
       "Choice . . $<$a .\n  a \\& b?\nRight 1\nBox\n  \"q\" $x>y$\n",
       "A flowchart of 2 steps.\nStep 1: a &amp; b? If &lt;a, step 2.\n"
       "Step 2: \xE2\x80\x9Dq\xE2\x80\x9D x &gt; y."},
      {"no node at all", "Down 1\n", "A flowchart of 0 steps."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionText out = svg_with(c.description);
    // The whole document is checked as well, because node text and labels with markup or `<` must
    // still leave well-formed XML.
    EXPECT_EQ(svg_problem(out.picture), "");
    EXPECT_EQ(element_text(out.picture, "desc"), c.desc);
  }
}

// Each unnamed Tag after a Choice is returned to by ToTag, so Down 1 leaves the Choice and not the
// box on its right. That is why step 4 has no "Then". The named tag is set after step 2, so both
// Joins lead back there from steps 6 and 8.
TEST(SvgDescription, FollowsThreeDecisionsAndTwoJoinsAsAReaderWould) {
  const std::string description =
      "Oval\n  Parcel in\n"
      "Box\n  Unpack\nTag unpack\n"
      "Choice . . no yes\n  Item undamaged?\nTag\nRight 1\nBox\n  Return it\nToTag\n"
      "Down 1\nChoice . . no yes\n  Label readable?\nTag\nRight 1\nBox\n  Ask sender\nUp\n"
      "Join unpack\nToTag\n"
      "Down 1\nChoice . . no yes\n  Complete?\nTag\nRight 1\nBox\n  Wait for rest\nUp\n"
      "Join unpack\nToTag\nDown 1\nOval\n  Shelve\n";
  ConversionText out = svg_with(description);
  EXPECT_EQ(element_text(out.picture, "title"), "Parcel in");
  EXPECT_EQ(element_text(out.picture, "desc"),
            "A flowchart of 9 steps.\n"
            "Step 1: Parcel in. Then step 2.\n"
            "Step 2: Unpack. Then step 3.\n"
            "Step 3: Item undamaged? If no, step 4; if yes, step 5.\n"
            "Step 4: Return it.\n"
            "Step 5: Label readable? If no, step 6; if yes, step 7.\n"
            "Step 6: Ask sender. Then back to step 2.\n"
            "Step 7: Complete? If no, step 8; if yes, step 9.\n"
            "Step 8: Wait for rest. Then back to step 2.\n"
            "Step 9: Shelve.");
}

// A title given in the options wins, then the words of the first node, then "Flowchart". Only the
// first node counts: when it has no text, the second node's "b" is not used.
TEST(SvgDescription, TitleIsTheAuthorsOrTheFirstNodesWords) {
  struct Case {
    std::string description;
    std::string title_option;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"Box\n  \\emph{Order} in\n  now\nBox\n  b\n", "", "Order in now"},
      {"Box\nBox\n  b\n", "", "Flowchart"},
      {"Down 1\n", "", "Flowchart"},
      {"Box\n  a\n", "Handling <an> order", "Handling &lt;an&gt; order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // An empty title option counts as none given, so the first three cases get the generated
    // title.
    ConversionText out = svg_with(c.description, {.title = c.title_option});
    EXPECT_EQ(element_text(out.picture, "title"), c.title);
  }
}

// The given text stands alone, without the line that counts the steps, and is escaped like any
// other text.
TEST(SvgDescription, TheAuthorsDescriptionReplacesTheGeneratedOne) {
  ConversionText out = svg_with("Box\n  a\n", {.desc = "One box & nothing else."});
  EXPECT_EQ(element_text(out.picture, "desc"), "One box &amp; nothing else.");
}

TEST(SvgDescription, RootIsAnImageNamedAndDescribedByItsOwnIds) {
  ConversionText out = svg_with("Box\n  a\n");
  const std::string& svg = out.picture;
  // The root tag is the first to end in `>` and a newline after `<svg `. `root` therefore also
  // holds the XML declaration and header comment, which does not disturb the searches below.
  const std::size_t root_end = svg.find(">\n", svg.find("<svg "));
  const std::string root = svg.substr(0, root_end);
  // Skips the 7 characters of `class="`, so that the 24 taken next are "diagrix-" (8) and the 16
  // hex digits.
  std::size_t hash_at = svg.find("class=\"diagrix-") + 7;
  const std::string cls = svg.substr(hash_at, 24);
  EXPECT_NE(root.find(" role=\"img\""), std::string::npos);
  EXPECT_NE(root.find(" aria-labelledby=\"" + cls + "-title\""), std::string::npos);
  EXPECT_NE(root.find(" aria-describedby=\"" + cls + "-desc\""), std::string::npos);
  // Title and description come first, before the style sheet and shapes.
  EXPECT_EQ(svg.substr(root_end + 2, 14 + cls.size()), "<title id=\"" + cls + "-ti");
  // A missing </desc> gives npos, the largest value, and so fails here too.
  EXPECT_LT(svg.find("</desc>"), svg.find("<style"));
}

TEST(SvgDescription, LongTextAndManyStepsStayBounded) {
  // A step's words are cut with an ellipsis; the steps after the 1000th
  // are counted, not said.
  const std::string words(300, 'w');
  std::string description = "Box\n  " + words + "\n";
  // With the long first box this makes 1101 steps, 101 more than are described.
  for (int i = 0; i < 1100; ++i) description += "Box\n  b\n";
  ConversionText out = svg_with(description);
  const std::string desc = element_text(out.picture, "desc");
  // The first line takes 57 characters with its newline and "Step 1: " another 8, which leaves 15
  // letters of the long word within the 80.
  EXPECT_EQ(
      desc.substr(0, 80),
      "A flowchart of 1101 steps. The first 1000 are described.\nStep 1: " + words.substr(0, 15));
  // Of the 300 letters 240 are kept. The ellipsis, three bytes in UTF-8, takes the place of the
  // full stop before "Then".
  EXPECT_NE(desc.find("Step 1: " + std::string(240, 'w') + "\xE2\x80\xA6 Then step 2.\n"),
            std::string::npos);
  // The last step described still names its successor, although that one gets no line of its own.
  EXPECT_NE(desc.find("\nStep 1000: b. Then step 1001."), std::string::npos);
  // The newline and capital S look for a step's own line, so the mention of step 1001 just above
  // does not match.
  EXPECT_EQ(desc.find("\nStep 1001"), std::string::npos);
  EXPECT_EQ(element_text(out.picture, "title"), std::string(240, 'w') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace diagrix
