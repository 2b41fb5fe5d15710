/*
 * Holds what the stream writers share: a flushing file sink, the spool that keeps steps back until
 * the frames are out, and the turning of failures into a message in error_. Steps are all added
 * first and copied out once at the end.
 */
#include "run_writer.h"

#include <cerrno>
#include <cstring>
#include <utility>

ByteSink FileSink(std::FILE* file) {
  return [file](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  };
}

// Keeps errno now, because Add reports a failed open only later; file_ is declared first and so is
// already set here.
StepSpool::StepSpool() : file_(std::tmpfile()), open_error_(file_ == nullptr ? errno : 0) {}

StepSpool::~StepSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

bool StepSpool::Add(std::string_view step, std::string& error) {
  // The line feed goes before each step but the first, so the list has none at its end.
  bool kept = file_ != nullptr && (count_ == 0 || std::fputc('\n', file_) != EOF) &&
              std::fwrite(step.data(), 1, step.size(), file_) == step.size();
  if (!kept) {
    error = std::string("cannot keep the steps in a temporary file: ") +
            std::strerror(file_ == nullptr ? open_error_ : errno);
    return false;
  }
  ++count_;
  return true;
}

bool StepSpool::CopyTo(const ByteSink& sink, const std::function<std::string(std::string_view)>& escape,
                       std::string& error) {
  // Also keeps a null file_ from use, since then no step was ever counted.
  if (count_ == 0) return true;
  // A stream needs a flush or a seek between writing and reading.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    error = std::string("cannot read the steps back from their temporary file: ") + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    std::size_t count = std::fread(buffer, 1, sizeof buffer, file_);
    if (count > 0) {
      std::string_view piece(buffer, count);
      // Leaves error untouched; WriteSteps takes an empty error to mean that the sink failed.
      if (!(escape ? sink(escape(piece)) : sink(piece))) return false;
    }
    if (count < sizeof buffer) break;
  }
  if (std::ferror(file_)) {
    error = std::string("cannot read the steps back from their temporary file: ") + std::strerror(errno);
    return false;
  }
  return true;
}

StreamWriter::StreamWriter(std::string program, ByteSink sink, std::string what)
    : program_(std::move(program)), sink_(std::move(sink)), what_(std::move(what)) {}

std::string StreamWriter::WriteError() const { return "cannot write " + what_ + " on standard output"; }

bool StreamWriter::Write(std::string_view bytes) {
  if (!sink_(bytes)) {
    error_ = WriteError();
    return false;
  }
  return true;
}

bool StreamWriter::WriteSteps(const std::function<std::string(std::string_view)>& escape) {
  if (steps_.CopyTo(sink_, escape, error_)) return true;
  if (error_.empty()) error_ = WriteError();
  return false;
}
