// Inputs the fuzz targets found faults with, kept as tests of the console.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "piped_host.h"

namespace {

// The keys a byte stream decodes to, extended keys written as {0, scan}.
std::vector<std::pair<int, int>> DecodedKeys(std::string bytes) {
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  PipedKeyDecoder decoder(stream);
  std::vector<std::pair<int, int>> keys;
  while (std::optional<Key> key = decoder.Next()) keys.emplace_back(key->code, key->scan);
  std::fclose(stream);
  return keys;
}

}  // namespace

// Code 0 announces a function or cursor key whose scan code comes next, so a
// NUL byte on the input must not come out as a key of code 0 with scan code 0,
// which would answer two WaitKey calls as a key that does not exist.
TEST(PipedKeysFuzzRegression, NulByteIsNoKey) {
  using Keys = std::vector<std::pair<int, int>>;
  EXPECT_EQ(DecodedKeys(std::string("]\x04\0", 3)), (Keys{{']', 0}, {4, 0}}));
  EXPECT_EQ(DecodedKeys(std::string("a\0b", 3)), (Keys{{'a', 0}, {'b', 0}}));
}
