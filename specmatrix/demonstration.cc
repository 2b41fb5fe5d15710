/*
 * Runs the console session of the special matrices, one function per screen, with its texts in
 * Hungarian. The matrices belong to the caller and pass from screen to screen: reading fills them,
 * the conversion expands the second and packs it again, the arithmetic combines both, and the
 * closing releases what is left. Both must therefore be read before they are converted or
 * combined. The conversion can leave the second without a block, which is why the later screens
 * that use it test for one first. Two tables drive the arithmetic and recognition screens.
 */
#include "demonstration.h"

#include <cstdint>
#include <string>

#include "arithmetic.h"
#include "codepage.h"
#include "conversion.h"
#include "dialogue.h"
#include "recognition.h"
#include "screen.h"
#include "steps.h"
#include "text_io.h"

namespace {

constexpr std::uint8_t kTitleColour = Red;
constexpr std::uint8_t kHighlightColour = Yellow;
constexpr std::uint8_t kTextColour = White;

const std::string kKindQuestion = "Milyen tipusú speciális mátrix legyen? "_cp;

void WriteConversionFailure() { WriteLine("Hiba történt a konverzió során, nem lehet konvertálni!"_cp); }

// The function is called through a pointer, so name carries its own name along for the step
// record.
struct Operation {
  void (*apply)(SpecialMatrix, SpecialMatrix, SquareMatrix&);
  const char* name;
  std::string heading;
  std::string underline;
  std::string result_caption;
};

const Operation kOperations[] = {
    {AddSpecial, "AddSpecial", "Összeadás"_cp, "---------", "első + második = M mátrix: "_cp},
    {SubtractSpecial, "SubtractSpecial", "Kivonás"_cp, "-------", "első - második = M mátrix: "_cp},
    {MultiplySpecial, "MultiplySpecial", "Szorzás"_cp, "-------", "első x második = M mátrix: "_cp},
};

struct Question {
  std::string text;
  bool (*holds)(SquareMatrix);
};

// Each test is put on its own and several may hold: a matrix of zeros answers yes to all six.
// RecognisedKind, by contrast, stops at its first match.
const Question kQuestions[] = {
    {"Diagonális mátrix? "_cp, IsDiagonal},
    {"Felső háromszög mátrix? "_cp, IsUpperTriangular},
    {"Alsó háromszög mátrix? "_cp, IsLowerTriangular},
    {"Szimetrikus mátrix? "_cp, IsSymmetric},
    {"Toeplitz-féle mátrix? "_cp, IsToeplitz},
    {"Hankel-féle mátrix? "_cp, IsHankel},
};

// Wider than the longest question, so that padding each one to this width puts the answers in one
// column.
constexpr int kQuestionWidth = 40;

}  // namespace

void ShowTitle() {
  ClearWindow();
  SetTextColor(kTitleColour);
  WriteLine("SPECIÁLIS MÁTRIXOK ÉS CIMFÜGGVÉNYEIK"_cp);
  WriteLine("------------------------------------");
  WriteLine();
  // The colour is left white here because the reading screens that follow set none of their own.
  SetTextColor(kTextColour);
  Write("Ebben a programban minden négyzetes mátrix "_cp);
  WriteInteger(MatrixOrder);
  Write("x");
  WriteInteger(MatrixOrder);
  WriteLine(" méretű."_cp);
  WriteLine();
}

void ReadFirstMatrixScreen(SpecialMatrix& first) {
  WriteLine("Most az első mátrix beolvasása következik!"_cp);
  ReadSpecialMatrix(kKindQuestion, first);
  PrintSpecialMatrix("Az első mátrix, amit beírt: "_cp, first);
  PressEnterPause();
}

void ReadSecondMatrixScreen(SpecialMatrix& second) {
  WriteLine("Most a második mátrix beolvasása következik!"_cp);
  ReadSpecialMatrix(kKindQuestion, second);
  PrintSpecialMatrix("A második mátrix, amit beírtál: "_cp, second);
  PressEnterPause();
}

void ShowConversionScreens(SpecialMatrix& second, SquareMatrix& square) {
  SetTextColor(kTextColour);
  WriteLine("A második speciális mátrix konvertálása M négyzetes mátrix-á:"_cp);
  STEP_AS(SpecialToSquare(second, square), "SpecialToSquare", StepRecordArgument(second), StepRecordArgument(square));
  SetTextColor(kHighlightColour);
  if (SquareHasError(square)) {
    WriteConversionFailure();
  } else {
    PrintSquareMatrix("Az M mátrix a konverzió után: "_cp, square);
  }
  SetTextColor(kTextColour);
  PressEnterPause();

  WriteLine("Konverzió visszafelé:"_cp);
  // SquareToSpecial frees the second matrix's block before packing, so square must already hold
  // all its elements. The kind may change on the way: a matrix typed as upper triangular with only
  // zeros above the diagonal comes back as diagonal.
  STEP_AS(SquareToSpecial(square, second), "SquareToSpecial", StepRecordArgument(square), StepRecordArgument(second));
  // After a failure there is no block to print from, so only the message is shown.
  if (SpecialHasError(second)) {
    WriteConversionFailure();
  } else {
    Write("Eredmény mátrix fajtája: "_cp);
    WriteLine(KindNames[second.kind]);
    PrintSpecialMatrix("A második mátrix: "_cp, second);
  }
  PressEnterPause();
}

void ShowArithmeticScreens(SpecialMatrix first, SpecialMatrix second, SquareMatrix& result) {
  // A back conversion that found no kind leaves the second matrix without a
  // block; every screen here would read through it.
  if (!HoldsBlock(first) || !HoldsBlock(second)) return;
  for (const Operation& operation : kOperations) {
    SetTextColor(kHighlightColour);
    WriteLine(operation.heading);
    WriteLine(operation.underline);
    SetTextColor(kTextColour);
    WriteLine();
    PrintSpecialMatrix("Az első mátrix: "_cp, first);
    PrintSpecialMatrix("A második mátrix: "_cp, second);
    // Each round overwrites result, so the product, last in the table, is what the caller is left
    // with.
    STEP_AS(operation.apply(first, second, result), operation.name, StepRecordArgument(first), StepRecordArgument(second),
            StepRecordArgument(result));
    PrintSquareMatrix(operation.result_caption, result);
    PressEnterPause();
  }
}

void ShowRecognitionScreen(SquareMatrix& square) {
  SetTextColor(kTextColour);
  WriteLine("Egy tetszőleges négyzetes mátrix beolvasása következik!"_cp);
  ReadSquareMatrix("M mátrix beolvasása: "_cp, square);
  for (const Question& question : kQuestions) {
    Write(question.text, kQuestionWidth);
    WriteLine(YesNoTexts[question.holds(square) ? 1 : 0]);
  }
  PressEnterPause();
}

void ShowClosing(SpecialMatrix& first, SpecialMatrix& second) {
  // Only blocks still held are released: a failed back conversion already gave
  // the second one back.
  if (HoldsBlock(first)) STEP_AS(FreeSpecial(first), "FreeSpecial", StepRecordArgument(first));
  if (HoldsBlock(second)) STEP_AS(FreeSpecial(second), "FreeSpecial", StepRecordArgument(second));
  WriteLine("A memória felszabadult. Vége a programnak!"_cp);
  PressEnterPause();
}
