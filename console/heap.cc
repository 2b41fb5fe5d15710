/*
 * Serves blocks first-fit from one static region and keeps its records outside the blocks, in two
 * maps ordered by offset. Allocating moves an extent from the free map to the allocated one and
 * splits off what is left over; releasing moves it back and joins it to free neighbours, so no two
 * free extents touch. Requests that cannot be met end in RunError with the caller's location.
 */
#include "heap.h"

#include <array>
#include <cstdint>
#include <map>

#include "run_error.h"

namespace {

// Blocks are handed out in whole units, so every block is aligned for any record.
constexpr std::size_t kUnit = alignof(std::max_align_t);

// The base needs the alignment too, or offsets in multiples of kUnit would not give aligned
// addresses.
alignas(std::max_align_t) std::array<unsigned char, kHeapCapacity> region;

// An allocated extent: its size in bytes and the number of the allocation that made it.
struct Allocation {
  std::size_t size;
  std::size_t number;
};

// Free extents by offset and size in bytes, allocated ones by offset.
struct HeapState {
  std::map<std::size_t, std::size_t> free{{0, kHeapCapacity}};
  std::map<std::size_t, Allocation> allocated;
  // Counts up and is not lowered by a release, so a reused extent gets a new number.
  std::size_t allocations = 0;
};

HeapState& State() {
  static HeapState state;
  return state;
}

// Zero bytes still take one unit, so each block has an offset of its own. With a unit of 16, 1
// becomes 16 and 17 becomes 32.
std::size_t Rounded(std::size_t size) { return size == 0 ? kUnit : (size + kUnit - 1) / kUnit * kUnit; }

}  // namespace

void* HeapAllocate(std::size_t size, SourceLocation where) {
  HeapState& heap = State();
  std::size_t needed = Rounded(size);
  for (auto it = heap.free.begin(); it != heap.free.end(); ++it) {
    if (it->second < needed) continue;
    // Both values are copied out first, because the erase below invalidates the iterator.
    std::size_t offset = it->first, left = it->second - needed;
    heap.free.erase(it);
    if (left > 0) heap.free.emplace(offset + needed, left);
    heap.allocated.emplace(offset, Allocation{needed, ++heap.allocations});
    return region.data() + offset;
  }
  // Reached when no single extent is large enough, even if the free bytes together would be.
  RunError(203, where);
}

void HeapRelease(void* block, std::size_t size, SourceLocation where) {
  HeapState& heap = State();
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto start = reinterpret_cast<std::uintptr_t>(region.data());
  if (block == nullptr || address < start || address >= start + region.size()) RunError(204, where);
  std::size_t offset = address - start;
  auto it = heap.allocated.find(offset);
  // Sizes are compared after rounding: with a unit of 16, a block of 20 bytes can be released as
  // 32.
  if (it == heap.allocated.end() || it->second.size != Rounded(size)) RunError(204, where);
  std::size_t length = it->second.size;
  heap.allocated.erase(it);
  // The block's own offset is not in the free map, so this finds the first free extent behind it.
  // Releasing 32 to 48 between free extents 0 to 32 and 48 to 64 leaves one extent, 0 to 64.
  auto next = heap.free.lower_bound(offset);
  if (next != heap.free.end() && next->first == offset + length) {
    length += next->second;
    next = heap.free.erase(next);
  }
  if (next != heap.free.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      previous->second += length;
      return;
    }
  }
  heap.free.emplace(offset, length);
}

std::size_t HeapBlockNumber(const void* block) {
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto start = reinterpret_cast<std::uintptr_t>(region.data());
  if (address < start || address >= start + region.size()) return 0;
  auto it = State().allocated.find(address - start);
  return it == State().allocated.end() ? 0 : it->second.number;
}

std::size_t HeapAvailable() {
  std::size_t total = 0;
  for (const auto& [offset, size] : State().free) total += size;
  return total;
}

void ResetHeap() { State() = HeapState{}; }
