/*
 * Packs a 3x3 matrix into a heap block with one slot per distinct index, and reads it back through
 * an address function chosen by kind. A single table gives the function, first index and slot
 * count of a kind, and allocation, slot lookup and release all draw on it. A block must be
 * allocated before an element is touched. The kind must stay unchanged while a block is held,
 * because both lookup and release derive from it.
 */
#include "special_matrix.h"

#include <memory>

#include "codepage.h"
#include "heap.h"

const std::array<BoundedString<255>, KindCount> KindNames = {
    "DIAG", "FELSö"_cp, "ALSó"_cp, "SZIM", "TOEP", "HANK",
};

namespace {

// The indices of a kind run from index_base to index_base + element_count - 1, so -2 to 2 for
// Toeplitz.
struct KindLayout {
  AddressFunction address;
  std::int16_t index_base;
  std::int16_t element_count;
  bool zero_element;
};

// Rows stand in MatrixKind order, because LayoutOf uses the code as the subscript. Diagonal counts
// 4 slots: three elements plus the shared zero at index 0.
constexpr std::array<KindLayout, KindCount> kLayouts = {{
    {DiagonalAddress, 0, 4, true},
    {UpperAddress, 0, 7, true},
    {LowerAddress, 0, 7, true},
    {SymmetricAddress, 1, 6, false},
    {ToeplitzAddress, -2, 5, false},
    {HankelAddress, -2, 5, false},
}};

const KindLayout& LayoutOf(MatrixKind kind) { return kLayouts[kind]; }

std::int16_t Index(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

std::int16_t DiagonalAddress(std::int16_t column, std::int16_t row) { return column == row ? row : 0; }

std::int16_t UpperAddress(std::int16_t column, std::int16_t row) {
  if (column < row) return 0;
  // The first terms count the elements packed in the rows above. Row 2, column 3 gives 3 - 0 + 1 +
  // 1 = 5.
  return Index(MatrixOrder * (row - 1) - (row - 1) * (row - 2) / 2 + (column - row) + 1);
}

std::int16_t LowerAddress(std::int16_t column, std::int16_t row) {
  if (column > row) return 0;
  // The rows above hold row * (row - 1) / 2 elements, so row 3, column 2 gives 2 + 3 = 5.
  return Index(column + row * (row - 1) / 2);
}

std::int16_t SymmetricAddress(std::int16_t column, std::int16_t row) {
  // The upper triangle borrows its mirror's index, so the two halves share slots.
  if (column > row) return SymmetricAddress(row, column);
  return Index(column + row * (row - 1) / 2);
}

std::int16_t ToeplitzAddress(std::int16_t column, std::int16_t row) { return Index(row - column); }

// Row plus column runs from 2 to 6; subtracting 4 centres it on the main anti-diagonal, giving -2
// to 2.
std::int16_t HankelAddress(std::int16_t column, std::int16_t row) { return Index(row + column - (MatrixOrder + 1)); }

AddressFunction AddressOf(MatrixKind kind) { return LayoutOf(kind).address; }

std::size_t StorageSize(MatrixKind kind) {
  return static_cast<std::size_t>(LayoutOf(kind).element_count) * sizeof(Real6);
}

std::int16_t IndexBase(MatrixKind kind) { return LayoutOf(kind).index_base; }

bool HasZeroElement(MatrixKind kind) { return LayoutOf(kind).zero_element; }

Real6& StorageSlot(const SpecialMatrix& matrix, std::int16_t index) {
  // Toeplitz index -2 becomes slot 0. The index is not range-checked, so it must come from the
  // same kind's address function.
  return matrix.storage[index - IndexBase(matrix.kind)];
}

void AllocateSpecial(SpecialMatrix& matrix, MatrixKind kind) {
  matrix.kind = kind;
  matrix.address = AddressOf(kind);
  std::size_t elements = StorageSize(kind) / sizeof(Real6);
  matrix.storage = static_cast<Real6*>(HeapAllocate(StorageSize(kind)));
  std::uninitialized_default_construct_n(matrix.storage, elements);
  // StorageSlot reads matrix.kind and matrix.storage, so both must be set by now.
  if (HasZeroElement(kind)) StorageSlot(matrix, 0) = Real6FromInteger(0);
}

bool HoldsBlock(const SpecialMatrix& matrix) { return matrix.storage != nullptr; }

Real6 SpecialElement(const SpecialMatrix& matrix, int row, int column) {
  return StorageSlot(matrix, matrix.address(Index(column), Index(row)));
}

void StoreAsKind(SquareMatrix source, MatrixKind kind, SpecialMatrix& target) {
  AllocateSpecial(target, kind);
  for (int row = 1; row <= MatrixOrder; ++row) {
    for (int column = 1; column <= MatrixOrder; ++column) {
      // Positions outside the pattern write to index 0 too, so the zero element stays zero only if
      // the source fits the kind.
      StorageSlot(target, target.address(Index(column), Index(row))) = source.At(row, column);
    }
  }
  target.error = false;
}

void FreeSpecial(SpecialMatrix& matrix) {
  // The size comes from the kind, and the pointer is needed here, so it is cleared only
  // afterwards. A matrix without a block ends the program with runtime error 204.
  HeapRelease(matrix.storage, StorageSize(matrix.kind));
  matrix.storage = nullptr;
  matrix.error = true;
}

bool SpecialHasError(SpecialMatrix matrix) { return matrix.error; }

bool SquareHasError(SquareMatrix matrix) { return matrix.error; }
