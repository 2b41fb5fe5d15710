// Steps: the moments at which a program's own records are shown beside its
// screen. A program marks a step after each operation that changes what is
// shown, and the console marks one at every wait; a host that records steps
// listens, asks the program's describer for the records as they stand and
// passes the step on. Where no host listens a mark is one test of a null
// pointer: nothing is described, no text is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Writes the values of a step as the run document holds them: compact JSON
/// numbers, texts, booleans, nulls, arrays with their first index, records with
/// their type and fields in order, and pointers to heap entries.
class ValueWriter {
 public:
  /// Starts the value of a global, of a heap entry or of a record's field.
  ValueWriter& Name(std::string_view name);
  /// An integer, an enumeration as the number it stores, or a count.
  void Number(std::int64_t value);
  /// A boolean.
  void Boolean(bool value);
  /// A null pointer, or no value.
  void Null();
  /// A text of the program, code page 852 bytes, as the glyphs the screen shows.
  void Text(std::string_view cp852);
  /// A text already spelled in UTF-8.
  void Utf8Text(std::string_view utf8);
  /// A pointer to the heap entry id.
  void Ref(std::string_view id);
  /// Starts an array whose first item has index base; items follow as values.
  void BeginArray(std::int64_t base);
  /// Ends the array begun last.
  void EndArray();
  /// Starts a record of the type; its fields follow, each as Name then value.
  void BeginRecord(std::string_view type);
  /// Ends the record begun last.
  void EndRecord();
  /// A value that the writer holds as JSON already (one VALUE, written whole).
  void Json(std::string_view value);
  /// The clock of a simulation: a number that a run of steps in which nothing
  /// else changes may show with one description (MarkClockStep).
  void Clock(std::int64_t value);

  /// Starts an object of names and values (the globals, the heap), dropping what was written.
  void BeginObject();
  /// Ends the object.
  void EndObject();
  /// What has been written.
  const std::string& Written() const { return json_; }
  /// Rewrites the clock written last with another value; nothing when none was written.
  void RewriteClock(std::int64_t value);

 private:
  void Separate();
  void AppendNumber(std::int64_t value);
  // The JSON's own punctuation, appended with its length known.
  template <std::size_t size>
  void Literal(const char (&text)[size]) {
    json_.append(text, size - 1);
  }

  std::string json_;
  bool after_value_ = false;
  std::size_t clock_at_ = std::string::npos, clock_size_ = 0;
};

/// Writes the program's globals into globals (Name, then value, in the order the
/// program declares them) and its heap entries into heap (Name(ID), then value).
/// It reads the program's own records and changes nothing.
using StepDescriber = void (*)(ValueWriter& globals, ValueWriter& heap);

/// Receives the steps of a run; the host that records steps installs one.
class StepListener {
 public:
  virtual ~StepListener() = default;
  /// A step: its label as the program's source writes the operation, how many
  /// merged clock ticks it stands for (0: it is no merged step), and the
  /// globals and heap as JSON objects.
  virtual void Step(std::string_view label, long ticks, std::string_view globals_json,
                    std::string_view heap_json) = 0;
};

namespace steps_internal {
extern StepListener* listener;
void Record(const char* label);
void RecordClock(const char* label, std::int64_t clock);
}  // namespace steps_internal

/// Makes listener receive every step from now on; null: nobody records.
void ListenToSteps(StepListener* listener);

/// Whether a host records steps: for the rare mark that needs work first.
inline bool StepsRecorded() { return steps_internal::listener != nullptr; }

/// Marks a step after an operation, labelled as the source writes the call.
inline void MarkStep(const char* label) {
  if (steps_internal::listener) [[unlikely]]
    steps_internal::Record(label);
}

/// Marks a step in which nothing but the clock changed, clock its new value.
/// Steps of this kind in a row become one, which says how many it stands for
/// and shows the clock at the last of them.
inline void MarkClockStep(const char* label, std::int64_t clock) {
  if (steps_internal::listener) [[unlikely]]
    steps_internal::RecordClock(label, clock);
}

/// Runs the call, then marks a step labelled with the call's source text.
#define STEP(call) \
  do {             \
    call;          \
    MarkStep(#call); \
  } while (false)

/// Makes describer the one that tells what the program's steps show, and marks
/// the first step, labelled start_label: the records as the program's first
/// statement finds them (after its units' start-up work).
void DescribeStepsWith(StepDescriber describer, const char* start_label);

/// Gives a run of clock steps not yet passed on to the listener: before the
/// program ends, and before anything else is marked.
void FlushSteps();

/// The label of the step the console marks at a pause of milliseconds.
std::string PauseLabel(int milliseconds);
