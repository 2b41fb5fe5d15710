/*
 * Checks JsonString against literals written by hand; the text with a zero byte gets an explicit
 * length, since a plain C string would end there.
 */
#include "json_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(JsonText, StringsEscapeOnlyQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string text, json;
  } cases[] = {
      {"", R"("")"},
      {"a\"b\\c/", R"("a\"b\\c/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"árvíztűrő ╔═╗", "\"árvíztűrő ╔═╗\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}
