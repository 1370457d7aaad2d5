// The application shell's part of logging: debugger output at platform
// start-up, then "log.html" in the folder handed to InitLogFile.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/Log.h"
#include "Platform/win32/Win32Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// The shell library asks the game for its application; this test makes none.
app::Application* CreateApplication() { return nullptr; }

namespace {

// Runs the shell through start-up and follows its log messages to both destinations. Stderr is
// captured before InitPlatform so that the earliest message is caught; InitLogFile then opens the
// HTML file, and one more line is logged. The captured text must hold the start-up line, the line
// naming the file and the late line, while the HTML file must lack the line that names it and end
// with the late one.
class ShellForTest : public app::ApplicationWin32 {
 public:
  ShellForTest() : app::ApplicationWin32(false) {}
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StartupLog, DebuggerFirstThenHtmlFileInUserFolder) {
  ShellForTest shell;
  testing::internal::CaptureStderr();
  ASSERT_EQ(shell.InitPlatform(), OE_OK);
  EXPECT_EQ(shell.UserRootFolder().back(), L'/');
  EXPECT_EQ(shell.UserRootFolder().find(L'\\'), std::wstring::npos);
  EXPECT_NE(shell.UserRootFolder().substr(shell.UserRootFolder().size() - 2), L"//");

  const std::wstring logFolder = win32::Utf8ToWide(testing::TempDir());
  shell.InitLogFile(logFolder);
  OE_LOG(L"after %d\n", 1);
  const std::string debug = testing::internal::GetCapturedStderr();
  // No separator is added here, so the folder must already end in one.
  const std::string path = win32::WideToUtf8(logFolder) + "log.html";
  EXPECT_NE(debug.find("log initialized\n"), std::string::npos);
  EXPECT_NE(debug.find(path + "(0): Html log file\n"), std::string::npos);
  EXPECT_NE(debug.find("after 1\n"), std::string::npos);

  const std::string html = ReadAll(path);
  EXPECT_EQ(html.rfind("<html><head>", 0), 0u);
  EXPECT_EQ(html.find("Html log file"), std::string::npos);
  const std::string element = "<body>\n<div class=\"\">after 1\n</div>";
  // Without this check a short file would make the unsigned subtraction below wrap, and substr
  // would throw.
  ASSERT_GE(html.size(), element.size());
  EXPECT_EQ(html.substr(html.size() - element.size()), element);
  EXPECT_EQ(shell.LogFolder(), logFolder);
}

} // namespace
