#include "matrix_operations.h"

#include <array>
#include "source_location.h"

#include "codepage.h"
#include "runtime.h"
#include "steps.h"

namespace {

// One entry for each cell of the largest matrix.
constexpr int kTallyEntries = kMaxOrder * kMaxOrder;

struct TallyEntry {
  std::int16_t Value;
  std::uint16_t Count;
};

// The number of entries in use and the best count are one byte wide, which is
// what limits the compression to 255 distinct values of at most 255 each.
struct ValueTally {
  std::array<TallyEntry, kTallyEntries> Entries;  // entry k at index k - 1
  std::uint8_t EntriesInUse;
  std::uint8_t BestCount;
  std::int16_t BestValue;
};

TallyEntry& EntryAt(ValueTally& tally, int k, SourceLocation where = SourceLocation::current()) {
  if (k < 1 || k > kTallyEntries) RunError(kRangeError, where);
  return tally.Entries[static_cast<std::size_t>(k - 1)];
}

std::uint8_t CountAsByte(std::uint16_t count, SourceLocation where = SourceLocation::current()) {
  if (count > 255) RunError(kRangeError, where);
  return static_cast<std::uint8_t>(count);
}

std::uint8_t Index(int k) { return static_cast<std::uint8_t>(k); }

void FillEveryCell(SparseMatrix& m) {
  for (int i = 1; i <= m.Order; ++i)
    for (int j = 1; j <= m.Order; ++j)
      if (FindNode(m, Index(i), Index(j)) == nullptr) LinkNewNode(m, Index(i), Index(j), m.DefaultValue);
}

void TallyValues(const SparseMatrix& m, ValueTally& tally) {
  tally.EntriesInUse = 0;
  for (int i = 1; i <= m.Order; ++i) {
    for (int j = 1; j <= m.Order; ++j) {
      std::int16_t value = FindNode(m, Index(i), Index(j))->Value;
      // The search index is a byte like the number in use: past entry 255 it
      // wraps to 0, which is no entry, and that stops the 256th distinct value.
      std::uint8_t k = 1;
      while (k <= tally.EntriesInUse && EntryAt(tally, k).Value != value) ++k;
      if (k <= tally.EntriesInUse) {
        ++EntryAt(tally, k).Count;
      } else {
        EntryAt(tally, k) = TallyEntry{value, 1};
        tally.EntriesInUse = k;
      }
    }
  }
}

// Only a strictly greater count wins, so a tie goes to the value met first.
void ChooseBestValue(ValueTally& tally) {
  tally.BestValue = EntryAt(tally, 1).Value;
  tally.BestCount = CountAsByte(EntryAt(tally, 1).Count);
  for (int k = 2; k <= tally.EntriesInUse; ++k) {
    if (EntryAt(tally, k).Count > tally.BestCount) {
      tally.BestValue = EntryAt(tally, k).Value;
      tally.BestCount = CountAsByte(EntryAt(tally, k).Count);
    }
  }
}

// The tally as the steps tell it: its entries in order and the value chosen.
void WriteTally(ValueWriter& facts, const ValueTally& tally) {
  facts.Name("Tally").BeginMap();
  facts.Name("entries").BeginList();
  for (int k = 1; k <= tally.EntriesInUse; ++k) {
    const TallyEntry& entry = tally.Entries[static_cast<std::size_t>(k - 1)];
    facts.BeginMap();
    facts.Name("value").Number(entry.Value);
    facts.Name("count").Number(entry.Count);
    facts.EndMap();
  }
  facts.EndList();
  facts.Name("best").BeginMap();
  facts.Name("value").Number(tally.BestValue);
  facts.Name("count").Number(tally.BestCount);
  facts.EndMap();
  facts.EndMap();
}

void DropDefaultNodes(SparseMatrix& m) {
  for (int i = 1; i <= m.Order; ++i)
    for (int j = 1; j <= m.Order; ++j)
      if (MatrixNode* node = FindNode(m, Index(i), Index(j)); node != nullptr && node->Value == m.DefaultValue)
        UnlinkAndRelease(m, node);
}

}  // namespace

void CompressMatrix(SparseMatrix& m) {
  STEP_AS(FillEveryCell(m), "FillEveryCell", "m");
  PrintMatrix("ellenörzés -- teljes"_cp, m);
  ValueTally tally;
  TallyValues(m, tally);
  // An empty area has no value to choose; it keeps its default rather than
  // taking whatever an unfilled entry holds.
  if (tally.EntriesInUse > 0) {
    ChooseBestValue(tally);
    STEP_AS(m.DefaultValue = tally.BestValue, "m.DefaultValue :=", tally.BestValue, StepFacts<WriteTally>(tally));
  }
  STEP_AS(DropDefaultNodes(m), "DropDefaultNodes", "m");
  PrintMatrix("ellenörzés -- tömörített"_cp, m);
}

// Part of the unit's interface, which the test sequence calls; in this system
// they leave every matrix as it is.
void ReadMatrix(std::string_view, SparseMatrix&) {}
void AddMatrices(const SparseMatrix&, const SparseMatrix&, SparseMatrix&) {}
void SubtractMatrices(const SparseMatrix&, const SparseMatrix&, SparseMatrix&) {}
void MultiplyMatrices(const SparseMatrix&, const SparseMatrix&, SparseMatrix&) {}
void ScaleMatrix(const SparseMatrix&, std::int16_t, SparseMatrix&) {}
