// The description hash: the FNV-1a value of the bytes as they are, however
// the reader splits them into blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/conversion.h"
#include "reader/fnv1a.h"
#include "reader/input_reader.h"

namespace diagrix {
namespace {

// Bytes that differ from block to block, so a block hashed twice or left
// out changes the value.
std::string varied_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 65536) % 251);
  return s;
}

TEST(DescriptionHash, AgreesWithHashingTheBytesInOneGo) {
  struct Case {
    const char* what;
    std::size_t total;
  };
  const std::size_t block = 1 << 16;
  const Case cases[] = {
      {"nothing", 0},
      {"one short block", 100},
      {"one full block", block},
      {"a block and a byte", block + 1},
      {"many blocks", 20 * block + 17},
  };
  for (const Case& c : cases) {
    const std::string bytes = varied_bytes(c.total);
    InputReader reader;
    reader.hashing = true;
    reader_from_text(reader, bytes);
    count_lines_left(reader);
    EXPECT_EQ(description_hash(reader), fnv1a(kFnvOffsetBasis, bytes.data(), bytes.size()))
        << c.what;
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
