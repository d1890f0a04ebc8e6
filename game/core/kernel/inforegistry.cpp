#include "game/core/kernel/inforegistry.h"

namespace {
GBaseInfo* g_head = nullptr;
int32_t g_count = 0;
int32_t g_nextSerial = 0;
}  // namespace

void RegisterInfo(GBaseInfo* info) {
  if (info == nullptr || InfoPosition(info) >= 0) return;
  info->serial = g_nextSerial++;
  info->nextInfo = g_head;
  g_head = info;
  ++g_count;
}

int32_t InfoPosition(const GBaseInfo* info) {
  if (info == nullptr) return -1;
  int32_t position = 0;
  for (const GBaseInfo* p = g_head; p != nullptr; p = p->nextInfo, ++position) {
    if (p == info) return position;
  }
  return -1;
}

GBaseInfo* InfoAt(int32_t position) {
  if (position < 0) return nullptr;
  GBaseInfo* p = g_head;
  for (int32_t i = 0; p != nullptr && i < position; ++i) p = p->nextInfo;
  return p;
}

int32_t InfoCount() { return g_count; }

void ClearInfoRegistry() {
  GBaseInfo* p = g_head;
  while (p != nullptr) {
    GBaseInfo* next = p->nextInfo;
    p->nextInfo = nullptr;
    p = next;
  }
  g_head = nullptr;
  g_count = 0;
  g_nextSerial = 0;
}
