// The built program in a temporary folder: packing, failed start-ups and a
// headless run stopped from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Program : public testing::Test {
 protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() /
            ("program_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "data");
    // Short: socket paths are limited.
    char runtime[] = "/tmp/rampXXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    mRuntime = runtime;
  }
  void TearDown() override { fs::remove_all(mRuntime); }

  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = mRoot / "data" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string Log() const { return Read(mRoot / "xdg/Quillo/Ramparton/log.html"); }

  // `program` defaults to the built one; its folder is the data folder
  // unless "--data_path" says otherwise.
  pid_t Launch(const std::vector<std::string>& arguments, std::string program = RAMPARTON_PATH) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", (mRoot / "xdg").c_str(), 1);
      // Copies of the program started by other tests must not count as a
      // running copy of this one.
      setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
      setenv("OSTRANE_NO_MESSAGE_BOX", "1", 1);
      std::vector<std::string> all = {program};
      all.insert(all.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  // The exit status, or -1 when the program was still running at the limit
  // (it is then killed).
  static int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  int Run(const std::vector<std::string>& arguments, std::string program = RAMPARTON_PATH) {
    const int status = WaitFor(Launch(arguments, std::move(program)), std::chrono::seconds(20));
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::string Data() const { return (mRoot / "data").string(); }

  bool WaitForLog(const std::string& text) const {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Log().find(text) == std::string::npos && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Log().find(text) != std::string::npos;
  }

  fs::path mRoot;
  std::string mRuntime;
};

TEST_F(Program, PackWritesTheMountedFolderIntoItsArchiveAndEnds) {
  Write("td/b.txt", "bb");
  Write("td/A.txt", "AAA");
  Write("td/sub/c.txt", "c");
  // An old archive must not be what the new one is built from.
  Write("data.dat", "stale");
  // Packing reads the program's own folder.
  const fs::path program = mRoot / "data/ramparton";
  fs::copy_file(RAMPARTON_PATH, program);
  ASSERT_EQ(Run({"--pack", "x"}, program.string()), 0);
  const std::string archive = Read(mRoot / "data/data.dat");
  ASSERT_GT(archive.size(), 6u);
  EXPECT_EQ(archive.substr(archive.size() - 6), "AAAbbc") << "contents in name order";
  // Names are UTF-16 in the header, in name order.
  auto utf16 = [](const std::string& name) {
    std::string wide;
    for (char c : name) wide += std::string{c, '\0'};
    return wide;
  };
  const size_t a = archive.find(utf16("A.txt"));
  const size_t b = archive.find(utf16("b.txt"));
  const size_t c = archive.find(utf16("sub/c.txt"));
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(c, std::string::npos);
  EXPECT_EQ(archive.find("stale"), std::string::npos);
}

// Beside no "td/" there is nothing to pack: no archive is written, and a
// shipped one is left as it is.
TEST_F(Program, PackWithoutTheFolderSaysSoAndWritesNoArchive) {
  const fs::path program = mRoot / "data/ramparton";
  fs::copy_file(RAMPARTON_PATH, program);
  for (const bool shipped : {false, true}) {
    if (shipped) Write("data.dat", "shipped archive");
    EXPECT_NE(Run({"--pack", "x"}, program.string()), 0) << shipped;
    EXPECT_NE(Log().find("Nothing to pack: there is no folder 'td/'"), std::string::npos) << Log();
    if (shipped) {
      EXPECT_EQ(Read(mRoot / "data/data.dat"), "shipped archive");
    } else {
      EXPECT_FALSE(fs::exists(mRoot / "data/data.dat"));
    }
    EXPECT_FALSE(fs::exists(mRoot / "data/data.dat.tmp"));
  }
}

TEST_F(Program, StartUpFailuresExitNonZeroWithALogLine) {
  struct Case {
    std::vector<std::string> arguments;
    bool logged; // the log file is open by then
  };
  const std::vector<Case> cases = {{{"--data_path"}, false},
                                   {{"--data_path", Data(), "more"}, false},
                                   {{"--data_path", Data(), "--pack"}, false},
                                   {{"--pack"}, true},
                                   {{"--pack", "a", "b"}, true}};
  for (const Case& c : cases) {
    fs::remove_all(mRoot / "xdg");
    EXPECT_NE(Run(c.arguments), 0) << c.arguments[0] << " with " << c.arguments.size() << " arguments";
    if (c.logged) {
      EXPECT_NE(Log().find("Start-up failed: \"--pack\""), std::string::npos) << Log();
    }
  }
}

TEST_F(Program, HeadlessRunLogsItsStartAndStopsOnSigterm) {
  const pid_t pid = Launch({"--data_path", Data()});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForLog("Game started")) << "never started";
  // Frames run for a while before the stop arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const int status = WaitFor(pid, std::chrono::seconds(2));
  ASSERT_NE(status, -1) << "still running after the stop signal";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string log = Log();
  EXPECT_EQ(log.rfind("<html>", 0), 0u) << log.substr(0, 80);
  EXPECT_NE(log.find("<div class=\"\">Game started\n</div>"), std::string::npos) << log;
  EXPECT_NE(log.find("</body></html>"), std::string::npos);
  EXPECT_TRUE(fs::exists(mRoot / "xdg/Quillo/Ramparton/profiles.xml"));
}

// A second copy only brings the running one forward: it must not write the
// profiles it read at its start over what the running copy saved since.
TEST_F(Program, SecondCopyHandsOverAndWritesNoProfiles) {
  const pid_t first = Launch({"--data_path", Data()});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForLog("Game started")) << "never started";
  // The running copy saves as it plays; held still, only the second copy
  // could write the file from here on.
  const fs::path profiles = mRoot / "xdg/Quillo/Ramparton/profiles.xml";
  ASSERT_EQ(kill(first, SIGSTOP), 0);
  // What the running copy saved after the second one would have read it.
  const std::string newer = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\" level=\"5\"/></Profiles>";
  std::ofstream(profiles, std::ios::binary | std::ios::trunc) << newer;
  struct stat before;
  ASSERT_EQ(stat(profiles.c_str(), &before), 0);

  EXPECT_EQ(Run({"--data_path", Data()}), 0);

  EXPECT_NE(Log().find("Another copy is running"), std::string::npos) << Log();
  struct stat after;
  ASSERT_EQ(stat(profiles.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "profiles.xml was replaced";
  EXPECT_EQ(Read(profiles), newer);

  ASSERT_EQ(kill(first, SIGCONT), 0);
  ASSERT_EQ(kill(first, SIGTERM), 0);
  EXPECT_NE(WaitFor(first, std::chrono::seconds(5)), -1);
}

// The profiles are saved once more at exit, while the log is still open:
// a save that fails there is logged.
TEST_F(Program, FailedSaveAtExitIsLogged) {
  fs::create_directories(mRoot / "xdg/Quillo/Ramparton/profiles.xml.tmp");
  const pid_t pid = Launch({"--data_path", Data()});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForLog("Game started")) << "never started";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const int status = WaitFor(pid, std::chrono::seconds(5));
  ASSERT_NE(status, -1);
  const std::string log = Log();
  const size_t failed = log.find("Profiles could not be saved");
  EXPECT_NE(failed, std::string::npos) << log;
  EXPECT_LT(failed, log.find("</body></html>"));
}

} // namespace
