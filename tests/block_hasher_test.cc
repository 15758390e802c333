// The description hash: the same FNV-1a value whether the bytes come in one
// block or many, hashed at once or on the hashing thread.
#include "reader/block_hasher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/conversion.h"

namespace diagrix {
namespace {

// Bytes that differ from block to block, so a block hashed twice or left
// out changes the value.
std::string varied_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 65536) % 251);
  return s;
}

TEST(BlockHasher, AgreesWithHashingTheBytesInOneGo) {
  struct Split {
    const char* what;
    std::size_t total;
    std::size_t piece;
  };
  const std::size_t block = BlockHasher::kMostBytes;
  const Split splits[] = {
      {"nothing", 0, 1},
      {"one short block", 100, 100},
      {"one full block", block, block},
      {"a block and a byte", block + 1, block},
      {"many blocks", 20 * block + 17, block},
      {"many small pieces", 3 * block, 1000},
      {"pieces larger than a block", 5 * block + 3, 3 * block},
  };
  for (const Split& s : splits) {
    const std::string bytes = varied_bytes(s.total);
    BlockHasher hasher;
    // Each piece goes through one buffer that is overwritten at once, as
    // the reader's own buffer is.
    std::vector<char> buffer(s.piece);
    for (std::size_t at = 0; at < s.total; at += s.piece) {
      const std::size_t n = std::min(s.piece, s.total - at);
      bytes.copy(buffer.data(), n, at);
      hasher.add(buffer.data(), n);
      std::fill(buffer.begin(), buffer.end(), 'x');
    }
    EXPECT_EQ(hasher.value(), fnv1a(kFnvOffsetBasis, bytes.data(), bytes.size())) << s.what;
  }
}

TEST(BlockHasher, ValueCanBeAskedForBetweenBlocks) {
  const std::string bytes = varied_bytes(4 * BlockHasher::kMostBytes);
  BlockHasher hasher;
  std::uint64_t expected = kFnvOffsetBasis;
  for (std::size_t at = 0; at < bytes.size(); at += BlockHasher::kMostBytes) {
    hasher.add(bytes.data() + at, BlockHasher::kMostBytes);
    expected = fnv1a(expected, bytes.data() + at, BlockHasher::kMostBytes);
    EXPECT_EQ(hasher.value(), expected) << at;
  }
}

TEST(DescriptionHash, NamesTheClassOfALongSvgChart) {
  // Past a few blocks, with a carriage return the reader drops and one at a
  // block's edge: the class still hashes the bytes as they are.
  std::string description;
  while (description.size() < 300000) description += "Box\r\n  some text\nDown 1\n";
  const ConversionText out = convert_text(description, {.format = OutputFormat::Svg});
  char expected[48];
  std::snprintf(expected, sizeof expected, "class=\"diagrix-%016llx\"",
                static_cast<unsigned long long>(
                    fnv1a(kFnvOffsetBasis, description.data(), description.size())));
  EXPECT_NE(out.picture.find(expected), std::string::npos);
}

}  // namespace
}  // namespace diagrix
