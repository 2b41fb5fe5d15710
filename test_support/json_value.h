// JSON read back for tests: the run document's frames and steps as a tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

/// One JSON value; objects keep their members in order.
struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::int64_t number = 0;  // the run document holds integers only
  std::string text;
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;

  /// The member called name; a null value when there is none.
  const JsonValue& operator[](std::string_view name) const;
  /// Whether an object has the member.
  bool Has(std::string_view name) const;
  /// The names of an object's members, in order.
  std::vector<std::string> Names() const;

  /// For a VALUE array {"base","items"}: the item with index i.
  const JsonValue& At(std::int64_t i) const;
  /// For a VALUE record {"type","fields"}: the field called name.
  const JsonValue& Field(std::string_view name) const;
};

/// One member of an object: its name and value.
struct JsonMember {
  std::string name;
  JsonValue value;
};

/// The value the text holds, or nothing when it is not exactly one JSON value.
std::optional<JsonValue> ParseJson(std::string_view text);
