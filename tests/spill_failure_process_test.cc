// The stores that outgrow memory into nameless files (a node's lines, the
// Tag stack, the Tag names, the names Joins wait for), as the executable
// runs them: a file that cannot be made, read back or written fails the
// run as the body's intermediate file would, with nothing written and
// nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pictures.h"
#include "process_fixture.h"
#include "spilling_descriptions.h"

namespace diagrix {
namespace {

class SpilledStore : public ProcessTest {};

// A description that spills one store, with the options that make it do so.
struct SpillingChart {
  const char* store;
  std::string description;
  std::string options;
  // Whether the failure is the whole of standard error, or follows the
  // messages of the lines read before it.
  bool error_alone;
};

// The charts, small enough to fail fast, that spill each store.
std::vector<SpillingChart> spilling_charts() {
  return {
      {"a node's lines under --fit", node_of_lines(6000, 1000), "--fit ", false},
      {"a node's lines in SVG", node_of_lines(6000, 1000), "-T svg ", false},
      {"the Tag stack", deep_tag_stack(20000), "", true},
      {"the Tag names", many_tag_names(20000), "", true},
      {"the names Joins wait for", many_waiting_names(20000), "", true},
  };
}

// Expects `err` to be, or to end with, `expected`.
void expect_error(const std::string& err, const std::string& expected, bool alone) {
  if (alone) {
    EXPECT_EQ(err, expected);
  } else {
    EXPECT_EQ(err.substr(err.size() - std::min(err.size(), expected.size())), expected);
  }
}

TEST_F(SpilledStore, AFileThatCannotBeMadeOrReadBackFailsTheRun) {
  for (const SpillingChart& chart : spilling_charts()) {
    SCOPED_TRACE(chart.store);
    write_file(path("in.flow"), chart.description);
    struct Case {
      const char* what;
      std::string script;
      std::string err;
    };
    const Case cases[] = {
        {"no directory for it",
         "TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" " + chart.options + "in.flow out.tex",
         "diagrix error : can't create intermediate file in " + tmpdir_ +
             "/gone: No such file or directory\n"},
        {"reading it back fails", with_fault("readback") + " " + chart.options + "in.flow out.tex",
         "diagrix error : can't read intermediate file: Input/output error\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ProcessResult r = run(c.script);
      EXPECT_EQ(r.exit_code, 1);
      expect_error(r.err, c.err, chart.error_alone);
      EXPECT_EQ(file_text(path("out.tex")), "");
      EXPECT_EQ(tmpdir_listing(), "");
    }
  }
}

TEST_F(SpilledStore, AFullDirectoryFailsTheRunWithTheWriteFailure) {
  if (!have_mount_namespaces()) return;
  for (const SpillingChart& chart : spilling_charts()) {
    SCOPED_TRACE(chart.store);
    write_file(path("in.flow"), chart.description);
    ProcessResult r =
        run("unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 99; "
            "\"$DIAGRIX\" " +
            chart.options + "in.flow out.tex; a=$?; ls -A \"$TMPDIR\" > listing; exit $a'");
    EXPECT_EQ(r.exit_code, 1);
    expect_error(r.err, "diagrix error : can't write intermediate file: No space left on device\n",
                 chart.error_alone);
    EXPECT_EQ(file_text(path("listing")), "");
    EXPECT_EQ(file_text(path("out.tex")), "");
  }
}

}  // namespace
}  // namespace diagrix
