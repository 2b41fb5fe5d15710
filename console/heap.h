// The heap: blocks allocated by size from a region of fixed capacity and
// released with the same size.
#pragma once

#include <cstddef>
#include "source_location.h"

/// The heap's capacity in bytes. The largest use is a 100x100 sparse matrix with
/// a node in every cell (about 240 KiB).
constexpr std::size_t kHeapCapacity = 512 * 1024;

/// A new block of size bytes; stops the program with run-time error 203 when the
/// heap has no room for it.
void* HeapAllocate(std::size_t size, SourceLocation where = SourceLocation::current());

/// Releases a block allocated with the same size; stops the program with
/// run-time error 204 when block is not such a block (null included).
void HeapRelease(void* block, std::size_t size,
                 SourceLocation where = SourceLocation::current());

/// The number of the allocation that made block, counting from 1 (0 for no
/// allocated block): the name a step gives the block. Offsets would do as long
/// as the block lives, but block sizes follow the size of a pointer, and a run
/// must name its blocks alike on every platform.
std::size_t HeapBlockNumber(const void* block);

/// Bytes of the heap not allocated.
std::size_t HeapAvailable();

/// Releases every block; for tests that start afresh.
void ResetHeap();
