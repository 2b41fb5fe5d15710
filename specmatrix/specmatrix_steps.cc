#include "specmatrix_steps.h"

#include <algorithm>

#include "heap.h"
#include "real6.h"
#include "variables.h"

namespace {

const char* AddressName(AddressFunction address) {
  const std::pair<AddressFunction, const char*> names[] = {
      {DiagonalAddress, "DiagonalAddress"},   {UpperAddress, "UpperAddress"},
      {LowerAddress, "LowerAddress"},         {SymmetricAddress, "SymmetricAddress"},
      {ToeplitzAddress, "ToeplitzAddress"},   {HankelAddress, "HankelAddress"},
  };
  for (auto [function, name] : names)
    if (function == address) return name;
  return "?";
}

void DescribeReal(ValueWriter& out, Real6 value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string bytes;
  for (std::uint8_t byte : value.bytes) {
    bytes += kHex[byte >> 4];
    bytes += kHex[byte & 15];
  }
  out.BeginRecord("Real6");
  out.Name("value").Utf8Text(ExactDecimal(value));
  out.Name("bytes").Utf8Text(bytes);
  out.EndRecord();
}

// The function the record holds, with the index it gives at every position.
void DescribeAddress(ValueWriter& out, AddressFunction address) {
  if (address == nullptr) {
    out.Null();
    return;
  }
  std::string indices = "[";
  for (std::int16_t row = 1; row <= MatrixOrder; ++row) {
    indices += row > 1 ? ",[" : "[";
    for (std::int16_t column = 1; column <= MatrixOrder; ++column)
      indices += (column > 1 ? "," : "") + std::to_string(address(column, row));
    indices += "]";
  }
  indices += "]";
  out.BeginRecord("AddressFunction");
  out.Name("name").Utf8Text(AddressName(address));
  out.Name("indices").Json(indices);
  out.EndRecord();
}

void DescribeSpecial(ValueWriter& out, const SpecialMatrix& matrix) {
  out.BeginRecord("SpecialMatrix");
  out.Name("kind").Number(matrix.kind);
  DescribeAddress(out.Name("address"), matrix.address);
  if (matrix.storage == nullptr)
    out.Name("storage").Null();
  else
    out.Name("storage").Ref(std::to_string(HeapBlockNumber(matrix.storage)));
  out.Name("error").Boolean(matrix.error);
  out.EndRecord();
}

void DescribeSquare(ValueWriter& out, const SquareMatrix& matrix) {
  out.BeginRecord("SquareMatrix");
  out.Name("elements").BeginArray(1);
  for (const auto& row : matrix.elements) {
    out.BeginArray(1);
    for (Real6 element : row) DescribeReal(out, element);
    out.EndArray();
  }
  out.EndArray();
  out.Name("error").Boolean(matrix.error);
  out.EndRecord();
}

void DescribeBlock(ValueWriter& heap, const SpecialMatrix& matrix) {
  heap.Name(std::to_string(HeapBlockNumber(matrix.storage))).BeginArray(IndexBase(matrix.kind));
  std::size_t slots = StorageSize(matrix.kind) / sizeof(Real6);
  for (std::size_t slot = 0; slot < slots; ++slot) DescribeReal(heap, matrix.storage[slot]);
  heap.EndArray();
}

}  // namespace

void DescribeSpecmatrix(ValueWriter& globals, ValueWriter& heap) {
  DescribeSpecial(globals.Name("FirstMatrix"), FirstMatrix);
  DescribeSpecial(globals.Name("SecondMatrix"), SecondMatrix);
  DescribeSquare(globals.Name("MatrixM"), MatrixM);
  // Each of the two owns its block; copies that read it are never globals.
  const SpecialMatrix* owners[] = {&FirstMatrix, &SecondMatrix};
  std::sort(std::begin(owners), std::end(owners), [](const SpecialMatrix* a, const SpecialMatrix* b) {
    return (a->storage ? HeapBlockNumber(a->storage) : 0) < (b->storage ? HeapBlockNumber(b->storage) : 0);
  });
  for (const SpecialMatrix* owner : owners)
    if (owner->storage != nullptr) DescribeBlock(heap, *owner);
}
