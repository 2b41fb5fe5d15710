// What a terminal host's times come to: how long a typed key takes to show as
// its echo against a raw cat on the same kind of terminal, and how long a
// program takes to show its first screen against a minimal ncursesw program
// and true. Part of the terminal benchmark, whose main runs them.
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pty_harness.h"
#include "screen.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Key to echo, against a raw cat on the same kind of terminal.

struct Percentiles {
  double median = 0, p99 = 0;
};

Percentiles Of(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return {};
  auto at = [&](double fraction) {
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(samples.size())))];
  };
  return {at(0.5), at(0.99)};
}

// Keys alternate between a letter and its erasure, to weekdays' prompt and to
// cat, one to each in turn, each timed until the terminal shows its echo.
void BM_KeyToEcho(benchmark::State& state) {
  PtySession weekdays(WEEKDAYS_PROGRAM);
  PtyOptions raw;
  raw.arguments = {"-c", "stty raw -echo && echo ready && exec cat"};
  PtySession cat("/bin/sh", raw);
  const std::string prompt = "írd ide a hét mai napjának nevét: ";
  if (!weekdays.WaitForText(prompt.substr(0, prompt.size() - 1)) || !cat.WaitForText("ready")) {
    state.SkipWithError("the programs did not start");
    return;
  }
  cat.Send("\r\n");
  cat.WaitUntil([&] { return cat.CursorRow() == 2 && cat.CursorColumn() == 1; });
  std::vector<double> program_times, cat_times;
  auto time = [](auto&& send, auto&& shown) {
    auto start = Clock::now();
    send();
    if (!shown()) return -1.0;
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  bool typed = false;
  for (auto _ : state) {
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
      typed = !typed;
      // Both are seen by where the cursor goes, which shows once the echo is drawn.
      double program = time([&] { weekdays.Send(typed ? "k" : "\x7f"); },
                            [&] { return weekdays.WaitUntil([&] { return weekdays.CursorColumn() == (typed ? 36 : 35); }); });
      double raw_cat = time([&] { cat.Send(typed ? "k" : "\b"); },
                            [&] { return cat.WaitUntil([&] { return cat.CursorColumn() == (typed ? 2 : 1); }); });
      if (program < 0 || raw_cat < 0) {
        state.SkipWithError("no echo");
        return;
      }
      program_times.push_back(program);
      cat_times.push_back(raw_cat);
    }
  }
  Percentiles program = Of(program_times), raw_cat = Of(cat_times);
  state.counters["median_us"] = program.median;
  state.counters["p99_us"] = program.p99;
  state.counters["cat_median_us"] = raw_cat.median;
  state.counters["cat_p99_us"] = raw_cat.p99;
  state.counters["median_ratio"] = program.median / raw_cat.median;
  state.counters["p99_ratio"] = program.p99 / raw_cat.p99;
}
BENCHMARK(BM_KeyToEcho)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Start to first frame.

// Starts program on a fresh pseudo-terminal and times it until shown holds for
// what the terminal shows.
double TimeToFrame(const std::string& program, const std::function<bool(PtySession&)>& shown) {
  auto start = Clock::now();
  PtySession session(program);
  if (!session.WaitUntil([&] { return shown(session); })) return -1;
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Starts true with a fresh pseudo-terminal as its terminal and times it until it has ended.
double TimeToEnd() {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenColumns;
  auto start = Clock::now();
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  pid_t child = -1;
  int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  close(master);
  close(slave);
  return spawned == 0 ? elapsed : -1;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const std::string prompt_row = "írd ide a hét mai napjának nevét:";
  std::vector<double> program_times, curses_times, true_times;
  for (auto _ : state) {
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
      program_times.push_back(TimeToFrame(WEEKDAYS_PROGRAM, [&](PtySession& session) {
        return session.Row(3) == prompt_row && session.CursorColumn() == 35 && session.CursorRow() == 3;
      }));
      curses_times.push_back(TimeToFrame(MINIMAL_CURSES_PROGRAM, [](PtySession& session) {
        return session.CellAt(kScreenColumns, kScreenRows).glyph == std::string(1, 'a' + (79 + 24) % 26) &&
               session.CellAt(kScreenColumns - 1, kScreenRows).glyph == std::string(1, 'a' + (78 + 24) % 26);
      }));
      true_times.push_back(TimeToEnd());
    }
  }
  for (const auto* times : {&program_times, &curses_times, &true_times})
    if (std::find(times->begin(), times->end(), -1.0) != times->end()) {
      state.SkipWithError("a program did not come up");
      return;
    }
  Percentiles program = Of(program_times), curses = Of(curses_times), plain = Of(true_times);
  state.counters["median_us"] = program.median;
  state.counters["curses_median_us"] = curses.median;
  state.counters["true_median_us"] = plain.median;
  state.counters["ratio_to_curses"] = program.median / curses.median;
  state.counters["ratio_to_true"] = program.median / plain.median;
}
BENCHMARK(BM_StartToFirstFrame)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
