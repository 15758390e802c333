/*
 * Builds benchmark descriptions by cycling through fixed tables of command strings. The absolute
 * command number, modulo the table's length, picks the entry, so nothing is remembered between
 * calls and a long description can be built in consecutive chunks. A caller may first turn a word
 * into a workload, then append ranges of commands to one string.
 */
#include "workloads.h"

#include "block.h"

namespace diagrix_bench {

namespace {

// One command of the decision chain; the pattern repeats every 12 commands:
// four boxes, then a decision with its side branch and the way back.
void decision_command(long i, std::string& out) {
  // Tag and ToTag enclose the side branch, so a total that leaves 6 to 10 modulo 12 ends with a
  // Tag still waiting for its ToTag. The benchmark sizes, 1000 to 1000000, all leave 4 and end
  // after the boxes.
  static const char* const kCycle[12] = {
      "Box\n  Step\n",
      "Box\n  Check the input\n",
      "Box\n  Update the record\n",
      "Box\n  Log it\n",
      "Choice yes no . . 4 3\n  valid?\n",
      "Tag\n",
      "Right 1\n",
      "Box\n  Repair\n",
      "Down 4\n",
      "Left 6 *\n",
      "ToTag\n",
      "Down 3\n",
  };
  out += kCycle[i % 12];
}

// One command of the text-heavy chart; the pattern repeats every 8 commands.
void text_command(long i, std::string& out) {
  // Neighbouring literals join into one entry up to the comma. Dropping a comma between commands
  // still compiles, but merges two and leaves the last pointer null.
  static const char* const kCycle[8] = {
      "TxtPos [l] [c] \\small{ }\n",
      "Box 12 4\n"
      "  Read the customer record from the archive server\n"
      "  and compare every field with the incoming request\n"
      "  before anything is written back to disk\n",
      "Choice accept reject . later 22 11\n"
      "  Does the request match the stored record\n"
      "  in every field that the policy names, including\n"
      "  the dates, amounts and account holders,\n"
      "  or only in some of them, and which ones?\n",
      "Oval 16 4\n"
      "  Notify the account holder by mail and by phone\n"
      "  with a summary of everything that has been changed since\n"
      "  and a link to the full audit record online\n",
      "Tilt 14 5\n"
      "  Write the merged record and its checksum to the archive,\n"
      "  then to the replica in the second data centre\n"
      "  for safe keeping until the nightly backup has run,\n"
      "  and finally mark the request as completed in the queue\n"
      "  so that nobody takes it again.\n",
      "TxtPos [c] [c] \\textit{ }\n",
      "Text 12 3\n"
      "  Hand the case to a person for a closer look whenever any\n"
      "  of the automatic checks has failed, or when the amount is\n"
      "  above the daily limit that the policy sets for this account.\n",
      "Down 1\n",
  };
  out += kCycle[i % 8];
}

}  // namespace

// The match is exact, letter case included; on false `workload` keeps its value.
bool workload_named(std::string_view name, Workload& workload) {
  if (name == "block")
    workload = Workload::Block;
  else if (name == "decisions")
    workload = Workload::Decisions;
  else if (name == "text")
    workload = Workload::TextHeavy;
  else
    return false;
  return true;
}

// `first` must not be negative, or the remainder could index before a table. Existing text in
// `out` is kept. A chunk starting at 4096 resumes the decision chain at entry 4, the Choice, since
// 4096 % 12 is 4.
void append_commands(Workload workload, long first, long count, std::string& out) {
  for (long i = first; i < first + count; ++i) {
    switch (workload) {
      case Workload::Block:
        out += kBlock[i % 20];
        break;
      case Workload::Decisions:
        decision_command(i, out);
        break;
      case Workload::TextHeavy:
        text_command(i, out);
        break;
    }
  }
}

}  // namespace diagrix_bench
