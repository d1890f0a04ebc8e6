/*
 * Keeps a switch and a file handle for each log in one table indexed by the enum value, and lets a
 * formatted line through when both are set. The two are independent: closing a file leaves its
 * switch as it was, so a log that is opened again writes without a second SetGameLogSwitch. The
 * call-stack helper does not touch that table.
 */
#include "game/core/local/debuglog.h"

#include <cstdarg>
#include <string>

#include "platform/twlog/tw_debugstack.h"
#include "platform/twlog/tw_sprintf.h"
#include "platform/win/file.h"

namespace {

constexpr int kLogCount = static_cast<int>(GameLog::Count);

struct LogState {
  bool on = false;
  platform::FileHandle file = nullptr;
};

LogState g_logs[kLogCount];

// The log must be a real entry, because Count itself would index one past the table.
LogState& State(GameLog log) { return g_logs[static_cast<int>(log)]; }

}  // namespace

void SetGameLogSwitch(GameLog log, bool on) { State(log).on = on; }
bool GameLogSwitch(GameLog log) { return State(log).on; }

bool OpenGameLogFile(GameLog log, const char* path) {
  CloseGameLogFile(log);
  State(log).file = platform::FileOpen(path, platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  return State(log).file != nullptr;
}

void CloseGameLogFile(GameLog log) {
  if (State(log).file != nullptr) {
    platform::FileClose(State(log).file);
    State(log).file = nullptr;
  }
}

void CloseAllGameLogFiles() {
  for (int i = 0; i < kLogCount; ++i) CloseGameLogFile(static_cast<GameLog>(i));
}

bool GameLogFileOpen(GameLog log) { return State(log).file != nullptr; }

bool GameLogActive(GameLog log) { return State(log).on && State(log).file != nullptr; }

void GameLogPrintf(GameLog log, const char* format, ...) {
  // Tested before the text is formatted, so an inactive log costs no formatting.
  if (!GameLogActive(log)) return;
  TWSPrintf text;
  std::va_list args;
  va_start(args, format);
  text.SetStringV(format, args);
  va_end(args);
  platform::FileWrite(State(log).file, text.Get(), static_cast<uint32_t>(text.Length()), nullptr);
}

const char* GetCurrentStackString() {
  // Outlives the call, so the returned pointer stays good until this thread asks again.
  thread_local std::string text;
  TWDebugStack::UpdateStackInformation();
  text.clear();
  const int count = TWDebugStack::GetLineCount();
  for (int i = 0; i < count; ++i) {
    if (i != 0) text += '\n';
    text += TWDebugStack::GetLine(i);
  }
  return text.c_str();
}
