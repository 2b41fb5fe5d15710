// Special 3x3 matrices kept packed on the heap: their six kinds, the address
// function of each kind, the block layouts, and the full square matrix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bounded_string.h"
#include "real6.h"

/// Rows and columns of every matrix, numbered from 1.
constexpr int MatrixOrder = 3;

/// The kind of a special matrix, an 8-bit code 0 to 5.
enum MatrixKind : std::uint8_t {
  Diagonal,
  UpperTriangular,
  LowerTriangular,
  Symmetric,
  Toeplitz,
  Hankel,
};

/// How many kinds there are.
constexpr int KindCount = 6;

/// The enumeration's own names of the kinds, indexed by their code: "Diagonal" ...
inline constexpr const char* KindConstants[KindCount] = {"Diagonal",  "UpperTriangular", "LowerTriangular",
                                                         "Symmetric", "Toeplitz",        "Hankel"};

/// The name of each kind as the user types and sees it, indexed by its code.
extern const std::array<BoundedString<255>, KindCount> KindNames;

/// Maps a position, the column first and the row second, to an index into the
/// block of one kind.
using AddressFunction = std::int16_t (*)(std::int16_t column, std::int16_t row);

/// A special matrix: its kind, the kind's address function, its packed block
/// (null when it holds none) and whether it holds no usable matrix.
struct SpecialMatrix {
  MatrixKind kind;
  AddressFunction address;
  Real6* storage;
  bool error;
};

/// A full matrix, elements[row - 1][column - 1], and its error flag.
struct SquareMatrix {
  std::array<std::array<Real6, MatrixOrder>, MatrixOrder> elements;
  bool error;

  /// The element at row, column (both from 1).
  Real6& At(int row, int column) { return elements[Cell(row)][Cell(column)]; }
  /// The element at row, column (both from 1), read only.
  const Real6& At(int row, int column) const { return elements[Cell(row)][Cell(column)]; }

 private:
  /// The array index of a row or column number.
  static std::size_t Cell(int position) { return static_cast<std::size_t>(position - 1); }
};

/// The index of a position in a diagonal matrix: its row on the diagonal, else the zero element.
std::int16_t DiagonalAddress(std::int16_t column, std::int16_t row);

/// The index of a position in an upper triangular matrix, packed row by row; 0 below the diagonal.
std::int16_t UpperAddress(std::int16_t column, std::int16_t row);

/// The index of a position in a lower triangular matrix, packed row by row; 0 above the diagonal.
std::int16_t LowerAddress(std::int16_t column, std::int16_t row);

/// The index of a position in a symmetric matrix: that of its lower-triangle mirror.
std::int16_t SymmetricAddress(std::int16_t column, std::int16_t row);

/// The index of a position in a Toeplitz matrix: its diagonal, row - column.
std::int16_t ToeplitzAddress(std::int16_t column, std::int16_t row);

/// The index of a position in a Hankel matrix: its anti-diagonal, 0 for the main one.
std::int16_t HankelAddress(std::int16_t column, std::int16_t row);

/// The address function of a kind.
AddressFunction AddressOf(MatrixKind kind);

/// Bytes of a kind's block, 6 per element.
std::size_t StorageSize(MatrixKind kind);

/// The first index of a kind's block, the one its slot 0 holds.
std::int16_t IndexBase(MatrixKind kind);

/// True for the kinds whose index 0 is a shared zero element.
bool HasZeroElement(MatrixKind kind);

/// The slot of the matrix's block that holds an index.
Real6& StorageSlot(const SpecialMatrix& matrix, std::int16_t index);

/// Gives the matrix its kind and function and a new block, with the zero
/// element set where the kind has one; a block held before is not released.
void AllocateSpecial(SpecialMatrix& matrix, MatrixKind kind);

/// True when the matrix holds a block that can be read.
bool HoldsBlock(const SpecialMatrix& matrix);

/// The element at row, column, read through the matrix's own address function.
Real6 SpecialElement(const SpecialMatrix& matrix, int row, int column);

/// Packs all nine elements of source into a new block of the kind; positions
/// sharing a slot overwrite one another in row-major order.
void StoreAsKind(SquareMatrix source, MatrixKind kind, SpecialMatrix& target);

/// Releases the matrix's block and marks it unusable; kind and function stay.
void FreeSpecial(SpecialMatrix& matrix);

/// The special matrix's error flag.
bool SpecialHasError(SpecialMatrix matrix);

/// The square matrix's error flag.
bool SquareHasError(SquareMatrix matrix);
