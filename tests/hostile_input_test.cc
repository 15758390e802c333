// Inputs built to break a converter: huge lines, huge counts, extreme
// numbers and arbitrary bytes. None may crash, hang or grow memory beyond
// the longest line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "envelope_check.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

class HostileInput : public ProcessTest {
 protected:
  // Converts `description`, written to in.flow, into out.tex.
  DirectResult convert_file(const std::string& description, double timeout_seconds = 120) {
    write_file(path("in.flow"), description);
    DirectResult r =
        run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), timeout_seconds);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(tmpdir_listing(), "");
    return r;
  }
  std::string output() const { return file_text(path("out.tex")); }
  // Peak memory stays below three times the longest line plus 8 MB. The
  // sanitizer build's shadow memory makes its figures meaningless.
  void expect_memory_within(const DirectResult& r, std::size_t longest_line) {
#ifndef DIAGRIX_SANITIZED
    long limit_kb = static_cast<long>((3 * longest_line + 8 * 1024 * 1024) / 1024);
    EXPECT_LT(r.peak_rss_kb, limit_kb);
#else
    (void)r;
    (void)longest_line;
#endif
  }
};

TEST_F(HostileInput, TenMegabyteCommandLineCutsItsLongWordAndKeepsTheOthers) {
  // A line over 1 MiB is read as it streams by: the 10 MB label is cut to
  // 64 KiB, the labels and the size after it are read all the same.
  std::string label(kTenMegabytes, 'L');
  DirectResult r = convert_file("Choice " + label + " b c d 6 4\n  t\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "diagrix warning : line 1: the line is longer than 1 MiB: it is read as its first 8 "
            "words, each cut to 64 KiB\n");
  std::string out = output();
  EXPECT_EQ(envelope_problem(out), "");
  EXPECT_NE(out.find("\\put(3.9000,0.0000){\\makebox(0,0)[lt]{" + std::string(65536, 'L') + "}}\n"),
            std::string::npos);
  EXPECT_NE(out.find("{\\makebox(0,0)[lb]{d}}\n"), std::string::npos);
  expect_memory_within(r, 1 << 20);
}

TEST_F(HostileInput, ManyStylesAndUnknownStyleNamesStayLinear) {
  // Each style defined, then a name one slip away from none of the first
  // ones looked up: a lookup that scanned every style would take hours.
  std::string description;
  for (int i = 0; i < 100000; ++i) {
    std::string n = std::to_string(i);
    description += "Style s" + n + " line=red\nStyle t" + n + "\nBox\n";
  }
  DirectResult r = convert_file(description, 60);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(envelope_problem(output()), "");
}

TEST_F(HostileInput, TenMegabyteStyleNameStillNamesItsStyle) {
  // Cut to 64 KiB on a line too long to hold, the name still makes a style.
  std::string name(kTenMegabytes, 'x');
  name[0] = 'n';
  DirectResult r = convert_file("Style " + name + " line=red\nBox\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "diagrix warning : line 1: the line is longer than 1 MiB: it is read as its first 8 "
            "words, each cut to 64 KiB\n");
  EXPECT_NE(output().find("{\\color{red}%\n\\put(0.0000,-2.0000){\\framebox"), std::string::npos);
  expect_memory_within(r, name.size());
}

TEST_F(HostileInput, TenMegabyteLinesOfEveryKindTypesetForTheSvgInBoundedMemory) {
  // Words, one word, a formula and thin spaces between letters: the SVG
  // writer typesets each in batches, in the memory of its line.
  const std::string lines[] = {
      [] {
        std::string s;
        while (s.size() < kTenMegabytes) s += "Words. More words ";
        return s;
      }(),
      std::string(kTenMegabytes, 'x'),
      [] {
        std::string s = "$";
        while (s.size() < kTenMegabytes) s += "x^2+\\frac{a}{b}";
        return s + "$";
      }(),
      [] {
        std::string s;
        while (s.size() < kTenMegabytes) s += "a\\,";
        return s;
      }(),
  };
  for (const std::string& line : lines) {
    write_file(path("in.flow"), "Box\n  " + line + "\n");
    DirectResult r =
        run_direct({"-T", "svg", "in.flow", "out.svg"}, "/dev/null", path("stdout"), 120);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << line.substr(0, 20);
    expect_memory_within(r, line.size());
  }
}

TEST_F(HostileInput, TenMegabyteTextLineIsKeptWhole) {
  std::string text(kTenMegabytes, 'x');
  DirectResult r = convert_file("Box\n  " + text + "\n");
  EXPECT_EQ(r.exit_code, 0);
  std::string out = output();
  EXPECT_EQ(envelope_problem(out), "");
  EXPECT_NE(out.find("{\\shortstack[c]{\n" + text + "\n}}}\n"), std::string::npos);
  expect_memory_within(r, text.size());
}

TEST_F(HostileInput, MillionCommandLinesStreamInConstantMemory) {
  std::string block = "Box\n  t\nRight 1 *\nTag\nToTag\n";
  std::string description;
  description.reserve(block.size() * 200000);
  for (int i = 0; i < 200000; ++i) description += block;
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 0);
  // 200,000 nodes: the overlap index holds the first 100,000.
  EXPECT_EQ(r.err, "diagrix warning : overlap checks stopped after 100000 nodes\n");
  std::string out = output();
  EXPECT_EQ(envelope_problem(out), "");
  EXPECT_NE(out.find("\\begin{picture}(1199999.000000,2.000000)(0.000000,-2.000000)\n"),
            std::string::npos);
  expect_memory_within(r, 16);
}

// The text checks hold back a node's rows only up to a limit: a node of a
// million lines is measured in the memory of one.
TEST_F(HostileInput, NodeOfAMillionLinesIsCheckedInConstantMemory) {
  std::string description = "Box 10 4\n";
  for (int i = 0; i < 1000000; ++i) description += "  plain text line of some forty characters\n";
  write_file(path("in.flow"), description);
  DirectResult r =
      run_direct({"--unit=10pt", "in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("diagrix warning : line 1: the text needs "), std::string::npos);
  expect_memory_within(r, 64);
}

// Each warning about a LaTeX mistake in node text is passed on as its line
// is read: a node of many warned lines holds none of them back. With --fit,
// which holds a node's text by design, it takes the memory of the same node
// without the mistakes.
TEST_F(HostileInput, NodeOfManyWarnedLinesStreamsItsWarnings) {
  std::string warned = "Box 10 4\n", twin = warned;
  for (int i = 0; i < 200000; ++i) {
    warned += "  roll out to 50% of them\n";
    twin += "  roll out to 50\\% of them\n";
  }
  write_file(path("twin.flow"), twin);
  write_file(path("in.flow"), warned);
  for (const char* option : {"--unit=10pt", "--fit"}) {
    SCOPED_TRACE(option);
    DirectResult r = run_direct({option, "in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
    EXPECT_EQ(r.exit_code, 0);
    const std::string first =
        "diagrix warning : line 2, column 17: '%' starts a LaTeX comment: the rest of the line "
        "and its line break are lost; write \\%\n";
    EXPECT_EQ(r.err.substr(0, first.size()), first);
    EXPECT_NE(r.err.find("diagrix warning : line 200001, column 17: '%'"), std::string::npos);
    if (std::string(option) == "--fit") {
      DirectResult plain =
          run_direct({option, "twin.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
      EXPECT_EQ(plain.err, "");
#ifndef DIAGRIX_SANITIZED
      EXPECT_LT(r.peak_rss_kb, plain.peak_rss_kb + 2048);
#endif
    } else {
      expect_memory_within(r, 64);
    }
  }
}

// A node of its own size every time, scattered: more sizes than the
// overlap index's shape table holds, and cells of their own.
TEST_F(HostileInput, NodesOfDistinctSizesStayWithinTheMemoryBound) {
  std::string description;
  const char* moves[] = {"Down 3\n", "Right 40\n", "Up 3\n", "Left 3\n", "Down 50\n"};
  for (int i = 0; i < 120000; ++i) {
    description += "Box " + std::to_string(1 + i % 997 * 0.009) + " " +
                   std::to_string(1 + i / 997 * 0.07) + "\n";
    description += moves[i % 5];
  }
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("diagrix warning : overlap checks stopped after 100000 nodes\n"),
            std::string::npos);
  expect_memory_within(r, 16);
}

// Decisions with labels, segments and nodes, far more than the label and
// route checks keep: they stop once, and time and memory stay bounded.
TEST_F(HostileInput, LabelAndRouteChecksStopOnceWithinTheMemoryBound) {
  std::string description;
  for (int i = 0; i < 100000; ++i) {
    description += "Choice . high low .\n  q\nTag\nRight 1\nBox\n  b\nToTag\nDown 1\n";
  }
  write_file(path("in.flow"), description);
  DirectResult r =
      run_direct({"--unit=5mm", "in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  const std::string stop =
      "diagrix warning : label and route checks stopped after 16384 elements\n";
  const std::size_t at = r.err.find(stop);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(r.err.find(stop, at + 1), std::string::npos);
  EXPECT_EQ(envelope_problem(output()), "");
  expect_memory_within(r, 16);
}

// Counting what follows an empty line reads on without keeping a line,
// even one of ten megabytes.
TEST_F(HostileInput, TextAfterTheEndIsCountedInConstantMemory) {
  std::string description = "Box\n  t\n\n" + std::string(kTenMegabytes, 'x') + "\n";
  description.reserve(description.size() + 12 * 1000000);
  for (int i = 0; i < 1000000; ++i) description += "Right 1 *\n\n";
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "diagrix error : the description ends at the empty line 3; the 1000001 lines after "
            "it are not drawn\n");
  EXPECT_EQ(envelope_problem(output()), "");
  expect_memory_within(r, 16);
}

// Any line, however long, is held only as far as 1 MiB: peak memory stays
// under 16 MB for lines of 64 MB of every kind.
class LongLines : public HostileInput {
 protected:
  static constexpr std::size_t kLine = 64 * 1024 * 1024;
  // Peak memory within the 16 MB every input is held to.
  void expect_within_bound(const DirectResult& r) {
#ifndef DIAGRIX_SANITIZED
    EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#else
    (void)r;
#endif
  }
};

TEST_F(LongLines, NodeTextIsWrittenAsItIsInEveryFormat) {
  const std::string text(kLine, 'x');
  write_file(path("in.flow"), "Box\n  " + text + "\nBox\n  after\n");
  const std::string warning =
      "diagrix warning : line 2: the text line is longer than 1 MiB: it is written as it is, not "
      "checked for LaTeX mistakes, and measured by its first 1 MiB\n";
  for (const char* format : {"picture", "tikz", "svg"}) {
    SCOPED_TRACE(format);
    DirectResult r = run_direct({"-T", format, "in.flow", "out"}, "/dev/null", path("stdout"), 120);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err.substr(0, warning.size()), warning);
    const std::string out = file_text(path("out"));
    const std::string framed =
        std::string(format) == "svg" ? ">" + text + "</text>\n" : "\n" + text + "\n";
    EXPECT_NE(out.find(framed), std::string::npos);
    EXPECT_NE(out.find("after"), std::string::npos);
    expect_within_bound(r);
  }
}

TEST_F(LongLines, CommentsAndUninterpretableLinesKeepWhatTheirMessageQuotes) {
  std::string description = "Box\n%";
  description.append(kLine, 'c').append("\nBox\n  t\nBogus").append(kLine, 'd').append("\nBox\n");
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "diagrix error : can't interpret line 5\n  5 | Bogus" + std::string(55, 'd') + "...\n");
  EXPECT_EQ(envelope_problem(output()), "");
  expect_within_bound(r);
}

TEST_F(LongLines, TagNamesKeepTheirIdentityInBoundedMemory) {
  // Two names of 64 MB that differ in their last byte, each on a line of
  // its own: the chart is the one the names a and b give.
  const auto with_names = [](const std::string& a, const std::string& b) {
    std::string d = "Box\nTag ";
    d.append(a).append("\nRight 4\nBox\nTag ").append(b).append("\nDown 4\nBox\nLeft\nJoin ");
    return d.append(a).append("\n");
  };
  std::string long_a(kLine, 'n'), long_b(kLine, 'n');
  long_a.push_back('a');
  long_b.push_back('b');
  DirectResult short_names = convert_file(with_names("a", "b"));
  ASSERT_EQ(short_names.err, "");
  const std::string picture = output();
  DirectResult r = convert_file(with_names(long_a, long_b));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err.find("no Tag named"), std::string::npos) << r.err.substr(0, 300);
  EXPECT_EQ(text_difference(output(), picture), "");
  expect_within_bound(r);
}

TEST_F(LongLines, EndlessInputRunsInConstantMemory) {
  // /dev/zero holds no command: it ends at once. Node text that never ends
  // is read until the process is stopped, in constant memory.
  DirectResult zero = run_direct({"-", "out.tex"}, "/dev/zero", path("stdout"), 20);
  EXPECT_FALSE(zero.timed_out);
  EXPECT_EQ(zero.exit_code, 2);
  EXPECT_EQ(zero.err.substr(0, zero.err.find('\n') + 1),
            "diagrix error : can't interpret line 1\n");
  expect_within_bound(zero);
  const ProcessResult endless =
      run("{ printf 'Box\\n  '; cat /dev/zero; } | \"" DIAGRIX_PEAK_RSS
          "\" rss.txt /usr/bin/timeout 3 \"$DIAGRIX\" - out.tex; cat rss.txt");
  long rss_kb = 0;
  EXPECT_EQ(std::sscanf(endless.out.c_str(), "%ld", &rss_kb), 1) << endless.err;
  EXPECT_GT(rss_kb, 0);
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(rss_kb, 16 * 1024);
#endif
}

TEST_F(HostileInput, DeepTagStackUnwindsSilently) {
  std::string description;
  for (int i = 0; i < 100000; ++i) description += "Tag\n";
  for (int i = 0; i < 100000; ++i) description += "ToTag\n";
  DirectResult r = convert_file(description + "ToTag\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "diagrix error - Tag stack empty \n  200001 | ToTag\n");
}

TEST_F(HostileInput, EveryToTagOnAnEmptyStackIsReported) {
  std::string description;
  for (int i = 0; i < 100000; ++i) description += "ToTag\n";
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 2);
  std::string expected;
  for (int i = 1; i <= 100000; ++i) {
    expected += "diagrix error - Tag stack empty \n  " + std::to_string(i) + " | ToTag\n";
  }
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(envelope_problem(output()), "");
}

// A number must be a finite magnitude up to a million; anything else is a
// missing argument, so no picture ever holds nan, inf or a negative size.
TEST_F(HostileInput, ExtremeNumbersAsSizesLengthsGapsAndFactors) {
  struct Case {
    std::string description;
    std::string opening;
    std::string statement;  // the start of one statement line
    std::string err;        // the warning about the number that is not read
  } cases[] = {
      // Overflow, negative and nan sizes leave the default 4 x 2.
      {"Box 1e39 2\n", "(4.000000,2.000000)(0.000000,-2.000000)",
       "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]",
       "diagrix warning : line 1: '1e39' is not a number from 0 to 1000000; the Box keeps its "
       "size\n"},
      {"Box -1e39 2\n", "(4.000000,2.000000)(0.000000,-2.000000)",
       "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]",
       "diagrix warning : line 1: '-1e39' is not a number from 0 to 1000000; the Box keeps its "
       "size\n"},
      {"Box nan 2\n", "(4.000000,2.000000)(0.000000,-2.000000)",
       "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]",
       "diagrix warning : line 1: 'nan' is not a number from 0 to 1000000; the Box keeps its "
       "size\n"},
      {"Oval -2 3\n", "(4.000000,2.000000)(0.000000,-2.000000)",
       "\\put(2.0000,-1.0000){\\oval(4.0000,2.0000)}",
       "diagrix warning : line 1: '-2' is not a number from 0 to 1000000; the Oval keeps its "
       "size\n"},
      // A subnormal and a hex float are numbers; -0 is zero.
      {"Box 1e-45 0x1p-3\n", "(0.000000,0.125000)(0.000000,-0.125000)",
       "\\put(0.0000,-0.1250){\\framebox(0.0000,0.1250)[c]", ""},
      {"Box -0 -0.0\n", "(0.000000,0.000000)(0.000000,0.000000)",
       "\\put(0.0000,0.0000){\\framebox(0.0000,0.0000)[c]", ""},
      // A segment without a length only turns the track: the connector to
      // the next box goes right.
      {"Box\nRight inf\nBox\n", "(9.000000,2.000000)(0.000000,-2.000000)",
       "\\put(4.0000,-1.0000){\\vector(1,0){1.0000}}",
       "diagrix warning : line 2: 'inf' is not a number from 0 to 1000000; Right only turns\n"},
      {"Box\nLeft -3\nBox\n", "(9.000000,2.000000)(-5.000000,-2.000000)",
       "\\put(0.0000,-1.0000){\\vector(-1,0){1.0000}}",
       "diagrix warning : line 2: '-3' is not a number from 0 to 1000000; Left only turns\n"},
      // The largest length is drawn; one above it is not a length.
      {"Box\nRight 1e6\n", "(1000004.000000,2.000000)(0.000000,-2.000000)",
       "\\put(4.0000,-1.0000){\\line(1,0){1000000.0000}}", ""},
      {"Box\nRight 1000001\n", "(4.000000,2.000000)(0.000000,-2.000000)",
       "\\put(0.0000,-2.0000){\\framebox(4.0000,2.0000)[c]",
       "diagrix warning : line 2: '1000001' is not a number from 0 to 1000000; Right only turns\n"},
      // Skip needs all four numbers, so inf as the third changes no gap.
      {"Skip 3 0x1p1 inf 1\nBox\nBox\nLeft 1\n", "(5.000000,5.000000)(-1.000000,-5.000000)",
       "\\put(0.0000,-4.0000){\\line(-1,0){1.0000}}",
       "diagrix warning : line 1: 'inf' is not a number from 0 to 1000000; Skip changes nothing\n"},
      // Scale keeps the width factor it read before the negative one.
      {"Scale 0x1p3 -0x1p-1\nBox\n", "(32.000000,2.000000)(0.000000,-2.000000)",
       "\\put(0.0000,-2.0000){\\framebox(32.0000,2.0000)[c]",
       "diagrix warning : line 1: '-0x1p-1' is not a number from 0 to 1000000; Scale changes only "
       "the width factor\n"},
      {"Choice . . . . inf nan\n", "(4.000000,4.000000)(0.000000,-4.000000)",
       "\\put(0.0000,-2.0000){\\line(1,1){2.0000}}",
       "diagrix warning : line 1: 'inf' is not a number from 0 to 1000000; the Choice keeps its "
       "size\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    DirectResult r = convert_file(c.description);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, c.err);
    std::string out = output();
    EXPECT_EQ(envelope_problem(out), "");
    EXPECT_EQ(statement_problem(out), "");
    EXPECT_EQ(out.substr(0, out.find('\n')), "\\begin{picture}" + c.opening);
    EXPECT_NE(out.find("\n" + c.statement), std::string::npos) << out;
  }
}

TEST_F(HostileInput, ArbitraryBytesAreKeptByteForByte) {
  std::string text("a\0b\xff\xfe \xc3\x28", 9);
  std::string label("n\0l\x80", 4);
  std::string description = "TxtPos \xff\xfe [t]\nChoice " + label + "\n  " + text + "\nBox" +
                            std::string("\0", 1) + "\n  x\n";
  DirectResult r = convert_file(description);
  EXPECT_EQ(r.exit_code, 0);
  // The bytes that are no UTF-8 are named, and the NUL byte after "Box"
  // stands where the width belongs.
  EXPECT_EQ(r.err,
            "diagrix warning : line 3, column 6: byte 0xFF is not UTF-8: LaTeX stops on it and "
            "the SVG shows U+FFFD; save the description as UTF-8\n"
            "diagrix warning : line 4: '\\x00' is not a number from 0 to 1000000; the Box keeps "
            "its size\n");
  std::string out = output();
  EXPECT_EQ(envelope_problem(out), "");
  EXPECT_NE(out.find("[t]{\\shortstack\xff\xfe{\n" + text + "\n}}}\n"), std::string::npos);
  EXPECT_NE(out.find("[lt]{" + label + "}}\n"), std::string::npos);
  EXPECT_NE(
      out.find("\\put(0.0000,-7.0000){\\framebox(4.0000,2.0000)[t]{\\shortstack\xff\xfe{\nx\n"),
      std::string::npos);
}

TEST_F(HostileInput, CrlfLineEndsReadAsPlainNewlines) {
  std::string lf = "Box 5 3\n  one \n  two\nChoice a b\n  c\nRight 2 *\nText\n\n\n";
  std::string crlf;
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  ASSERT_EQ(convert_file(lf).exit_code, 0);
  std::string expected = output();
  ASSERT_EQ(convert_file(crlf).exit_code, 0);
  EXPECT_EQ(output(), expected);
  EXPECT_EQ(expected.find('\r'), std::string::npos);
}

// A ten-megabyte text line of one construction opened over and over and
// never closed is measured in time linear in its length, and not many times
// the time a line of plain words takes, as an SVG chart (whose unit turns
// the checks on) and with --unit: no construction searches the rest of the
// line again each time it opens.
TEST_F(HostileInput, OpenConstructionsAreMeasuredInLinearTime) {
  struct Construction {
    const char* what;
    std::string_view head;
    std::string_view piece;
  };
  const Construction constructions[] = {
      {"plain words", "", "word "},
      {"roots with an open index", "$", "\\sqrt["},
      {"rules with an open raise", "", "\\rule["},
      {"groups", "", "{"},
      {"fractions", "$", "\\frac{"},
      {"superscripts", "$", "x^{"},
      {"delimiters", "$", "\\left("},
  };
  const std::vector<std::vector<std::string>> modes = {{"-T", "svg", "in.flow", "out.svg"},
                                                       {"--unit=10pt", "in.flow", "out.tex"}};
#ifndef DIAGRIX_SANITIZED
  const std::size_t length = kTenMegabytes;
  const double words_allowance = 6;
#else
  // The sanitizers slow everything down a great deal, and markup far more
  // than plain words: shorter lines, and plain words only a loose guide.
  const std::size_t length = kTenMegabytes / 5;
  const double words_allowance = 20;
#endif
  // The CPU time of the fastest of three conversions of a line of `bytes`
  // bytes of construction `c`, so that a busy machine does not decide.
  auto fastest = [&](const Construction& c, std::size_t bytes,
                     const std::vector<std::string>& args) {
    std::string line(c.head);
    while (line.size() < bytes) line.append(c.piece);
    write_file(path("in.flow"), "Box\n  " + line + "\n");
    double seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
      const DirectResult r = run_direct(args, "/dev/null", path("stdout"), 60);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 0);
      seconds = std::min(seconds, r.cpu_seconds);
    }
    return seconds;
  };
  for (const std::vector<std::string>& args : modes) {
    const double words_seconds = fastest(constructions[0], length, args);
    for (const Construction& c : constructions) {
      SCOPED_TRACE(std::string(c.what) + " with " + args[0]);
      const double whole = fastest(c, length, args);
      const double quarter = fastest(c, length / 4, args);
      // Four times the bytes take about four times as long (a search of the
      // rest of the line each time would take sixteen), and no construction
      // takes many times as long as plain words (bench/run holds them to
      // three times; a busy machine moves this figure too much for a test).
      EXPECT_LT(whole, 6 * quarter + 0.1) << "a quarter of the line took " << quarter << "s";
      EXPECT_LT(whole, words_allowance * words_seconds + 0.25)
          << "plain words took " << words_seconds << "s";
    }
  }
}

}  // namespace
}  // namespace diagrix
