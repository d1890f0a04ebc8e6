/*
 * Turns failed checks, platform errors and plain texts from the file library into log records when
 * TWFILE_LOGGED is defined, and into bare return codes otherwise. The refusing calls format their
 * text if it names a value, pass it through Report and hand back TW_ERROR, so a caller can return
 * the call itself. The caller's source file and line travel through unchanged, so a record points
 * at the failed check.
 */
#include "twfile/report.h"

#ifdef TWFILE_LOGGED
#include <string>

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_sprintf.h"
#include "platform/twlog/tw_version.h"
#endif

namespace twfile_report {

#ifdef TWFILE_LOGGED

namespace {

constexpr const char kModule[] = "TWFileLib";

// The null text marks the last entry; its code cannot, since 0 is also the code of a real message.
const TWErrorCode kErrors[] = {
    {0, "File %s was not a Tarnwick File"},
    {1, "File %s was not found"},
    {2, "Error writing to file %s"},
    {0, nullptr},
};

constexpr TWVersionBlock kVersionBlock = {
    "YyHhTtMm", "RELEASE", "TWFileLib", "1", "$Revision: 1 $", "", "Dec 16 2026",
    "Files, segments and compressed twins", "", "", "", "YyHhTtMM"};

// The record lives while the library is loaded. It sits in this file because
// every operation that reports links it in.
const TWVersion kVersion(&kVersionBlock);

void Report(const char* expression, const char* text, const char* correction, const char* file, int line) {
  TWAssertReport(kModule, text, file, line, expression, correction);
}

}  // namespace

TW_RETURN Refuse(const char* expression, const char* text, const char* correction, const char* file, int line) {
  Report(expression, text, correction, file, line);
  return TW_ERROR;
}

TW_RETURN RefuseName(const char* expression, const char* format, const char* name, const char* file, int line) {
  // A null name becomes an empty string because %s needs a real pointer. The text object stays in
  // scope until Report has used it.
  TWSPrintf text(format, name ? name : "");
  Report(expression, text.Get(), "return TW_ERROR;", file, line);
  return TW_ERROR;
}

TW_RETURN RefuseSize(const char* expression, const char* format, unsigned long size, const char* file, int line) {
  TWSPrintf text(format, size);
  Report(expression, text.Get(), "return TW_ERROR;", file, line);
  return TW_ERROR;
}

void PlatformError(const char* file, int line) {
  TWLogger::LogWin32ErrorS(kModule, file, line);
}

void CodedError(std::uint32_t code, const char* name, const char* file, int line) {
  if (TWLogger::LogErrorCodeS(kModule, file, line, kErrors, code,
                              name ? name : ""))
    TWSyslog.RawLogT();
}

void Log(const char* text, const char* file, int line) {
  // Passing the text as an argument of %s keeps a percent sign in it from being read as a format.
  TWLogger::LogS(kModule, file, line, "%s", text);
}

void OutOfMemory(const char* file, int line) { Log(TW_LOG_NO_MEMORY_TEXT, file, line); }

#else  // the game's copy: the same checks, no reports

TW_RETURN Refuse(const char*, const char*, const char*, const char*, int) { return TW_ERROR; }
TW_RETURN RefuseName(const char*, const char*, const char*, const char*, int) { return TW_ERROR; }
TW_RETURN RefuseSize(const char*, const char*, unsigned long, const char*, int) { return TW_ERROR; }
void PlatformError(const char*, int) {}
void CodedError(std::uint32_t, const char*, const char*, int) {}
void Log(const char*, const char*, int) {}
void OutOfMemory(const char*, int) {}

#endif

}  // namespace twfile_report
