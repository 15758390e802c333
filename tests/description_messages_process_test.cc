// The messages about a description as an author sees them from the shell:
// byte order marks and comments skipped, text after an empty line, quoted
// lines with suggestions, and numbers that are not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

// Runs the executable from the shell on small descriptions and compares its exit status and both
// streams with exact text. The helper takes the description from in.flow and leaves the picture on
// standard output, so one ProcessResult holds all that a test compares. Tests that need a pipe, a
// redirection or an output file write their own script for run instead. Throughout, a warning
// leaves the status 0 and an error in the description gives 2, and the picture drawn so far is
// still written.
class DescriptionMessages : public ProcessTest {
 protected:
  // Writes `description` to in.flow and converts it to standard output.
  ProcessResult convert_description(const std::string& description) {
    write_file(path("in.flow"), description);
    return run("\"$DIAGRIX\" in.flow");
  }
};

TEST_F(DescriptionMessages, ByteOrderMarkFromAFileAndFromStandardInput) {
  // The mark stands in a literal of its own because a \x escape takes every hex digit after it:
  // written together, the B of Box would join \xBF.
  write_file(path("bom.flow"),
             "\xEF\xBB\xBF"
             "Box\r\n  a\r\n");
  // The first three scripts read the file with its carriage returns; the last prints the same mark
  // in octal with plain newlines, and all must give the same picture.
  const char* scripts[] = {
      "\"$DIAGRIX\" bom.flow",
      "\"$DIAGRIX\" < bom.flow",
      "cat bom.flow | \"$DIAGRIX\"",
      // The mark split over two reads of a pipe.
      "{ printf '\\357'; sleep 0.2; printf '\\273\\277Box\\n  a\\n'; } | \"$DIAGRIX\"",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ProcessResult r = run(script);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kOneBox);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(DescriptionMessages, CommentsAreSkipped) {
  write_file(path("in.flow"), "% the whole chart\nBox\n  a\n% a note\n%\n");
  ProcessResult r = run("\"$DIAGRIX\" in.flow out.tex");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
}

TEST_F(DescriptionMessages, EmptyLineWithTextAfterItIsAnError) {
  ProcessResult r = convert_description("Box\n  a\n\nRight 2\n\n  \nBox\n  b\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, kOneBox);
  EXPECT_EQ(r.err,
            "diagrix error : the description ends at the empty line 3; the 3 lines after it are "
            "not drawn\n");
}

TEST_F(DescriptionMessages, UninterpretableLineIsQuotedWithASuggestion) {
  ProcessResult r = convert_description("Box\n  a\nRigth\t2\nBox\n");
  EXPECT_EQ(r.out, kOneBox);
  EXPECT_EQ(r.err,
            "diagrix error : can't interpret line 3\n"
            "  3 | Rigth\\x092\n"
            "  did you mean 'Right'?\n");
}

TEST_F(DescriptionMessages, NumberWarningsLeaveTheExitStatus) {
  ProcessResult r = convert_description("Box 5\n  a\nRight two\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kOneBox);
  EXPECT_EQ(r.err,
            "diagrix warning : line 1: Box takes a width and a height; '5' alone changes nothing\n"
            "diagrix warning : line 3: 'two' is not a number from 0 to 1000000; Right only "
            "turns\n");
}

// Each message a newcomer meets, as the shell shows it, with its status.
TEST_F(DescriptionMessages, EachMessageSaysWhatToDo) {
  struct Case {
    std::string description;
    int exit_code;
    std::string err;
  };
  // In the last case the two blanks and "caf" fill columns 1 to 5, so the stray byte is at column
  // 6.
  const std::vector<Case> cases = {
      {"Box\nStart\n", 2,
       "diagrix error : can't interpret line 2\n  2 | Start\n"
       "  text lines of a node begin with a blank or a tab\n"},
      {"Box Start the engine\n", 0,
       "diagrix warning : line 1: 'Start' is not a number from 0 to 1000000; the Box keeps its "
       "size\n  did you mean the text 'Start the engine' on its own indented line?\n"},
      {"SetTrack Line\nBox\n", 0,
       "diagrix warning : line 1: SetTrack takes arrow, line or none; 'Line' changes nothing\n"
       "  did you mean 'line'?\n"},
      {"Box\n  a\nToTag\n", 2, "diagrix error - Tag stack empty \n  3 | ToTag\n"},
      {"Box\n  a\nChoice . . . . 7 4\n  b\n", 0,
       "Diagrix warning - illegal Choice aspect ratio\n  3 | Choice . . . . 7 4\n"},
      {"Box\n  a\nRight 1\n   \nBox\n", 2,
       "diagrix error : can't interpret line 4\n  4 | \\x20\\x20\\x20\n"},
      {"Box\n  a\n\nBox\n", 2,
       "diagrix error : the description ends at the empty line 3; the 1 line after it is not "
       "drawn\n"},
      {"Box\n  caf\xe9\n", 0,
       "diagrix warning : line 2, column 6: byte 0xE9 is not UTF-8: LaTeX stops on it and the SVG "
       "shows U+FFFD; save the description as UTF-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ProcessResult r = convert_description(c.description);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
    // Even after an error the picture environment is closed, so the output stays usable in a
    // document.
    EXPECT_NE(r.out.find("\\end{picture}\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace diagrix
