// transcript NAME [--svg FOLDER | --json | --notes FILE] < KEYS: runs the
// recording build of program NAME with the keys on standard input and writes
// every frame it shows as one HTML page on standard output (with the notes of
// FILE at their steps), as SVG pictures FOLDER/NAME-001.svg, ..., or as the
// run document (its frames and steps as JSON) on standard output, each as the
// run goes. Exits with the program's own status.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "child_run.h"
#include "html_page.h"
#include "lesson_notes.h"
#include "recording_reader.h"
#include "run_document.h"
#include "program_list.h"
#include "svg_files.h"
#include "transcript.h"

namespace {

// Statuses of the tool's own failures, apart from any the programs use.
constexpr int kUsageStatus = 64, kCannotRunStatus = 70, kCannotWriteStatus = 73;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "transcript: %s\n", message.c_str());
  return status;
}

std::string ProgramList() {
  std::string list;
  for (std::string_view name : kProgramNames) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// The recording builds lie in "recording" beside the folder of this tool.
std::string RecordingProgram(const std::string& name) {
  std::error_code failure;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  return (self.parent_path().parent_path() / "recording" / name).string();
}

// The notes of a lesson file (or a run document, or a list of notes), read
// whole but no larger than a notes file may be.
std::optional<std::string> ReadNotesFile(const std::string& path, const std::string& program, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::string text;
  if (file) {
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
      text.append(buffer, static_cast<std::size_t>(file.gcount()));
      if (text.size() > kNotesFileBytes) break;
    }
  }
  if (!file && !file.eof()) {
    error = "cannot read the notes " + path;
    return std::nullopt;
  }
  std::optional<std::string> notes = ReadNotes(text, program, error);
  if (!notes) error = "no notes taken from " + path + ": " + error;
  return notes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string usage = "usage: transcript NAME [--svg FOLDER | --json | --notes FILE] < KEYS > OUTPUT";
  bool svg = argc == 4 && std::string_view(argv[2]) == "--svg";
  bool json = argc == 3 && std::string_view(argv[2]) == "--json";
  bool noted = argc == 4 && std::string_view(argv[2]) == "--notes";
  if (argc != 2 && !svg && !json && !noted) return Fail(kUsageStatus, usage);
  std::string name = argv[1];
  bool known = false;
  for (std::string_view program : kProgramNames) known = known || program == name;
  if (!known) return Fail(kUsageStatus, "no program called '" + name + "'; the programs are " + ProgramList());

  std::string error;
  if (svg && !PrepareSvgFolder(argv[3], error)) return Fail(kCannotWriteStatus, error);
  std::optional<std::string> notes;
  if (noted) {
    notes = ReadNotesFile(argv[3], name, error);
    if (!notes) return Fail(kUsageStatus, error);
  }
  // A reader that goes away shows as a failed write, which ends the run.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<RunWriter> writer;
  if (svg) {
    writer = std::make_unique<SvgFilesWriter>(argv[3], name);
  } else if (json) {
    writer = std::make_unique<RunDocumentWriter>(name, FileSink(stdout));
  } else {
    auto page = std::make_unique<HtmlPageWriter>(name, FileSink(stdout));
    if (notes) page->SetNotes(*notes);
    writer = std::move(page);
  }
  RecordingReader reader(*writer);

  if (isatty(STDIN_FILENO))
    std::fprintf(stderr, "transcript: the keys come from the terminal, unseen; Ctrl-D ends them\n");
  bool writing = true;
  std::optional<ProgramEnd> end =
      RunChild(RecordingProgram(name), [&](std::string_view bytes) { return writing = reader.Feed(bytes); }, error);
  if (!end) return Fail(kCannotRunStatus, error);
  if (!writing || !writer->Finish(*end)) return Fail(kCannotWriteStatus, writer->Error());
  return ExitStatusOf(*end);
}
