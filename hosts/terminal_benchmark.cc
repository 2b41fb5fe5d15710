// What screen updates cost on a terminal: the bytes each update of a program's
// run sends against the fewest a perfect diff would send and against a full
// redraw, how many writes each takes, how long a typed key takes to show as its
// echo against a raw cat on the same kind of terminal, and how long a program
// takes to show its first screen against a minimal ncursesw program and true.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

#include <benchmark/benchmark.h>

#include "perfect_diff.h"
#include "pty_harness.h"
#include "screen.h"
#include "terminal_host.h"
#include "terminal_scripted_run.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Bytes per update in this process, for screens changed by hand.

// A terminal host in this process on a pseudo-terminal whose far end a thread
// reads and counts.
class CountedTerminal {
 public:
  CountedTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    setenv("TERM", "xterm-256color", 1);
    input_ = fdopen(dup(slave_), "r");
    output_ = fdopen(dup(slave_), "w");
    std::string why_not;
    host_ = TerminalHost::Open(input_, output_, why_not);
    if (!host_) std::fprintf(stderr, "no terminal host: %s\n", why_not.c_str());
    reader_ = std::thread([this] {
      char buffer[16384];
      pollfd wait{master_, POLLIN, 0};
      while (!stop_) {
        if (poll(&wait, 1, 20) <= 0) continue;
        ssize_t count = read(master_, buffer, sizeof buffer);
        if (count > 0) received_ += static_cast<std::size_t>(count);
      }
    });
  }

  ~CountedTerminal() {
    host_.reset();
    stop_ = true;
    reader_.join();
    std::fclose(input_);
    std::fclose(output_);
    close(slave_);
    close(master_);
  }

  TerminalHost* host() { return host_.get(); }

  // The bytes counted once the terminal has gone quiet.
  std::size_t Settled() {
    std::size_t last = received_;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (received_ == last) return last;
      last = received_;
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::unique_ptr<TerminalHost> host_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> received_{0};
};

// Changes range(0) cells spread over the screen, in changing letters and
// colours, between updates.
void BM_BytesPerUpdate(benchmark::State& state) {
  CountedTerminal terminal;
  if (!terminal.host()) {
    state.SkipWithError("no terminal host");
    return;
  }
  Console console;
  console.screen.fill({' ', 0x07});
  terminal.host()->Present(console);
  std::size_t start = terminal.Settled();
  auto changed = static_cast<std::size_t>(state.range(0));
  std::size_t stride = console.screen.size() / changed;
  std::uint8_t round = 0;
  for (auto _ : state) {
    ++round;
    for (std::size_t i = 0; i < changed; ++i)
      console.screen[i * stride] = {static_cast<std::uint8_t>('A' + (round + i) % 26),
                                    static_cast<std::uint8_t>(((round + i) % 3 == 0) ? 0x1E : 0x07)};
    terminal.host()->Present(console);
  }
  std::size_t bytes = terminal.Settled() - start;
  double updates = static_cast<double>(state.iterations());
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / updates;
  state.counters["bytes_per_changed_cell"] = static_cast<double>(bytes) / updates / static_cast<double>(changed);
  terminal.host()->Finish(console);
}
BENCHMARK(BM_BytesPerUpdate)->Arg(1)->Arg(10)->Arg(80)->Arg(400)->Arg(2000)->Iterations(200);

// ---------------------------------------------------------------------------
// Every update of a program's scripted run, replayed write by write.

struct Script {
  std::string program, keys, directory;
};

const std::map<std::string, Script>& Scripts() {
  static const std::map<std::string, Script> scripts = {
      {"weekdays", {WEEKDAYS_PROGRAM, SOURCE_ROOT "/weekdays/testdata/kedd.keys", ""}},
      {"sparsematrix", {SPARSEMATRIX_PROGRAM, SOURCE_ROOT "/sparsematrix/testdata/whole_sequence.keys", ""}},
      {"specmatrix", {SPECMATRIX_PROGRAM, SOURCE_ROOT "/specmatrix/testdata/diagonal_hankel.keys", ""}},
      {"windemo", {WINDEMO_PROGRAM, SOURCE_ROOT "/windemo/testdata/five_keys.keys", ""}},
      {"filelist", {FILELIST_PROGRAM, SOURCE_ROOT "/filelist/testdata/varosok.keys", SOURCE_ROOT "/filelist"}},
  };
  return scripts;
}

// Each program's run, once per benchmark process: of this build's program, or
// with baseline of the same program of the build folder that
// TERMINAL_BENCHMARK_BASELINE names (another version of it), for the two to
// be seen side by side; nullptr when none is named.
const ProgramRun* RunOf(const std::string& name, bool baseline = false) {
  static std::map<std::pair<std::string, bool>, ProgramRun> runs;
  auto found = runs.find({name, baseline});
  if (found != runs.end()) return &found->second;
  const Script& script = Scripts().at(name);
  std::string program = script.program;
  if (baseline) {
    const char* folder = std::getenv("TERMINAL_BENCHMARK_BASELINE");
    std::string_view own_folder = BUILD_ROOT;
    if (folder == nullptr || !program.starts_with(own_folder)) return nullptr;
    program = folder + program.substr(own_folder.size());
  }
  ProgramRun run = RunScript(program, script.keys, script.directory);
  if (std::getenv("TERMINAL_BENCHMARK_DETAIL")) {
    std::fprintf(stderr, "%s%s: update key sent perfect redraw\n", name.c_str(), baseline ? " (baseline)" : "");
    for (std::size_t i = 0; i < run.updates.size(); ++i)
      std::fprintf(stderr, "  %3zu %3zu %6zu %6zu %6zu %s\n", i, run.updates[i].key, run.updates[i].sent,
                   run.updates[i].perfect, run.updates[i].redraw, Escaped(run.updates[i].bytes).c_str());
  }
  return &runs.emplace(std::make_pair(name, baseline), std::move(run)).first->second;
}

// Whether an update meets the goal: within 1.2 times the perfect diff, or 8
// bytes over it for a small one; the first full screen within 1.5 times.
bool WithinGoal(const Update& update, bool first) {
  double limit = first ? 1.5 : 1.2;
  return static_cast<double>(update.sent) <= limit * static_cast<double>(update.perfect) ||
         (!first && update.sent <= update.perfect + 8);
}

// One update of a program's run: the first write after the given number of keys.
void BM_Update(benchmark::State& state, const std::string& name, std::size_t after_keys) {
  const ProgramRun *run = nullptr, *baseline = nullptr;
  for (auto _ : state) {
    run = RunOf(name);
    baseline = RunOf(name, true);
  }
  auto first_after = [after_keys](const ProgramRun& of) {
    return std::find_if(of.updates.begin(), of.updates.end(), [&](const Update& u) { return u.key == after_keys; });
  };
  auto update = first_after(*run);
  if (update == run->updates.end()) {
    state.SkipWithError("no such update");
    return;
  }
  if (baseline != nullptr && first_after(*baseline) != baseline->updates.end())
    state.counters["baseline_sent"] = static_cast<double>(first_after(*baseline)->sent);
  state.counters["sent"] = static_cast<double>(update->sent);
  state.counters["perfect"] = static_cast<double>(update->perfect);
  state.counters["ratio"] = static_cast<double>(update->sent) / static_cast<double>(std::max<std::size_t>(update->perfect, 1));
  state.counters["redraw"] = static_cast<double>(update->redraw);
  state.counters["writes"] = run->writes_after_key[after_keys];
}

// Every update of a program's run: totals, the worst ratio, how many miss the goal.
void BM_WholeRun(benchmark::State& state, const std::string& name) {
  const ProgramRun *run = nullptr, *baseline = nullptr;
  for (auto _ : state) {
    run = RunOf(name);
    baseline = RunOf(name, true);
  }
  if (!run->ok) {
    state.SkipWithError("the program sent nothing");
    return;
  }
  if (baseline != nullptr) {
    std::size_t baseline_sent = 0, baseline_perfect = 0;
    for (const Update& update : baseline->updates) {
      baseline_sent += update.sent;
      baseline_perfect += update.perfect;
    }
    state.counters["baseline_updates"] = static_cast<double>(baseline->updates.size());
    state.counters["baseline_sent"] = static_cast<double>(baseline_sent);
    state.counters["baseline_ratio"] =
        static_cast<double>(baseline_sent) / static_cast<double>(std::max<std::size_t>(baseline_perfect, 1));
  }
  std::size_t sent = 0, perfect = 0, redraw = 0, missed = 0;
  double worst = 0;
  for (std::size_t i = 0; i < run->updates.size(); ++i) {
    const Update& update = run->updates[i];
    sent += update.sent;
    perfect += update.perfect;
    redraw += update.redraw;
    if (!WithinGoal(update, i == 0)) ++missed;
    if (i > 0 && update.sent > update.perfect + 8)
      worst = std::max(worst, static_cast<double>(update.sent) / static_cast<double>(std::max<std::size_t>(update.perfect, 1)));
  }
  int most_writes = *std::max_element(run->writes_after_key.begin(), run->writes_after_key.end());
  state.counters["updates"] = static_cast<double>(run->updates.size());
  state.counters["sent"] = static_cast<double>(sent);
  state.counters["perfect"] = static_cast<double>(perfect);
  state.counters["ratio"] = static_cast<double>(sent) / static_cast<double>(std::max<std::size_t>(perfect, 1));
  state.counters["redraw"] = static_cast<double>(redraw);
  state.counters["worst_ratio"] = worst;
  state.counters["missed_goal"] = static_cast<double>(missed);
  state.counters["max_writes"] = most_writes;
}

}  // namespace

int main(int argc, char** argv) {
  // The updates one looks at first: which program, after how many keys.
  struct NamedUpdate {
    const char* name;
    const char* program;
    std::size_t after_keys;
  };
  const NamedUpdate named[] = {
      {"BM_Update/echo_of_a_key/weekdays", "weekdays", 1},
      {"BM_Update/next_matrix_page/sparsematrix", "sparsematrix", 1},
      {"BM_Update/element_added/sparsematrix", "sparsematrix", 4},
      {"BM_Update/answer_of_6_lines/weekdays", "weekdays", 5},
      {"BM_Update/scroll_and_prompt/specmatrix", "specmatrix", 19},
      {"BM_Update/three_windows/windemo", "windemo", 1},
      {"BM_Update/page/filelist", "filelist", 20},
      {"BM_Update/clear_and_first_screen/weekdays", "weekdays", 0},
  };
  for (const NamedUpdate& update : named)
    benchmark::RegisterBenchmark(update.name, BM_Update, std::string(update.program), update.after_keys)
        ->Iterations(1);
  for (const auto& [name, script] : Scripts())
    benchmark::RegisterBenchmark(("BM_WholeRun/" + name).c_str(), BM_WholeRun, name)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
