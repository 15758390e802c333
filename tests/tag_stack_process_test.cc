// A Tag stack that outgrows memory, as the executable runs it: its older
// records wait in a nameless file, peak memory stays bounded, and a file
// that fails fails the run as the body's intermediate file would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

class DeepTagStack : public ProcessTest {
 protected:
  // A Box, `depth` Tags each a step further right, `depth` ToTags back,
  // and a last Box where the first Tag was.
  void write_stack(int depth) {
    std::string description = "Box\n  a\n";
    description.reserve(static_cast<std::size_t>(depth) * 18 + 40);
    for (int i = 0; i < depth; ++i) description += "Tag\nRight 1\n";
    for (int i = 0; i < depth; ++i) description += "ToTag\n";
    description += "Down 1\nBox\n  last\n";
    write_file(path("in.flow"), description);
  }
};

TEST_F(DeepTagStack, AMillionTagsAreTakenBackInBoundedMemory) {
  write_stack(1000000);
  DirectResult r = run_direct({"in.flow", "out.tex"}, "/dev/null", path("stdout"), 120);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  // The last ToTag gives back the first Box: the last Box goes below it.
  const std::string out = file_text(path("out.tex"));
  EXPECT_NE(out.find("\\put(0.0000,-6.0000){\\framebox(4.0000,2.0000)[c]{\\shortstack[c]{\nlast\n"),
            std::string::npos);
  EXPECT_EQ(tmpdir_listing(), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
#endif
}

TEST_F(DeepTagStack, AFailingFileFailsTheRunWithTheIntermediateFileMessage) {
  write_stack(20000);
  struct Case {
    const char* what;
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"no directory for it", "TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" in.flow out.tex",
       "diagrix error : can't create intermediate file in " + tmpdir_ +
           "/gone: No such file or directory\n"},
      {"reading it back fails", with_fault("readback") + " in.flow out.tex",
       "diagrix error : can't read intermediate file: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult r = run(c.script);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(file_text(path("out.tex")), "");
    EXPECT_EQ(tmpdir_listing(), "");
  }
}

TEST_F(DeepTagStack, AFullDirectoryFailsTheRunWithTheWriteFailure) {
  if (!have_mount_namespaces()) return;
  write_stack(20000);
  ProcessResult r =
      run("unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 99;"
          " \"$DIAGRIX\" in.flow out.tex; a=$?; ls -A \"$TMPDIR\" > listing; exit $a'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "diagrix error : can't write intermediate file: No space left on device\n");
  EXPECT_EQ(file_text(path("listing")), "");
  EXPECT_EQ(file_text(path("out.tex")), "");
}

}  // namespace
}  // namespace diagrix
