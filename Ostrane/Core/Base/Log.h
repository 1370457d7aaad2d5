#pragma once
// The engine's one log. Every message goes to each attached output: HTML
// file outputs (one div element per message) and plain-text debugger
// outputs. A log site is
//   OE_LOG(L"loaded %s in %d ms\n", name, ms);        // class ""
//   OE_LOG_BLOCK(L"failed to load %s\n", name);       // class "block"
// Arguments are fed in the order of the format's conversions; with no
// output attached nothing is formatted and the arguments are not evaluated.
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/Base/StringFormatter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class LogOutput {
 public:
  virtual ~LogOutput() = default;
  virtual void Write(const std::wstring& text) = 0;
};

// The platform's debugger channel (standard error here).
class LogDebugOutput : public LogOutput {
 public:
  void Write(const std::wstring& text) override;
};

// A UTF-8 file, emptied when opened and readable by other processes while
// open. Each Write goes to the system at once, so the file holds every
// complete message even after the process is killed. A failed open or write
// silently disables the output.
class LogUtf8File : public LogOutput {
 public:
  explicit LogUtf8File(const std::wstring& path);
  ~LogUtf8File() override;
  void Write(const std::wstring& text) override;
  bool IsFailed() const { return mFailed; }

 private:
  void* mFile;
  bool mFailed = false;
};

// Owns one output; the kind of writer decides what wraps the log's life.
class LogWriter : public NoCopy {
 public:
  explicit LogWriter(LogOutput* output) : mOutput(output) {}
  virtual ~LogWriter();
  void Write(const std::wstring& text) { mOutput->Write(text); }

 protected:
  LogOutput* mOutput;
};

// Writes the HTML head when made and "</body></html>" at teardown.
class LogHtmlWriter : public LogWriter {
 public:
  explicit LogHtmlWriter(LogOutput* output);
  ~LogHtmlWriter() override;
  static const wchar_t* Head();
};

// Writes "log initialized\n" when made and "log terminated\n" at teardown.
class LogTextWriter : public LogWriter {
 public:
  explicit LogTextWriter(LogOutput* output);
  ~LogTextWriter() override;
};

class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  // File writers first, then debugger writers, each in attach order.
  virtual ~Log();

  // Both take ownership of the output.
  void AddFileOutput(LogOutput* output);
  void AddDebugOutput(LogOutput* output);

  bool HasOutputs() const { return !mFileWriters.empty() || !mDebugWriters.empty(); }
  const std::vector<LogWriter*>& FileWriters() const { return mFileWriters; }
  const std::vector<LogWriter*>& DebugWriters() const { return mDebugWriters; }

 private:
  std::vector<LogWriter*> mFileWriters;
  std::vector<LogWriter*> mDebugWriters;
};

class MainLog : public Singletone<MainLog>, public Log {
 public:
  static MainLog* Create() { return Instance(); }
  // The log for a log site: made on first use, null once it has been
  // destroyed at exit (logging from late static destructors is dropped).
  static MainLog* ForLogging();
  ~MainLog() override;

 private:
  friend class Singletone<MainLog>;
  MainLog() = default;
  static bool sDestroyed;
};

} // namespace base

struct LogDecoration {
  // The class name goes into <div class="...">; "block" is the framed form.
  explicit LogDecoration(const wchar_t* className = L"block");
  std::wstring mOpening;
  std::wstring mClosing;
};

struct LogRecord {
  LogRecord(const std::wstring& format, base::LogWriter* writer) : mFormatter(format), mWriter(writer) {}
  StringFormatter mFormatter;
  base::LogWriter* mWriter;
  std::wstring mPrefix;
  std::wstring mSuffix;
  // Kept for the record; never written to any output.
  std::string mSourceFile;   // at most 256 bytes
  std::string mTimeStamp;    // at most 256 bytes
  std::string mFunction;     // at most 2048 bytes
  int32_t mLine = 0;
};

// One log call in progress; the destructor writes the message to every
// output, file outputs first.
class LogMessage {
 public:
  LogMessage(base::Log& log, const wchar_t* format, const char* sourceFile, const char* timeStamp,
             const char* function, int32_t line);
  LogMessage(base::Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
             const char* function, int32_t line);
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  ~LogMessage();

  // Applies to file records only; a second decoration nests inside the first.
  void Decorate(const LogDecoration& decoration);

  void AddInt(int32_t value);
  void AddUInt(uint32_t value);
  void AddFloat(float value);
  void AddString(const std::wstring& value);
  void AddString(const wchar_t* value);

  const std::vector<LogRecord*>& FileRecords() const { return mFileRecords; }
  const std::vector<LogRecord*>& DebugRecords() const { return mDebugRecords; }

 private:
  void Start(base::Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
             const char* function, int32_t line);

  std::vector<LogRecord*> mFileRecords;
  std::vector<LogRecord*> mDebugRecords;
};

namespace base {

// Argument feeders of the log macros, one per accepted argument type.
inline void LogFeed(LogMessage& m, int value) { m.AddInt(value); }
inline void LogFeed(LogMessage& m, short value) { m.AddInt(value); }
inline void LogFeed(LogMessage& m, unsigned short value) { m.AddInt(value); }
inline void LogFeed(LogMessage& m, bool value) { m.AddInt(value ? 1 : 0); }
inline void LogFeed(LogMessage& m, long value) { m.AddInt(static_cast<int32_t>(value)); }
inline void LogFeed(LogMessage& m, long long value) { m.AddInt(static_cast<int32_t>(value)); }
inline void LogFeed(LogMessage& m, unsigned value) { m.AddUInt(value); }
inline void LogFeed(LogMessage& m, unsigned long value) { m.AddUInt(static_cast<uint32_t>(value)); }
inline void LogFeed(LogMessage& m, unsigned long long value) { m.AddUInt(static_cast<uint32_t>(value)); }
inline void LogFeed(LogMessage& m, float value) { m.AddFloat(value); }
inline void LogFeed(LogMessage& m, double value) { m.AddFloat(static_cast<float>(value)); }
inline void LogFeed(LogMessage& m, const std::wstring& value) { m.AddString(value); }
inline void LogFeed(LogMessage& m, const wchar_t* value) { m.AddString(value); }

template <class... Args>
inline void LogFeedAll(LogMessage& m, const Args&... args) {
  (LogFeed(m, args), ...);
}

} // namespace base

#define OE_LOG_CLASS(className, ...)                                                                  \
  do {                                                                                                \
    ::base::Log* oeLog_ = ::base::MainLog::ForLogging();                                              \
    if (oeLog_ && oeLog_->HasOutputs()) {                                                             \
      const ::LogDecoration oeDecoration_(className);                                                  \
      OE_LOG_MESSAGE_(oeLog_, __VA_ARGS__);                                                           \
    }                                                                                                 \
  } while (0)

#define OE_LOG_MESSAGE_(log, format, ...)                                                             \
  ::LogMessage oeMessage_(*(log), format, __FILE__, __TIMESTAMP__, __PRETTY_FUNCTION__, __LINE__); \
  oeMessage_.Decorate(oeDecoration_);                                                                 \
  ::base::LogFeedAll(oeMessage_, ##__VA_ARGS__)

#define OE_LOG(...) OE_LOG_CLASS(L"", __VA_ARGS__)
#define OE_LOG_BLOCK(...) OE_LOG_CLASS(L"block", __VA_ARGS__)
