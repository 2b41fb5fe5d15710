// What a screen update costs on a terminal: bytes sent against cells changed,
// and how long a typed key takes to show as its echo.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <benchmark/benchmark.h>

#include "pty_harness.h"
#include "screen.h"
#include "terminal_host.h"

namespace {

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

// One key typed at weekdays' prompt until its echo is on the emulated
// terminal; the keys alternate between a letter and Backspace.
void BM_KeyToEcho(benchmark::State& state) {
  PtySession session(WEEKDAYS_PROGRAM);
  const std::string prompt = "írd ide a hét mai napjának nevét: ";
  if (!session.WaitForText(prompt.substr(0, prompt.size() - 1))) {
    state.SkipWithError("weekdays did not start");
    return;
  }
  bool typed = false;
  for (auto _ : state) {
    session.Send(typed ? "\x7f" : "k");
    typed = !typed;
    bool shown = session.WaitUntil(
        [&] { return session.Row(3) == (typed ? prompt + "k" : prompt.substr(0, prompt.size() - 1)); });
    if (!shown) {
      state.SkipWithError("no echo");
      return;
    }
  }
}
BENCHMARK(BM_KeyToEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
