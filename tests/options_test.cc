// The command line as a process: every option, where the files come from
// and go to, and every usage error with its two lines and untouched files.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

// The second line of a usage error, expected right after the 'diagrix: ' line with nothing else on
// standard error.
const std::string kTryHelp = "Try 'diagrix --help' for more information.\n";

// Tests start with in.flow, whose picture is kOneBox, an output out.tex that already exists, and
// the tmp directory from the base class. The expected listings depend on exactly these three
// names.
class Options : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    write_file(path("in.flow"), "Box\n  a\n");
    write_file(path("out.tex"), kOneBox);
  }
};

// Help or version ends the run when it is met, so order decides: '--version --help' prints the
// version, and '--help --bogus' succeeds while '--bogus --help' is a usage error in the table
// further down.
TEST_F(Options, HelpAndVersionGoToStandardOutputAndWin) {
  struct Case {
    std::string args;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {"-h", "Usage: diagrix [OPTION]... [DESCRIPTION [PICTURE]]\n"},
      {"--help", "Usage: diagrix [OPTION]... [DESCRIPTION [PICTURE]]\n"},
      {"--he", "Usage: diagrix [OPTION]... [DESCRIPTION [PICTURE]]\n"},
      {"in.flow new.tex --help --bogus", "Usage: diagrix [OPTION]... [DESCRIPTION [PICTURE]]\n"},
      {"-V", "diagrix 0.99\n"},
      {"--version", "diagrix 0.99\n"},
      {"--version --help", "diagrix 0.99\n"},
      {"-V a b c", "diagrix 0.99\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProcessResult r = run("\"$DIAGRIX\" " + c.args + " < in.flow");
    EXPECT_EQ(r.exit_code, 0);
    // The substring runs through the first newline. Output without one gives npos + 1, which wraps
    // to 0, so an empty string is compared and the check fails.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.first_line);
    EXPECT_EQ(r.err, "");
    // One row names new.tex as the output, yet it must not appear: help is printed before an
    // output file is made.
    EXPECT_EQ(listing(), "in.flow out.tex tmp ");
  }
}

TEST_F(Options, HelpNamesEveryOption) {
  ProcessResult r = run("\"$DIAGRIX\" --help");
  for (const char* option :
       {"-o, --output=FILE", "-f, --force", "-T, --format=FORMAT", "--unit=LENGTH", "--fit",
        "--font-size=PT", "--strict", "--log=FILE", "--svg-color=INK", "--svg-text=HOW",
        "--title=TEXT", "--desc=TEXT", "-h, --help", "-V, --version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// The shell's >&- starts diagrix with descriptor 1 closed, so writing the help gets EBADF, whose
// system text ends the expected message. Help that can't be delivered has to exit with 1, not 0.
TEST_F(Options, HelpOnAClosedStandardOutputFails) {
  ProcessResult r = run("\"$DIAGRIX\" --help >&-");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "diagrix error : can't write standard output: Bad file descriptor\n");
}

TEST_F(Options, EveryWayToNameTheFiles) {
  struct Case {
    std::string args;
    bool to_file;  // the picture goes to new.tex, else to standard output
  };
  // A '-' stands for standard input as the description and for standard output as the picture. A
  // single positional name next to -o is the description, whichever of the two comes first.
  const std::vector<Case> cases = {
      {"", false},
      {"-", false},
      {"- -", false},
      {"in.flow", false},
      {"in.flow -", false},
      {"-o -", false},
      {"in.flow new.tex", true},
      {"- new.tex", true},
      {"-o new.tex", true},
      {"-onew.tex", true},
      {"--output=new.tex", true},
      {"--output new.tex", true},
      {"--out=new.tex -", true},
      {"in.flow -o new.tex", true},
      {"-o new.tex in.flow", true},
      {"-- in.flow new.tex", true},
      {"-f --force in.flow new.tex", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // in.flow is also standard input, so a row gives the same picture whether it reads the file by
    // name or from the stream.
    ProcessResult r = run("\"$DIAGRIX\" " + c.args + " < in.flow");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.to_file ? "" : kOneBox);
    EXPECT_EQ(file_text(path("new.tex")), c.to_file ? kOneBox : "");
    EXPECT_EQ(listing(), c.to_file ? "in.flow new.tex out.tex tmp " : "in.flow out.tex tmp ");
    // A new.tex left by one row would show up in the listing of a later row that writes to
    // standard output. Where the row made no file, the failed removal is ignored.
    std::remove(path("new.tex").c_str());
  }
}

TEST_F(Options, DoubleDashMakesTheRestPositional) {
  // A file really named -o: without the double dash the same word would be an option that lacks
  // its argument.
  write_file(path("-o"), "Box\n  a\n");
  ProcessResult r = run("\"$DIAGRIX\" -- -o");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kOneBox);
}

TEST_F(Options, FormatUnitFitFontSizeAndSvgOptionsAreAcceptedAndLeaveThePictureAlone) {
  // The picture stays kOneBox for units from .5cm to 2.54cm and for all three font sizes. Format
  // names and the pt after a font size are read without regard to case, an empty title is allowed,
  // and --tit and --de are long enough to be unique.
  for (const char* args : {"-T picture",
                           "-Tpicture",
                           "--format=picture",
                           "--format picture",
                           "--unit=8mm",
                           "--unit=0.5in",
                           "--unit=2.54cm",
                           "--unit=22.76219pt",
                           "--unit=.5cm",
                           "--font-size=10",
                           "--font-size=11",
                           "--font-size 12",
                           "-T PICTURE",
                           "--format=Picture",
                           "--font-size=11pt",
                           "--font-size=12PT",
                           "--font-size 10Pt",
                           "--strict",
                           "--svg-color=current",
                           "--svg-color scheme",
                           "--svg-text=paths",
                           "--svg-text text",
                           "--title=Steps",
                           "--title=",
                           "--desc='A box.'",
                           "--tit=x",
                           "--de=y"}) {
    SCOPED_TRACE(args);
    ProcessResult r = run("\"$DIAGRIX\" " + std::string(args) + " in.flow");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kOneBox);
  }
}

// Each row has to be refused before diagrix reads its input or opens an output or log file, so
// even a row with usable file names leaves the directory as it was.
TEST_F(Options, UsageErrorsPrintTwoLinesAndTouchNothing) {
  struct Case {
    std::string args;
    std::string message;
  };
  // An unknown option is reported without its =value, an abbreviated one as typed. '--fo' fits
  // --force, --format and --font-size. An empty value counts as missing for --log but as an
  // unknown name for --format. The log clashes with the output even when spelled ./out.tex, or
  // when new.tex doesn't exist yet. 227in is 16405.29pt, and 16384pt is already too long.
  const std::vector<Case> cases = {
      {"--bogus", "unknown option '--bogus'"},
      {"--bogus=1 in.flow", "unknown option '--bogus'"},
      {"-x", "unknown option '-x'"},
      {"-fx in.flow", "unknown option '-x'"},
      {"in.flow out.tex -q", "unknown option '-q'"},
      {"--fo", "option '--fo' is ambiguous"},
      {"--force=yes", "option '--force' takes no argument"},
      {"--help=me", "option '--help' takes no argument"},
      {"--fit=1", "option '--fit' takes no argument"},
      {"-o", "option '-o' needs an argument"},
      {"in.flow --output", "option '--output' needs an argument"},
      {"--out", "option '--out' needs an argument"},
      {"-T", "option '-T' needs an argument"},
      {"--format", "option '--format' needs an argument"},
      {"--unit", "option '--unit' needs an argument"},
      {"--font-size", "option '--font-size' needs an argument"},
      {"--log", "option '--log' needs an argument"},
      {"--log=", "option '--log' needs an argument"},
      {"in.flow out.tex extra", "too many arguments"},
      {"a b c d", "too many arguments"},
      {"in.flow -- out.tex -o", "too many arguments"},
      {"in.flow out.tex -o other.tex", "the output file is given twice"},
      {"-o other.tex in.flow out.tex", "the output file is given twice"},
      {"--log=out.tex in.flow out.tex", "the log file is also the output file"},
      {"in.flow -o out.tex --log out.tex", "the log file is also the output file"},
      {"--log=./out.tex in.flow out.tex", "the log file is also the output file"},
      {"--log=new.tex in.flow new.tex", "the log file is also the output file"},
      {"-o other.tex -o out.tex", "the output file is given twice"},
      {"in.flow - -o -", "the output file is given twice"},
      {"-T pdf", "unknown format 'pdf' (picture, tikz, svg)"},
      {"--format=pict", "unknown format 'pict' (picture, tikz, svg)"},
      {"-T TikZ2", "unknown format 'TikZ2' (picture, tikz, svg)"},
      {"--format=", "unknown format '' (picture, tikz, svg)"},
      {"--unit=8", "bad unit length '8' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=mm", "bad unit length 'mm' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=0mm", "bad unit length '0mm' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=-1mm", "bad unit length '-1mm' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=8km", "bad unit length '8km' (a number above 0 with mm, cm, in or pt)"},
      {"'--unit=8 mm'", "bad unit length '8 mm' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=1e2pt", "bad unit length '1e2pt' (a number above 0 with mm, cm, in or pt)"},
      {"--unit=227in", "unit length '227in' is longer than TeX's largest length"},
      {"--unit=0.00001pt", "unit length '0.00001pt' is shorter than TeX's smallest length"},
      {"--unit=0.000005mm", "unit length '0.000005mm' is shorter than TeX's smallest length"},
      {"--font-size=9", "unknown font size '9' (10, 11, 12)"},
      {"--font-size=10.95pt", "unknown font size '10.95pt' (10, 11, 12)"},
      {"--font-size=pt", "unknown font size 'pt' (10, 11, 12)"},
      {"'--font-size=11 pt'", "unknown font size '11 pt' (10, 11, 12)"},
      {"--font-size=11mm", "unknown font size '11mm' (10, 11, 12)"},
      {"--svg-color=dark", "unknown SVG colour 'dark' (scheme, current)"},
      {"--svg-color=", "unknown SVG colour '' (scheme, current)"},
      {"--svg-color", "option '--svg-color' needs an argument"},
      {"--svg-text=path", "unknown SVG text 'path' (text, paths)"},
      {"--svg-text=Paths", "unknown SVG text 'Paths' (text, paths)"},
      {"--svg-text=", "unknown SVG text '' (text, paths)"},
      {"--svg-text", "option '--svg-text' needs an argument"},
      {"--title", "option '--title' needs an argument"},
      {"--desc", "option '--desc' needs an argument"},
      {"--bogus --help", "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Standard input shares its offset with `cat`, which shows whether
    // diagrix read any of it.
    ProcessResult r = run("{ \"$DIAGRIX\" " + c.args + "; echo $?; cat; } < in.flow");
    // The 1 is diagrix's exit status, echoed because the group itself ends with the status of cat.
    // The rest is all of in.flow, so diagrix took no byte of it.
    EXPECT_EQ(r.out, "1\nBox\n  a\n");
    EXPECT_EQ(r.err, "diagrix: " + c.message + "\n" + kTryHelp);
    EXPECT_EQ(file_text(path("out.tex")), kOneBox);
    EXPECT_EQ(listing(), "in.flow out.tex tmp ");
  }
}

TEST(UnitLength, ReadsEveryUnitIntoTexPoints) {
  struct Case {
    const char* text;
    double points;
  };
  // An inch is 72.27 TeX points or 25.4mm, so 8mm is 8 * 72.27 / 25.4, about 22.762. A number may
  // lack digits on one side of its point, as in .5in and 3.pt.
  const Case cases[] = {
      {"1in", 72.27},
      {"2.54cm", 72.27},
      {"25.4mm", 72.27},
      {"10pt", 10.0},
      {".5in", 36.135},
      {"8mm", 8 * 72.27 / 25.4},
      {"3.pt", 3.0},
      {"16383.99999pt", 16383.99999},
      // 1sp, TeX's smallest length.
      {"0.0000152587890625pt", 1.0 / 65536},
  };
  for (const Case& c : cases) {
    double points = 0;
    EXPECT_EQ(parse_unit_length(c.text, points), UnitLength::Read) << c.text;
    // Near 16384 neighbouring doubles lie about 1.8e-12 apart, so this tolerance passes
    // 16383.99999pt only when it is read to the exact double.
    EXPECT_NEAR(points, c.points, 1e-12) << c.text;
  }
}

TEST(UnitLength, RefusesWhatIsNotALengthOrOutOfTexsRange) {
  struct Case {
    std::string text;
    UnitLength result;
  };
  // The first and fourth rows sit right at the limits. The runs of 400 zeros go beyond a double,
  // where 1e400 overflows and 1e-401 becomes 0, yet they must come out as too long and too short,
  // not as malformed like 0pt.
  std::vector<Case> cases = {
      {"16384pt", UnitLength::TooLong},
      {"227in", UnitLength::TooLong},
      {"1" + std::string(400, '0') + "pt", UnitLength::TooLong},
      {"0.0000152587890624pt", UnitLength::TooShort},
      {"0.00001pt", UnitLength::TooShort},
      {"0." + std::string(400, '0') + "1mm", UnitLength::TooShort},
  };
  // Zero, signs, blanks and units in capitals are malformed, and so are inf, nan and hexadecimal,
  // which strtod would accept.
  for (const char* text : {"", "8", "mm", ".mm", "0pt", "0.0mm", "+1mm", "1.2.3mm", "8MM", "8mmm",
                           " 8mm", "8mm ", "inf", "nanpt", "0x10pt"}) {
    cases.push_back({text, UnitLength::Malformed});
  }
  for (const Case& c : cases) {
    // No valid length gives -1, so finding it afterwards shows that a refused text leaves the
    // caller's value alone.
    double points = -1;
    EXPECT_EQ(parse_unit_length(c.text, points), c.result) << c.text;
    EXPECT_EQ(points, -1) << c.text;
  }
}

}  // namespace
}  // namespace diagrix
