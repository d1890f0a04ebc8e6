// TWMemoryLeak: records where tracked blocks were allocated (with the call
// stack), notices a second deletion of a block, and reports the blocks never
// deleted to the shared log "MemoryLeaks.txt" in the working directory.
// What it holds stays bounded in a long game: a deleted block keeps only its
// deletion stack, and only the latest kKeptDeletions deleted blocks are kept
// at all (a second deletion of an older one goes unnoticed). A stack is kept
// as return addresses and named only when a report writes it, and an
// allocation's stack is taken only while the stack flag asks for it, so that
// the game heap's every new and delete pays for one stack walk at most.
//
// Contract: main thread only. Every tracker writes to the one log file, which
// the first tracker creates (deleting any old one) and the last one closes.
// The tracker owns its records. Local diagnostics only: nothing here feeds
// game state, and without a log file every report line is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

class TWMemoryLeak {
 public:
  TWMemoryLeak();
  ~TWMemoryLeak();
  TWMemoryLeak(const TWMemoryLeak&) = delete;
  TWMemoryLeak& operator=(const TWMemoryLeak&) = delete;

  // Records `block` (size bytes, made at file:line), with the current call
  // stack while the stack flag is set. A record of the same address made
  // earlier is replaced: memory is handed out again once freed.
  void AddAllocation(const char* file, int line, const void* block, std::uint32_t size);
  // Marks the record of `block` deleted; a second deletion is reported with
  // both call stacks. Addresses never recorded (or deleted longer ago than
  // the latest kKeptDeletions deletions) are ignored.
  void AddDeletion(const void* block);
  // Reports every record not deleted whose report flag was set, in address
  // order, with its allocation stack when the stack flag is set.
  void ReportLeaks();

  // Copied into each new record: only records made with it set are leaks.
  void SetReportFlag(bool on) { reportFlag_ = on; }
  // The leak report prints each leak's allocation call stack; the stacks
  // are taken while it is set (a block recorded before has none to print).
  void SetStackFlag(bool on) { stackFlag_ = on; }
  // Copied into each new record.
  void SetGroup(std::int32_t group) { group_ = group; }

  // The records held: every live block's and the latest deleted ones'.
  std::size_t RecordCount() const { return records_.size(); }

  static constexpr std::size_t kKeptDeletions = 1024;

  struct Record;

 private:
  struct Deletion {
    std::uintptr_t address;
    std::uint64_t serial;
  };

  std::map<std::uintptr_t, Record*> records_;
  // The deleted records in deletion order, oldest first; an entry whose
  // address went out again since names a serial no record has any more.
  std::deque<Deletion> deletions_;
  std::uint64_t deletionSerial_ = 0;
  bool reportFlag_ = false;
  bool stackFlag_ = false;
  std::int32_t group_ = 0;
};
