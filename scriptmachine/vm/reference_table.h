// The table through which a script holds on to a local variable of a task.
//
// Contract: plain data of the machine, game thread only; feeds game state
// (it is saved with the compiled image and the machine state).
#pragma once

#include <array>
#include <cstdint>

struct VMReference {
  std::uint32_t taskId = 0;  // 0: the entry is free
  std::uint32_t variable = 0;
};

class VMReferenceTable {
 public:
  static constexpr std::uint32_t kEntries = 512;  // numbered 1 .. 512

  // Hands out the next free entry after the last one handed out, wrapping
  // round; 0 when every entry is in use (a live entry is never overwritten).
  std::uint32_t Allocate(std::uint32_t taskId, std::uint32_t variable);
  // Entry |r| when 1 <= |r| <= 512, else null. `r` is the reference real.
  const VMReference* Resolve(float r) const;
  // A new entry with the pair of entry |r|; 0 when r resolves to nothing.
  std::uint32_t Copy(float r);
  void Release(float r);
  void Clear();

  std::uint32_t Counter() const { return counter_; }
  const VMReference& Entry(std::uint32_t number) const { return entries_[number - 1]; }
  // Loading only: the caller has checked the counter is at most 512.
  void Set(std::uint32_t number, const VMReference& ref) { entries_[number - 1] = ref; }
  void SetCounter(std::uint32_t counter) { counter_ = counter; }

 private:
  static std::uint32_t Number(float r);
  std::array<VMReference, kEntries> entries_{};
  std::uint32_t counter_ = 0;
};
