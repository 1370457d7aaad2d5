// The built program, run headless and stopped from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// True once the process has a handler for `signal` (its SigCgt mask in
// /proc), so a signal sent now reaches the program and not the default
// action.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signal - 1)) & 1u;
    }
  }
  return false;
}

// Waits up to `limit` for the child; the exit status, or -1 on time-out.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, ProgramStopsWithExitCodeZero) {
  const std::string home = std::string(OSTRANE_TEST_BINARY_DIR) + "/process_home";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("OSTRANE_NO_MESSAGE_BOX", "1", 1);
    execl(RAMPARTON_PATH, RAMPARTON_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }

  const auto end = Clock::now() + std::chrono::seconds(20);
  while (!CatchesSignal(pid, GetParam()) && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(CatchesSignal(pid, GetParam())) << "the program never installed its stop handler";
  // Let it reach the frame loop before the stop arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(kill(pid, GetParam()), 0);

  const int status = WaitFor(pid, std::chrono::seconds(1));
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "still running a second after the stop signal";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Process, StopSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

} // namespace
