// transcript NAME [--svg FOLDER] < KEYS: runs the recording build of program
// NAME with the keys on standard input and writes every frame it shows as one
// HTML page on standard output, or as SVG pictures FOLDER/NAME-001.svg, ...
// Exits with the program's own status.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "child_run.h"
#include "html_page.h"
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

}  // namespace

int main(int argc, char** argv) {
  std::string usage = "usage: transcript NAME [--svg FOLDER] < KEYS > PAGE.html";
  if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--svg")) return Fail(kUsageStatus, usage);
  std::string name = argv[1];
  bool known = false;
  for (std::string_view program : kProgramNames) known = known || program == name;
  if (!known) return Fail(kUsageStatus, "no program called '" + name + "'; the programs are " + ProgramList());

  std::string error;
  std::string folder = argc == 4 ? argv[3] : "";
  if (argc == 4 && !PrepareSvgFolder(folder, error)) return Fail(kCannotWriteStatus, error);

  if (isatty(STDIN_FILENO))
    std::fprintf(stderr, "transcript: the keys come from the terminal, unseen; Ctrl-D ends them\n");
  std::optional<ChildRun> run = RunChild(RecordingProgram(name), error);
  if (!run) return Fail(kCannotRunStatus, error);
  Transcript transcript{name, DecodeFrameRecords(run->recording), run->end};

  if (argc == 4) {
    if (!WriteSvgFiles(folder, transcript, error)) return Fail(kCannotWriteStatus, error);
  } else {
    std::string page = HtmlPage(transcript);
    if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() || std::fflush(stdout) != 0)
      return Fail(kCannotWriteStatus, "cannot write the page on standard output");
  }
  return ExitStatusOf(transcript.end);
}
