/*
 * Carries a log message from its call site to the attached outputs. Log owns a writer per output,
 * and LogMessage makes one record per writer, each with its own formatter. Arguments are fed to
 * all records, and the message's destructor assembles and writes the texts, so the log and its
 * writers must outlive the message. Writers frame the whole log with an opening and a closing
 * text, and MainLog stops handing itself out once its destruction begins.
 */
#include "Ostrane/Core/Base/Log.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Platform/win32/Win32Files.h"
#include "Platform/win32/Win32Process.h"
#include "Platform/win32/Win32Sync.h"

#include <cstring>

namespace base {

void LogDebugOutput::Write(const std::wstring& text) { win32::OutputDebugStringW(text.c_str()); }

LogUtf8File::LogUtf8File(const std::wstring& path)
    : mFile(win32::CreateFileW(path.c_str(), win32::GENERIC_WRITE, win32::FILE_SHARE_READ | win32::FILE_SHARE_WRITE,
                               nullptr, win32::CREATE_ALWAYS, win32::FILE_ATTRIBUTE_NORMAL, nullptr)) {
  // A failed open yields INVALID_HANDLE_VALUE, not null, so the destructor tests for the same
  // value before closing.
  mFailed = mFile == win32::INVALID_HANDLE_VALUE;
}

LogUtf8File::~LogUtf8File() {
  if (mFile != win32::INVALID_HANDLE_VALUE) win32::CloseHandle(mFile);
}

void LogUtf8File::Write(const std::wstring& text) {
  if (mFailed) return;
  const std::string bytes = ToNarrow(text, Utf8);
  if (bytes.empty()) return;
  // One unbuffered write per message: the file never ends inside an element
  // that a later write would have completed.
  win32::DWORD written = 0;
  // A short write counts as a failure too. The flag is never cleared, so later messages and the
  // closing text are dropped as well.
  if (!win32::WriteFile(mFile, bytes.data(), static_cast<win32::DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    mFailed = true;
  }
}

LogWriter::~LogWriter() { delete mOutput; }

const wchar_t* LogHtmlWriter::Head() {
  return L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta "
         L"http-equiv=Content-Language content=ru><style>\n"
         L"body {font-family:verdana;}\n"
         L"hr { size:1px;color:000000 }\n"
         L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;background:#CCCCCC;"
         L"font-weight:bold;padding-bottom:0px; }\n"
         L"span.info { color:000000; }\n"
         L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
         L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
         L"</style></head>\n"
         L"<body>\n";
}

LogHtmlWriter::LogHtmlWriter(LogOutput* output) : LogWriter(output) { Write(Head()); }

// Runs before the LogWriter destructor deletes the output, so the closing text can still be
// written.
LogHtmlWriter::~LogHtmlWriter() { Write(L"</body></html>"); }

LogTextWriter::LogTextWriter(LogOutput* output) : LogWriter(output) { Write(L"log initialized\n"); }

LogTextWriter::~LogTextWriter() { Write(L"log terminated\n"); }

Log::~Log() {
  for (LogWriter* writer : mFileWriters) delete writer;
  mFileWriters.clear();
  for (LogWriter* writer : mDebugWriters) delete writer;
  mDebugWriters.clear();
}

void Log::AddFileOutput(LogOutput* output) {
  // A null output must stop here, because the writer's constructor writes through it at once.
  if (!output) return;
  mFileWriters.push_back(new LogHtmlWriter(output));
}

void Log::AddDebugOutput(LogOutput* output) {
  if (!output) return;
  mDebugWriters.push_back(new LogTextWriter(output));
}

bool MainLog::sDestroyed = false;

// The flag is tested first so that a late call does not reach Instance() after destruction.
MainLog* MainLog::ForLogging() { return sDestroyed ? nullptr : Instance(); }

MainLog::~MainLog() {
  // Set before the Log base destructor deletes the writers, so a log site reached during that
  // teardown already gets null.
  sDestroyed = true;
  sInstance = nullptr;
}

} // namespace base

namespace {

// Looks at no more than limit bytes, so longer text is cut and needs no terminator within them.
// Null gives an empty string.
std::string CopyCapped(const char* text, size_t limit) {
  if (!text) return std::string();
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return std::string(text, n);
}

} // namespace

LogDecoration::LogDecoration(const wchar_t* className) : mClosing(L"</div>") {
  StringFormatter formatter(L"<div class=\"%s\">");
  formatter.AddString(className).AppendRest();
  mOpening = formatter.GetString();
}

LogMessage::LogMessage(base::Log& log, const wchar_t* format, const char* sourceFile, const char* timeStamp,
                       const char* function, int32_t line) {
  // Without outputs no records are made, and the Add calls and the destructor then loop over
  // nothing.
  if (!log.HasOutputs()) return;
  Start(log, format ? std::wstring(format) : std::wstring(), sourceFile, timeStamp, function, line);
}

LogMessage::LogMessage(base::Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
                       const char* function, int32_t line) {
  if (!log.HasOutputs()) return;
  Start(log, format, sourceFile, timeStamp, function, line);
}

void LogMessage::Start(base::Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
                       const char* function, int32_t line) {
  // The record keeps a plain pointer to its writer, which stays owned by the log. The record
  // itself belongs to the message, whose destructor deletes it. A writer attached after this point
  // does not receive the message.
  const auto make = [&](base::LogWriter* writer) {
    auto* record = new LogRecord(format, writer);
    record->mSourceFile = CopyCapped(sourceFile, 256);
    record->mTimeStamp = CopyCapped(timeStamp, 256);
    record->mFunction = CopyCapped(function, 2048);
    record->mLine = line;
    return record;
  };
  mFileRecords.reserve(log.FileWriters().size());
  for (base::LogWriter* writer : log.FileWriters()) mFileRecords.push_back(make(writer));
  mDebugRecords.reserve(log.DebugWriters().size());
  for (base::LogWriter* writer : log.DebugWriters()) mDebugRecords.push_back(make(writer));
}

LogMessage::~LogMessage() {
  for (std::vector<LogRecord*>* list : {&mFileRecords, &mDebugRecords}) {
    for (LogRecord* record : *list) {
      // Must come before GetString, so that the text read includes what this call appends.
      record->mFormatter.AppendRest();
      record->mWriter->Write(record->mPrefix + record->mFormatter.GetString() + record->mSuffix);
      delete record;
    }
    list->clear();
  }
}

void LogMessage::Decorate(const LogDecoration& decoration) {
  for (LogRecord* record : mFileRecords) {
    record->mPrefix += decoration.mOpening;
    // Closings go in at the front to mirror the openings: decorating with A, then B, gives open A,
    // open B, message, close B, close A.
    record->mSuffix.insert(0, decoration.mClosing);
  }
}

// Every record has to receive each argument, in the same order, to keep the separate formatters at
// the same conversion. The other Add methods follow the same pattern.
void LogMessage::AddInt(int32_t value) {
  for (LogRecord* r : mFileRecords) r->mFormatter.AddInt(value);
  for (LogRecord* r : mDebugRecords) r->mFormatter.AddInt(value);
}

void LogMessage::AddUInt(uint32_t value) {
  for (LogRecord* r : mFileRecords) r->mFormatter.AddUInt(value);
  for (LogRecord* r : mDebugRecords) r->mFormatter.AddUInt(value);
}

void LogMessage::AddFloat(float value) {
  for (LogRecord* r : mFileRecords) r->mFormatter.AddFloat(value);
  for (LogRecord* r : mDebugRecords) r->mFormatter.AddFloat(value);
}

void LogMessage::AddString(const std::wstring& value) {
  for (LogRecord* r : mFileRecords) r->mFormatter.AddString(value);
  for (LogRecord* r : mDebugRecords) r->mFormatter.AddString(value);
}

// Passes the pointer on as it is; without this overload it would first be converted to a
// std::wstring, which cannot be built from null.
void LogMessage::AddString(const wchar_t* value) {
  for (LogRecord* r : mFileRecords) r->mFormatter.AddString(value);
  for (LogRecord* r : mDebugRecords) r->mFormatter.AddString(value);
}
