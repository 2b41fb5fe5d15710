// Strings of at most N code page 852 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// A string that keeps at most N characters: assignment and concatenation keep
/// the first N; equality is byte by byte.
template <std::size_t N>
class BoundedString {
  static_assert(N >= 1 && N <= 255);

 public:
  BoundedString() = default;
  BoundedString(std::string_view text) : text_(text.substr(0, N)) {}
  BoundedString(const char* text) : BoundedString(std::string_view(text)) {}
  BoundedString(const std::string& text) : BoundedString(std::string_view(text)) {}

  /// The characters held.
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(text_[i]); }

  /// Appends as much of text as still fits.
  BoundedString& operator+=(std::string_view text) {
    text_.append(text.substr(0, N - text_.size()));
    return *this;
  }

  friend BoundedString operator+(BoundedString left, std::string_view right) { return left += right; }
  friend bool operator==(const BoundedString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

/// Equality of bounded strings of any two lengths, byte by byte. One template
/// for every pair, so that comparing two lengths is not ambiguous between each
/// side's comparison with a string_view.
template <std::size_t N, std::size_t M>
bool operator==(const BoundedString<N>& a, const BoundedString<M>& b) {
  return a.str() == b.str();
}

/// The capital of a letter a to z; every other byte as it is.
constexpr std::uint8_t UpCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

/// The text with a to z upper-cased and every other byte, accented letters
/// included, as it is.
std::string UpCaseAscii(std::string_view text);
