// Stand-in for the gesture list of the hand's gesture recognition: loads
// ".\Data\Gestures.kst" (a 32-bit count, then 1628-byte records) and keeps
// the gesture numbers; the recogniser itself belongs to the interface.
// Contract: main thread; loaded once at start-up. Local-only.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr char kGestureFile[] = ".\\Data\\Gestures.kst";
inline constexpr uint32_t kGestureRecordSize = 1628;
inline constexpr uint32_t kGestureMaxCount = 256;

class GestureSystemDataList {
 public:
  // 1 on success; 0 (the list empty) when the file is missing, its count is
  // out of range or its length is not exactly the count's records.
  int Load(const char* path);
  void Clear() { numbers_.clear(); }
  uint32_t Count() const { return static_cast<uint32_t>(numbers_.size()); }
  // The gesture number of record i (0 outside the list).
  uint8_t NumberAt(uint32_t i) const { return i < numbers_.size() ? numbers_[i] : 0; }

 private:
  std::vector<uint8_t> numbers_;
};
