/*
 * Writes the state of the program's three matrices as a structured record and tells its steps in
 * Hungarian and English sentences. DescribeSpecmatrix writes the globals, then the heap blocks the
 * two special matrices hold; TellSpecmatrix has Say choose a sentence by the call's name, then
 * adds the address arithmetic. Both read the live globals FirstMatrix, SecondMatrix and MatrixM,
 * so what they show is the state at the moment they are called. The indices shown come from
 * calling the address functions themselves, while AddressCalculation spells out the same formulas
 * as text, so a changed formula has to be changed there too.
 */
#include "specmatrix_steps.h"

#include <algorithm>
#include <string>

#include "codepage.h"
#include "heap.h"
#include "real6.h"
#include "variables.h"

namespace {

// Compares function pointers one by one; a function missing from the table gives "?". A new kind
// needs a row here and a branch in AddressCalculation.
const char* AddressName(AddressFunction address) {
  const std::pair<AddressFunction, const char*> names[] = {
      {DiagonalAddress, "DiagonalAddress"},   {UpperAddress, "UpperAddress"},       {LowerAddress, "LowerAddress"},
      {SymmetricAddress, "SymmetricAddress"}, {ToeplitzAddress, "ToeplitzAddress"}, {HankelAddress, "HankelAddress"},
  };
  for (auto [function, name] : names)
    if (function == address) return name;
  return "?";
}

// The bytes go out in storage order, two lowercase digits apiece, the high half first: a first
// byte of 0x81 gives "8" from the shift and "1" from the mask.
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
  // A null function cannot be called for its indices, so the whole record becomes a null, which a
  // reader must test for before asking for its name.
  if (address == nullptr) {
    out.Null();
    return;
  }
  // Built by hand as JSON text, one inner array per row, because Json takes it as it is:
  // LowerAddress gives [[1,0,0],[2,3,0],[4,5,6]]. The outer loop runs over rows although the
  // function takes the column first.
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

// The storage is written as a reference holding the block's heap number. DescribeBlock names its
// heap entry with the same number, and that shared text is what links a matrix to its elements.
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
  // Both array levels are declared to start at 1, so a reader addresses the elements by row and
  // column number although the std::array underneath starts at 0.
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

// The matrix must hold a block, and its kind must be the one the block was allocated for, since
// the number of slots read is worked out from the kind. For Hankel that is 30 / 6 = 5 slots, shown
// from index -2 to 2.
void DescribeBlock(ValueWriter& heap, const SpecialMatrix& matrix) {
  heap.Name(std::to_string(HeapBlockNumber(matrix.storage))).BeginArray(IndexBase(matrix.kind));
  std::size_t slots = StorageSize(matrix.kind) / sizeof(Real6);
  for (std::size_t slot = 0; slot < slots; ++slot) DescribeReal(heap, matrix.storage[slot]);
  heap.EndArray();
}

// Brackets a negative number so that it can follow a minus sign: index -1 with base -2 reads "-1 -
// (-2) = 1".
std::string Number(std::int64_t n) { return n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n); }

// Gives null for any other name, "MatrixM" included; the callers use that to tell the special
// matrices from the full one.
SpecialMatrix* Special(std::string_view name) {
  if (name == "FirstMatrix") return &FirstMatrix;
  if (name == "SecondMatrix") return &SecondMatrix;
  return nullptr;
}

// The kind must be 0 to 5: unlike KindConstant, this indexes its table without a range check.
std::string KindName(MatrixKind kind) { return GlyphsUtf8(KindNames[kind].str()); }

// The enumeration is stored in 8 bits and can hold codes above 5, which give "?" here instead of
// reading past the table.
const char* KindConstant(MatrixKind kind) { return kind < KindCount ? KindConstants[kind] : "?"; }

// The calculation of every position of the matrix, row by row.
void WriteCalculations(ValueWriter& facts) {
  facts.Name("Calculations").BeginMap();
  for (const SpecialMatrix* matrix : {&FirstMatrix, &SecondMatrix}) {
    // A matrix without a function gets no entry in the map. The block is not needed for the
    // arithmetic, so a released matrix, which keeps its function, is still listed.
    if (matrix->address == nullptr) continue;
    facts.Name(NameMatrix(matrix)).BeginList();
    for (std::int16_t row = 1; row <= MatrixOrder; ++row) {
      facts.BeginList();
      for (std::int16_t column = 1; column <= MatrixOrder; ++column)
        facts.Utf8Text(AddressCalculation(matrix->address, column, row));
      facts.EndList();
    }
    facts.EndList();
  }
  facts.EndMap();
}

// The call's arguments are the row and the column; the matrix being filled comes from the "Matrix"
// fact. The value is read back from that matrix, so the step has to be told after the element was
// stored.
void TellReadElement(const StepCall& call, StepTelling& telling, const std::string& head) {
  auto row = static_cast<std::int16_t>(call.ArgumentNumber(0));
  auto column = static_cast<std::int16_t>(call.ArgumentNumber(1));
  const StepArgument* into = call.Fact("Matrix");
  std::string position = std::to_string(row) + ". sor " + std::to_string(column) + ". oszlop";
  std::string position_en = "row " + std::to_string(row) + ", column " + std::to_string(column);
  // The null test has to come before the name is made into a std::string, which must not be built
  // from a null pointer.
  if (into == nullptr || NameMatrix(into->subject) == nullptr) return;
  std::string name = NameMatrix(into->subject);
  if (SpecialMatrix* matrix = Special(name); matrix != nullptr && matrix->address != nullptr) {
    std::int16_t index = matrix->address(column, row);
    std::int16_t base = IndexBase(matrix->kind);
    std::string calculation = AddressCalculation(matrix->address, column, row);
    // StorageSlot is given the index, not the slot. For Hankel at row 1, column 1 the index is 1 +
    // 1 - 4 = -2; with base -2 the sentence reports slot 0.
    std::string value = ExactDecimal(StorageSlot(*matrix, index));
    std::string slot = std::to_string(index - base);
    ValueWriter& facts = telling.Facts().Name("Address");
    facts.BeginMap();
    facts.Name("matrix").Utf8Text(name);
    facts.Name("function").Utf8Text(AddressName(matrix->address));
    facts.Name("row").Number(row);
    facts.Name("column").Number(column);
    facts.Name("calculation").Utf8Text(calculation);
    facts.Name("index").Number(index);
    facts.Name("base").Number(base);
    facts.Name("slot").Number(index - base);
    facts.EndMap();
    std::string where = calculation + ", hely = " + std::to_string(index) + " - " + Number(base) + " = " + slot;
    std::string where_en = calculation + ", slot = " + std::to_string(index) + " - " + Number(base) + " = " + slot;
    telling.Say({head, "a beírt ", value, " a ", name, " ", position, " elemeként a blokkba kerül: ", where, "."},
                {head, "the ", value, " typed, the element of ", name, " at ", position_en,
                 ", goes into its block: ", where_en, "."});
    return;
  }
  // Elements of the full matrix have no address function or slot, so the sentence gives just the
  // value and its position.
  std::string value = ExactDecimal(MatrixM.At(row, column));
  telling.Say({head, "a beírt ", value, " a ", name, " ", position, " eleme."},
              {head, "the ", value, " typed is the element of ", name, " at ", position_en, "."});
}

// Picks the sentence by the call's name. The variable matrix is null when the first argument is
// not a special matrix, and the branches that read through it test for that; a call no branch
// takes adds no sentence.
void Say(const StepCall& call, StepTelling& telling) {
  std::string head = call.Label() + ": ";
  std::string name = call.ArgumentText(0);
  SpecialMatrix* matrix = Special(name);
  if (call.Is("ReadElement")) {
    TellReadElement(call, telling, head);
  } else if (call.Is("ReadKindName") && matrix) {
    // The flag is looked at first because the kind is worth naming only when the typed name was
    // recognised.
    if (matrix->error)
      telling.Say({head, "a beírt név egyik fajtáé sem: error = igaz, a kérdés ismétlődik."},
                  {head, "the name typed is no kind's: error = true, the question comes again."});
    else
      telling.Say({head, "a beírt név ", HungarianArticleOf(KindName(matrix->kind)), " „", KindName(matrix->kind),
                   "” fajta (", KindConstant(matrix->kind), " = ", std::to_string(matrix->kind),
                   "); kind = ", std::to_string(matrix->kind), "."},
                  {head, "the name typed is the kind \"", KindName(matrix->kind), "\" (", KindConstant(matrix->kind),
                   " = ", std::to_string(matrix->kind), "); kind = ", std::to_string(matrix->kind), "."});
  } else if (call.Is("AllocateSpecial") && matrix) {
    std::size_t slots = StorageSize(matrix->kind) / sizeof(Real6);
    std::int16_t base = IndexBase(matrix->kind);
    // The last index is base + slots - 1: Hankel gives -2 + 5 - 1 = 2, Diagonal 0 + 4 - 1 = 3. The
    // cast keeps the sum signed, as the base can be negative.
    std::string range = std::to_string(base) + "…" + std::to_string(base + static_cast<int>(slots) - 1);
    std::string zero = HasZeroElement(matrix->kind) ? "; a 0. indexű elem a közös nulla" : "";
    std::string zero_en = HasZeroElement(matrix->kind) ? "; index 0 holds the shared zero" : "";
    telling.Say({head, "új blokk a heapen ", std::to_string(slots), " elemnek (", std::to_string(slots * 6),
                 " bájt), indexei ", range, "; address = ", AddressName(matrix->address), zero, "."},
                {head, "a new block on the heap for ", std::to_string(slots), " elements (", std::to_string(slots * 6),
                 " bytes), indices ", range, "; address = ", AddressName(matrix->address), zero_en, "."});
  } else if (call.Is("SpecialToSquare")) {
    std::string square = call.ArgumentText(1);
    // The outcome is taken from MatrixM's flag while the sentence names argument 1, so the two
    // agree when MatrixM is the target.
    if (MatrixM.error)
      telling.Say({head, "a ", name, " nem olvasható: ", square, ".error = igaz."},
                  {head, name, " cannot be read: ", square, ".error = true."});
    else
      telling.Say(
          {head, "a ", square, " mind a 9 eleme a ", name, " címfüggvényén át a blokkjából jön."},
          {head, "all 9 elements of ", square, " come from the block of ", name, " through its address function."});
  } else if (call.Is("SquareToSpecial")) {
    // Here the special matrix is the second argument, so it is looked up separately. Its kind and
    // flag are read as the conversion left them.
    std::string target = call.ArgumentText(1);
    SpecialMatrix* into = Special(target);
    if (into && into->error)
      telling.Say({head, "a ", name, " egyik fajta sem: ", target, ".error = igaz, blokkja felszabadul."},
                  {head, name, " is of no kind: ", target, ".error = true, its block is released."});
    else if (into)
      telling.Say({head, "a ", name, " fajtája „", KindName(into->kind), "” (", KindConstant(into->kind),
                   "); elemei új blokkba csomagolva a ", target, "-ba kerülnek."},
                  {head, name, " is of the kind \"", KindName(into->kind), "\" (", KindConstant(into->kind),
                   "); its elements are packed into a new block of ", target, "."});
  } else if (call.Is("AddSpecial") || call.Is("SubtractSpecial") || call.Is("MultiplySpecial")) {
    // The result is the last argument. The sentences use the names alone; the numbers are in the
    // globals of the same step.
    std::string first = call.ArgumentText(0), second = call.ArgumentText(1), result = call.ArgumentText(2);
    if (call.Is("AddSpecial"))
      telling.Say({head, result, " = ", first, " + ", second, ", elemenként összeadva."},
                  {head, result, " = ", first, " + ", second, ", added element by element."});
    else if (call.Is("SubtractSpecial"))
      telling.Say({head, result, " = ", first, " - ", second, ", elemenként kivonva."},
                  {head, result, " = ", first, " - ", second, ", subtracted element by element."});
    else
      telling.Say({head, result, " = ", first, " × ", second, ": minden elem egy sor és egy oszlop szorzatösszege."},
                  {head, result, " = ", first, " × ", second, ": each element the sum of a row times a column."});
  } else if (call.Is("FreeSpecial") && matrix) {
    telling.Say({head, "a ", name, " blokkja felszabadul: storage = nil, error = igaz; kind és address marad."},
                {head, "the block of ", name, " is released: storage = nil, error = true; kind and address stay."});
  }
}

}  // namespace

// The three globals are recognised by their own address first. Any other pointer is then read as a
// SpecialMatrix, so the caller must pass nothing else, and no null.
const char* NameMatrix(const void* matrix) {
  if (matrix == &FirstMatrix) return "FirstMatrix";
  if (matrix == &SecondMatrix) return "SecondMatrix";
  if (matrix == &MatrixM) return "MatrixM";
  // A copy of a special matrix is known by the block it reads; the arithmetic takes copies.
  const Real6* storage = static_cast<const SpecialMatrix*>(matrix)->storage;
  // Without the null test, a copy holding no block would match whichever global has also released
  // its own.
  if (storage != nullptr && storage == FirstMatrix.storage) return "FirstMatrix";
  if (storage != nullptr && storage == SecondMatrix.storage) return "SecondMatrix";
  return nullptr;
}

// Builds the call, then its steps. Steps starting with a colon are a comparison that already ends
// in its result, as in "LowerAddress(3, 1): 3 > 1 → 0"; other steps are arithmetic and get the
// index appended.
std::string AddressCalculation(AddressFunction address, std::int16_t column, std::int16_t row) {
  std::string call =
      std::string(AddressName(address)) + "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
  std::string c = std::to_string(column), r = std::to_string(row), n = std::to_string(MatrixOrder);
  std::string steps;
  if (address == DiagonalAddress) {
    steps = column == row ? ": " + c + " = " + r + " → " + r : ": " + c + " ≠ " + r + " → 0";
  } else if (address == UpperAddress) {
    // The rows above hold 3, then 2 elements, which the first two terms add up; the rest counts
    // along the row from the diagonal. Column 3, row 2 gives 3 * 1 - 1 * 0 / 2 + 1 + 1 = 5.
    steps = column < row ? ": " + c + " < " + r + " → 0"
                         : " = " + n + " * (" + r + " - 1) - (" + r + " - 1) * (" + r + " - 2) / 2 + (" + c + " - " +
                               r + ") + 1";
  } else if (address == LowerAddress) {
    // The rows above row r hold 1 + ... + (r - 1) = r * (r - 1) / 2 elements. Column 2, row 3
    // gives 2 + 3 = 5.
    steps = column > row ? ": " + c + " > " + r + " → 0" : " = " + c + " + " + r + " * (" + r + " - 1) / 2";
  } else if (address == SymmetricAddress) {
    // Above the diagonal the text first shows the call with its arguments swapped, then the
    // arithmetic of the mirrored position: column 3, row 1 becomes SymmetricAddress(1, 3) = 1 + 3
    // * (3 - 1) / 2 = 4.
    if (column > row) {
      steps = " = " + std::string(AddressName(address)) + "(" + r + ", " + c + ") = " + r + " + " + c + " * (" + c +
              " - 1) / 2";
    } else {
      steps = " = " + c + " + " + r + " * (" + r + " - 1) / 2";
    }
  } else if (address == ToeplitzAddress) {
    steps = " = " + r + " - " + c;
  } else if (address == HankelAddress) {
    steps = " = " + r + " + " + c + " - (" + n + " + 1)";
  }
  // The index comes from calling the function, not from the text above, so the address must not be
  // null.
  std::string result = std::to_string(address(column, row));
  if (steps.starts_with(":")) return call + steps;
  return call + steps + " = " + result;
}

void TellSpecmatrix(const StepCall& call, StepTelling& telling) {
  // The kind names and constants are written at this one step, both lists in the order of the kind
  // codes, so that a list position is a code.
  if (call.Is("SetUpConsole")) {
    ValueWriter& facts = telling.Facts().Name("Names");
    facts.BeginMap();
    facts.Name("Kinds").BeginList();
    for (const auto& name : KindNames) facts.Text(name.str());
    facts.EndList();
    facts.Name("KindConstants").BeginList();
    for (int kind = 0; kind < KindCount; ++kind) facts.Utf8Text(KindConstant(static_cast<MatrixKind>(kind)));
    facts.EndList();
    facts.EndMap();
  }
  // The calculations follow whether or not Say found a sentence for the call.
  Say(call, telling);
  WriteCalculations(telling.Facts());
}

void DescribeSpecmatrix(ValueWriter& globals, ValueWriter& heap) {
  DescribeSpecial(globals.Name("FirstMatrix"), FirstMatrix);
  DescribeSpecial(globals.Name("SecondMatrix"), SecondMatrix);
  DescribeSquare(globals.Name("MatrixM"), MatrixM);
  // Each of the two owns its block; copies that read it are never globals.
  const SpecialMatrix* owners[] = {&FirstMatrix, &SecondMatrix};
  // Heap entries are to come out in block number order, not in the order of the globals: if
  // SecondMatrix holds block 1 and FirstMatrix block 2, SecondMatrix's is written first. A matrix
  // without a block counts as 0, which spares asking for the number of a null, and the loop below
  // skips it.
  std::sort(std::begin(owners), std::end(owners), [](const SpecialMatrix* a, const SpecialMatrix* b) {
    return (a->storage ? HeapBlockNumber(a->storage) : 0) < (b->storage ? HeapBlockNumber(b->storage) : 0);
  });
  for (const SpecialMatrix* owner : owners)
    if (owner->storage != nullptr) DescribeBlock(heap, *owner);
}
