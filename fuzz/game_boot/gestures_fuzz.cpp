// The gesture list file over arbitrary bytes: it loads whole (a count in
// range and exactly that many records) or not at all, leaving the list empty.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/scratch_dir.h"
#include "game/boot/gestures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("gestures");
  if (size > 4 + kGestureRecordSize * (kGestureMaxCount + 1)) return 0;
  const std::string path = dir.Write("Gestures.kst", data, size);
  GestureSystemDataList list;
  if (list.Load(path.c_str()) != 1) {
    if (list.Count() != 0) std::abort();
    return 0;
  }
  const std::uint32_t count = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  if (list.Count() != count || size != 4 + static_cast<std::size_t>(count) * kGestureRecordSize) std::abort();
  for (std::uint32_t i = 0; i < count; ++i)
    if (list.NumberAt(i) != data[4 + i * kGestureRecordSize + 1604]) std::abort();
  return 0;
}
