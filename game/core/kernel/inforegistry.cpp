#include "game/core/kernel/inforegistry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
GBaseInfo* g_head = nullptr;
int32_t g_count = 0;
int32_t g_nextSerial = 0;
// The records by serial (registration order), so a position and a record
// are found without walking the list: position = count - 1 - serial.
std::vector<GBaseInfo*>& BySerial() {
  static std::vector<GBaseInfo*> records;
  return records;
}
// The records later formats added, with the format that added each.
std::vector<std::pair<const GBaseInfo*, int32_t>>& Added() {
  static std::vector<std::pair<const GBaseInfo*, int32_t>> added;
  return added;
}

bool IsRegistered(const GBaseInfo* info) {
  const std::vector<GBaseInfo*>& records = BySerial();
  return info != nullptr && info->serial >= 0 && static_cast<size_t>(info->serial) < records.size() &&
         records[static_cast<size_t>(info->serial)] == info;
}
}  // namespace

void RegisterInfo(GBaseInfo* info) {
  if (info == nullptr || IsRegistered(info)) return;
  info->serial = g_nextSerial++;
  info->nextInfo = g_head;
  g_head = info;
  ++g_count;
  BySerial().push_back(info);
}

int32_t InfoPosition(const GBaseInfo* info) { return IsRegistered(info) ? g_count - 1 - info->serial : -1; }

GBaseInfo* InfoAt(int32_t position) {
  if (position < 0 || position >= g_count) return nullptr;
  return BySerial()[static_cast<size_t>(g_count - 1 - position)];
}

int32_t InfoCount() { return g_count; }

void MarkInfoAddedInFormat(const GBaseInfo* info, int32_t format) {
  if (!IsRegistered(info)) return;
  for (const auto& [known, from] : Added())
    if (known == info) return;
  Added().emplace_back(info, format);
  // Nearest the newest first: each one skipped moves the later ones on.
  std::sort(Added().begin(), Added().end(),
            [](const auto& a, const auto& b) { return InfoPosition(a.first) < InfoPosition(b.first); });
}

int32_t InfoPositionFromFormat(int32_t position, int32_t format) {
  if (position < 0) return position;
  for (const auto& [info, from] : Added())
    if (format < from && position >= InfoPosition(info)) ++position;
  return position;
}

void ClearInfoRegistry() {
  GBaseInfo* p = g_head;
  while (p != nullptr) {
    GBaseInfo* next = p->nextInfo;
    p->nextInfo = nullptr;
    p = next;
  }
  g_head = nullptr;
  Added().clear();
  g_count = 0;
  g_nextSerial = 0;
  BySerial().clear();
}
