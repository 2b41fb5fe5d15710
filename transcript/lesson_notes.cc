/*
 * Reads notes from JSON text and writes them back as one compact array in step order. Reader turns
 * the whole text into a tree of Value; ReadNotes then finds the list, which is either the document
 * itself or the notes member of an object, and checks each note before it builds the output. A map
 * keyed by step both sorts the notes and reveals a second note on the same step. One bad note
 * refuses the whole text, with the reason left in error.
 */
#include "lesson_notes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "json_text.h"

namespace {

// A JSON value as far as the notes need it: objects, arrays and strings held,
// numbers kept as their text, the rest (true, false, null) by its word.
struct Value {
  // Read does not set the kind for true, false and null, so this default is what marks them.
  enum class Kind { kObject, kArray, kString, kNumber, kWord } kind = Kind::kWord;
  std::string text;  // a string's UTF-8, a number's or a word's text
  std::vector<std::string> keys;  // an object's member names, beside their values in items
  std::vector<Value> items;        // an array's items, or an object's members' values
  const Value* Member(std::string_view name) const;
};

const Value* Value::Member(std::string_view name) const {
  if (kind != Kind::kObject) return nullptr;
  // Read keeps a repeated name each time it comes; the first one is found here.
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keys[k] == name) return &items[k];
  return nullptr;
}

// A strict reader of RFC 8259 JSON, nested at most kDepth deep.
class Reader {
 public:
  // Only a view is held, so the text must outlive the reader. The values it gives own their
  // strings.
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    Value value;
    if (!Read(value, 0)) return std::nullopt;
    Blanks();
    // Only blanks may follow the value: "[] x" is refused at the x.
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // The outermost value has depth 0 and one at depth 513 is refused, which bounds the recursion of
  // Read and the stack it takes.
  static constexpr int kDepth = 512;

  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  // Moves past c only on a match, so after a failed Take the same character can be tested for
  // something else.
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool Read(Value& value, int depth) {
    if (depth > kDepth) return false;
    Blanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind = Value::Kind::kObject;
      // The empty object is taken here because the loop demands a member each time round; for the
      // same reason a comma right before the closing brace fails.
      if (Take('}')) return true;
      do {
        Blanks();
        std::string key;
        if (!String(key) || !Take(':')) return false;
        Value member;
        if (!Read(member, depth + 1)) return false;
        value.keys.push_back(std::move(key));
        value.items.push_back(std::move(member));
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      ++at_;
      value.kind = Value::Kind::kArray;
      if (Take(']')) return true;
      do {
        Value item;
        if (!Read(item, depth + 1)) return false;
        value.items.push_back(std::move(item));
      } while (Take(','));
      return Take(']');
    }
    if (c == '"') {
      value.kind = Value::Kind::kString;
      return String(value.text);
    }
    // What follows the word is not looked at here: "truex" gives true, and the x then fails in the
    // caller, which expects a comma, a closing bracket or the end.
    for (std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        value.text = word;
        return true;
      }
    }
    value.kind = Value::Kind::kNumber;
    return Number(value.text);
  }

  bool Number(std::string& out) {
    std::size_t start = at_;
    auto digits = [&] {
      std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading 0 stands alone: of "012" only the 0 is taken, and the caller fails on the 1.
    if (at_ < text_.size() && text_[at_] == '0') ++at_;
    else if (!digits()) return false;
    // The comma operator steps over the point before the digits are read, so "1.5" passes and "1."
    // fails.
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return false;
    }
    out = text_.substr(start, at_ - start);
    return true;
  }

  static void Utf8(std::string& out, std::uint32_t code) {
    // For example U+00E9 takes two bytes: 0xC0 | 3 is 0xC3, and 0x80 | 0x29 is 0xA9.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(std::uint32_t& code) {
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      char h = text_[at_++];
      int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // A string literal, its escapes decoded; its bytes must be UTF-8 and a
  // \u escape no lone surrogate.
  bool String(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    ++at_;
    while (at_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at_ >= text_.size()) return false;
        char e = text_[at_++];
        static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        // The two strings run side by side: the letter at k in kFrom stands for the character at k
        // in kTo.
        if (std::size_t k = kFrom.find(e); k != std::string_view::npos) {
          out += kTo[k];
          continue;
        }
        std::uint32_t code = 0;
        if (e != 'u' || !Hex4(code)) return false;
        if (code >= 0xD800 && code < 0xDC00) {
          std::uint32_t low = 0;
          if (text_.substr(at_, 2) != "\\u") return false;
          at_ += 2;
          if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
          // Each half brings 10 bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
          // 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code < 0xE000) {
          return false;
        }
        Utf8(out, code);
        continue;
      }
      // A character of 1 to 4 bytes, checked as UTF-8.
      std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4 : 0;
      // Length 0 marks a byte that cannot start a character; the second test keeps the loop below
      // inside the text.
      if (length == 0 || at_ + length > text_.size()) return false;
      // The mask keeps the data bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
      // for four.
      std::uint32_t code = length == 1 ? c : c & (0x3Fu >> (length - 1));
      for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text_[at_ + k]);
        if ((next & 0xC0) != 0x80) return false;
        code = code << 6 | (next & 0x3F);
      }
      static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      // Refuses a character written in more bytes than it needs: E0 80 AF decodes to 0x2F, below
      // the 0x800 that three bytes start from.
      if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
      out.append(text_.substr(at_, length));
      at_ += length;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::size_t Characters(std::string_view utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes, so a two-byte letter counts once.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool Blank(std::string_view text) {
  // What JavaScript's trim() takes away, of the characters a note is likely to hold.
  static constexpr std::string_view kBlanks[] = {" ", "\t", "\n", "\r", "\v", "\f", "\xC2\xA0", "\xE2\x80\xAF", "\xE3\x80\x80", "\xEF\xBB\xBF"};
  // Stripping the front is enough, since only a text of nothing but blanks ends up empty. After a
  // match the list is tried again, as blanks may be mixed.
  for (bool more = true; more && !text.empty();) {
    more = false;
    for (std::string_view blank : kBlanks) {
      if (text.substr(0, blank.size()) == blank) {
        text.remove_prefix(blank.size());
        more = true;
      }
    }
  }
  return text.empty();
}

}  // namespace

std::optional<std::string> ReadNotes(std::string_view text, const std::string& program, std::string& error) {
  // Set first, so that the plain refusals below carry this reason. It also stays there on success,
  // so a caller must go by the result.
  error = "it is no lesson: not the JSON of a program's keys and notes, a run document's notes or a list of notes";
  if (text.size() > kNotesFileBytes) {
    error = "it is larger than " + std::to_string(kNotesFileBytes >> 20) + " MB";
    return std::nullopt;
  }
  std::optional<Value> document = Reader(text).Document();
  if (!document) return std::nullopt;
  const Value* notes = &*document;
  if (document->kind == Value::Kind::kObject) {
    // An object that names no program is accepted for any; a name that is no string is refused
    // like a wrong one.
    if (const Value* of = document->Member("program"); of && (of->kind != Value::Kind::kString || of->text != program)) {
      error = "it is a lesson of " + (of->kind == Value::Kind::kString ? of->text : std::string("another program")) + ", not of " + program;
      return std::nullopt;
    }
    // A missing member gives null, which the next check refuses.
    notes = document->Member("notes");
  }
  if (!notes || notes->kind != Value::Kind::kArray) return std::nullopt;
  if (notes->items.size() > kNotesMax) {
    error = "it holds more than " + std::to_string(kNotesMax) + " notes";
    return std::nullopt;
  }
  std::map<std::uint64_t, std::string> by_step;
  for (const Value& note : notes->items) {
    const Value* step = note.Member("step");
    const Value* words = note.Member("text");
    if (note.kind != Value::Kind::kObject || !step || !words || step->kind != Value::Kind::kNumber ||
        words->kind != Value::Kind::kString)
      return std::nullopt;
    // A step is a whole number from 0, at most what JavaScript counts exactly.
    if (step->text.find_first_not_of("0123456789") != std::string::npos || step->text.size() > 15) {
      error = "a note's step " + step->text + " is no step";
      return std::nullopt;
    }
    std::uint64_t index = std::stoull(step->text);
    if (Blank(words->text) || Characters(words->text) > kNoteCharacters) {
      error = "the note of step " + step->text + " is empty or longer than " + std::to_string(kNoteCharacters) + " characters";
      return std::nullopt;
    }
    // emplace leaves an entry already there untouched and says so in second.
    if (!by_step.emplace(index, words->text).second) {
      error = "step " + step->text + " has two notes";
      return std::nullopt;
    }
  }
  std::string json = "[";
  // The map runs in rising order, so notes given for steps 7 and 2 come out as 2 and 7; no notes
  // give "[]".
  for (const auto& [step, words] : by_step) {
    if (json.size() > 1) json += ',';
    json += "{\"step\":" + std::to_string(step) + ",\"text\":";
    AppendJsonString(json, words);
    json += '}';
  }
  return json + "]";
}
