// The SVG pictures of a run written into a folder as one complete set.
#pragma once

#include <string>
#include <string_view>

#include "run_writer.h"
#include "transcript.h"

/// The file name of frame index (0-based): "weekdays-001.svg", with more digits
/// past 999 frames.
std::string SvgFileName(const std::string& program, std::size_t index, std::size_t count);

/// Creates the folder when missing and makes sure a file can be written in it;
/// false, with why in error, when not.
bool PrepareSvgFolder(const std::string& folder, std::string& error);

/// Writes each frame's picture into a folder as the run goes, under a temporary
/// name. Only at the end of the run, when the number of frames is known, does
/// each get its beginning (which names that number) and then its name, once
/// all are whole, so that a failure leaves none of this run behind. Pictures
/// of the same program with higher numbers, left from a longer run, are
/// removed so that the folder holds this run alone.
class SvgFilesWriter : public RunWriter {
 public:
  /// Pictures of the run of program in folder, which PrepareSvgFolder has made.
  SvgFilesWriter(std::string folder, std::string program);
  /// Removes the temporary files of a run that did not finish.
  ~SvgFilesWriter() override;
  SvgFilesWriter(const SvgFilesWriter&) = delete;
  SvgFilesWriter& operator=(const SvgFilesWriter&) = delete;

  bool Frame(const FrameRecord& frame) override;
  /// Pictures show no steps.
  bool Step(std::string_view) override { return true; }
  bool Finish(const ProgramEnd& end) override;

 private:
  std::string BodyName(std::size_t index) const;
  std::string PartialName(std::size_t index) const;
  void Discard();

  std::string folder_, program_;
  std::size_t count_ = 0;
  bool finished_ = false;
};

/// Writes every frame's picture of a run held in memory into the folder, as
/// SvgFilesWriter does.
bool WriteSvgFiles(const std::string& folder, const Transcript& transcript, std::string& error);
