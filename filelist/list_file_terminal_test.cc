/*
 * Runs the built lister in a pseudo-terminal, types a file name and page keys at it, and checks
 * the text and colours that reach the terminal and the exit status.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pty_harness.h"

namespace {

// The terminal's palette counts red first, the console blue first.
constexpr int kBlueOnTerminal = 4, kYellowOnTerminal = 11;

}  // namespace

TEST(FileListerOnTerminal, ListsASampleInItsWindowAndPausesAfterThePage) {
  // A short name: the lister opens at most 79 characters of it.
  std::filesystem::path sample = std::filesystem::path(std::getenv("TEST_DATA_ROOT")) / "filelist/samples/bevasarlas.txt";
  std::filesystem::path copy = std::filesystem::path(testing::TempDir()) / "bevasarlas.txt";
  // Overwriting matters on a second run: a copy left in the temporary folder would otherwise make
  // copy_file throw.
  std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);

  PtySession session(FILELIST_PROGRAM);
  ASSERT_TRUE(session.WaitForText("A listázandó file neve:")) << session.ScreenText();
  session.Type(copy.string() + "\r");

  ASSERT_TRUE(session.WaitForText("Nyomj egy gombot a folytatáshoz!")) << session.ScreenText();
  EXPECT_EQ(session.Row(6), std::string(27, ' ') + "Bevásárlólista a hétvégére");
  EXPECT_EQ(session.Row(7), std::string(20, ' ') + "kenyér, két cipó");
  EXPECT_EQ(session.Row(12), std::string(20, ' ') + "őrölt kávé");
  // Twenty blanks precede the text, so column 21 holds its first letter.
  EXPECT_EQ(session.CellAt(21, 7).foreground, kYellowOnTerminal);
  EXPECT_EQ(session.CellAt(21, 7).background, kBlueOnTerminal);
  // One key ends the page's pause, the other the wait before the program exits.
  session.Type(" ");
  session.Type(" ");
  EXPECT_EQ(session.WaitForExit().status, 0);
}
