// TWLogger: coded error logging and the log file.
//
// Contract: any thread. Log text goes to standard error (on by default) and,
// when a log file is set (TWLogSetFile), to that file; diagnostics only, never
// game state. The text prepared by CreateLogTextS / LogErrorCodeS is kept per
// thread until that thread's RawLogT writes it. Each logger's last error
// (ClearError / GetCode / GetText) is shared by all threads under a lock.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/twlog/tw_return.h"

// One row of an error-code table; a table ends with {0, nullptr}.
struct TWErrorCode {
  std::uint32_t Code;
  const char* Text;  // printf-style format for the optional arguments
};

// The DirectX result codes the platform layers return, with their names.
extern const TWErrorCode TW_DX_Errors[];

// The out-of-memory text.
inline constexpr const char TW_LOG_NO_MEMORY_TEXT[] = "TWLOG: Out of memory\n";

class TWLogger {
 public:
  // The logger of that name; null or "" is the default logger (TWSyslog).
  // With `create` non-zero an unknown name is made, else the default logger
  // is returned for it. Loggers live until the process ends.
  static TWLogger* FindTWLogger(const char* name, int create);

  // Prepares "<module>(<file>:<line>): <text>" for this thread's next RawLogT.
  // `logger` is unused (kept for callers that pass one). Returns non-zero when
  // the text is to be written.
  static int CreateLogTextS(TWLogger* logger, const char* module, const char* file, int line, const char* text);

  // Looks `code` up in `table` (ended by {0, nullptr}), formats its text with
  // the arguments, sets it as TWSyslog's last error and prepares it for this
  // thread's RawLogT. An unknown code gives "unknown error code 0x%08X".
  // Returns non-zero when the text is to be written.
  static int LogErrorCodeS(const char* module, const char* file, int line, const TWErrorCode* table,
                           std::uint32_t code, ...);

  // Logs the calling thread's last platform error (code and text) at once and
  // sets it as TWSyslog's last error.
  static void LogWin32ErrorS(const char* module, const char* file, int line);

  // Formats and logs one text at once.
  static void LogS(const char* module, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // Writes `text`, or (with none) this thread's prepared text, which is then cleared.
  void RawLogT(const char* text = nullptr);

  void ClearError();
  std::uint32_t GetCode() const;
  // The last error's text; valid on this thread until its next GetText.
  const char* GetText() const;
  void SetError(std::uint32_t code, const char* text);

  const char* GetName() const { return Name; }

  // Constant-initialised, so loggers work during static initialisation.
  explicit constexpr TWLogger(const char* name) {
    std::size_t i = 0;
    for (; name && name[i] && i + 1 < sizeof(Name); ++i) Name[i] = name[i];
    Name[i] = '\0';
  }
  TWLogger(const TWLogger&) = delete;
  TWLogger& operator=(const TWLogger&) = delete;

 private:
  char Name[64] = {};
  mutable std::mutex Lock;
  std::uint32_t Code = 0;
  char Text[512] = {};
};

// The library's default logger.
extern TWLogger TWSyslog;

// The log file (empty or null: none) and the standard-error echo.
bool TWLogSetFile(const char* path);
void TWLogSetEcho(int toStderr);
