// The built program, run headless and stopped from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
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
  // A process without a status file gives no lines to read, so the answer is false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      // Skips the seven characters of "SigCgt:"; stoull passes over the white space that follows
      // and reads the mask as hexadecimal.
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      // Signal numbers start at 1 and bits at 0, so SIGTERM, which is 15 on Linux, is found in bit
      // 14.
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
    // This is the raw wait status, to be read with WIFEXITED and the related macros, not the exit
    // code itself. On a time-out nothing has been collected here, so the caller has to kill and
    // reap the child.
    if (done == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, ProgramStopsWithExitCodeZero) {
  const std::string home = (std::filesystem::temp_directory_path() / "process_home").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // SDL's offscreen and dummy drivers let the program run on a machine without a display or
    // sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("OSTRANE_NO_MESSAGE_BOX", "1", 1);
    execl(RAMPARTON_PATH, RAMPARTON_PATH, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the exit handlers and stream
    // flushes that the child inherited from the test process.
    _exit(127);
  }

  const auto end = Clock::now() + std::chrono::seconds(20);
  // A signal sent before the handler is in place would end the process by the default action, and
  // the exit check below would fail for the wrong reason.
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
    // Collects the killed child, so that a failed run leaves neither a running program nor a
    // zombie behind.
    waitpid(pid, nullptr, 0);
    FAIL() << "still running a second after the stop signal";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Runs the test once per signal, with Term or Interrupt as the readable suffix in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Process, StopSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

namespace fs = std::filesystem;

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    // The first executable match in PATH order wins. Empty PATH entries are skipped, and an empty
    // result tells the caller that nothing was found.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// A file that does not exist yet reads as empty text, so the polling loop below may start before
// the child has created its log.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Reap(pid_t pid) {
  // kill treats zero and negative numbers as process groups, so such a value must not get through.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The X server going away under a running game (Ctrl+C in a terminal stops
// Xvfb with it) ends the program by its ordinary close, with a logged line.
TEST(DisplayLoss, ProgramEndsInOrderWhenTheXServerDies) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  char scratch[] = "display_loss_XXXXXX";
  const fs::path root = fs::temp_directory_path() / scratch;
  // mkdtemp replaces the X characters in place, so it needs a writable string. The real folder
  // name is known only after the call.
  std::string rootText = root.string();
  ASSERT_NE(mkdtemp(rootText.data()), nullptr);
  const fs::path folder = rootText;
  const fs::path errors = folder / "stderr.txt";

  // The server picks a free display number and writes it to the pipe.
  int numberPipe[2];
  ASSERT_EQ(pipe(numberPipe), 0);
  const pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    close(numberPipe[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(numberPipe[1]);
    execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, a server that dies early ends the read at
  // once; otherwise the loop would wait out the 20 second poll.
  close(numberPipe[1]);
  std::string number;
  for (;;) {
    pollfd p{numberPipe[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time up to the line end, so "99" and a newline give the display
    // ":99". A time-out or a closed pipe also ends the loop.
    if (poll(&p, 1, 20000) <= 0 || read(numberPipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(numberPipe[0]);
  if (number.empty()) {
    Reap(server);
    FAIL() << "Xvfb did not start";
  }

  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    // The parent reads this file while the game is running, to see how far it has come, and again
    // for the final checks.
    const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 2);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Home, data and runtime folders all point into the scratch folder, so what the game writes
    // there goes away with it.
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("OSTRANE_NO_MESSAGE_BOX", "1", 1);
    execl(RAMPARTON_PATH, RAMPARTON_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }

  // The renderer reports its limits once the window exists and draws.
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (ReadAll(errors).find("Max texture") == std::string::npos && Clock::now() < end &&
         waitpid(game, nullptr, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool drawing = ReadAll(errors).find("Max texture") != std::string::npos;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(server, SIGTERM);
  // Waiting for the server's end means that the game's 20 seconds start with the display already
  // gone.
  waitpid(server, nullptr, 0);

  const int status = WaitFor(game, std::chrono::seconds(20));
  if (status == -1) Reap(game);
  const std::string output = ReadAll(errors);
  // The output is already in memory and both processes have been dealt with, so the assertions
  // come after the clean-up and a failing one leaves no folder behind.
  fs::remove_all(folder);
  ASSERT_TRUE(drawing) << output;
  ASSERT_NE(status, -1) << "still running after the display went away\n" << output;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  // The undefined behaviour sanitizer can print such a line and let the program carry on to exit
  // code 0, so the status alone would not show it.
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
  EXPECT_NE(output.find("Display connection lost"), std::string::npos) << output;
}

} // namespace
