// The executable writing SVG: the format and unit options reach the
// writer, the file path gives the same chart as the in-memory one, and
// text drawn as outlines goes through the intermediate file as any chart.
#include <gtest/gtest.h>

#include <string>

#include "pictures.h"
#include "process_fixture.h"
#include "svg_check.h"

namespace diagrix {
namespace {

class SvgProcess : public ProcessTest {};

TEST_F(SvgProcess, FormatAndUnitOptionsMakeTheChart) {
  const std::string example = std::string(DIAGRIX_SOURCE_DIR) + "/examples/overview";
  ProcessResult file = run("\"$DIAGRIX\" -T svg --unit=5mm \"" + example + ".flow\" out.svg");
  EXPECT_EQ(file.exit_code, 0);
  // A unit turns on the text checks: at 5mm the overview's last oval is
  // too small for its text.
  EXPECT_EQ(file.err,
            "diagrix warning : line 11: the text needs 3.7 x 2.0 units, the Oval is 3 x 2\n");
  std::string svg = file_text(path("out.svg"));
  EXPECT_EQ(svg_problem(svg), "");
  // 16 units of 5mm (14.2264pt), the view in points, where text is set.
  EXPECT_NE(svg.find(" width=\"80.0000mm\" height=\"80.0000mm\" "
                     "viewBox=\"-35.5659 -35.5659 227.6220 227.6220\" "),
            std::string::npos);
  EXPECT_NE(svg.find(" font-size=\"10.0000\" transform=\"translate(28.4528 17.6430)\""),
            std::string::npos);
  // The same chart through the pipe, with the unit in other words.
  ProcessResult pipe = run("\"$DIAGRIX\" --format=svg --unit=0.5cm < \"" + example + ".flow\"");
  EXPECT_EQ(pipe.exit_code, 0);
  EXPECT_EQ(pipe.out, svg);
  // Without --unit, the bundled golden, written by the in-memory conversion.
  ProcessResult plain = run("\"$DIAGRIX\" -T svg \"" + example + ".flow\"");
  EXPECT_EQ(plain.out, file_text(example + ".svg"));
  EXPECT_EQ(tmpdir_listing(), "");
}

// A chart whose outlined text outgrows memory: the glyph references wait
// in the intermediate file for the chart's id, which they are given on the
// way out, in bounded memory, to a file as to a pipe; a failed read back
// writes nothing.
TEST_F(SvgProcess, OutlinedTextOfALargeChartGoesThroughTheIntermediateFile) {
  std::string description;
  for (int i = 0; i < 6000; ++i) {
    description += "Box 8 4\n  Step " + std::to_string(i) +
                   " of the chart\n  fi, ff and $x^2$\n  office waffles\n  and more words\n";
  }
  write_file(path("in.flow"), description);
  DirectResult r = run_direct({"-T", "svg", "--svg-text=paths", "in.flow", "out.svg"}, "/dev/null",
                              path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string svg = file_text(path("out.svg"));
  EXPECT_GT(svg.size(), std::size_t{16} << 20);
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
  EXPECT_NE(svg.find("<use href=\"#diagrix-"), std::string::npos);
  EXPECT_EQ(svg_problem(svg), "");
  ProcessResult pipe = run("\"$DIAGRIX\" -T svg --svg-text=paths < in.flow");
  EXPECT_EQ(pipe.exit_code, 0);
  EXPECT_TRUE(pipe.out == svg);
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
  ProcessResult failed = run(with_fault("readback") + " -T svg --svg-text=paths in.flow lost.svg");
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.err, "diagrix error : can't read intermediate file: Input/output error\n");
  EXPECT_EQ(file_text(path("lost.svg")), "");
  EXPECT_EQ(tmpdir_listing(), "");
}

}  // namespace
}  // namespace diagrix
