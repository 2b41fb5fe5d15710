/*
 * Turns JSON text into a tree of values by recursive descent and answers lookups on that tree. One
 * position moves forward through the text, and an empty optional from any level is passed straight
 * up, so a failure yields no partial tree. Lookups that find nothing return a reference to one
 * shared null value, which lets them be chained without checks. Other lookups refer into the tree
 * itself, so the tree must outlive them.
 */
#include "json_value.h"

#include <charconv>

namespace {

const JsonValue kNullValue;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Whole() {
    std::optional<JsonValue> value = Value();
    Blanks();
    // Anything but blanks after the value fails the parse, so "1.5" is refused: the integer stops
    // at the point and ".5" is left over.
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    // Blanks are skipped even when c does not follow, so a failed Take may still move at_.
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_).starts_with(word)) {
      at_ += word.size();
      return true;
    }
    return false;
  }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return out;
      // Control characters must be written as escapes; the cast keeps UTF-8 bytes from 0x80 up
      // from counting as negative where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (at_ + 4 > text_.size()) return std::nullopt;
          auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
          // Checking end refuses fewer than four hex digits, as in "00g1". Codes above 0x7F are
          // refused too, since one char is appended: "0041" gives "A".
          if (error != std::errc() || end != text_.data() + at_ + 4 || code > 0x7F) return std::nullopt;
          at_ += 4;
          out += static_cast<char>(code);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::optional<JsonValue> Value() {
    Blanks();
    if (at_ >= text_.size()) return std::nullopt;
    JsonValue value;
    char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind = JsonValue::Kind::kObject;
      if (Take('}')) return value;
      do {
        std::optional<std::string> name = String();
        // After a comma a name must follow, so a trailing comma before the brace fails here.
        if (!name || !Take(':')) return std::nullopt;
        std::optional<JsonValue> member = Value();
        if (!member) return std::nullopt;
        value.members.push_back({std::move(*name), std::move(*member)});
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    } else if (c == '[') {
      ++at_;
      value.kind = JsonValue::Kind::kArray;
      if (Take(']')) return value;
      do {
        std::optional<JsonValue> item = Value();
        if (!item) return std::nullopt;
        value.items.push_back(std::move(*item));
      } while (Take(','));
      if (!Take(']')) return std::nullopt;
    } else if (c == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      value.kind = JsonValue::Kind::kString;
      value.text = std::move(*text);
    } else if (Word("true") || Word("false")) {
      value.kind = JsonValue::Kind::kBoolean;
      // c still holds the word's first letter, although Word has moved at_ past it.
      value.boolean = c == 't';
    } else if (Word("null")) {
      value.kind = JsonValue::Kind::kNull;
    } else {
      auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value.number);
      if (error != std::errc()) return std::nullopt;
      at_ = static_cast<std::size_t>(end - text_.data());
      value.kind = JsonValue::Kind::kNumber;
    }
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view name) const {
  for (const auto& [member, value] : members)
    if (member == name) return value;
  return kNullValue;
}

bool JsonValue::Has(std::string_view name) const {
  // Tells a member that holds null from an absent one, which operator[] cannot.
  for (const auto& member : members)
    if (member.name == name) return true;
  return false;
}

std::vector<std::string> JsonValue::Names() const {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.name);
  return names;
}

const JsonValue& JsonValue::At(std::int64_t i) const {
  const JsonValue& list = (*this)["items"];
  // With base 1, index 1 gives position 0 and index 0 gives -1, hence null. A missing base counts
  // as 0.
  std::int64_t at = i - (*this)["base"].number;
  if (at < 0 || at >= static_cast<std::int64_t>(list.items.size())) return kNullValue;
  return list.items[static_cast<std::size_t>(at)];
}

const JsonValue& JsonValue::Field(std::string_view name) const { return (*this)["fields"][name]; }

std::optional<JsonValue> ParseJson(std::string_view text) { return Parser(text).Whole(); }
