#include "platform/twlog/tw_debugstack.h"

#include <cstdio>
#include <memory>

#include "platform/win/callstack.h"

namespace {

struct Lines {
  char text[TWDebugStack::MaxLines][TWDebugStack::LineSize];
  int count = 0;
};

// Made on a thread's first use, so threads that never ask carry nothing.
thread_local std::unique_ptr<Lines> t_lines;

Lines& ThreadLines() {
  if (!t_lines) t_lines = std::make_unique<Lines>();
  return *t_lines;
}

}  // namespace

void TWDebugStack::Initialise() { ThreadLines().count = 0; }

void TWDebugStack::UpdateStackInformation() {
  // Skip this function's own frame so the first line is the caller.
  const std::vector<std::string> frames = platform::CaptureCallStack(MaxLines, 1);
  Lines& lines = ThreadLines();
  lines.count = 0;
  for (const std::string& frame : frames) {
    std::snprintf(lines.text[lines.count], LineSize, "%s", frame.c_str());
    if (++lines.count == MaxLines) break;
  }
}

int TWDebugStack::GetLineCount() { return t_lines ? t_lines->count : 0; }

const char* TWDebugStack::GetLine(int index) {
  if (!t_lines || index < 0 || index >= t_lines->count) return "";
  return t_lines->text[index];
}
