#include "twlib/memory/memoryleak.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/twlog/tw_debugstack.h"
#include "platform/win/file.h"
#include "twlib/memory/twalloc.h"
#include "twlib/twlinkedlist.h"

namespace {

// One line of a recorded call stack.
struct StackLine {
  StackLine* next;
  char* text;
};

struct Stack {
  StackLine* first;
  StackLine* last;
  std::int32_t count;
};

}  // namespace

struct TWMemoryLeak::Record {
  std::uint32_t line;
  char file[260];
  bool report;
  std::int32_t group;
  std::uint32_t size;
  bool deleted;
  std::uint64_t deletionSerial;
  Stack allocationStack;
  Stack deletionStack;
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

// Copies the current stack lines first .. last (inclusive) to the end of `stack`.
void CopyStack(Stack& stack, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const char* text = TWDebugStack::GetLine(i);
    const std::size_t length = std::strlen(text);
    auto* line = static_cast<StackLine*>(TWAlloc(sizeof(StackLine), __FILE__, __LINE__));
    char* copy = static_cast<char*>(TWAlloc(length + 1, __FILE__, __LINE__));
    if (!line || !copy) {
      TWFree(line, __FILE__, __LINE__);
      TWFree(copy, __FILE__, __LINE__);
      return;
    }
    std::memcpy(copy, text, length + 1);
    line->text = copy;
    if (stack.last) stack.last->next = line;
    else stack.first = line;
    stack.last = line;
    ++stack.count;
  }
}

void FreeStack(Stack& stack) {
  for (StackLine* line = stack.first; line;) {
    StackLine* next = line->next;
    TWFree(line->text, __FILE__, __LINE__);
    TWFree(line, __FILE__, __LINE__);
    line = next;
  }
  stack = {};
}

void WriteStack(const char* heading, const Stack& stack) {
  Write("%s", heading);
  for (const StackLine* line = stack.first; line; line = line->next) Write("     |->%s\n", line->text);
  Write("\n");
}

void FreeRecord(TWMemoryLeak::Record* record) {
  FreeStack(record->allocationStack);
  FreeStack(record->deletionStack);
  TWFree(record, __FILE__, __LINE__);
}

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
  record->allocationStack = {};
  record->deletionStack = {};

  UpdateStack();
  // The first line (the stack query itself) and the last two (the start-up
  // frames) say nothing about the allocation.
  CopyStack(record->allocationStack, 1, TWDebugStack::GetLineCount() - 3);

  Record*& slot = records_[reinterpret_cast<std::uintptr_t>(block)];
  if (slot) FreeRecord(slot);
  slot = record;
}

void TWMemoryLeak::AddDeletion(const void* block) {
  UpdateStack();
  const auto found = records_.find(reinterpret_cast<std::uintptr_t>(block));
  if (found == records_.end()) return;
  Record* record = found->second;
  if (!record->deleted) {
    // Only a leak report reads the allocation stack, and it skips deleted
    // records.
    FreeStack(record->allocationStack);
    CopyStack(record->deletionStack, 1, TWDebugStack::GetLineCount() - 3);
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
  WriteStack("Deletion call stack:\n", record->deletionStack);
  Write("Second deletion call stack:\n");
  for (int i = 1; i <= TWDebugStack::GetLineCount() - 4; ++i) Write("     |->%s\n", TWDebugStack::GetLine(i));
  Write("\n");
}

void TWMemoryLeak::ReportLeaks() {
  for (const auto& entry : records_) {
    const Record* record = entry.second;
    if (record->deleted || !record->report) continue;
    Write("%s(%u): %s\n", record->file, record->line, "Memory leak!!");
    if (stackFlag_) WriteStack("Allocation call stack:\n", record->allocationStack);
  }
}
