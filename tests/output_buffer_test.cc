// The byte sink every writer and message goes through.
#include "base/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace diagrix {
namespace {

// Everything a file-backed buffer drained into an unnamed temporary file.
std::string contents_of(int fd) {
  std::string text;
  char block[256];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, n);
  return text;
}

TEST(OutputBuffer, IntegersAndTextPassThrough) {
  OutputBuffer out;
  out.write_signed(-6);
  out.put(' ');
  out.write_signed(INT64_MIN);
  out.put(' ');
  out.write_unsigned(UINT64_MAX);
  out.write(" 100% \\back");
  EXPECT_EQ(out.text(), "-6 -9223372036854775808 18446744073709551615 100% \\back");
}

TEST(OutputBuffer, TooSmallACapacityStillDrainsEveryByte) {
  // A capacity of 0 once made the first put() grow forever: the alarm turns
  // such a hang into a failure.
  alarm(20);
  for (std::size_t capacity : {0u, 1u, 3u}) {
    SCOPED_TRACE(capacity);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    OutputBuffer out(fileno(file), capacity);
    out.put('a');
    out.write("bcdef");
    out.write_fixed4(-12345.678);
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(contents_of(fileno(file)), "abcdef-12345.6780");
    std::fclose(file);
  }
  alarm(0);
}

// Reserved room beyond what is free grows a memory buffer and drains a file
// buffer first, also when it is larger than the file buffer itself.
TEST(OutputBuffer, ReservedRoomKeepsTheBytesBeforeIt) {
  std::string before(4000, 'b');
  std::string reserved(600, 'r');
  auto write_reserved = [&](OutputBuffer& out) {
    out.write(before);
    char* p = out.reserve(reserved.size() + 10);
    std::memcpy(p, reserved.data(), reserved.size());
    out.commit(p + reserved.size());
    out.put('.');
  };
  OutputBuffer memory;
  write_reserved(memory);
  EXPECT_EQ(memory.text(), before + reserved + ".");
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OutputBuffer drained(fileno(file), 100);
  write_reserved(drained);
  EXPECT_TRUE(drained.flush());
  EXPECT_EQ(contents_of(fileno(file)), before + reserved + ".");
  EXPECT_EQ(drained.bytes_taken(), before.size() + reserved.size() + 1);
  std::fclose(file);
}

// Creates an unnamed temporary file for a spilling buffer (`context` is
// the std::FILE* that keeps it), or fails with ENOSPC when `context` is null.
int spill_to(void* context) {
  if (context == nullptr) {
    errno = ENOSPC;
    return -1;
  }
  return fileno(static_cast<std::FILE*>(context));
}

TEST(OutputBuffer, SpillsIntoAFileOnlyWhenItOutgrowsItsMemory) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OutputBuffer small(100, SpillFile{spill_to, file});
  small.write(std::string(100, 's'));
  EXPECT_FALSE(small.drains());
  EXPECT_EQ(small.text(), std::string(100, 's'));
  // One byte more: everything so far and everything after goes to the file.
  small.put('+');
  small.write_fixed4(2.5);
  EXPECT_TRUE(small.drains());
  EXPECT_TRUE(small.flush());
  EXPECT_EQ(contents_of(fileno(file)), std::string(100, 's') + "+2.5000");
  std::fclose(file);
}

TEST(OutputBuffer, DrainsThroughTheSmallerBufferOnceItSpills) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OutputBuffer out(200, SpillFile{spill_to, file, 64});
  std::string expected;
  // Appends `n` bytes of `c`, written or put into reserved room.
  auto add = [&](std::size_t n, char c, bool reserved) {
    if (reserved) {
      char* at = out.reserve(n);
      std::memset(at, c, n);
      out.commit(at + n);
    } else {
      out.write(std::string(n, c));
    }
    expected.append(n, c);
  };
  add(150, 'a', false);
  // Past the memory: the 150 bytes go out, then pieces of every size
  // through the 64-byte drain buffer, around it, and into reserved runs
  // larger than it (which grow the buffer).
  add(60, 'b', false);
  add(10, 'c', false);
  add(300, 'd', false);
  add(100, 'e', true);
  for (std::size_t i = 0; i < 120; ++i) {
    add(1 + i * 7 % 130, static_cast<char>('f' + i % 20), i % 3 == 0);
  }
  out.write_fixed4(-1.25);
  expected += "-1.2500";
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(out.bytes_taken(), expected.size());
  EXPECT_EQ(contents_of(fileno(file)), expected);
  std::fclose(file);
}

// A drain of the spilled body that fails is the error from then on; nothing
// after it is written.
TEST(OutputBuffer, AFailedDrainAfterTheSpillIsTheError) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    OutputBuffer out(100, SpillFile{spill_to, file, 64});
    // The memory's drain goes into the file.
    out.write(std::string(150, 'a'));
    EXPECT_EQ(out.error(), 0);
    // The next drain goes where /dev/full is, and fails.
    ASSERT_EQ(dup2(full, fileno(file)), fileno(file));
    out.write(std::string(64, 'b'));
    out.put('c');
    EXPECT_EQ(out.error(), ENOSPC);
    out.write("dropped");
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), ENOSPC);
  }
  std::fclose(file);
  close(full);
}

TEST(OutputBuffer, SpillFileThatCannotBeMadeIsTheError) {
  OutputBuffer out(64, SpillFile{spill_to, nullptr});
  out.write(std::string(60, 'x'));
  out.write("more than the memory holds");
  EXPECT_TRUE(out.spill_failed());
  EXPECT_EQ(out.error(), ENOSPC);
  out.write("dropped");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), ENOSPC);
}

#ifndef NDEBUG
// A debug build stops on a buffer its owner let go without writing it out or
// without asking how its writes went.
TEST(OutputBufferDeathTest, StopsADebugBuildOnUnwrittenBytesOrAnUnreadError) {
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int full_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null_fd, 0);
  ASSERT_GE(full_fd, 0);
  EXPECT_DEATH(
      {
        OutputBuffer out(null_fd, 64);
        out.write("never written out");
      },
      "len_ == 0");
  EXPECT_DEATH(
      {
        OutputBuffer out(full_fd, 64);
        out.write(std::string(100, 'x'));
      },
      "error_read_");
  // Written out, or its error asked about: nothing to stop on.
  {
    OutputBuffer out(null_fd, 64);
    out.write("written");
    EXPECT_TRUE(out.flush());
  }
  {
    OutputBuffer out(full_fd, 64);
    out.write(std::string(100, 'x'));
    EXPECT_EQ(out.error(), ENOSPC);
  }
  close(null_fd);
  close(full_fd);
}
#endif

}  // namespace
}  // namespace diagrix
