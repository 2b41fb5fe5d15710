/*
 * Turns the marks a program makes into StepRecords for the installed listener: a label, a sentence
 * in two languages, the facts, and the globals and heap as JSON. A mark given as source text is
 * first parsed into a StepCall; the describer's callbacks then fill the two ValueWriters and the
 * StepTelling, and Told bundles views of them. These buffers are shared static state without a
 * lock, so a record's texts hold only during the listener's Step call. Clock steps in a row wait
 * in clock_run and go out as one when another mark or FlushSteps ends the run.
 */
#include "steps.h"

#include <array>
#include <charconv>
#include <string>

#include "codepage.h"
#include "json_text.h"

namespace steps_internal {
StepListener* listener = nullptr;
}  // namespace steps_internal

namespace {

StepDescriber describer;
// One set of writers for the whole run: after the first steps a description
// allocates nothing.
ValueWriter globals, heap;
StepTelling telling;
std::string label;

// A run of clock steps waiting for its end: described and told once, at its
// first step, since nothing but the clock changes in it; its sentence is told
// again at its end.
struct ClockRun {
  // The first tick's text, kept as a bare pointer until the run ends, so it must stay valid that
  // long; a string literal does.
  const char* source = nullptr;
  long ticks = 0;
  std::int64_t clock = 0;
};
ClockRun clock_run;

// Refills both writers from the program's records. Without a records callback each still becomes
// {}, so the step carries valid JSON.
void Describe() {
  globals.BeginObject();
  heap.BeginObject();
  if (describer.records) describer.records(globals, heap);
  globals.EndObject();
  heap.EndObject();
}

// What the console's own waits did, where the program's describer says nothing of them.
void SayWait(const StepCall& call) {
  if (call.Is("SetUpConsole"))
    telling.Say({"SetUpConsole(): a konzol kész; a program első utasítása következik."},
                {"SetUpConsole(): the console is set up; the program's first statement comes next."});
  else if (call.Is("WaitKey"))
    telling.Say({"WaitKey(): a program egy billentyű leütésére vár."}, {"WaitKey(): the program waits for a key."});
  else if (call.Is("ReadTypedLine"))
    telling.Say({"ReadTypedLine(): a program egy sort vár, Enterrel lezárva."},
                {"ReadTypedLine(): the program waits for a line, ended by Enter."});
  else if (call.Is("Pause")) {
    std::string milliseconds = call.ArgumentText(0);
    telling.Say({"Pause(", milliseconds, "): a program ", milliseconds, " ms-ig várakozik."},
                {"Pause(", milliseconds, "): the program waits ", milliseconds, " ms."});
  }
}

// Tells the call into telling: its facts given at the mark first, then the describer's.
void Tell(const StepCall& call) {
  // Clear also opens the facts object, so it has to come before any fact is written.
  telling.Clear();
  for (const StepArgument& argument : call.arguments) {
    if (argument.kind == StepArgument::Kind::kFact) {
      // A fact's form is told by what it holds: a subject makes it a record's name, otherwise it
      // is a text, and with neither it is a number.
      if (argument.subject != nullptr) {
        const char* named = describer.name ? describer.name(argument.subject) : nullptr;
        telling.Facts().Name(argument.name).Utf8Text(named ? named : "?");
      } else if (argument.text.empty())
        telling.Facts().Name(argument.name).Number(argument.number);
      else
        telling.Facts().Name(argument.name).Text(argument.text);
    } else if (argument.kind == StepArgument::Kind::kFacts) {
      argument.write(telling.Facts(), argument.subject);
    }
  }
  if (describer.tell) describer.tell(call, telling);
  // The describer goes first, so its own sentence for a wait wins; an empty Hungarian sentence is
  // the sign that it said nothing.
  if (telling.Hungarian().empty()) SayWait(call);
}

// Gives views, not copies: the next step overwrites what they show. Asking for FactsJson also
// closes the facts object.
StepRecord Told(long ticks) {
  return {label, telling.Hungarian(), telling.English(), ticks, globals.Written(), heap.Written(), telling.FactsJson()};
}

// A call read from its source text: the name before the parenthesis and the
// arguments between commas outside quotes and parentheses; a quoted literal
// (with or without _cp) is a text, its escapes read. A mark's source is the
// program's own and short: arguments past the sixteenth are left out.
struct ParsedCall {
  static constexpr std::size_t kMostArguments = 16;
  std::string_view name;
  bool called = true;
  std::array<StepArgument, kMostArguments> held{};
  std::size_t count = 0;
  // The texts' characters, one after the other; never longer than the source.
  std::string texts;

  std::span<const StepArgument> Arguments() const { return {held.data(), count}; }
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Adds one trimmed argument. A quoted piece is copied into texts without its quotes; anything
// else, a number included, is held as a name that views the source.
void AddPiece(std::string_view piece, ParsedCall& call) {
  if (call.count == ParsedCall::kMostArguments) return;
  std::string_view literal = piece;
  if (literal.ends_with("_cp")) literal.remove_suffix(3);
  if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"') {
    std::size_t from = call.texts.size();
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
      // The backslash is dropped and the character after it kept, so \" gives a plain quote. The
      // bound keeps a backslash right before the closing quote from stepping over it.
      if (literal[i] == '\\' && i + 2 < literal.size()) ++i;
      call.texts += literal[i];
    }
    // Reserved to the source's length: the views stay where they point.
    call.held[call.count++] = {StepArgument::Kind::kUtf8Text, {}, std::string_view(call.texts).substr(from)};
  } else {
    call.held[call.count++] = {StepArgument::Kind::kName, piece, {}};
  }
}

void Parse(std::string_view source, ParsedCall& call) {
  call.count = 0;
  call.texts.clear();
  call.texts.reserve(source.size());
  call.called = true;
  std::size_t open = source.find('(');
  // Without a name directly before the parentheses the whole text becomes the label. "counter =
  // f(2)" ends in a parenthesis but has a space before the opening one, so it is no call either.
  if (open == std::string_view::npos || !source.ends_with(')') || open == 0 ||
      source.substr(0, open).find(' ') != std::string_view::npos) {
    call.name = source;
    call.called = false;
    return;
  }
  call.name = source.substr(0, open);
  // Drops the name and both parentheses: WaitKey() has 9 characters with the opening one at 7,
  // which leaves 9 - 7 - 2 = 0.
  std::string_view inside = source.substr(open + 1, source.size() - open - 2);
  // Only a comma at depth 0 and outside quotes splits: Letrehoz(W, f(1, 2), 3) gives W, f(1, 2)
  // and 3.
  int depth = 0;
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    char c = inside[i];
    if (quoted) {
      // Steps over the escaped character, so that \" inside a literal does not end it.
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      AddPiece(Trimmed(inside.substr(from, i - from)), call);
      from = i + 1;
    }
  }
  // The last piece has no comma after it. The test keeps empty parentheses from yielding one empty
  // argument.
  if (!Trimmed(inside).empty()) AddPiece(Trimmed(inside.substr(from)), call);
}

ParsedCall parsed;

}  // namespace

std::string StepCall::Label() const {
  std::string text(name);
  if (!called) return text;
  // An assignment takes neither parentheses nor quotes: "counter :=" with 6 reads "counter := 6".
  if (name.ends_with(":=")) {
    text += ' ';
    if (!arguments.empty()) text += ArgumentText(0);
    return text;
  }
  text += '(';
  bool first = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    StepArgument::Kind kind = arguments[i].kind;
    if (kind == StepArgument::Kind::kFact || kind == StepArgument::Kind::kFacts) continue;
    // A flag and not the index decides on the comma, because a skipped fact may stand before the
    // first shown argument.
    if (!first) text += ", ";
    first = false;
    bool quoted = kind == StepArgument::Kind::kText || kind == StepArgument::Kind::kUtf8Text;
    if (quoted) text += '"';
    text += ArgumentText(i);
    if (quoted) text += '"';
  }
  return text + ')';
}

// The index counts facts too, though they are not in the label; a fact gives an empty text, as
// does an index past the end.
std::string StepCall::ArgumentText(std::size_t index) const {
  if (index >= arguments.size()) return {};
  const StepArgument& argument = arguments[index];
  switch (argument.kind) {
    case StepArgument::Kind::kName:
      return std::string(argument.name);
    case StepArgument::Kind::kNumber:
      return std::to_string(argument.number);
    case StepArgument::Kind::kText:
      return GlyphsUtf8(argument.text);
    case StepArgument::Kind::kUtf8Text:
      return std::string(argument.text);
    case StepArgument::Kind::kRecord: {
      const char* named = describer.name ? describer.name(argument.subject) : nullptr;
      return named ? named : "?";
    }
    default:
      return {};
  }
}

std::int64_t StepCall::ArgumentNumber(std::size_t index) const {
  if (index >= arguments.size()) return 0;
  const StepArgument& argument = arguments[index];
  if (argument.kind == StepArgument::Kind::kNumber) return argument.number;
  // An argument parsed from source is a name even when it spells a number, so 250 is read from its
  // digits here. For a name such as m, from_chars leaves the 0 in place.
  std::int64_t number = 0;
  if (argument.kind == StepArgument::Kind::kName)
    std::from_chars(argument.name.data(), argument.name.data() + argument.name.size(), number);
  return number;
}

std::string_view HungarianArticle(std::int64_t number) {
  if (number < 0) return "a";  // mínusz
  std::string digits = std::to_string(number);
  // The leading group has one to three digits: 1000 has 4 places, and 4 % 3 = 1; 10000 gives 2 and
  // 100 gives 3. A leading 1 takes "az" only where it stands alone in its group, so 15 and 100 get
  // "a".
  std::size_t places = digits.size();
  // Read in groups of three: a group's first word is the one that counts.
  std::size_t lead = places % 3 == 0 ? 3 : places % 3;
  if (digits[0] == '5') return "az";               // öt, ötven, ötszáz ...
  if (digits[0] == '1' && lead == 1) return "az";  // egy, ezer (1000-1999), egymillió
  return "a";
}

// Finds single facts only; names written by a kFacts writer are not seen. The result points into
// the call's own arguments and lives no longer than they do.
const StepArgument* StepCall::Fact(std::string_view fact) const {
  for (const StepArgument& argument : arguments)
    if (argument.kind == StepArgument::Kind::kFact && argument.name == fact) return &argument;
  return nullptr;
}

namespace {

std::string Joined(std::initializer_list<std::string_view> pieces) {
  // Measured first, so that the appends need no reallocation.
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace

// Put together before either is kept: a piece may be the sentence said before.
void StepTelling::Say(std::initializer_list<std::string_view> hungarian,
                      std::initializer_list<std::string_view> english) {
  // The new Hungarian sentence waits here, since an English piece may still view the old one.
  std::string said = Joined(hungarian);
  english_ = Joined(english);
  hungarian_ = std::move(said);
}

std::string_view HungarianArticleOf(std::string_view word) {
  // Strings and not characters, since an accented vowel takes two bytes in UTF-8. An empty word
  // matches none and gets "a".
  constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "A", "E", "I", "O", "U", "á", "é", "í", "ó",
                                          "ö", "ő", "ú", "ü", "ű", "Á", "É", "Í", "Ó", "Ö", "Ő", "Ú", "Ü", "Ű"};
  for (std::string_view vowel : kVowels)
    if (word.starts_with(vowel)) return "az";
  return "a";
}

void StepTelling::Clear() {
  hungarian_.clear();
  english_.clear();
  facts_.BeginObject();
  ended_ = false;
}

// May be asked more than once in a step: ended_ lets the closing brace in a single time. No fact
// can be added after that until Clear.
std::string_view StepTelling::FactsJson() {
  if (!ended_) {
    facts_.EndObject();
    ended_ = true;
  }
  // Two characters are the bare braces, which count as no facts.
  if (facts_.Written().size() <= 2) return {};
  return facts_.Written();
}

// after_value_ says whether a comma is due. Name writes the one between members and then clears
// the flag, so that the value follows its colon directly.
ValueWriter& ValueWriter::Name(std::string_view name) {
  if (after_value_) json_ += ',';
  AppendJsonString(json_, name);
  json_ += ':';
  after_value_ = false;
  return *this;
}

// Runs before every value: writes the comma owed to the item before it and notes that one is due
// after this value.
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
  // Room for the longest 64-bit value, 20 characters with its sign; to_chars adds no terminating
  // zero.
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

// The array is itself a value where it stands, hence Separate first. Clearing the flag spares its
// first item a comma, and EndArray sets it again for whatever follows. Records, lists and maps
// work the same way.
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

void ValueWriter::BeginList() {
  Separate();
  json_ += '[';
  after_value_ = false;
}

void ValueWriter::EndList() {
  json_ += ']';
  after_value_ = true;
}

void ValueWriter::BeginMap() {
  Separate();
  json_ += '{';
  after_value_ = false;
}

void ValueWriter::EndMap() {
  json_ += '}';
  after_value_ = true;
}

// Copied as it stands, neither escaped nor checked, so it must be one complete JSON value.
void ValueWriter::Json(std::string_view value) {
  Separate();
  json_ += value;
}

void ValueWriter::Clock(std::int64_t value) {
  Separate();
  // Remembers where the digits stand, for RewriteClock. A second Clock in the same object takes
  // over the place, and the first can no longer be rewritten.
  clock_at_ = json_.size();
  AppendNumber(value);
  clock_size_ = json_.size() - clock_at_;
}

void ValueWriter::BeginObject() {
  json_.clear();
  json_ += '{';
  after_value_ = false;
  // The old offset would point into the middle of the new text.
  clock_at_ = std::string::npos;
}

void ValueWriter::EndObject() {
  json_ += '}';
  after_value_ = true;
}

void ValueWriter::RewriteClock(std::int64_t value) {
  if (clock_at_ == std::string::npos) return;
  std::string number = std::to_string(value);
  json_.replace(clock_at_, clock_size_, number);
  // The number's length may change, and the next rewrite must cut out exactly what is there now: 9
  // replaced by -32768 goes from 1 to 6.
  clock_size_ = number.size();
}

// A run still waiting is dropped, not passed on; call FlushSteps first to keep it.
void ListenToSteps(StepListener* listener) {
  steps_internal::listener = listener;
  clock_run = ClockRun{};
}

void FlushSteps() {
  if (clock_run.ticks == 0 || !steps_internal::listener) return;
  // The description dates from the run's first tick, so only the clock in the globals is brought
  // up to the last one.
  globals.RewriteClock(clock_run.clock);
  if (clock_run.ticks > 1) {
    // Told again as the whole run: the sentence now, the facts of its first tick kept.
    std::string facts(telling.FactsJson());
    Parse(clock_run.source, parsed);
    StepCall call{parsed.name, parsed.Arguments(), clock_run.ticks, clock_run.clock, parsed.called};
    telling.Clear();
    if (describer.tell) describer.tell(call, telling);
    // The first tick's facts were copied out because Clear empties them. They stand unless the
    // describer writes some for the whole run, which then replace them altogether.
    std::string_view merged_facts = telling.FactsJson();
    if (!merged_facts.empty()) facts = merged_facts;
    StepRecord record = Told(clock_run.ticks);
    // Views the local copy, which lives until Step has returned.
    record.facts = facts;
    steps_internal::listener->Step(record);
  } else {
    steps_internal::listener->Step(Told(clock_run.ticks));
  }
  clock_run = ClockRun{};
}

// A waiting run goes out first, since its sentence and description still sit in the buffers that
// Describe and Tell refill. The listener is used untested here: the marks in the header test it
// before they call.
void steps_internal::RecordCall(const StepCall& call) {
  FlushSteps();
  Describe();
  label = call.Label();
  Tell(call);
  listener->Step(Told(0));
}

void steps_internal::Record(const char* source) {
  Parse(source, parsed);
  RecordCall(StepCall{parsed.name, parsed.Arguments(), 0, 0, parsed.called});
}

// Only a run's first tick describes and tells; the others just count and keep the clock. Five
// ticks call Describe once and leave ticks at 5.
void steps_internal::RecordClock(const char* source, std::int64_t clock) {
  if (clock_run.ticks == 0) {
    Describe();
    Parse(source, parsed);
    StepCall call{parsed.name, parsed.Arguments(), 1, clock, parsed.called};
    label = call.Label();
    Tell(call);
    clock_run.source = source;
  }
  ++clock_run.ticks;
  clock_run.clock = clock;
}

// The describer is stored before the mark, which already asks it for the records, and it is stored
// even when nobody listens.
void DescribeStepsWith(StepDescriber program_describer, const char* start_label) {
  describer = program_describer;
  MarkStep(start_label);
}

std::string PauseLabel(int milliseconds) { return "Pause(" + std::to_string(milliseconds) + ")"; }
