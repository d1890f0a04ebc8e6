// The debugger-output stand-in and the text sink it writes through.
//
// Contract: any thread; each Write is one uninterrupted piece of text.
// Diagnostics only: local, never shown to the player, never game state.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

// A destination for diagnostic text: standard error (on by default) and,
// when set, a file opened for appending. Thread-safe.
class TextSink {
 public:
  TextSink() = default;
  ~TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // Empty path: no file. False when the file could not be opened (then no file).
  bool SetFile(const std::string& path);
  void SetEchoToStderr(bool on);
  void Write(const char* text);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool echo_ = true;
};

// OutputDebugString: the text as given (callers end their lines with "\n").
void OutputDebugString(const char* text);
// Where debug output also goes; empty path: standard error only.
bool SetDebugOutputFile(const std::string& path);
void SetDebugOutputEcho(bool toStderr);

}  // namespace platform
