/*
 * Turns a console screen into lines of text with attribute switches, as one string or written to a
 * file descriptor. Both ways share the walk in DumpScreen and differ only in what they do with
 * each piece; the writing one gathers pieces in a static buffer and passes it to WriteAll when the
 * next would not fit, and once at the end.
 */
#include "terminal_final_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool IsBlankByte(std::uint8_t byte) { return byte == ' ' || byte == 0 || byte == 255; }

// A cell that shows nothing on a black background.
bool IsEmptyCell(ScreenCell cell) { return IsBlankByte(cell.character) && (cell.attribute & 0xF0) == 0; }

// Leaves out empty cells at the end of a row and empty rows at the bottom. A blank in 0x07 is
// dropped there, one in 0x17 is kept for its background. Empty rows higher up still give a line; a
// wholly empty screen gives nothing.
template <typename Append>
void DumpScreen(const ScreenBuffer& screen, const FinalScreenTables& tables, Append&& append) {
  auto cell = [&](int x, int y) { return screen[static_cast<std::size_t>(y * kScreenColumns + x)]; };
  auto row_end = [&](int y) {
    int end = kScreenColumns;
    while (end > 0 && IsEmptyCell(cell(end - 1, y))) --end;
    return end;
  };
  int last_row = kScreenRows - 1;
  while (last_row >= 0 && row_end(last_row) == 0) --last_row;
  for (int y = 0; y <= last_row; ++y) {
    // Matches no attribute, so each row's first cell appends its switch again after the reset that
    // ended the row before.
    int current = -1;
    for (int x = 0, end = row_end(y); x < end; ++x) {
      ScreenCell here = cell(x, y);
      if (here.attribute != current) {
        append(tables.switches[here.attribute]);
        current = here.attribute;
      }
      append(tables.glyphs[here.character]);
    }
    append(*tables.reset);
    append(std::string_view("\r\n"));
  }
}

// The final screen goes out in pieces through one static buffer.
char dump_buffer[16384];
std::size_t dump_used = 0;

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // A non-blocking descriptor that is full is waited for, without a time limit, instead of
      // retrying in a busy loop.
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, -1);
      continue;
    }
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string FinalScreenText(const ScreenBuffer& screen, const FinalScreenTables& tables) {
  std::string text;
  DumpScreen(screen, tables, [&text](std::string_view piece) { text += piece; });
  return text;
}

bool WriteFinalScreen(int fd, const ScreenBuffer& screen, const FinalScreenTables& tables) {
  bool written = true;
  // The buffer is shared between calls, so they must not overlap.
  dump_used = 0;
  DumpScreen(screen, tables, [&](std::string_view piece) {
    if (dump_used + piece.size() > sizeof dump_buffer) {
      written = written && WriteAll(fd, dump_buffer, dump_used);
      dump_used = 0;
    }
    std::memcpy(dump_buffer + dump_used, piece.data(), piece.size());
    dump_used += piece.size();
  });
  return WriteAll(fd, dump_buffer, dump_used) && written;
}
