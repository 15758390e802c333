// --log=FILE as a process: the file holds its header line, exactly what went
// to standard error, then "exit STATUS"; it never replaces a file that is
// not a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

// The line every log begins with.
const std::string kLogHeader = "# diagrix log 0.99\n";

class Log : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    write_file(path("in.flow"), "Box\n  a\n");
    write_file(path("out.tex"), kEmptyPicture);
  }
};

TEST_F(Log, HoldsStandardErrorThenTheExitStatus) {
  struct Case {
    std::string args;
    int exit_code;
    std::string messages;
  };
  const std::vector<Case> cases = {
      {"--log=run.log in.flow out.tex", 0, ""},
      {"in.flow --log run.log", 0, ""},
      {"--log=run.log --help", 0, ""},
      {"--log=run.log - < in.flow", 0, ""},
      {"--log=run.log bad.flow", 2,
       "diagrix error - Tag stack empty \n  1 | ToTag\ndiagrix error : can't interpret line 2\n  2 "
       "| ?\n"},
      {"--log=run.log missing.flow", 1,
       "Couldn't open input file missing.flow: No such file or directory\n"},
      {"--log=run.log in.flow notes.txt", 1,
       "diagrix error : notes.txt was not written by diagrix; not replaced (use --force)\n"},
      {"--log=run.log --bogus", 1,
       "diagrix: unknown option '--bogus'\nTry 'diagrix --help' for more information.\n"},
      {"--log=run.log a b c", 1,
       "diagrix: too many arguments\nTry 'diagrix --help' for more information.\n"},
  };
  write_file(path("bad.flow"), "ToTag\n?\n");
  write_file(path("notes.txt"), "keep me\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProcessResult r = run("\"$DIAGRIX\" " + c.args + " > /dev/null");
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.messages);
    EXPECT_EQ(file_text(path("run.log")),
              kLogHeader + c.messages + "exit " + std::to_string(c.exit_code) + "\n");
    std::remove(path("run.log").c_str());
  }
}

TEST_F(Log, IsWrittenAsTheRunGoes) {
  // 300,000 error lines, about 10 MB of messages: held back for the log
  // they would show in the peak memory.
  std::string description;
  for (int i = 0; i < 300000; ++i) description += "ToTag\n";
  write_file(path("many.flow"), description);
  const DirectResult without =
      run_direct({"many.flow", "out.tex"}, "/dev/null", path("stdout"), 60);
  const DirectResult with =
      run_direct({"--log=run.log", "many.flow", "out.tex"}, "/dev/null", path("stdout"), 60);
  EXPECT_EQ(without.exit_code, 2);
  EXPECT_EQ(with.exit_code, 2);
  EXPECT_GT(with.err.size(), 9000000u);
  EXPECT_EQ(text_difference(with.err, without.err), "");
  EXPECT_EQ(text_difference(file_text(path("run.log")), kLogHeader + with.err + "exit 2\n"), "");
#ifndef DIAGRIX_SANITIZED
  EXPECT_LT(with.peak_rss_kb, without.peak_rss_kb + 1024);
#endif
}

TEST_F(Log, GetsTheMessagesEvenWithStandardErrorClosed) {
  write_file(path("bad.flow"), "ToTag\n");
  ProcessResult r = run("\"$DIAGRIX\" --log=run.log bad.flow 2>&-");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(file_text(path("run.log")),
            kLogHeader + "diagrix error - Tag stack empty \n  1 | ToTag\nexit 2\n");
}

TEST_F(Log, UsageErrorBeforeTheLogOptionWritesNoLog) {
  ProcessResult r = run("\"$DIAGRIX\" --bogus --log=run.log");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(listing(), "in.flow out.tex tmp ");
}

TEST_F(Log, ReplacesOnlyAnEarlierLog) {
  struct Case {
    std::string old_text;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"", true},
      {kLogHeader, true},
      {kLogHeader + "diagrix error - Tag stack empty \n  1 | ToTag\nexit 2\n", true},
      {"# diagrix log 1.4.2\nexit 0\n", true},
      {kLogHeader + std::string(100000, 'x') + "\n", true},
      {"keep me\n", false},
      // A shell script ends with an exit line, as a log does.
      {"#!/bin/sh\nmake deploy\nexit 0\n", false},
      {"exit 0\n", false},
      {"diagrix error - Tag stack empty \nexit 2\n", false},
      {"# diagrix log \nexit 0\n", false},
      {"# diagrix log 0.99", false},
      {"# diagrix logs 0.99\n", false},
      {"\n" + kLogHeader, false},
      {"Box\n  a\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_text.substr(0, 40));
    write_file(path("run.log"), c.old_text);
    write_file(path("out.tex"), kEmptyPicture);
    ProcessResult r = run("\"$DIAGRIX\" --log=run.log in.flow out.tex");
    EXPECT_EQ(r.exit_code, c.replaced ? 0 : 1);
    EXPECT_EQ(file_text(path("run.log")), c.replaced ? kLogHeader + "exit 0\n" : c.old_text);
    // A refused log stops the run before anything else is done.
    EXPECT_EQ(file_text(path("out.tex")), c.replaced ? kOneBox : kEmptyPicture);
    if (!c.replaced) {
      EXPECT_EQ(r.err,
                "diagrix error : run.log was not written by diagrix; not replaced (use --force)\n");
    }
  }
}

TEST_F(Log, DescriptionMistakenForTheLogIsKept) {
  // getopt takes the word after --log as its file.
  ProcessResult r = run("\"$DIAGRIX\" --log in.flow out.tex");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(file_text(path("in.flow")), "Box\n  a\n");
  EXPECT_EQ(file_text(path("out.tex")), kEmptyPicture);
  ProcessResult forced = run("\"$DIAGRIX\" --force --log=in.flow - < /dev/null");
  EXPECT_EQ(forced.exit_code, 0);
  EXPECT_EQ(file_text(path("in.flow")), kLogHeader + "exit 0\n");
}

TEST_F(Log, LogThatIsTheOutputFileIsAUsageError) {
  // By a link too: the picture would be renamed over the log, or the log
  // written over the picture; neither is touched.
  ProcessResult r = run("ln -s out.tex link.tex && \"$DIAGRIX\" --log=link.tex in.flow out.tex");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "diagrix: the log file is also the output file\n"
            "Try 'diagrix --help' for more information.\n");
  EXPECT_EQ(file_text(path("out.tex")), kEmptyPicture);
  // Standard output is no file of that name.
  ProcessResult stdout_output = run("\"$DIAGRIX\" --log=- in.flow - > /dev/null && cat ./-");
  EXPECT_EQ(stdout_output.exit_code, 0);
  EXPECT_EQ(stdout_output.out, kLogHeader + "exit 0\n");
}

TEST_F(Log, UnwritableLogFails) {
  ProcessResult unopenable = run("\"$DIAGRIX\" --log=nowhere/run.log in.flow out.tex");
  EXPECT_EQ(unopenable.exit_code, 1);
  EXPECT_EQ(unopenable.err,
            "diagrix error : can't write log file nowhere/run.log: No such file or directory\n");
  EXPECT_EQ(file_text(path("out.tex")), kEmptyPicture);
  // A log that fails at the end has the picture already written.
  ProcessResult full = run("\"$DIAGRIX\" --log=/dev/full in.flow out.tex");
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, "diagrix error : can't write log file /dev/full: No space left on device\n");
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
}

TEST_F(Log, SignalLeavesTheHeaderLineAlone) {
  write_file(path("run.log"), kLogHeader + "exit 0\n");
  ProcessResult r = run(with_fault("signal=15") + " --log=run.log in.flow out.tex");
  EXPECT_EQ(r.exit_code, 128 + 15);
  EXPECT_EQ(file_text(path("run.log")), kLogHeader);
  EXPECT_EQ(file_text(path("out.tex")), kEmptyPicture);
}

}  // namespace
}  // namespace diagrix
