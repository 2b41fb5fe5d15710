/*
 * Turns marks into listener calls. A mark has the describer fill two shared writers, globals and
 * heap, whose JSON goes to the listener as views into buffers that the next description
 * overwrites. Clock marks are held back in clock_run until FlushSteps passes them on as one step,
 * which also happens before an ordinary mark is described. Inside ValueWriter, after_value_
 * carries whether the next name or value needs a comma before it.
 */
#include "steps.h"

#include <charconv>

#include "codepage.h"
#include "json_text.h"

namespace steps_internal {
StepListener* listener = nullptr;
}  // namespace steps_internal

namespace {

StepDescriber describer = nullptr;
// One pair of writers for the whole run: after the first steps a description
// allocates nothing.
ValueWriter globals, heap;

// A run of clock steps waiting for its end: described once, at its first step,
// since nothing but the clock changes in it.
struct ClockRun {
  // Kept as a pointer until the flush, so the text must outlive the run.
  const char* label = nullptr;
  long ticks = 0;
  std::int64_t clock = 0;
};
ClockRun clock_run;

void Describe() {
  globals.BeginObject();
  heap.BeginObject();
  if (describer) describer(globals, heap);
  globals.EndObject();
  heap.EndObject();
}

}  // namespace

ValueWriter& ValueWriter::Name(std::string_view name) {
  if (after_value_) json_ += ',';
  AppendJsonString(json_, name);
  json_ += ':';
  // Cleared so that the value after the colon gets no comma before it.
  after_value_ = false;
  return *this;
}

void ValueWriter::Separate() {
  if (after_value_) json_ += ',';
  after_value_ = true;
}

void ValueWriter::Number(std::int64_t value) {
  Separate();
  AppendNumber(value);
}

// Written in place: a description holds hundreds of numbers.
void ValueWriter::AppendNumber(std::int64_t value) {
  // The longest 64-bit number, -9223372036854775808, has 20 characters, so to_chars can't run out
  // of room.
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  json_.append(digits, end);
}

void ValueWriter::Boolean(bool value) {
  Separate();
  if (value)
    Literal("true");
  else
    Literal("false");
}

void ValueWriter::Null() {
  Separate();
  Literal("null");
}

void ValueWriter::Text(std::string_view cp852) { Utf8Text(GlyphsUtf8(cp852)); }

void ValueWriter::Utf8Text(std::string_view utf8) {
  Separate();
  AppendJsonString(json_, utf8);
}

void ValueWriter::Ref(std::string_view id) {
  Separate();
  Literal("{\"ref\":");
  AppendJsonString(json_, id);
  json_ += '}';
}

void ValueWriter::BeginArray(std::int64_t base) {
  Separate();
  Literal("{\"base\":");
  AppendNumber(base);
  Literal(",\"items\":[");
  after_value_ = false;
}

void ValueWriter::EndArray() {
  Literal("]}");
  after_value_ = true;
}

void ValueWriter::BeginRecord(std::string_view type) {
  Separate();
  Literal("{\"type\":");
  AppendJsonString(json_, type);
  Literal(",\"fields\":{");
  after_value_ = false;
}

void ValueWriter::EndRecord() {
  Literal("}}");
  after_value_ = true;
}

void ValueWriter::Json(std::string_view value) {
  Separate();
  json_ += value;
}

void ValueWriter::Clock(std::int64_t value) {
  Separate();
  // Remembers where the digits stand, so that RewriteClock can replace just them; a later Clock
  // moves the mark to itself.
  clock_at_ = json_.size();
  AppendNumber(value);
  clock_size_ = json_.size() - clock_at_;
}

void ValueWriter::BeginObject() {
  json_.clear();
  json_ += '{';
  after_value_ = false;
  clock_at_ = std::string::npos;
}

void ValueWriter::EndObject() {
  json_ += '}';
  after_value_ = true;
}

void ValueWriter::RewriteClock(std::int64_t value) {
  if (clock_at_ == std::string::npos) return;
  std::string number = std::to_string(value);
  // Lengths may differ, as from 9 to 10, so the text after the clock shifts and the new size is
  // kept for the next rewrite.
  json_.replace(clock_at_, clock_size_, number);
  clock_size_ = number.size();
}

void ListenToSteps(StepListener* listener) {
  steps_internal::listener = listener;
  // A run still waiting is dropped, not passed to either listener.
  clock_run = ClockRun{};
}

void FlushSteps() {
  if (clock_run.ticks == 0 || !steps_internal::listener) return;
  globals.RewriteClock(clock_run.clock);
  steps_internal::listener->Step(clock_run.label, clock_run.ticks, globals.Written(), heap.Written());
  clock_run = ClockRun{};
}

void steps_internal::Record(const char* label) {
  // Must come before Describe, which overwrites the globals and heap the waiting run still needs.
  FlushSteps();
  Describe();
  listener->Step(label, 0, globals.Written(), heap.Written());
}

void steps_internal::RecordClock(const char* label, std::int64_t clock) {
  // Later ticks of the run update just the count and the clock; label and records stay those of
  // the first.
  if (clock_run.ticks == 0) {
    Describe();
    clock_run.label = label;
  }
  ++clock_run.ticks;
  clock_run.clock = clock;
}

void DescribeStepsWith(StepDescriber program_describer, const char* start_label) {
  describer = program_describer;
  MarkStep(start_label);
}

std::string PauseLabel(int milliseconds) { return "Pause(" + std::to_string(milliseconds) + ")"; }
