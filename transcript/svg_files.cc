#include "svg_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include "svg_frame.h"

namespace fs = std::filesystem;

namespace {

std::string PartialName(const fs::path& final_path) {
  return (final_path.parent_path() / ("." + final_path.filename().string() + ".partial")).string();
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int why = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = errno;
  }
  if (!written) error = "cannot write " + path + ": " + std::strerror(why);
  return written;
}

}  // namespace

std::string SvgFileName(const std::string& program, std::size_t index, std::size_t count) {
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
  std::string probe = (fs::path(folder) / ".transcript-probe.partial").string();
  if (!WriteWhole(probe, "", error)) {
    error = "cannot write into the folder " + folder + ": " + error.substr(error.rfind(": ") + 2);
    return false;
  }
  std::remove(probe.c_str());
  return true;
}

bool WriteSvgFiles(const std::string& folder, const Transcript& transcript, std::string& error) {
  std::size_t count = transcript.frames.size();
  std::vector<std::string> partials;
  auto discard = [&partials] {
    for (const std::string& partial : partials) std::remove(partial.c_str());
  };
  for (std::size_t index = 0; index < count; ++index) {
    std::string partial = PartialName(fs::path(folder) / SvgFileName(transcript.program, index, count));
    partials.push_back(partial);
    if (!WriteWhole(partial, SvgFrame(transcript, index), error)) {
      discard();
      return false;
    }
  }
  for (std::size_t index = 0; index < count; ++index) {
    std::string final_path = (fs::path(folder) / SvgFileName(transcript.program, index, count)).string();
    if (std::rename(partials[index].c_str(), final_path.c_str()) != 0) {
      error = "cannot write " + final_path + ": " + std::strerror(errno);
      discard();
      return false;
    }
  }
  std::regex own_picture(transcript.program + "-([0-9]{3,})\\.svg");
  std::error_code failure;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
    std::smatch number;
    std::string name = entry.path().filename().string();
    if (std::regex_match(name, number, own_picture) &&
        (number[1].length() > 9 || std::stoul(number[1]) > count)) fs::remove(entry.path(), failure);
  }
  return true;
}
