// Steps: the moments at which a program's own records are shown beside its
// screen. A program marks a step after each operation that changes what is
// shown, and the console marks one at every wait; a host that records steps
// listens, asks the program's describer for the records as they stand and
// passes the step on. Where no host listens a mark is one test of a null
// pointer: nothing is described, no text is built.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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
  /// Starts a plain JSON array (a fact's list, indexed from 0); items follow as values.
  void BeginList();
  /// Ends the list begun last.
  void EndList();
  /// Starts a plain JSON object (a fact's members); each follows as Name then value.
  void BeginMap();
  /// Ends the object begun last.
  void EndMap();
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

/// One argument of a step's label, as the course writes the call: a variable's
/// name, a number or a text; or a fact the step carries beside its label. It
/// refers to its texts and records: they must outlive the mark (a temporary
/// string made in the mark's argument list does not).
struct StepArgument {
  enum class Kind : std::uint8_t { kName, kNumber, kText, kUtf8Text, kFact, kFacts, kRecord };
  Kind kind = Kind::kName;
  /// The name (kName), or the fact's name (kFact).
  std::string_view name;
  /// The number (kNumber, and a kFact whose text is empty).
  std::int64_t number = 0;
  /// The text: code page 852 (kText, kFact), UTF-8 (kUtf8Text).
  std::string_view text;
  /// A writer of facts (kFacts), given subject; or the record (kRecord).
  void (*write)(ValueWriter& facts, const void* subject) = nullptr;
  const void* subject = nullptr;

  /// No argument: an empty name.
  StepArgument() = default;
  /// A variable's or a constant's name, written as it stands: "m", "RedWindow".
  StepArgument(const char* variable) : name(variable) {}
  /// A number, written in decimal.
  template <class Integer>
  requires std::is_integral_v<Integer> || std::is_enum_v<Integer> StepArgument(Integer value)
      : kind(Kind::kNumber), number(static_cast<std::int64_t>(value)) {}
  StepArgument(Kind form, std::string_view named, std::string_view words) : kind(form), name(named), text(words) {}
};

/// A record of the program passed to the call, written as the name the
/// program's describer gives it (StepDescriber::name): "FirstMatrix".
template <class Record>
StepArgument StepRecordArgument(const Record& record) {
  StepArgument argument(StepArgument::Kind::kRecord, {}, {});
  argument.subject = &record;
  return argument;
}

/// A text argument, the program's code page 852 bytes, written in quotes.
inline StepArgument StepText(std::string_view cp852) { return {StepArgument::Kind::kText, {}, cp852}; }
/// A fact of the step named name: a number beside the label, not in it.
inline StepArgument StepFact(std::string_view name, std::int64_t value) {
  StepArgument fact(value);
  fact.kind = StepArgument::Kind::kFact;
  fact.name = name;
  return fact;
}
/// A fact of the step named name: a code page 852 text beside the label.
inline StepArgument StepTextFact(std::string_view name, std::string_view cp852) {
  return {StepArgument::Kind::kFact, name, cp852};
}
/// A fact of the step named name: a record of the program, written as the name
/// its describer gives it.
template <class Record>
StepArgument StepRecordFact(std::string_view name, const Record& record) {
  StepArgument fact(StepArgument::Kind::kFact, name, {});
  fact.subject = &record;
  return fact;
}
/// Facts that write writes of subject (Name, then value, for each), beside the label.
template <auto write, class Subject>
StepArgument StepFacts(const Subject& subject) {
  StepArgument facts(StepArgument::Kind::kFacts, {}, {});
  facts.write = [](ValueWriter& out, const void* held) { write(out, *static_cast<const Subject*>(held)); };
  facts.subject = &subject;
  return facts;
}

/// A step's operation: its name and arguments as the course writes the call
/// (an assignment's name ends in ":=", its one argument the value), and for a
/// clock step how many ticks it stands for and the clock after them.
struct StepCall {
  std::string_view name;
  std::span<const StepArgument> arguments;
  /// 0 for a step that is no clock step; a clock step is told at its first tick
  /// (1) and, when more ticks follow it in its run, once more at the run's end.
  long ticks = 0;
  std::int64_t clock = 0;
  /// False for a mark that is no call ("counter = 100"): its label is its name.
  bool called = true;

  /// The label: "SetElement(m, 3, 3, 33)", "n := 5", "WaitKey()".
  std::string Label() const;
  /// Whether this is the call of that name.
  bool Is(std::string_view operation) const { return name == operation; }
  /// The text of the index-th label argument: a name as written, a text in UTF-8.
  std::string ArgumentText(std::size_t index) const;
  /// The number of the index-th label argument, 0 where it is none.
  std::int64_t ArgumentNumber(std::size_t index) const;
  /// The fact of that name given at the mark, or null.
  const StepArgument* Fact(std::string_view fact) const;
};

/// The Hungarian definite article before a number read out: "az" before 1, 5,
/// 50, 1000 ... (egy, öt, ötven, ezer), "a" before the rest.
std::string_view HungarianArticle(std::int64_t number);

/// The Hungarian definite article before a word (UTF-8): "az" before a vowel, "a" before the rest.
std::string_view HungarianArticleOf(std::string_view word);

/// What a step's operation did, as the program's describer tells it: one
/// sentence in Hungarian and in English, and the facts the program's own rules
/// give about the records (written with Facts(): Name, then value).
class StepTelling {
 public:
  /// The sentence, each put together from its pieces; each starts with the label and ": ".
  void Say(std::initializer_list<std::string_view> hungarian, std::initializer_list<std::string_view> english);
  ValueWriter& Facts() { return facts_; }

  const std::string& Hungarian() const { return hungarian_; }
  const std::string& English() const { return english_; }
  /// Starts a new step's telling.
  void Clear();
  /// The facts' JSON object, or nothing when none was written.
  std::string_view FactsJson();

 private:
  std::string hungarian_, english_;
  ValueWriter facts_;
  bool ended_ = false;
};

/// Writes the program's globals into globals (Name, then value, in the order the
/// program declares them) and its heap entries into heap (Name(ID), then value).
/// It reads the program's own records and changes nothing.
using RecordsDescriber = void (*)(ValueWriter& globals, ValueWriter& heap);

/// Tells what the step's call did: its sentence and facts. It is told every
/// step, in order (the console's waits too), so that it may keep what the last
/// step showed to say what changed; it changes nothing of the program's.
using StepTeller = void (*)(const StepCall& call, StepTelling& telling);

/// Names a record of the program's that a step's call is passed
/// (StepRecordArgument), as the drawing names it; null where it names none.
using RecordNamer = const char* (*)(const void* record);

/// What tells the steps of a program.
struct StepDescriber {
  RecordsDescriber records = nullptr;
  StepTeller tell = nullptr;
  RecordNamer name = nullptr;
};

/// One step as a listener receives it, its texts ready.
struct StepRecord {
  std::string_view label;
  std::string_view hungarian, english;
  /// How many merged clock ticks it stands for (0: it is no merged step).
  long ticks = 0;
  /// The globals and heap as JSON objects; the facts as one, or empty.
  std::string_view globals, heap, facts;
};

/// Receives the steps of a run; the host that records steps installs one.
class StepListener {
 public:
  virtual ~StepListener() = default;
  virtual void Step(const StepRecord& step) = 0;
};

namespace steps_internal {
extern StepListener* listener;
void Record(const char* source);
void RecordCall(const StepCall& call);
void RecordClock(const char* source, std::int64_t clock);
}  // namespace steps_internal

/// Makes listener receive every step from now on; null: nobody records.
void ListenToSteps(StepListener* listener);

/// Whether a host records steps: for the rare mark that needs work first.
inline bool StepsRecorded() { return steps_internal::listener != nullptr; }

/// Marks a step after an operation, source the call as the course writes it,
/// names and literals only ("FreeCell(c)", "Torol(RedWindow)"): its arguments
/// are the words between its commas, a "..."_cp literal a text.
inline void MarkStep(const char* source) {
  if (steps_internal::listener) [[unlikely]]
    steps_internal::Record(source);
}

/// Marks a step in which nothing but the clock changed, clock its new value.
/// Steps of this kind in a row become one, which says how many it stands for
/// and shows the clock at the last of them.
inline void MarkClockStep(const char* source, std::int64_t clock) {
  if (steps_internal::listener) [[unlikely]]
    steps_internal::RecordClock(source, clock);
}

/// Runs the call, then marks a step labelled with the call's source text, which
/// must be the course's own (names and literals).
#define STEP(call)   \
  do {               \
    call;            \
    MarkStep(#call); \
  } while (false)

/// Runs the call, then marks a step labelled name(arguments...) with the
/// arguments' values; they are evaluated only where a host records steps.
#define STEP_AS(call, name, ...)                                  \
  do {                                                            \
    call;                                                         \
    if (steps_internal::listener) [[unlikely]] {                  \
      const StepArgument step_arguments[] = {__VA_ARGS__};        \
      steps_internal::RecordCall(StepCall{name, step_arguments}); \
    }                                                             \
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
