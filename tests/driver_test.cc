// The executable as a process: streams, messages, exit status, and that no
// failure loses a file or leaves the intermediate file behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "process_fixture.h"

namespace diagrix {
namespace {

// Runs the executable through the shell and checks what each run leaves behind: its streams, its
// exit status, the output file, the working directory and $TMPDIR. Each test starts from a one-box
// description in in.flow and an empty picture in out.tex. Tests of failing runs pass their scripts
// to expect_failures, which checks after each one that these files and the directories are
// unchanged. That check compares the whole directory listing, so a test that adds files must
// remove them first. Status 0 stands for a good run, 2 for errors in the description or warnings
// under --strict, and 1 for a run that failed.
class Driver : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    write_file(path("in.flow"), "Box\n  a\n");
    // The old output differs from the picture of in.flow, so a failing run that still wrote its
    // picture is noticed.
    write_file(path("out.tex"), kEmptyPicture);
  }
  // The failed run left the output alone, no new file and nothing in $TMPDIR.
  void expect_nothing_lost() {
    EXPECT_EQ(file_text(path("out.tex")), kEmptyPicture);
    // The listing must match exactly: a leftover such as big.flow or a half-made output fails
    // here. The content of in.flow is not compared, so tests that put it at risk check it
    // themselves.
    EXPECT_EQ(listing(), "in.flow out.tex tmp ");
    EXPECT_EQ(tmpdir_listing(), "");
  }
  // A script whose run must fail with exactly one message.
  struct Failure {
    std::string script;
    std::string message;
  };
  // Runs each script: exit status 1, its message alone, nothing written to
  // standard output and nothing lost.
  void expect_failures(const std::vector<Failure>& failures) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(f.script);
      ProcessResult r = run(f.script);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.err, f.message);
      EXPECT_EQ(r.out, "");
      // Checked after each script rather than once at the end, so the trace names the script that
      // did the damage.
      expect_nothing_lost();
    }
  }
};

TEST_F(Driver, StandardInputToStandardOutput) {
  ProcessResult r = run("\"$DIAGRIX\" < in.flow");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kOneBox);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(tmpdir_listing(), "");
}

TEST_F(Driver, OverviewExampleFromFileAndFromStandardInput) {
  const std::string example = std::string(DIAGRIX_SOURCE_DIR) + "/examples/overview";
  std::string expected = file_text(example + ".tex");
  // Stops at an empty golden file, since two empty texts would compare equal.
  ASSERT_FALSE(expected.empty());
  for (std::string script :
       {"\"$DIAGRIX\" \"" + example + ".flow\"", "\"$DIAGRIX\" < \"" + example + ".flow\""}) {
    ProcessResult r = run(script);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Driver, TikzOfTheOverviewExampleIsItsGolden) {
  const std::string example = std::string(DIAGRIX_SOURCE_DIR) + "/examples/overview";
  std::string expected = file_text(example + ".tikz.tex");
  ASSERT_FALSE(expected.empty());
  ProcessResult r = run("\"$DIAGRIX\" -T tikz \"" + example + ".flow\"");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  // A TikZ file diagrix wrote is its own to replace.
  for (int run_number = 0; run_number < 2; ++run_number) {
    r = run("\"$DIAGRIX\" --format=tikz \"" + example + ".flow\" chart.tex");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_text(path("chart.tex")), expected);
  }
}

// The command line's unit, font size and --fit reach the text checks; the
// warnings leave the picture and the exit status alone.
TEST_F(Driver, UnitTurnsOnTextChecksAndFitGrowsTheNode) {
  write_file(path("long.flow"), "Box 2 1\n  Application received\n");
  // Run without a unit, this gives the picture that the checked run must match byte for byte.
  ProcessResult plain = run("\"$DIAGRIX\" long.flow");
  ProcessResult checked = run("\"$DIAGRIX\" --unit=10pt long.flow");
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_EQ(checked.out, plain.out);
  EXPECT_EQ(checked.err,
            "diagrix warning : line 1: the text needs 9.6 x 1.5 units, the Box is 2 x 1\n");
  // Only the font size differs from the run before, and the needed size grows from 9.6 x 1.5 to
  // 11.1 x 1.7 units.
  ProcessResult twelve = run("\"$DIAGRIX\" --unit=10pt --font-size=12 long.flow");
  EXPECT_EQ(twelve.err,
            "diagrix warning : line 1: the text needs 11.1 x 1.7 units, the Box is 2 x 1\n");
  // The Box grows from 2 x 1 to 9.75 x 1.5, which holds the 9.6 x 1.5 the text needs, so no
  // warning is left.
  ProcessResult fitted = run("\"$DIAGRIX\" --unit=10pt --fit long.flow");
  EXPECT_EQ(fitted.exit_code, 0);
  EXPECT_EQ(fitted.err, "");
  EXPECT_NE(fitted.out.find("\\framebox(9.7500,1.5000)"), std::string::npos) << fitted.out;
}

TEST_F(Driver, OneArgumentWritesStandardOutput) {
  ProcessResult r = run("\"$DIAGRIX\" in.flow");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kOneBox);
}

TEST_F(Driver, TwoArgumentsReplaceThePictureFile) {
  ProcessResult r = run("\"$DIAGRIX\" in.flow out.tex");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
  // No helper file may stay beside the picture once it has been replaced.
  EXPECT_EQ(listing(), "in.flow out.tex tmp ");
  EXPECT_EQ(tmpdir_listing(), "");
}

TEST_F(Driver, EmptyDescriptionsGiveTheThreeLineEnvelope) {
  // An empty first line ends the description at once, so all three pictures are empty. Only the
  // last case has text after that line, and so only it counts as an error.
  struct Case {
    const char* script;
    int exit_code;
    const char* err;
  } cases[] = {
      {"\"$DIAGRIX\" < /dev/null", 0, ""},
      {"printf '\\n\\n' | \"$DIAGRIX\"", 0, ""},
      {"printf '\\nBox\\n' | \"$DIAGRIX\"", 2,
       "diagrix error : the description ends at the empty line 1; the 1 line after it is not "
       "drawn\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = run(c.script);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, kEmptyPicture);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(Driver, ExitStatusTellsCleanFromErroneousDescriptions) {
  struct Case {
    std::string description;  // printf format
    int exit_code;
    std::string messages;
    std::string picture;
  };
  // An error does not always end the drawing. After a ToTag or Join that fails, the description
  // goes on, so a later Box is still drawn; after a line that can't be interpreted nothing more
  // is, so "?" before a Box gives the empty picture. The Choice case leaves its picture empty,
  // which means it is not compared.
  const std::vector<Case> cases = {
      {"Box\\n  a\\n", 0, "", kOneBox},
      // A warning alone leaves the status 0.
      {"Choice . . . . 14 4\\n", 0,
       "Diagrix warning - illegal Choice aspect ratio\n  1 | Choice . . . . 14 4\n", ""},
      {"?\\nBox\\n", 2, "diagrix error : can't interpret line 1\n  1 | ?\n", kEmptyPicture},
      {"ToTag\\nBox\\n  a\\n", 2, "diagrix error - Tag stack empty \n  1 | ToTag\n", kOneBox},
      // A Join that draws nothing; the description goes on.
      {"Box\\n  a\\nJoin x\\n", 2, "diagrix error : line 3: no Tag named 'x'\n", kOneBox},
      {"Box\\n  a\\nTag a\\nJoin a\\n", 2,
       "diagrix error : line 4: Join a: the target is not ahead; turn toward it first\n", kOneBox},
      {"ToTag\\nToTag\\nBox\\n  a\\nBax\\n", 2,
       "diagrix error - Tag stack empty \n  1 | ToTag\ndiagrix error - Tag stack empty \n"
       "  2 | ToTag\ndiagrix error : can't interpret line 5\n  5 | Bax\n  did you mean 'Box'?\n",
       kOneBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // The description is a printf format inside single quotes: \\n in the C++ source reaches
    // printf as \n and becomes a newline. A percent sign has to be doubled, and a single quote
    // would end the shell word.
    ProcessResult r = run("printf '" + c.description + "' | \"$DIAGRIX\"");
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.messages);
    if (!c.picture.empty()) {
      EXPECT_EQ(r.out, c.picture);
    }
    // This holds for the case without an expected picture too: whatever the status, the picture is
    // finished.
    EXPECT_NE(r.out.find("\\end{picture}\n"), std::string::npos);
  }
}

TEST_F(Driver, FailureWinsOverDescriptionErrors) {
  // /dev/full opens like any file but refuses each write with "No space left on device". The ToTag
  // alone would give status 2; the failed write makes it 1, and both messages are shown, the
  // description's first.
  ProcessResult r = run("printf 'ToTag\\n' | \"$DIAGRIX\" - /dev/full");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "diagrix error - Tag stack empty \n  1 | ToTag\n"
            "diagrix error : can't write /dev/full: No space left on device\n");
}

// A chart diagrix wrote, named as the description: the arguments were
// swapped, and the description would be lost, so nothing is written even
// with --force.
TEST_F(Driver, ChartNamedAsTheDescriptionIsRefusedEvenWithForce) {
  const std::string message =
      "diagrix error : out.tex is a picture diagrix wrote, not a description; are the arguments "
      "swapped?\n";
  // out.tex holds the empty picture from SetUp, which is enough to be known as a chart. The third
  // script names no output at all and is refused just the same.
  expect_failures({
      {"\"$DIAGRIX\" -f out.tex in.flow", message},
      {"\"$DIAGRIX\" --force out.tex -o in.flow", message},
      {"\"$DIAGRIX\" out.tex", message},
      {"\"$DIAGRIX\" -f -T svg out.tex in.flow", message},
  });
  // expect_nothing_lost sees only that in.flow exists, so its content is compared here.
  EXPECT_EQ(file_text(path("in.flow")), "Box\n  a\n");
  // TikZ and SVG charts are known by their headers too.
  for (const char* format : {"tikz", "svg"}) {
    SCOPED_TRACE(format);
    // The chart has to exist before it can be passed as the description, so the test stops if this
    // run fails.
    ASSERT_EQ(run("\"$DIAGRIX\" -T " + std::string(format) + " in.flow chart.out").exit_code, 0);
    ProcessResult r = run("\"$DIAGRIX\" -f chart.out in.flow");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "diagrix error : chart.out is a picture diagrix wrote, not a description; are the "
              "arguments swapped?\n");
    EXPECT_EQ(file_text(path("in.flow")), "Box\n  a\n");
  }
  // A description whose second line only quotes a header is converted.
  write_file(path("quote.flow"),
             "Box\n% picture environment flowchart generated by diagrix 0.99\n");
  EXPECT_EQ(run("\"$DIAGRIX\" quote.flow").exit_code, 0);
}

// UTF-16 text holds no command diagrix reads: refused with what to do.
TEST_F(Driver, Utf16DescriptionIsRefusedWithWhatToDo) {
  // Each file is made by the script and removed after the run.
  const std::string little = "printf '\\377\\376B\\000o\\000x\\000\\n\\000' > le.flow; ";
  // There is no mark here; the zero byte after each letter is all that gives the encoding away.
  const std::string bare = "printf 'B\\000o\\000x\\000' > bare.flow; ";
  // The status is kept before rm replaces it, and the files are removed because the directory
  // listing checked after each script must hold nothing new.
  const std::string status = "; s=$?; rm -f le.flow bare.flow; exit $s";
  expect_failures({
      {little + "\"$DIAGRIX\" le.flow out.tex" + status,
       "diagrix error : le.flow is UTF-16 text; save it as UTF-8\n"},
      {bare + "\"$DIAGRIX\" -f bare.flow out.tex" + status,
       "diagrix error : bare.flow is UTF-16 text; save it as UTF-8\n"},
      {little + "\"$DIAGRIX\" - < le.flow" + status,
       "diagrix error : standard input is UTF-16 text; save it as UTF-8\n"},
  });
}

// --strict: every warning makes the status 2, the picture still written.
TEST_F(Driver, StrictTurnsEveryWarningIntoStatusTwo) {
  struct Case {
    std::string description;  // printf format
    std::string options;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"Box\\n  a\\n", "", 0},
      {"Box\\n  far too long a line for the box\\n", "--unit=8mm", 2},
      {"Box\\nLeft\\nBox\\nRight\\nBox\\n", "", 2},
      {"Box 5\\n  a\\n", "", 2},
      {"SetTrack dashed\\nBox\\n", "", 2},
      {"Choice . . . . 14 4\\n", "", 2},
      {"Box\\n  50%%\\n", "", 2},
      {"Box\\n  \\\\mymacro\\n", "-T svg", 2},
      {"Box\\n  \\\\mymacro\\n", "-T tikz", 0},
      {"?\\n", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description + " " + c.options);
    const std::string convert =
        "printf '" + c.description + "' | \"$DIAGRIX\" " + c.options + " -o strict.out";
    // Both runs write strict.out, so the second also replaces a chart the first one wrote.
    ProcessResult plain = run(convert);
    ProcessResult strict = run(convert + " --strict");
    EXPECT_EQ(strict.exit_code, c.exit_code);
    // The option may change the status only; the messages stay the same, and a warning is not
    // reworded as an error.
    EXPECT_EQ(strict.err, plain.err);
    // Without --strict only errors count.
    EXPECT_EQ(plain.exit_code, c.description == "?\\n" ? 2 : 0);
    EXPECT_NE(file_text(path("strict.out")), "");
  }
  // The log's last line must carry the status that --strict raised to 2, not the 0 the warning
  // alone would give.
  ProcessResult logged = run("printf 'Box 5\\n' | \"$DIAGRIX\" --strict --log=run.log");
  EXPECT_EQ(logged.exit_code, 2);
  EXPECT_EQ(file_text(path("run.log")),
            "# diagrix log 0.99\ndiagrix warning : line 1: Box takes a width and a height; '5' "
            "alone changes nothing\nexit 2\n");
}

// Format names and font sizes are read in any letter case, a size with its
// unit too.
TEST_F(Driver, FormatAndFontSizeInAnyLetterCase) {
  for (const auto& [typed, canonical] : std::vector<std::pair<std::string, std::string>>{
           {"-T TikZ", "-T tikz"},
           {"--format=SVG", "--format=svg"},
           {"-T Svg --font-size=11pt", "-T svg --font-size=11"},
           {"--unit=5mm --font-size=12PT", "--unit=5mm --font-size=12"}}) {
    SCOPED_TRACE(typed);
    // The text is long for a Box of 2 x 1, so where a unit is given, a font size read wrongly can
    // show in the messages as well as in the picture.
    const std::string text = "printf 'Box 2 1\\n  a long text line\\n' | \"$DIAGRIX\" ";
    ProcessResult got = run(text + typed);
    ProcessResult want = run(text + canonical);
    EXPECT_EQ(got.exit_code, 0);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
  }
}

TEST_F(Driver, UnopenableInputFails) {
  // The three causes are a name that doesn't exist, a directory in place of a file, and a path
  // that uses the file in.flow as a directory.
  expect_failures({
      {"\"$DIAGRIX\" missing.flow out.tex",
       "Couldn't open input file missing.flow: No such file or directory\n"},
      {"\"$DIAGRIX\" tmp out.tex", "Couldn't open input file tmp: Is a directory\n"},
      {"\"$DIAGRIX\" in.flow/x out.tex", "Couldn't open input file in.flow/x: Not a directory\n"},
  });
}

TEST_F(Driver, ReadErrorsFailWithoutTouchingTheOutput) {
  // These inputs can be opened, or are already open, and fail only when read, which is why the
  // message differs from that of an input that can't be opened. /proc/self/mem has nothing mapped
  // at its start, so the first read fails; a directory opens for reading but gives no bytes; <&-
  // closes the descriptor.
  expect_failures({
      {"\"$DIAGRIX\" /proc/self/mem out.tex",
       "diagrix error : can't read /proc/self/mem: Input/output error\n"},
      {"\"$DIAGRIX\" - out.tex < /", "diagrix error : can't read standard input: Is a directory\n"},
      {"\"$DIAGRIX\" < /", "diagrix error : can't read standard input: Is a directory\n"},
      {"\"$DIAGRIX\" <&-", "diagrix error : can't read standard input: Bad file descriptor\n"},
  });
}

TEST_F(Driver, OutputFailures) {
  // The first four outputs can't be opened, and the last three fail only once the picture is
  // written. The empty name given to -o leaves nothing between "file" and the colon in its
  // message.
  expect_failures({
      {"\"$DIAGRIX\" in.flow nowhere/out.tex",
       "Couldn't open output file nowhere/out.tex: No such file or directory\n"},
      {"\"$DIAGRIX\" in.flow tmp", "Couldn't open output file tmp: Is a directory\n"},
      {"\"$DIAGRIX\" in.flow in.flow/x", "Couldn't open output file in.flow/x: Not a directory\n"},
      {"\"$DIAGRIX\" -o '' in.flow", "Couldn't open output file : No such file or directory\n"},
      {"\"$DIAGRIX\" in.flow /dev/full",
       "diagrix error : can't write /dev/full: No space left on device\n"},
      {"\"$DIAGRIX\" in.flow > /dev/full",
       "diagrix error : can't write standard output: No space left on device\n"},
      {"\"$DIAGRIX\" in.flow >&-",
       "diagrix error : can't write standard output: Bad file descriptor\n"},
  });
}

TEST_F(Driver, ClosedStandardErrorNeverGetsTheIntermediateFile) {
  // The Tag message has nowhere to go; were the intermediate file or the
  // output on descriptor 2, it would land inside the picture.
  ProcessResult to_stdout = run("printf 'ToTag\\nBox\\n  a\\n' | \"$DIAGRIX\" 2>&-");
  EXPECT_EQ(to_stdout.exit_code, 2);
  EXPECT_EQ(to_stdout.out, kOneBox);
  ProcessResult to_file = run("printf 'ToTag\\nBox\\n  a\\n' | \"$DIAGRIX\" - out.tex 2>&-");
  EXPECT_EQ(to_file.exit_code, 2);
  EXPECT_EQ(file_text(path("out.tex")), kOneBox);
  // This picture is too large for memory and goes through an intermediate file, and the ToTag in
  // front makes sure there is a message that could land in it.
  write_file(path("big.flow"), "ToTag\n" + spilling_description());
  // The first run has standard error closed and its status is saved in a file, since the script's
  // own status is that of the second run. The second sends its messages to /dev/null and gives the
  // picture to compare with.
  ProcessResult spilled =
      run("\"$DIAGRIX\" big.flow big.tex 2>&-; echo $? > status;"
          " \"$DIAGRIX\" big.flow 2>/dev/null");
  EXPECT_EQ(file_text(path("status")), "2\n");
  EXPECT_EQ(spilled.exit_code, 2);
  EXPECT_EQ(text_difference(file_text(path("big.tex")), spilled.out), "");
  EXPECT_NE(spilled.out.find("\\end{picture}\n"), std::string::npos);
  // With both streams closed the failure can't be reported, so the status is the only sign of it.
  ProcessResult closed_out = run("\"$DIAGRIX\" in.flow >&- 2>&-");
  EXPECT_EQ(closed_out.exit_code, 1);
  EXPECT_EQ(tmpdir_listing(), "");
}

TEST_F(Driver, MissingTmpdirFailsBeforeTheOutputIsOpened) {
  write_file(path("big.flow"), spilling_description());
  // out.tex exists and must keep its content; new.tex does not exist and must not be created,
  // which the listing after the loop shows.
  for (const char* output : {"out.tex", "new.tex"}) {
    SCOPED_TRACE(output);
    ProcessResult r = run("TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" big.flow " + std::string(output));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "diagrix error : can't create intermediate file in " + tmpdir_ +
                         "/gone: No such file or directory\n");
  }
  // The description was added by this test, and the listing would count it as a leftover.
  std::remove(path("big.flow").c_str());
  expect_nothing_lost();
}

// A picture that is kept in memory needs no intermediate file, so neither a
// missing nor an unwritable $TMPDIR stops it.
TEST_F(Driver, SmallChartNeedsNoWritableTmpdir) {
  write_file(path("long.flow"), long_description());
  // Made with the usual $TMPDIR, this picture is what each case below must reproduce.
  const std::string long_picture = run("\"$DIAGRIX\" long.flow").out;
  ASSERT_NE(long_picture.find("\\end{picture}\n"), std::string::npos);
  struct Case {
    std::string script;
    std::string picture;  // on standard output, or in long.tex when named
  };
  // $TMPDIR is in turn missing, a plain file, and a directory without write permission. The last
  // is run through $as_user because root may write whatever the mode says; the script then
  // restores the mode and returns the saved status of diagrix.
  std::vector<Case> cases = {
      {"TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" in.flow", kOneBox},
      {"TMPDIR=\"$TMPDIR/gone\" \"$DIAGRIX\" long.flow long.tex", long_picture},
      {"TMPDIR=in.flow \"$DIAGRIX\" long.flow", long_picture},
      {"chmod 555 \"$TMPDIR\" && $as_user \"$DIAGRIX\" long.flow; s=$?; chmod 755 \"$TMPDIR\";"
       " exit $s",
       long_picture},
  };
  // A read-only mount stops root as well, but needs a private mount namespace, so the case is
  // added only where that works. Status 99 marks a mount that failed, apart from the statuses of
  // diagrix.
  if (mount_namespaces_work()) {
    cases.push_back(
        {"unshare -m sh -c 'mount --bind \"$TMPDIR\" \"$TMPDIR\" &&"
         " mount -o remount,bind,ro \"$TMPDIR\" || exit 99;"
         " exec \"$DIAGRIX\" long.flow long.tex'",
         long_picture});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A picture left by an earlier case would otherwise pass for the output of this one.
    std::remove(path("long.tex").c_str());
    ProcessResult r = run(kAsUnprivileged + c.script);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // The script itself tells where to look: one that names long.tex writes there, the others
    // write to standard output.
    bool to_file = c.script.find("long.tex") != std::string::npos;
    EXPECT_EQ(to_file ? file_text(path("long.tex")) : r.out, c.picture);
    EXPECT_EQ(tmpdir_listing(), "");
  }
}

TEST_F(Driver, EmptyTmpdirMeansTmp) {
  ProcessResult r = run("TMPDIR= \"$DIAGRIX\" in.flow");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kOneBox);
}

TEST_F(Driver, FullTmpdirFailsAndKeepsEveryFile) {
  if (!have_mount_namespaces()) return;
  write_file(path("big.flow"), spilling_description());
  std::string before = file_text(path("big.flow"));
  // The small tmpfs exists only inside the namespace, so its listing has to be taken there and
  // saved outside it. The two statuses are packed into one number: 1 and 1 give 1 * 10 + 1 = 11,
  // while 99 means the mount failed. The second run names the description as its own output, with
  // --force, which puts the source itself at risk.
  ProcessResult r =
      run("unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 99;"
          " \"$DIAGRIX\" big.flow out.tex; a=$?;"
          " \"$DIAGRIX\" --force big.flow big.flow; b=$?;"
          " ls -A \"$TMPDIR\" > listing; exit $((a * 10 + b))'");
  EXPECT_EQ(r.exit_code, 11);
  const std::string message =
      "diagrix error : can't write intermediate file: No space left on device\n";
  EXPECT_EQ(r.err, message + message);
  EXPECT_EQ(file_text(path("listing")), "");
  // The intermediate file fails before the output is touched, so the description survives being
  // named as the output.
  EXPECT_EQ(file_text(path("big.flow")), before);
  std::remove(path("listing").c_str());
  std::remove(path("big.flow").c_str());
  expect_nothing_lost();
}

TEST_F(Driver, ReadOnlyTmpdirFails) {
  if (!have_mount_namespaces()) return;
  write_file(path("big.flow"), spilling_description());
  // The directory is bound onto itself so that it can be made read-only without changing the rest
  // of the file system. exec makes the script's status that of diagrix, and the mount ends with
  // the namespace, so the files can be removed afterwards.
  ProcessResult r =
      run("unshare -m sh -c 'mount --bind \"$TMPDIR\" \"$TMPDIR\" &&"
          " mount -o remount,bind,ro \"$TMPDIR\" || exit 99; exec \"$DIAGRIX\" big.flow out.tex'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "diagrix error : can't create intermediate file in " + tmpdir_ +
                       ": Read-only file system\n");
  std::remove(path("big.flow").c_str());
  expect_nothing_lost();
}

TEST_F(Driver, BrokenPipeEndsTheRunLikeCatAndKeepsItsMessages) {
  // A picture from memory, and one from the intermediate file.
  for (const std::string& description : {long_description(), spilling_description()}) {
    // The size names the case, since the description itself would flood the report.
    SCOPED_TRACE(description.size());
    write_file(path("big.flow"), "ToTag\n" + description);
    // Killed by SIGPIPE (128 + 13, as the shell tells it), its message out
    // before the picture.
    ProcessResult r = run("{ \"$DIAGRIX\" big.flow; echo $? > status; } | head -c 10 > /dev/null");
    EXPECT_EQ(file_text(path("status")), "141\n");
    EXPECT_EQ(r.err, "diagrix error - Tag stack empty \n  1 | ToTag\n");
    EXPECT_EQ(tmpdir_listing(), "");
    // With SIGPIPE ignored the write fails instead, and that is reported.
    ProcessResult ignored =
        run("trap '' PIPE; { \"$DIAGRIX\" big.flow; echo $? > status; } | head -c 10 > /dev/null");
    EXPECT_EQ(file_text(path("status")), "1\n");
    EXPECT_EQ(ignored.err,
              "diagrix error - Tag stack empty \n  1 | ToTag\n"
              "diagrix error : can't write standard output: Broken pipe\n");
  }
}

TEST_F(Driver, UnmadeResourcesFailWithOneMessage) {
  // Each script makes one resource fail, and the single message names that resource and the
  // system's reason. The first also closes standard input, which leaves descriptor 0 free although
  // the description comes from in.flow.
  expect_failures({
      {with_fault("devnull") + " in.flow out.tex <&-",
       "diagrix error : can't open /dev/null: Too many open files in system\n"},
      {with_fault("locale") + " in.flow out.tex",
       "diagrix error : can't make the C locale: Cannot allocate memory\n"},
  });
}

TEST_F(Driver, WriteThatWritesNothingIsAFailure) {
  // A write that returns 0 makes no progress and sets no error code, so trying again could go on
  // for ever. The run must end instead, and it reports an input/output error.
  ProcessResult r = run(with_fault("write0") + " in.flow");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "diagrix error : can't write standard output: Input/output error\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace diagrix
