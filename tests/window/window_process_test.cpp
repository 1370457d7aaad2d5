// Whole programs: two running copies, the stop signal and a window that
// cannot be made, each in a helper process started from here.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A helper process whose standard output is read line by line.
class Helper {
 public:
  // Runs the helper, or with a launcher the launcher with its arguments
  // followed by the helper and its arguments.
  Helper(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {},
         const std::vector<std::string>& launcher = {}) {
    // If the pipe fails, mPid and mOutput keep their -1, so Started() is false and the destructor
    // has nothing to release.
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all = launcher;
    all.push_back(WINDOW_HELPER);
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings inside `all`, so that vector must not change again before
    // the spawn. The same holds for `environment` below.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Extra entries come before the inherited ones, so a lookup that takes the first match finds
    // SDL_VIDEODRIVER=no-such-driver even when the parent also sets that variable.
    std::vector<std::string> environment = extraEnvironment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The "p" variant searches PATH, which a launcher given as plain "xvfb-run" needs. Errors come
    // back as the return value, and mPid is reset because its content is unspecified after a
    // failure.
    if (posix_spawnp(&mPid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held its own write end, read() would never report the end of the output.
    close(fds[1]);
    mOutput = fds[0];
  }
  ~Helper() {
    if (mPid > 0 && !mReaped) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
    if (mOutput >= 0) close(mOutput);
  }

  bool Started() const { return mPid > 0; }
  pid_t Pid() const { return mPid; }

  // The next line, or "" after the timeout or at the end of the output.
  std::string ReadLine(int timeoutMs = 10000) {
    // One deadline covers all the reads for a line, so output arriving in small pieces cannot
    // extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // A single read may bring several lines: from "ready\ndeactivated\n" this returns "ready"
      // and leaves "deactivated\n" for the next call. Text without a final newline stays in the
      // buffer and is not returned.
      const size_t end = mBuffer.find('\n');
      if (end != std::string::npos) {
        std::string line = mBuffer.substr(0, end);
        mBuffer.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::string();
      pollfd p{mOutput, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::string();
      char chunk[256];
      const ssize_t got = read(mOutput, chunk, sizeof(chunk));
      if (got <= 0) return std::string();
      mBuffer.append(chunk, static_cast<size_t>(got));
    }
  }
  // Reads until `line` comes; false when the output ends first.
  bool WaitFor(const std::string& line) {
    // Lines before the match are discarded, so callers must wait for lines in the order they are
    // printed. Each ReadLine has its own timeout, and a blank line also ends the loop.
    for (std::string got = ReadLine(); !got.empty(); got = ReadLine()) {
      if (got == line) return true;
    }
    return false;
  }
  // Exit code, or -1 when the process did not end in time or was killed.
  int Wait(int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = waitpid(mPid, &status, WNOHANG);
      if (done == mPid) {
        // Once reaped, the process id may be reused by the system, so the destructor must neither
        // signal it nor wait for it.
        mReaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  pid_t mPid = -1;
  int mOutput = -1;
  bool mReaped = false;
  std::string mBuffer;
};

// Copies with equal titles hand over to each other, so the process id keeps test runs going on at
// the same time apart, as in "handover 4321".
std::string UniqueTitle(const char* what) { return std::string(what) + " " + std::to_string(getpid()); }

TEST(RunningCopy, SecondStartRestoresTheFirstWindowAndEnds) {
  const std::string title = UniqueTitle("handover");
  Helper first({title, "minimised"});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(first.WaitFor("ready"));
  // The second copy may start only now: the helper ignores activation until it has seen a
  // deactivation, so an earlier restore would not end it.
  ASSERT_TRUE(first.WaitFor("deactivated"));

  Helper second({title});
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.ReadLine(), "handed over");
  EXPECT_EQ(second.ReadLine(), "exit 0");
  EXPECT_EQ(second.Wait(), 0);

  // The first copy sees its window restored, closes it and stops in order.
  EXPECT_TRUE(first.WaitFor("restored"));
  EXPECT_EQ(first.ReadLine(), "window destroyed");
  EXPECT_EQ(first.ReadLine(), "exit 0");
  EXPECT_EQ(first.Wait(), 0);
}

TEST(RunningCopy, ADifferentTitleIsAnotherProgram) {
  Helper first({UniqueTitle("first title")});
  ASSERT_TRUE(first.WaitFor("ready"));
  Helper second({UniqueTitle("second title")});
  EXPECT_TRUE(second.WaitFor("ready"));
  kill(second.Pid(), SIGTERM);
  kill(first.Pid(), SIGTERM);
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(first.Wait(), 0);
}

TEST(StopSignal, SigtermClosesTheWindowAndEndsInOrder) {
  for (int signal : {SIGTERM, SIGINT}) {
    // The signal number is added so that each round has its own title: process 4321 gives "signal
    // 432115" for SIGTERM and "signal 43212" for SIGINT.
    Helper helper({UniqueTitle("signal") + std::to_string(signal)});
    ASSERT_TRUE(helper.WaitFor("ready"));
    kill(helper.Pid(), signal);
    EXPECT_EQ(helper.ReadLine(), "window destroyed") << "signal " << signal;
    EXPECT_EQ(helper.ReadLine(), "exit 0");
    EXPECT_EQ(helper.Wait(), 0);
  }
}

TEST(RealDisplay, TheWindowOpensAt1024x768UnderXvfb) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  // `env -u` removes any SDL_VIDEODRIVER inherited from the test run, leaving SDL to choose the
  // x11 driver expected below. `-a` lets xvfb-run find a free display number.
  Helper helper({UniqueTitle("xvfb"), "report"}, {},
                {"xvfb-run", "-a", "-s", "-screen 0 1366x768x24", "env", "-u", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(helper.Started());
  ASSERT_TRUE(helper.WaitFor("ready"));
  EXPECT_EQ(helper.ReadLine(), "opened x11 1024 x 768");
  EXPECT_EQ(helper.ReadLine(), "window destroyed");
  EXPECT_EQ(helper.ReadLine(), "exit 0");
  // The process waited for is xvfb-run, which still has to shut down its server after the helper
  // ends, hence the longer limit. It passes on the helper's exit code.
  EXPECT_EQ(helper.Wait(30000), 0);
}

TEST(WindowCreation, AWindowThatCannotBeMadeFailsTheStart) {
  Helper helper({UniqueTitle("no display")}, {"SDL_VIDEODRIVER=no-such-driver"});
  // ReadLine rather than WaitFor makes this the very first line, which proves that "ready" was not
  // reported before the failure.
  EXPECT_EQ(helper.ReadLine(), "create failed");
  EXPECT_EQ(helper.ReadLine(), "exit 1");
  EXPECT_EQ(helper.Wait(), 0 + 1);
}

} // namespace
