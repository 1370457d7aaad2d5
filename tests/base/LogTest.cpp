/*
 * Checks the path of a message from its format and arguments to the log's outputs. A message
 * gathers decorations and arguments and is delivered when it goes out of scope, which is why the
 * tests close a scope or return from a helper before looking at the texts. Debug outputs receive
 * plain text, and file outputs the same text wrapped in HTML between a head and a footer. Most
 * checks use a recording output in memory; the others use a real file or the main log.
 */
#include "Ostrane/Core/Base/Log.h"
#include "Platform/win32/Win32Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Collects everything an output receives; the text survives the output.
class RecordingOutput : public base::LogOutput {
 public:
  // The list is shared with the test, which can therefore read the closing texts after the log and
  // its outputs are gone.
  explicit RecordingOutput(std::shared_ptr<std::vector<std::wstring>> texts) : mTexts(std::move(texts)) {}
  void Write(const std::wstring& text) override { mTexts->push_back(text); }

 private:
  std::shared_ptr<std::vector<std::wstring>> mTexts;
};

using Texts = std::shared_ptr<std::vector<std::wstring>>;

Texts NewTexts() { return std::make_shared<std::vector<std::wstring>>(); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Does by hand what a logging call needs: decorate, then add the argument. The message is sent on
// return, when it is destroyed.
void LogTo(base::Log& log, const wchar_t* className, const wchar_t* format, int value) {
  LogDecoration decoration(className);
  LogMessage message(log, format, __FILE__, __TIMESTAMP__, __PRETTY_FUNCTION__, __LINE__);
  message.Decorate(decoration);
  message.AddInt(value);
}

TEST(Log, MessageBeforeAnyOutputReachesNoOutput) {
  base::Log log;
  LogTo(log, L"", L"early %d\n", 1);
  const Texts debug = NewTexts();
  log.AddDebugOutput(new RecordingOutput(debug));
  // A single text means the early message was neither kept nor replayed; a new debug output starts
  // with the greeting.
  ASSERT_EQ(debug->size(), 1u);
  EXPECT_EQ(debug->at(0), L"log initialized\n");
}

TEST(Log, FileGetsDivAndDebuggerPlainText) {
  const Texts debug = NewTexts();
  const Texts file = NewTexts();
  {
    base::Log log;
    log.AddDebugOutput(new RecordingOutput(debug));
    log.AddFileOutput(new RecordingOutput(file));
    LogTo(log, L"", L"abc%d\n", 7);
    LogTo(log, L"block", L"<&%d\n", 8);
  }
  // Greeting, two messages and the farewell. The file's four are the head, two messages and the
  // footer, so greeting and farewell do not go there.
  ASSERT_EQ(debug->size(), 4u);
  EXPECT_EQ(debug->at(1), L"abc7\n");
  EXPECT_EQ(debug->at(2), L"<&8\n");
  EXPECT_EQ(debug->back(), L"log terminated\n");
  ASSERT_EQ(file->size(), 4u);
  EXPECT_EQ(file->at(0), base::LogHtmlWriter::Head());
  EXPECT_EQ(file->at(1), L"<div class=\"\">abc7\n</div>");
  // The characters < and & arrive unescaped, so markup inside a message reaches the page as
  // markup.
  EXPECT_EQ(file->at(2), L"<div class=\"block\"><&8\n</div>");
  EXPECT_EQ(file->back(), L"</body></html>");
}

TEST(Log, HeadHasTheDocumentedLength) {
  // Pins the head's exact length: any edit to that text, even a space, has to be matched here.
  EXPECT_EQ(std::wstring(base::LogHtmlWriter::Head()).size(), 582u);
}

TEST(Log, SecondDecorationNestsInside) {
  const Texts file = NewTexts();
  base::Log log;
  log.AddFileOutput(new RecordingOutput(file));
  {
    // The source texts may be null, and no arguments are needed when the format has no
    // placeholders.
    LogMessage message(log, L"m", nullptr, nullptr, nullptr, 0);
    // The first decoration becomes the outermost div.
    message.Decorate(LogDecoration(L"a"));
    message.Decorate(LogDecoration(L"b"));
  }
  EXPECT_EQ(file->back(), L"<div class=\"a\"><div class=\"b\">m</div></div>");
}

TEST(Log, StoredSiteTextsAreCutButMessageIsWhole) {
  const Texts debug = NewTexts();
  base::Log log;
  log.AddDebugOutput(new RecordingOutput(debug));
  const std::string longText(5000, 'f');
  const std::wstring longMessage(5000, L'm');
  {
    LogMessage message(log, L"%s", longText.c_str(), longText.c_str(), longText.c_str(), 42);
    // The record is there as soon as the message is constructed, before its argument is added.
    ASSERT_EQ(message.DebugRecords().size(), 1u);
    const LogRecord& record = *message.DebugRecords()[0];
    EXPECT_EQ(record.mSourceFile.size(), 256u);
    EXPECT_EQ(record.mTimeStamp.size(), 256u);
    // The function text has a larger limit than the file name and time stamp, 2048 against 256.
    // The limits do not apply to the message, which arrives below with all 5000 characters.
    EXPECT_EQ(record.mFunction.size(), 2048u);
    EXPECT_EQ(record.mLine, 42);
    message.AddString(longMessage);
  }
  EXPECT_EQ(debug->back(), longMessage);
}

TEST(Log, Utf8FileHoldsHeadMessagesAndFooter) {
  const std::string path = std::string(testing::TempDir()) + "log_test.html";
  {
    // Closed by its own scope before the log opens the same path, which has to replace the content
    // and not append to it.
    std::ofstream old(path);
    old << "old content that must go";
  }
  {
    base::Log log;
    log.AddFileOutput(new base::LogUtf8File(win32::Utf8ToWide(path)));
    LogTo(log, L"", L"caf\u00e9 %d\n", 1);
    // Readable while the log is open: everything so far is on disk.
    const std::string partial = ReadFile(path);
    const std::string last = "<div class=\"\">caf\xC3\xA9 1\n</div>";
    ASSERT_GE(partial.size(), last.size());
    EXPECT_EQ(partial.substr(partial.size() - last.size()), last);
  }
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_EQ(text.rfind("<html><head>", 0), 0u);
  // The footer is 14 characters long and is written when the log is destroyed.
  EXPECT_EQ(text.substr(text.size() - 14), "</body></html>");
}

TEST(Log, UnopenableFileIsSilentlyDisabled) {
  base::LogUtf8File file(L"/nonexistent-folder/log.html");
  EXPECT_TRUE(file.IsFailed());
  // Writing after a failed open has to do nothing, so that a log folder that is missing does not
  // stop the program.
  file.Write(L"x");
}

TEST(Log, MacroFeedsArgumentsInOrder) {
  const Texts debug = NewTexts();
  // The main log is shared by the whole process and this output is not removed here, so later
  // messages would reach it too. The count of 3 below is the greeting and the two messages.
  base::MainLog::Instance()->AddDebugOutput(new RecordingOutput(debug));
  const std::wstring name = L"name";
  const short small = -3;
  // Mixes argument types on purpose: the short has to keep its sign under %d, and 255 under %x
  // gives ff.
  OE_LOG(L"%s %d %u %g %s %d %x\n", name, 5, 7u, 0.5, L"lit", small, 255u);
  OE_LOG_BLOCK(L"plain\n");
  ASSERT_EQ(debug->size(), 3u);
  EXPECT_EQ(debug->at(1), L"name 5 7 0.5 lit -3 ff\n");
  EXPECT_EQ(debug->at(2), L"plain\n");
}

} // namespace
