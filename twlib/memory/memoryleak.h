// TWMemoryLeak: records where tracked blocks were allocated (with the call
// stack), notices a second deletion of a block, and reports the blocks never
// deleted to the shared log "MemoryLeaks.txt" in the working directory.
//
// Contract: main thread only. Every tracker writes to the one log file, which
// the first tracker creates (deleting any old one) and the last one closes.
// The tracker owns its records. Local diagnostics only: nothing here feeds
// game state, and without a log file every report line is dropped.
#pragma once

#include <cstdint>
#include <map>

class TWMemoryLeak {
 public:
  TWMemoryLeak();
  ~TWMemoryLeak();
  TWMemoryLeak(const TWMemoryLeak&) = delete;
  TWMemoryLeak& operator=(const TWMemoryLeak&) = delete;

  // Records `block` (size bytes, made at file:line) with the current call
  // stack. A record of the same address made earlier is replaced: memory is
  // handed out again once freed.
  void AddAllocation(const char* file, int line, const void* block, std::uint32_t size);
  // Marks the record of `block` deleted; a second deletion is reported with
  // both call stacks. Addresses never recorded are ignored.
  void AddDeletion(const void* block);
  // Reports every record not deleted whose report flag was set, in address
  // order, with its allocation stack when the stack flag is set.
  void ReportLeaks();

  // Copied into each new record: only records made with it set are leaks.
  void SetReportFlag(bool on) { reportFlag_ = on; }
  // The leak report prints each leak's allocation call stack.
  void SetStackFlag(bool on) { stackFlag_ = on; }
  // Copied into each new record.
  void SetGroup(std::int32_t group) { group_ = group; }

  struct Record;

 private:
  std::map<std::uintptr_t, Record*> records_;
  bool reportFlag_ = false;
  bool stackFlag_ = false;
  std::int32_t group_ = 0;
};
