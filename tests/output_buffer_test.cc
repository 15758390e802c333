// The byte sink every writer and message goes through.
#include "base/output_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

}  // namespace
}  // namespace diagrix
