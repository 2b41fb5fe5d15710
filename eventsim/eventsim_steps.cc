/*
 * Turns the program's live queues, lanes and clock into the written state and the Hungarian and
 * English telling of one step. DescribeEventsim writes the globals as they stand, while
 * TellEventsim works out what an operation did by comparing them with a snapshot kept from the
 * step before. The snapshot is refreshed after the telling, so steps have to be told in the order
 * they happened, once the operation has taken effect. The end of a run of quiet ticks is the
 * exception: the globals may by then belong to a later step, so it is told from the snapshot and
 * the call's own clock.
 */
#include "eventsim_steps.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "variables.h"

namespace {

void DescribeQueue(ValueWriter& out, const EventQueue& queue) {
  out.BeginRecord("EventQueue");
  // Indexed from 1, so that Front and Rear name elements of the written array directly.
  out.Name("Items").BeginArray(1);
  for (std::int16_t item : queue.Items) out.Number(item);
  out.EndArray();
  out.Name("Front").Number(queue.Front);
  out.Name("Rear").Number(queue.Rear);
  out.Name("Count").Number(queue.Count);
  out.EndRecord();
}

// A lane cell's record, {"type":"LaneCell","fields":{"Value":V,"Empty":B}},
// written whole: a step holds 160 of them, and eventsim marks one at almost
// every tick.
void DescribeCell(ValueWriter& out, const LaneCell& cell) {
  static constexpr std::string_view kHead = R"({"type":"LaneCell","fields":{"Value":)";
  static constexpr std::string_view kEmpty = R"(,"Empty":true}})", kHeld = R"(,"Empty":false}})";
  // The longer tail, kHeld, sets the size, and 8 characters are enough for a 16-bit value, at most
  // six as in -32768. A wider Value would need more room here and in the to_chars limit below.
  char text[kHead.size() + 8 + kHeld.size()];
  char* end = std::copy(kHead.begin(), kHead.end(), text);
  end = std::to_chars(end, end + 8, cell.Value).ptr;
  std::string_view tail = cell.Empty ? kEmpty : kHeld;
  end = std::copy(tail.begin(), tail.end(), end);
  out.Json(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// What the last step showed, to say what the next one changed. A run of quiet
// ticks is told at its first tick and again at its end, when the program has
// gone on: its end moves the clock only.
struct Shown {
  EventQueue queue_k{}, queue_n{};
  int events = 0;  // on the lanes
};
Shown shown;
// The clock as the last tick's step left it (the steps of a tick's events come
// before its own), and before the run of quiet ticks being told.
std::int16_t tick_told = 0, tick_before_run = 0;

// The place after a place, as the queue advances its indices.
std::int16_t After(std::int16_t place) { return place >= kQueueCapacity || place < 1 ? 1 : place + 1; }

// The places the queue holds, from Front on, Count of them.
void HeldPlaces(ValueWriter& out, const EventQueue& queue) {
  out.BeginList();
  std::int16_t place = queue.Front;
  // Front 19 and Count 4 give 19, 20, 1, 2. The capacity bound ends the walk after one round even
  // if Count is too large.
  for (int i = 0; i < queue.Count && i < kQueueCapacity; ++i, place = After(place)) out.Number(place);
  out.EndList();
}

// The snapshot's queue of that name, or null for any other name, which makes SayQueueCall add no
// sentence.
const EventQueue* Queue(std::string_view name, const Shown& from) {
  if (name == "QueueK") return &from.queue_k;
  if (name == "QueueN") return &from.queue_n;
  return nullptr;
}

// Takes any name but QueueK for QueueN, so the name must have passed Queue first.
const EventQueue& Live(std::string_view name) { return name == "QueueK" ? QueueK : QueueN; }

int EventsOn(const Lanes& lanes) {
  int events = 0;
  for (const Lane& lane : lanes)
    for (const LaneCell& cell : lane) events += cell.Empty ? 0 : 1;
  return events;
}

std::string Arrow(std::int64_t from, std::int64_t to) { return std::to_string(from) + " → " + std::to_string(to); }

std::string Place(std::int64_t place) {
  return std::string(HungarianArticle(place)) + " " + std::to_string(place) + ".";
}

// Success is read from the change in Count, not from QueueError: the flag stays set after an
// earlier refusal until the next InitQueue, so it can't tell whether this call failed.
void SayQueueCall(const StepCall& call, StepTelling& telling, const std::string& head) {
  std::string name = call.ArgumentText(call.Is("Enqueue") ? 1 : call.Is("Dequeue") ? 1 : 0);
  const EventQueue* before = Queue(name, shown);
  if (before == nullptr) return;
  const EventQueue& now = Live(name);
  std::string count = "Count " + Arrow(before->Count, now.Count);
  if (call.Is("InitQueue")) {
    telling.Say({head, "a ", name, " üres: Front = 1, Rear = 1, Count = 0; QueueError = hamis."},
                {head, name, " is empty: Front = 1, Rear = 1, Count = 0; QueueError = false."});
  } else if (call.Is("Enqueue")) {
    std::int64_t time = call.ArgumentNumber(0);
    ValueWriter& facts = telling.Facts().Name("Enqueued");
    facts.BeginMap();
    facts.Name("queue").Utf8Text(name);
    facts.Name("time").Number(time);
    if (now.Count > before->Count) {
      // The item went where Rear stood before the call: with Rear 20 and Count 3 it lands in place
      // 20, Rear goes 20 → 1 and Count 3 → 4.
      facts.Name("slot").Number(before->Rear);
      telling.Say(
          {head, HungarianArticle(time), " ", std::to_string(time), " idő a ", name, " ", std::to_string(before->Rear),
           ". helyére kerül; Rear ", Arrow(before->Rear, now.Rear), ", ", count, "."},
          {head, "time ", std::to_string(time), " goes into place ", std::to_string(before->Rear), " of ", name,
           "; Rear ", Arrow(before->Rear, now.Rear), ", ", count, "."});
    } else {
      facts.Name("slot").Null();
      telling.Say({head, "a ", name, " tele van (", std::to_string(before->Count), " elem), ", HungarianArticle(time),
                   " ", std::to_string(time), " idő elvész; QueueError = igaz."},
                  {head, name, " is full (", std::to_string(before->Count), " items): time ", std::to_string(time),
                   " is lost; QueueError = true."});
    }
    facts.EndMap();
  } else if (call.Is("Dequeue")) {
    ValueWriter& facts = telling.Facts().Name("Dequeued");
    facts.BeginMap();
    facts.Name("queue").Utf8Text(name);
    if (now.Count < before->Count) {
      // Front has already moved on in the live queue, so the place and its time come from the
      // snapshot; place 20 is Items[19].
      std::int16_t time = before->Items[static_cast<std::size_t>(before->Front - 1)];
      facts.Name("time").Number(time);
      facts.Name("slot").Number(before->Front);
      telling.Say(
          {head, "a ", name, " elejéről (", std::to_string(before->Front), ". hely) kikerül ", HungarianArticle(time),
           " ", std::to_string(time), " idő; Front ", Arrow(before->Front, now.Front), ", ", count, "."},
          {head, "time ", std::to_string(time), " leaves the front of ", name, " (place ",
           std::to_string(before->Front), "); Front ", Arrow(before->Front, now.Front), ", ", count, "."});
    } else {
      facts.Name("time").Null();
      facts.Name("slot").Null();
      telling.Say({head, "a ", name, " üres, nincs mit kivenni; QueueError = igaz."},
                  {head, name, " is empty, nothing to take; QueueError = true."});
    }
    facts.EndMap();
  }
}

void SayTick(const StepCall& call, StepTelling& telling, const std::string& head) {
  // The run's first tick has already moved tick_told, so its end starts from the clock saved
  // before that tick. From 5, ten quiet ticks are told first as 5 → 6 and at the end as 5 → 15.
  std::int16_t from = call.ticks > 1 ? tick_before_run : tick_told;
  std::int64_t to = call.ticks > 1 ? call.clock : Tick;
  ValueWriter& facts = telling.Facts().Name("Tick");
  facts.BeginMap();
  facts.Name("from").Number(from);
  facts.Name("to").Number(to);
  facts.EndMap();
  if (call.ticks > 1) {
    std::string ticks = std::to_string(call.ticks);
    telling.Say({head, ticks, " ütem, amelyben a sávok üresek és egy esemény sem indul: csak az óra jár, Tick ",
                 Arrow(from, to), "."},
                {head, ticks, " ticks with both lanes empty and no event let in: only the clock moves, Tick ",
                 Arrow(from, to), "."});
    return;
  }
  int before = shown.events, after = EventsOn(TheLanes);
  // The lanes shown last may already hold this tick's new events (PlaceAtEntry is told first).
  int dropped = before - after;
  std::string moved = std::to_string(after);
  std::string hu = head + "Tick " + Arrow(from, to) + "; ";
  std::string en = head + "Tick " + Arrow(from, to) + "; ";
  // When the last event leaves, before is 1 and after 0, so dropped is 1 and the other branch
  // tells it as 0 moving and 1 dropping out.
  if (after == 0 && dropped <= 0) {
    hu += "a sávok üresek.";
    en += "the lanes are empty.";
  } else {
    hu += "a sávok " + moved + " eseménye egy cellával előbbre lép";
    // Hungarian keeps the singular after a number, so only the English needs the choice between
    // one and many.
    en += std::to_string(after) + (after == 1 ? " event moves" : " events move") + " one cell on along the lanes";
    if (dropped > 0) {
      hu += ", " + std::to_string(dropped) + " kilép a 80. cellán túl";
      en += ", " + std::to_string(dropped) + " drop" + (dropped == 1 ? "s" : "") + " out past cell 80";
    }
    hu += ".";
    en += ".";
  }
  telling.Say({hu}, {en});
}

}  // namespace

void DescribeEventsim(ValueWriter& globals, ValueWriter&) {
  DescribeQueue(globals.Name("QueueK"), QueueK);
  DescribeQueue(globals.Name("QueueN"), QueueN);
  // Lanes are indexed from 0, like PlaceAtEntry's lane argument, and cells from 1.
  globals.Name("TheLanes").BeginArray(0);
  for (const Lane& lane : TheLanes) {
    globals.BeginArray(1);
    for (const LaneCell& cell : lane) DescribeCell(globals, cell);
    globals.EndArray();
  }
  globals.EndArray();
  globals.Name("Tick").Clock(Tick);
  globals.Name("QueueError").Boolean(QueueError);
}

void TellEventsim(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + (call.ticks > 1 ? " ×" + std::to_string(call.ticks) : "") + ": ";
  if (call.ticks > 1) {
    // The run's end: the program has gone on since its first tick, which told the rest.
    SayTick(call, telling, head);
    ValueWriter& facts = telling.Facts().Name("Held");
    facts.BeginMap();
    HeldPlaces(facts.Name("QueueK"), shown.queue_k);
    HeldPlaces(facts.Name("QueueN"), shown.queue_n);
    facts.EndMap();
    tick_told = static_cast<std::int16_t>(call.clock);
    // Leaving here keeps the snapshot. If the program has since done a Dequeue, refreshing now
    // would hide its fall in Count, and that step would be told as taking from an empty queue.
    return;
  }
  if (call.Is("RunTick")) {
    // Saved before tick_told moves on below, since this tick may be the first of a quiet run.
    if (call.ticks == 1) tick_before_run = tick_told;
    SayTick(call, telling, head);
    tick_told = Tick;
  } else if (call.Is("ClearLanes")) {
    telling.Say({head, "mindkét sáv mind a 80 cellája üres."}, {head, "all 80 cells of both lanes are empty."});
  } else if (call.Is("PlaceAtEntry")) {
    std::int64_t lane = call.ArgumentNumber(1), time = call.ArgumentNumber(2);
    telling.Say({head, HungarianArticle(time), " ", std::to_string(time), " idő belép ", Place(lane), " sáv (",
                 (lane == 0 ? "K" : "N"), ") első cellájába."},
                {head, "time ", std::to_string(time), " enters the first cell of lane ", std::to_string(lane), " (",
                 (lane == 0 ? "K" : "N"), ")."});
  } else {
    SayQueueCall(call, telling, head);
  }
  ValueWriter& facts = telling.Facts().Name("Held");
  facts.BeginMap();
  HeldPlaces(facts.Name("QueueK"), QueueK);
  HeldPlaces(facts.Name("QueueN"), QueueN);
  facts.EndMap();
  shown.queue_k = QueueK;
  shown.queue_n = QueueN;
  // Counting a newcomer at its PlaceAtEntry keeps the next tick's drops right: 2 events on the
  // lanes, one enters, one leaves, and 3 - 2 gives 1.
  shown.events = EventsOn(TheLanes);
}
