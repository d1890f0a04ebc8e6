#include "twlib/memory/memoryleak.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/twlog/tw_debugstack.h"
#include "platform/win/callstack.h"
#include "platform/win/file.h"
#include "twlib/memory/twalloc.h"
#include "twlib/twlinkedlist.h"

namespace {

// The most frames a record keeps: the call stack's lines but the query's
// own and the two start-up frames.
constexpr int kStackQueryLines = TWDebugStack::MaxLines;
constexpr int kKeptFrames = kStackQueryLines - 3;

}  // namespace

// A record keeps one stack, as bare return addresses (taking them costs a
// stack walk; naming them, which is dear, waits for a report that shows
// them): the allocation stack while the block lives, the deletion stack once
// it is deleted (only a leak report reads the first, and it skips deleted
// records).
struct TWMemoryLeak::Record {
  std::uint32_t line;
  char file[260];
  bool report;
  std::int32_t group;
  std::uint32_t size;
  bool deleted;
  std::uint64_t deletionSerial;
  std::int32_t frameCount;
  void* frames[kKeptFrames];
};

namespace {

constexpr char kLogName[] = "MemoryLeaks.txt";

platform::FileHandle g_log = nullptr;
TWLinkedList<TWMemoryLeak*> g_trackers;
bool g_stackReady = false;

void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Write(const char* format, ...) {
  if (!g_log) return;
  char small[1024];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length <= 0) return;
  if (static_cast<std::size_t>(length) < sizeof small) {
    platform::FileWrite(g_log, small, static_cast<std::uint32_t>(length), nullptr);
    return;
  }
  std::vector<char> large(static_cast<std::size_t>(length) + 1);
  va_start(args, format);
  std::vsnprintf(large.data(), large.size(), format, args);
  va_end(args);
  platform::FileWrite(g_log, large.data(), static_cast<std::uint32_t>(length), nullptr);
}

void UpdateStack() {
  if (!g_stackReady) {
    TWDebugStack::Initialise();
    g_stackReady = true;
  }
  TWDebugStack::UpdateStackInformation();
}

// The stack of the tracker's caller, as the stack query's lines 1 .. count - 3
// give it: without the query's own frame (the tracker's, this being inlined
// into it) and the two start-up frames.
[[gnu::always_inline]] inline void TakeStack(TWMemoryLeak::Record& record) {
  void* frames[kStackQueryLines];
  const int count = platform::CaptureReturnAddresses(frames, kStackQueryLines);
  record.frameCount = 0;
  for (int i = 1; i <= count - 3; ++i) record.frames[record.frameCount++] = frames[i];
}

void WriteStack(const char* heading, const TWMemoryLeak::Record& record) {
  Write("%s", heading);
  for (const std::string& line : platform::DescribeReturnAddresses(record.frames, record.frameCount))
    Write("     |->%.*s\n", TWDebugStack::LineSize - 1, line.c_str());
  Write("\n");
}

void FreeRecord(TWMemoryLeak::Record* record) { TWFree(record, __FILE__, __LINE__); }

}  // namespace

TWMemoryLeak::TWMemoryLeak() {
  g_trackers.AddHead(this);
  if (!g_log) {
    platform::FileDelete(kLogName);
    g_log = platform::FileOpen(kLogName, platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
    Write("Memory leak log:\n\n");
  }
}

TWMemoryLeak::~TWMemoryLeak() {
  g_trackers.RemoveNode(this, true);
  if (g_trackers.Count == 0 && g_log) {
    platform::FileClose(g_log);
    g_log = nullptr;
  }
  for (auto& entry : records_) FreeRecord(entry.second);
  records_.clear();
}

void TWMemoryLeak::AddAllocation(const char* file, int line, const void* block, std::uint32_t size) {
  auto* record = static_cast<Record*>(TWAlloc(sizeof(Record), __FILE__, __LINE__));
  if (!record) return;
  record->line = static_cast<std::uint32_t>(line);
  std::snprintf(record->file, sizeof record->file, "%s", file ? file : "");
  record->report = reportFlag_;
  record->group = group_;
  record->size = size;
  record->deleted = false;
  record->deletionSerial = 0;
  // Only a leak report with the stack flag set shows the allocation stack:
  // without it the stack walk is spared.
  if (stackFlag_) TakeStack(*record);
  else record->frameCount = 0;

  Record*& slot = records_[reinterpret_cast<std::uintptr_t>(block)];
  if (slot) FreeRecord(slot);
  slot = record;
}

void TWMemoryLeak::AddDeletion(const void* block) {
  const auto found = records_.find(reinterpret_cast<std::uintptr_t>(block));
  if (found == records_.end()) return;
  Record* record = found->second;
  if (!record->deleted) {
    TakeStack(*record);  // the deletion stack in place of the allocation stack
    record->deleted = true;
    record->deletionSerial = ++deletionSerial_;
    deletions_.push_back(Deletion{found->first, record->deletionSerial});
    if (deletions_.size() > kKeptDeletions) {
      const Deletion oldest = deletions_.front();
      deletions_.pop_front();
      const auto old = records_.find(oldest.address);
      if (old != records_.end() && old->second->deleted && old->second->deletionSerial == oldest.serial) {
        FreeRecord(old->second);
        records_.erase(old);
      }
    }
    return;
  }
  Write("%s(%u): %s\n", record->file, record->line, "This memory has already been deleted!!.");
  Write("First ");
  WriteStack("Deletion call stack:\n", *record);
  UpdateStack();
  Write("Second deletion call stack:\n");
  for (int i = 1; i <= TWDebugStack::GetLineCount() - 4; ++i) Write("     |->%s\n", TWDebugStack::GetLine(i));
  Write("\n");
}

void TWMemoryLeak::ReportLeaks() {
  for (const auto& entry : records_) {
    const Record* record = entry.second;
    if (record->deleted || !record->report) continue;
    Write("%s(%u): %s\n", record->file, record->line, "Memory leak!!");
    if (stackFlag_) WriteStack("Allocation call stack:\n", *record);
  }
}
