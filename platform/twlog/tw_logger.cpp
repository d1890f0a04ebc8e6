/*
 * Builds log lines and sends them all to one process-wide sink, whichever logger is used.
 * CreateLogTextS and LogErrorCodeS only fill the thread's t_pending, and a later RawLogT on the
 * same thread writes it; LogS and LogWin32ErrorS write at once and leave t_pending alone. Coded
 * errors are also stored in TWSyslog, under that logger's own lock.
 */
#include "platform/twlog/tw_logger.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/twlog/tw_sprintf.h"
#include "platform/win/debugout.h"
#include "platform/win/lasterror.h"

// With constinit the build fails if this ever needs run-time construction, which would make it
// unusable from earlier static constructors.
constinit TWLogger TWSyslog("TWSyslog");

namespace {

// The sink and the logger list live for the whole process (never destroyed),
// so threads and static destructors may log while the program ends.
platform::TextSink& LogSink() {
  static auto* sink = new platform::TextSink;
  return *sink;
}

// The text a thread prepared for its next RawLogT.
thread_local std::string t_pending;

std::mutex g_loggersLock;

// FindTWLogger hands out raw pointers, so each logger has its own allocation and stays put when
// the vector grows.
std::vector<std::unique_ptr<TWLogger>>& Loggers() {
  static auto* loggers = new std::vector<std::unique_ptr<TWLogger>>;
  return *loggers;
}

// Accepts both separators: "src\io/file.cpp" gives "file.cpp".
const char* BaseName(const char* file) {
  if (file == nullptr) return "?";
  const char* base = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

std::string Prefix(const char* module, const char* file, int line) {
  TWSPrintf prefix("%s(%s:%d): ", module != nullptr ? module : "", BaseName(file), line);
  return prefix.Get();
}

}  // namespace

TWLogger* TWLogger::FindTWLogger(const char* name, int create) {
  if (name == nullptr || *name == '\0') return &TWSyslog;
  if (std::strcmp(name, TWSyslog.GetName()) == 0) return &TWSyslog;
  // Held across both search and insertion, so two threads asking for the same new name get one
  // logger. TWSyslog is not in the list and is found without the lock.
  std::lock_guard<std::mutex> lock(g_loggersLock);
  for (auto& logger : Loggers()) {
    if (std::strcmp(logger->GetName(), name) == 0) return logger.get();
  }
  if (create == 0) return &TWSyslog;
  Loggers().push_back(std::make_unique<TWLogger>(name));
  return Loggers().back().get();
}

int TWLogger::CreateLogTextS(TWLogger* /*logger*/, const char* module, const char* file, int line,
                             const char* text) {
  // Replaces any text not yet written: after two calls without a RawLogT, only the second is
  // logged. No newline is added here, unlike in LogErrorCodeS.
  t_pending = Prefix(module, file, line);
  t_pending += text != nullptr ? text : "";
  return 1;
}

int TWLogger::LogErrorCodeS(const char* module, const char* file, int line, const TWErrorCode* table,
                            std::uint32_t code, ...) {
  const TWErrorCode* row = nullptr;
  // The null text ends the search, not code 0, so code 0 in TW_DX_Errors still finds "DD_OK". A
  // null table counts as having no match.
  for (const TWErrorCode* r = table; r != nullptr && r->Text != nullptr; ++r) {
    if (r->Code == code) {
      row = r;
      break;
    }
  }
  TWSPrintf text;
  if (row != nullptr) {
    std::va_list args;
    va_start(args, code);
    text.SetStringV(row->Text, args);
    va_end(args);
  } else {
    text.SetString("unknown error code 0x%08X", static_cast<unsigned>(code));
  }
  // The stored error is the bare text, without the module and file prefix or the added newline.
  TWSyslog.SetError(code, text.Get());
  t_pending = Prefix(module, file, line);
  t_pending += text.Get();
  if (t_pending.empty() || t_pending.back() != '\n') t_pending += '\n';
  return 1;
}

void TWLogger::LogWin32ErrorS(const char* module, const char* file, int line) {
  // Read before anything else, because formatting or writing may change the thread's last error.
  const std::uint32_t code = platform::GetLastError();
  const std::string reason = platform::LastErrorText(code);
  TWSyslog.SetError(code, reason.c_str());
  TWSPrintf text("%splatform error %u: %s\n", Prefix(module, file, line).c_str(), static_cast<unsigned>(code),
                 reason.c_str());
  LogSink().Write(text.Get());
  platform::SetLastError(code);  // logging must not change what the caller reads next
}

void TWLogger::LogS(const char* module, const char* file, int line, const char* format, ...) {
  TWSPrintf body;
  std::va_list args;
  va_start(args, format);
  body.SetStringV(format, args);
  va_end(args);
  const std::string text = Prefix(module, file, line) + body.Get();
  LogSink().Write(text.c_str());
}

// The logger it is called on makes no difference to the output. An explicit text leaves the
// prepared one waiting; clearing after a write keeps a second call from repeating the line.
void TWLogger::RawLogT(const char* text) {
  if (text != nullptr) {
    LogSink().Write(text);
    return;
  }
  LogSink().Write(t_pending.c_str());
  t_pending.clear();
}

void TWLogger::ClearError() {
  std::lock_guard<std::mutex> lock(Lock);
  Code = 0;
  Text[0] = '\0';
}

std::uint32_t TWLogger::GetCode() const {
  std::lock_guard<std::mutex> lock(Lock);
  return Code;
}

const char* TWLogger::GetText() const {
  // The copy stays readable while other threads set new errors. The buffer is one per thread, not
  // per logger, so GetText on another logger overwrites it too.
  thread_local char copy[sizeof Text];
  std::lock_guard<std::mutex> lock(Lock);
  std::memcpy(copy, Text, sizeof Text);
  return copy;
}

void TWLogger::SetError(std::uint32_t code, const char* text) {
  std::lock_guard<std::mutex> lock(Lock);
  Code = code;
  // Longer text is cut to 511 characters, always with a terminator.
  std::snprintf(Text, sizeof Text, "%s", text != nullptr ? text : "");
}

bool TWLogSetFile(const char* path) { return LogSink().SetFile(path != nullptr ? path : ""); }

void TWLogSetEcho(int toStderr) { LogSink().SetEchoToStderr(toStderr != 0); }
