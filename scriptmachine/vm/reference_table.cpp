#include "scriptmachine/vm/reference_table.h"

#include "scriptmachine/vm/values.h"

std::uint32_t VMReferenceTable::Number(float r) {
  if (r < 0.0f) r = -r;
  if (!(r >= 1.0f && r < static_cast<float>(kEntries + 1))) return 0;
  return static_cast<std::uint32_t>(r);
}

std::uint32_t VMReferenceTable::Allocate(std::uint32_t taskId, std::uint32_t variable) {
  // Next fit from the last entry handed out: a fresh table hands out 1, 2, 3 ...
  // exactly as a plain counter would, and released entries come back into use.
  for (std::uint32_t step = 1; step <= kEntries; ++step) {
    std::uint32_t number = (counter_ + step - 1) % kEntries + 1;
    VMReference& e = entries_[number - 1];
    if (e.taskId == 0 && e.variable == 0) {
      e.taskId = taskId;
      e.variable = variable;
      counter_ = number;
      return number;
    }
  }
  return 0;
}

const VMReference* VMReferenceTable::Resolve(float r) const {
  std::uint32_t n = Number(r);
  return n ? &entries_[n - 1] : nullptr;
}

std::uint32_t VMReferenceTable::Copy(float r) {
  const VMReference* e = Resolve(r);
  if (!e) return 0;
  VMReference pair = *e;
  return Allocate(pair.taskId, pair.variable);
}

void VMReferenceTable::Release(float r) {
  std::uint32_t n = Number(r);
  if (n) entries_[n - 1] = VMReference{};
}

void VMReferenceTable::Clear() {
  entries_.fill(VMReference{});
  counter_ = 0;
}
