/*
 * Sends diagnostic text to standard error and to an optional append-mode file. The free functions
 * forward to one process-wide sink created on first use; its mutex covers writes and setting
 * changes alike, so a file is never closed in the middle of a write.
 */
#include "platform/win/debugout.h"

namespace platform {
namespace {

// Never destroyed: threads and static destructors may write while the program ends.
TextSink& DebugSink() {
  static auto* sink = new TextSink;
  return *sink;
}

}  // namespace

TextSink::~TextSink() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextSink::SetFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void TextSink::SetEchoToStderr(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = on;
}

void TextSink::Write(const char* text) {
  if (text == nullptr || *text == '\0') return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (echo_) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
  if (file_ != nullptr) {
    std::fputs(text, file_);
    // Flushing after each text leaves nothing in the stdio buffer to be lost if the program
    // crashes.
    std::fflush(file_);
  }
}

void OutputDebugString(const char* text) { DebugSink().Write(text); }
bool SetDebugOutputFile(const std::string& path) { return DebugSink().SetFile(path); }
void SetDebugOutputEcho(bool toStderr) { DebugSink().SetEchoToStderr(toStderr); }

}  // namespace platform
