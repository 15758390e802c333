// Converting allocates a fixed number of blocks, whatever the length of the
// description: nothing per statement or per line in the steady state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "driver/conversion.h"
#include "writers/picture/picture_writer.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replaced functions pair operator new with free through malloc, which
// g++ cannot see across the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace diagrix {
namespace {

// A description of `blocks` repetitions of a block using every command.
std::string description_of(int blocks) {
  const std::string block =
      "Box 5 3\n  a\n  b\nDown 1\nOval\n  o\nChoice yes no . . 6 4\n  c?\nTag\nRight 2 *\n"
      "Tilt\n  t\nToTag\nScale 1.5 1\nText\n  x\nLeft 1\nSetTrack line\nSkip 1 1 1 1\n"
      "TxtPos [l] [t] { }\nUp 1\nBox\n  y\nSetTrack arrow\nTxtPos [c] [c]\n";
  std::string text;
  for (int i = 0; i < blocks; ++i) text += block;
  return text;
}

// A description of `blocks` loops, each saving its first box under the one
// name all loops share and joining it from the box below.
std::string loops_of(int blocks) {
  const std::string block =
      "Box\n  a\nTag top_of_every_loop\nBox\n  b\nUp\nJoin top_of_every_loop\nToTag\nDown\n";
  std::string text;
  for (int i = 0; i < blocks; ++i) text += block;
  return text;
}

// Heap allocations made while converting `description` the way the
// executable does: read from a file descriptor, statements to a file.
long allocations_converting(const std::string& description) {
  char path[] = "/tmp/diagrix-alloc-XXXXXX";
  int in = mkstemp(path);
  unlink(path);
  EXPECT_EQ(write(in, description.data(), description.size()),
            static_cast<ssize_t>(description.size()));
  lseek(in, 0, SEEK_SET);
  int out = open("/dev/null", O_WRONLY);
  long before = g_allocations.load();
  {
    OutputBuffer statements(out, 1 << 16);
    OutputBuffer messages(out, 1 << 12);
    PictureWriter writer(statements);
    Conversion c(writer, messages);
    reader_from_fd(c.reader, in);
    EXPECT_EQ(run_description(c, statements), RunStatus::Complete);
    statements.flush();
    messages.flush();
  }
  long count = g_allocations.load() - before;
  close(in);
  close(out);
  return count;
}

TEST(Allocations, DoNotGrowWithTheDescription) {
  long small = allocations_converting(description_of(40));    // about 1k commands
  long large = allocations_converting(description_of(4000));  // about 100k commands
  RecordProperty("allocations_1k", static_cast<int>(small));
  RecordProperty("allocations_100k", static_cast<int>(large));
  EXPECT_GT(small, 0);
  EXPECT_LE(large, small + 8) << "small: " << small << ", large: " << large;
}

// A name used again replaces its record in place: the named elements grow
// with the number of names, not with the Tag lines.
TEST(Allocations, DoNotGrowWithUsesOfOneName) {
  long small = allocations_converting(loops_of(40));
  long large = allocations_converting(loops_of(40000));  // 360k lines
  RecordProperty("allocations_40_loops", static_cast<int>(small));
  RecordProperty("allocations_40k_loops", static_cast<int>(large));
  EXPECT_GT(small, 0);
  EXPECT_LE(large, small + 8) << "small: " << small << ", large: " << large;
}

// Warnings about LaTeX mistakes in node text, several on every line, take
// no heap blocks either: a few nodes (so that the overlap index stays as it
// is) with many warned lines.
TEST(Allocations, DoNotGrowWithWarningsAboutNodeText) {
  auto mistakes_of = [](int lines) {
    std::string text;
    for (const char* node : {"Box 5 3\n", "Choice . . . . 6 4\n", "Text\n"}) {
      text += node;
      for (int i = 0; i < lines; ++i) text += "  50% & x_1 #2 a}b {c $5 \\\\ d\\\n";
    }
    return text;
  };
  long small = allocations_converting(mistakes_of(40));
  long large = allocations_converting(mistakes_of(40000));
  RecordProperty("allocations_120_warned_lines", static_cast<int>(small));
  RecordProperty("allocations_120k_warned_lines", static_cast<int>(large));
  EXPECT_GT(small, 0);
  EXPECT_LE(large, small + 8) << "small: " << small << ", large: " << large;
}

}  // namespace
}  // namespace diagrix
