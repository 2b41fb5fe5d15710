/*
 * Upper-cases a copy of the text byte by byte through UpCase.
 */
#include "bounded_string.h"

std::string UpCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  return upper;
}
