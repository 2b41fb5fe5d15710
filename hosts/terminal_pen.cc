/*
 * Turns console attributes into pens and works out the bytes that take a terminal from one pen to
 * another. The constructor fills tables for all 256 attributes, while switches between pairs of
 * pens are built when first asked for and kept. A new switch is made from a full reset with the
 * whole pen or from the differences alone, whichever is shorter once Joined has merged its parts.
 * ErasingPen compares the lengths of those same switches to choose a pen for blanks.
 */
#include "terminal_pen.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The console numbers its eight base colours blue-first, terminals red-first.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The parameters of a switch ("37" of "ESC [ 37 m"), or false for anything else.
bool SwitchParameters(std::string_view sequence, std::string_view& parameters) {
  if (sequence.size() < 3 || sequence.substr(0, 2) != "\x1b[" || sequence.back() != 'm') return false;
  parameters = sequence.substr(2, sequence.size() - 3);
  // Another character, such as the ? of a private sequence, makes it no switch; no parameters at
  // all is still one, the reset.
  return parameters.find_first_not_of("0123456789;") == std::string_view::npos;
}

// Runs of switches (ECMA-48 SGR) joined into one switch each: the terminal
// takes "ESC [ 0 ; 37 ; 40 m" as it takes the three one after another.
std::string Joined(const std::string& bytes) {
  std::string out, pending;
  bool have_pending = false;
  auto flush = [&] {
    // A lone 0 is written in its shorter form, without the digit.
    if (have_pending) out += "\x1b[" + (pending == "0" ? std::string() : pending) + "m";
    have_pending = false;
    pending.clear();
  };
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      // Steps past the final byte; if the sequence is cut short this lands beyond the end, and the
      // min below brings it back.
      ++end;
    } else {
      end = at + 1;
    }
    end = std::min(end, bytes.size());
    std::string_view piece(bytes.data() + at, end - at), parameters;
    if (SwitchParameters(piece, parameters)) {
      // An empty parameter list means 0 and has to be spelled out before others follow: ESC [ m
      // and ESC [ 93 m become ESC [ 0;93 m.
      std::string own(parameters.empty() ? "0" : parameters);
      pending += have_pending ? ";" + own : own;
      have_pending = true;
    } else {
      // What was gathered goes out first, so that switches keep their place among the other bytes.
      flush();
      out += piece;
    }
    at = end;
  }
  flush();
  return out;
}

}  // namespace

TerminalPens::TerminalPens(const TerminalCapabilities& capabilities, ColourDepth depth)
    : expanded_(capabilities),
      reset_(capabilities.reset_pen),
      bold_(capabilities.bold),
      reverse_(capabilities.reverse),
      blink_(capabilities.blink),
      exit_line_drawing_(capabilities.exit_line_drawing),
      depth_(depth),
      erases_in_colour_(capabilities.erases_in_colour) {
  // Taken as the sign that bold, blink and reverse can be switched off singly with the standard
  // codes; otherwise NewSwitch goes through a reset.
  ecma_switches_ = depth_ != ColourDepth::kNone && capabilities.foreground.starts_with("\x1b[") &&
                   (reset_.ends_with("\x1b[m") || reset_.ends_with("\x1b[0m"));
  // An empty string would be found in any reset, so it is ruled out first.
  resets_line_drawing_ = !exit_line_drawing_.empty() && reset_.find(exit_line_drawing_) != std::string::npos;
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto index = static_cast<std::size_t>(attribute);
    int bold = (attribute & 0x08) ? 0x08 : 0, reverse = (attribute & 0x70) ? 0x70 : 0;
    // Without colours, 0x1E becomes 0x7F: any background counts as reverse, and of the foreground
    // only the bright bit stays.
    pen_of_[index] = static_cast<std::int16_t>(depth_ != ColourDepth::kNone ? attribute
                                                                            : 0x07 | bold | reverse | (attribute & 0x80));
    // The bright bit takes part in the comparison: 0x11 hides its glyph, 0x19 does not.
    hides_glyph_[index] = depth_ == ColourDepth::kEight && (attribute & 0x0F) == ((attribute >> 4) & 0x07);
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto index = static_cast<std::size_t>(attribute);
    whole_switch_[index] = attribute == 0x07 ? reset_ : Joined(reset_ + Parts(pen_of_[index]));
  }
}

std::string TerminalPens::Parts(int pen) const {
  // The number 256 has no colour bits set, so without this it would be taken for black on black.
  if (pen == kDefaultPen) return {};
  int foreground = pen & 0x0F, background = (pen >> 4) & 0x07;
  std::string parts;
  switch (depth_) {
    case ColourDepth::kSixteen:
      // Bright colours are numbers 8 to 15: for 0x1E, foreground 14 gives 3 + 8 = 11 and
      // background 1 gives 4.
      parts = expanded_(ExpandedStrings::kForeground, kTerminalColour[foreground & 7] + (foreground & 8)) +
              expanded_(ExpandedStrings::kBackground, kTerminalColour[background]);
      break;
    case ColourDepth::kEight:
      parts = ((foreground & 8) ? bold_ : std::string()) +
              expanded_(ExpandedStrings::kForeground, kTerminalColour[foreground & 7]) +
              expanded_(ExpandedStrings::kBackground, kTerminalColour[background]);
      break;
    case ColourDepth::kNone:
      parts = ((foreground & 8) ? bold_ : std::string()) + (background ? reverse_ : std::string());
      break;
  }
  if (pen & 0x80) parts += blink_;
  return parts;
}

const std::string& TerminalPens::Switch(int from, int to) const {
  // from + 1 is at least 0 and to is at most 256, below 512, so no two pairs share a key.
  auto key = static_cast<std::uint32_t>((from + 1) * 512 + to);
  auto found = switches_.find(key);
  // The reference handed out stays good as the map grows, since an unordered_map does not move its
  // elements.
  if (found == switches_.end()) found = switches_.emplace(key, NewSwitch(from, to)).first;
  return found->second;
}

// The shortest way from one pen to the other: a reset and the whole pen, or
// only what differs where nothing needs switching off (or the terminal can
// switch bold, blink and reverse off one by one).
std::string TerminalPens::NewSwitch(int from, int to) const {
  if (from == to) return {};
  std::string full = Joined(reset_ + Parts(to));
  // From an unknown pen nothing can be assumed, so only a reset will do.
  if (from == kUnknownPen || to == kDefaultPen) return to == kDefaultPen ? reset_ : full;
  if (from == kDefaultPen) {
    std::string parts = Joined(Parts(to));
    return parts.size() < full.size() ? parts : full;
  }
  // With sixteen colours brightness is part of the colour number, so bold plays no part there.
  bool bold_from = depth_ != ColourDepth::kSixteen && (from & 0x08), bold_to = depth_ != ColourDepth::kSixteen && (to & 0x08);
  bool blink_from = from & 0x80, blink_to = to & 0x80;
  bool reverse_from = depth_ == ColourDepth::kNone && (from & 0x70), reverse_to = depth_ == ColourDepth::kNone && (to & 0x70);
  bool off = (bold_from && !bold_to) || (blink_from && !blink_to) || (reverse_from && !reverse_to);
  // The reset clears everything, so the whole pen has to follow it.
  if (off && !ecma_switches_) return full;
  std::string parts;
  if (bold_from && !bold_to) parts += "\x1b[22m";
  if (blink_from && !blink_to) parts += "\x1b[25m";
  if (reverse_from && !reverse_to) parts += "\x1b[27m";
  if (bold_to && !bold_from) parts += bold_;
  if (reverse_to && !reverse_from) parts += reverse_;
  if (blink_to && !blink_from) parts += blink_;
  int foreground_from = from & 0x0F, foreground_to = to & 0x0F;
  int background_from = (from >> 4) & 7, background_to = (to >> 4) & 7;
  if (depth_ == ColourDepth::kSixteen && foreground_from != foreground_to)
    parts += expanded_(ExpandedStrings::kForeground, kTerminalColour[foreground_to & 7] + (foreground_to & 8));
  // Only the low three bits count, as bold carries the rest: 0x0E to 0x06 sends no colour.
  if (depth_ == ColourDepth::kEight && (foreground_from & 7) != (foreground_to & 7))
    parts += expanded_(ExpandedStrings::kForeground, kTerminalColour[foreground_to & 7]);
  if (depth_ != ColourDepth::kNone && background_from != background_to)
    parts += expanded_(ExpandedStrings::kBackground, kTerminalColour[background_to]);
  parts = Joined(parts);
  return parts.size() < full.size() ? parts : full;
}

int TerminalPens::ErasingPen(int current, int look) const {
  if (current != kUnknownPen && BlankLook(current) == look) return current;
  // The look is not checked here: a terminal that does not erase in colour gets its default pen
  // whatever was asked, so CanErase has to be asked first.
  if (!erases_in_colour_ || look == 8) return kDefaultPen;
  std::vector<int> candidates;
  if (depth_ == ColourDepth::kNone) {
    candidates = look ? std::vector<int>{0x77} : std::vector<int>{kDefaultPen, 0x07};
  } else {
    candidates.push_back(0x07 | look << 4);
    // Keeps the current foreground, brightness and blink and changes only the background, which
    // often spares a colour switch; an unknown or default pen has no such bits to keep.
    if (current != kUnknownPen && current != kDefaultPen) candidates.push_back((current & 0x8F) | look << 4);
  }
  int best = candidates.front();
  for (int pen : candidates)
    if (Switch(current, pen).size() < Switch(current, best).size()) best = pen;
  return best;
}
