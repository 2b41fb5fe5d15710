// Where in the code a call was made: the routine a run-time error names.
#pragma once

/// The routine a call was made from, filled in at the call through a default
/// argument, as std::source_location does; not every standard library this
/// code is built with has that yet.
class SourceLocation {
 public:
  /// The routine that calls the function whose default argument this is.
  static constexpr SourceLocation current(const char* function = __builtin_FUNCTION()) {
    return SourceLocation(function);
  }

  /// The routine's name.
  constexpr const char* function_name() const { return function_; }

 private:
  constexpr explicit SourceLocation(const char* function) : function_(function) {}

  const char* function_;
};
