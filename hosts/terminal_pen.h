// The pens a terminal writes the console's attributes in, and the shortest
// switch from one to another.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "terminal_capabilities.h"

/// How many colours the console's attributes are shown with.
enum class ColourDepth { kSixteen, kEight, kNone };

/// A pen is a console attribute reduced to what the colour depth tells apart;
/// kDefaultPen is the terminal's own after a reset, kUnknownPen one not known.
class TerminalPens {
 public:
  static constexpr int kDefaultPen = 256;
  static constexpr int kUnknownPen = -1;

  TerminalPens(const TerminalCapabilities& capabilities, ColourDepth depth);

  /// The pen of an attribute.
  int Of(std::uint8_t attribute) const { return pen_of_[attribute]; }

  /// Whether an attribute shows its glyph as a blank: eight colours cannot tell a
  /// bright foreground's colour from its dark one's background.
  bool HidesGlyph(std::uint8_t attribute) const { return hides_glyph_[attribute]; }

  /// What a blank in a pen shows: its background (8: the terminal's own), or
  /// without colours whether it is reversed.
  int BlankLook(int pen) const {
    if (pen == kDefaultPen) return depth_ == ColourDepth::kNone ? 0 : 8;
    int background = (pen >> 4) & 0x07;
    return depth_ == ColourDepth::kNone ? (background != 0 ? 1 : 0) : background;
  }

  /// Whether erasing can leave blanks of a look: in the pen's background on a
  /// terminal that erases in colour, else only in the terminal's own colours.
  bool CanErase(int look) const { return erases_in_colour_ || look == BlankLook(kDefaultPen); }

  /// The pen to erase in for blanks of a look, the cheapest to switch to from current.
  int ErasingPen(int current, int look) const;

  /// The shortest bytes from one pen to another (from may be kUnknownPen).
  const std::string& Switch(int from, int to) const;

  /// Whether a switch leaves the line-drawing set too (a reset that does).
  bool LeavesLineDrawing(const std::string& switch_bytes) const { return resets_line_drawing_ && switch_bytes.find(exit_line_drawing_) != std::string::npos; }

  /// Each attribute's switch from any pen, the plain one's the terminal's own
  /// colours: for the final screen.
  const std::array<std::string, 256>& WholeSwitches() const { return whole_switch_; }
  const std::string& Reset() const { return reset_; }

 private:
  std::string Parts(int pen) const;
  std::string NewSwitch(int from, int to) const;

  ExpandedStrings expanded_;
  std::string reset_, bold_, reverse_, blink_, exit_line_drawing_;
  ColourDepth depth_;
  bool erases_in_colour_ = false, ecma_switches_ = false, resets_line_drawing_ = false;
  std::array<std::int16_t, 256> pen_of_{};
  std::array<bool, 256> hides_glyph_{};
  std::array<std::string, 256> whole_switch_;
  mutable std::unordered_map<std::uint32_t, std::string> switches_;
};
