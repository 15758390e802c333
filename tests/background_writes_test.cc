// Blocks written on a helper thread: in order, and a failed write ends the
// writing with its errno known from the block that failed on.
#include "base/background_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace diagrix {
namespace {

// Everything written to `fd` from its start.
std::string contents_of(int fd) {
  std::string text;
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, block, sizeof block, at);
    if (n <= 0) return text;
    text.append(block, static_cast<std::size_t>(n));
    at += n;
  }
}

TEST(BackgroundWrites, WritesTheBlocksInTheOrderHandedOver) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::unique_ptr<BackgroundWrites> writes = BackgroundWrites::start(fileno(file));
  ASSERT_NE(writes, nullptr);
  // Two buffers taking turns, as a draining buffer uses them.
  std::string buffers[2];
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    std::string& block = buffers[i % 2];
    block.assign(1 + i * 37 % 5000, static_cast<char>('a' + i % 26));
    expected += block;
    EXPECT_EQ(writes->hand_over(block.data(), block.size()), 0);
  }
  EXPECT_EQ(writes->handed_over(), 200u);
  EXPECT_EQ(writes->wait_for_all(), 0);
  EXPECT_EQ(contents_of(fileno(file)), expected);
  std::fclose(file);
}

TEST(BackgroundWrites, AFailedWriteIsKnownFromItsBlockOnAndEndsTheHandOvers) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    std::unique_ptr<BackgroundWrites> writes = BackgroundWrites::start(full);
    ASSERT_NE(writes, nullptr);
    const std::string block(100, 'x');
    EXPECT_EQ(writes->hand_over(block.data(), block.size()), 0);
    EXPECT_EQ(writes->wait_for(1), ENOSPC);
    // Blocks before the failed one went well.
    EXPECT_EQ(writes->wait_for(0), 0);
    // The next block is refused with the failure's errno and not counted.
    EXPECT_EQ(writes->hand_over(block.data(), block.size()), ENOSPC);
    EXPECT_EQ(writes->handed_over(), 1u);
    EXPECT_EQ(writes->wait_for_all(), ENOSPC);
  }
  close(full);
}

TEST(BackgroundWrites, StopsOnlyOnceTheLastBlockIsWritten) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string block(1 << 20, 'z');
  {
    std::unique_ptr<BackgroundWrites> writes = BackgroundWrites::start(fileno(file));
    ASSERT_NE(writes, nullptr);
    EXPECT_EQ(writes->hand_over(block.data(), block.size()), 0);
  }
  EXPECT_EQ(contents_of(fileno(file)), block);
  std::fclose(file);
}

}  // namespace
}  // namespace diagrix
