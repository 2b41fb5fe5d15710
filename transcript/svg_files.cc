/*
 * Writes a run's pictures in two stages, because each beginning names the total, which is known
 * only at the end. Frame stores a body under a hidden temporary name; Finish puts a head before
 * each body in a second temporary file, renames these once all are written, and then clears
 * leftovers from the folder. count_ numbers the pictures and tells Discard which temporary files
 * may exist.
 */
#include "svg_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <utility>

#include "svg_frame.h"

namespace fs = std::filesystem;

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved before fclose can change errno. Closing flushes buffered bytes, so a full disk may show
  // only there; an earlier failure keeps its own reason.
  int why = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = errno;
  }
  if (!written) error = "cannot write " + path + ": " + std::strerror(why);
  return written;
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool read = file != nullptr;
  bytes.clear();
  char buffer[65536];
  while (read) {
    std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    bytes.append(buffer, count);
    // A short count means the end or an error; ferror below tells which.
    if (count < sizeof buffer) break;
  }
  int why = errno;
  if (file != nullptr && std::ferror(file)) read = false;
  if (file != nullptr) std::fclose(file);
  if (!read) error = "cannot read back " + path + ": " + std::strerror(why);
  return read;
}

}  // namespace

std::string SvgFileName(const std::string& program, std::size_t index, std::size_t count) {
  // At least three digits, more when the count needs them: index 4 is "005" of 12 frames and
  // "0005" of 1200. index must be below count, or the padding length could wrap below zero.
  std::size_t digits = std::max<std::size_t>(3, std::to_string(count).size());
  std::string number = std::to_string(index + 1);
  return program + "-" + std::string(digits - number.size(), '0') + number + ".svg";
}

bool PrepareSvgFolder(const std::string& folder, std::string& error) {
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure || !fs::is_directory(folder)) {
    error = "cannot create the folder " + folder + (failure ? ": " + failure.message() : ": not a folder");
    return false;
  }
  // Writing a real file shows whether the folder takes one, before the program is started.
  std::string probe = (fs::path(folder) / ".transcript-probe.partial").string();
  if (!WriteWhole(probe, "", error)) {
    // Keeps only the system's reason, the part after the last ": ", and names the folder in place
    // of the probe file.
    error = "cannot write into the folder " + folder + ": " + error.substr(error.rfind(": ") + 2);
    return false;
  }
  std::remove(probe.c_str());
  return true;
}

SvgFilesWriter::SvgFilesWriter(std::string folder, std::string program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

SvgFilesWriter::~SvgFilesWriter() {
  if (!finished_) Discard();
}

// A picture's temporary names go by its index alone: the final names wait for
// the number of frames.
std::string SvgFilesWriter::BodyName(std::size_t index) const {
  return (fs::path(folder_) / ("." + program_ + "-" + std::to_string(index + 1) + ".svg.body.partial")).string();
}

std::string SvgFilesWriter::PartialName(std::size_t index) const {
  return (fs::path(folder_) / ("." + program_ + "-" + std::to_string(index + 1) + ".svg.partial")).string();
}

void SvgFilesWriter::Discard() {
  // Tries both names for each picture, since a failure can leave either; removing one that is
  // absent does nothing.
  for (std::size_t index = 0; index < count_; ++index) {
    std::remove(BodyName(index).c_str());
    std::remove(PartialName(index).c_str());
  }
}

bool SvgFilesWriter::Frame(const FrameRecord& frame) {
  // Counted before writing, so Discard also removes a body that was only partly written.
  ++count_;
  return WriteWhole(BodyName(count_ - 1), SvgBody(frame), error_);
}

bool SvgFilesWriter::Finish(const ProgramEnd& end) {
  std::string body;
  for (std::size_t index = 0; index < count_; ++index) {
    // One body is in memory at a time, and only the last picture's head is told how the program
    // ended.
    if (!ReadWhole(BodyName(index), body, error_) ||
        !WriteWhole(PartialName(index), SvgHead(program_, index, count_, index + 1 == count_ ? &end : nullptr) + body,
                    error_))
      return false;
    std::remove(BodyName(index).c_str());
  }
  // Starts only when every picture is whole, so a failed read or write above leaves the final
  // names untouched.
  for (std::size_t index = 0; index < count_; ++index) {
    std::string final_path = (fs::path(folder_) / SvgFileName(program_, index, count_)).string();
    if (std::rename(PartialName(index).c_str(), final_path.c_str()) != 0) {
      error_ = "cannot write " + final_path + ": " + std::strerror(errno);
      // Those already renamed are pictures of this run and stay; the rest go.
      return false;
    }
  }
  // From here on the destructor has nothing to discard.
  finished_ = true;
  // This run's temporary files are gone by now; any left are of a run that
  // was killed before it could take them away.
  std::regex own_picture(program_ + "-([0-9]{3,})\\.svg");
  std::regex own_partial("\\." + program_ + "-[0-9]+\\.svg(\\.body)?\\.partial");
  std::error_code failure;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, failure)) {
    std::smatch number;
    std::string name = entry.path().filename().string();
    // After 12 frames "-013" goes and "-012" stays. A number of more than nine digits counts as
    // higher unread, which keeps stoul from overflowing.
    if ((std::regex_match(name, number, own_picture) && (number[1].length() > 9 || std::stoul(number[1]) > count_)) ||
        std::regex_match(name, own_partial))
      fs::remove(entry.path(), failure);
  }
  return true;
}

bool WriteSvgFiles(const std::string& folder, const Transcript& transcript, std::string& error) {
  SvgFilesWriter writer(folder, transcript.program);
  for (const FrameRecord& frame : transcript.frames)
    if (!writer.Frame(frame)) {
      error = writer.Error();
      return false;
    }
  if (!writer.Finish(transcript.end)) {
    error = writer.Error();
    return false;
  }
  return true;
}
