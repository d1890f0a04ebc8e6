/*
 * Records recent uses of each camera control in fixed rings of timestamps and turns them into idle
 * times and rates, and also steps a fading help value. Events reach the rings through
 * RecordControlEvent. ClearControlUseFlags must run between steps, or each counter stops after one
 * use.
 */
#include "game/camera/camerahelp.h"

#include "game/camera/camerainput.h"
#include "game/core/kernel/systems/help.h"

namespace {
ControlUseCounter g_counters[kControlCounters];
}  // namespace

ControlUseCounter& ControlCounter(int index) { return g_counters[index]; }

float ControlUseCounter::SecondsSinceLastUse() {
  if (stored == 0) return 0.0f;
  const int32_t newest = timestamps[(ringIndex + kCounterTimestamps - 1) % kCounterTimestamps];
  return HelpSecondsSince(newest, timestamps, kCounterTimestamps);
}

float ControlUseCounter::UsesPerSecond() {
  if (stored < 2) return 0.0f;
  // Until the ring is full the oldest stamp is in slot 0; afterwards it is the one next to be
  // overwritten.
  const int oldestIndex = stored < kCounterTimestamps ? 0 : ringIndex;
  const int32_t oldest = timestamps[oldestIndex];
  const int32_t clock = HelpClock();
  if (clock == oldest) return 0.0f;
  if (clock < oldest) {
    ClampHelpStamps(timestamps, kCounterTimestamps);
    return 0.0f;
  }
  // The stamps enclose one gap fewer than their count: 5 stamps, the first 2000 ms ago, give 4000
  // / 2000 = 2 uses a second.
  return (static_cast<float>(stored) * 1000.0f - 1000.0f) / static_cast<float>(clock - oldest);
}

void RecordControlUse(int index) {
  if (index < 0 || index >= kControlCounters) return;
  ControlUseCounter& c = g_counters[index];
  if (c.usedThisStep) return;
  c.usedThisStep = 1;
  c.timestamps[c.ringIndex] = HelpClock();
  c.ringIndex = static_cast<uint8_t>((c.ringIndex + 1) % kCounterTimestamps);
  if (c.stored < kCounterTimestamps) ++c.stored;
}

void RecordControlEvent(int32_t code, uint32_t deviceMask) {
  const int32_t group = code & ~0xFF;
  const int32_t i = code & 0xFF;
  // Code 0x302 with mask 5 raises help event 27 and counts devices 0 and 2.
  if (group == 0x300) {
    CurrentGame().Help().HelpEvent(25 + i);
    for (int d = 0; d < 5; ++d)
      if (deviceMask & (1u << d)) RecordControlUse(d);
  } else if (group == 0x200 && i < 4) {
    RecordControlUse(5 + i);
  } else if (group == 0x100 && i < 3) {
    RecordControlUse(9 + i);
  }
}

void ResetControlCounters() {
  for (ControlUseCounter& c : g_counters) {
    c.ringIndex = 0;
    c.stored = 0;
    c.usedThisStep = 0;
  }
}

void ClearControlUseFlags() {
  for (ControlUseCounter& c : g_counters) c.usedThisStep = 0;
}

uint32_t HelpItemFade::Update(float dt) {
  elapsed += dt;
  if (elapsed < 0.0f) elapsed = 0.0f;
  if (elapsed > fadeTime) elapsed = fadeTime;
  // A fade time of zero or less goes straight to the end value.
  current = end;
  if (fadeTime > 0.0f) current = start + (end - start) * elapsed / fadeTime;
  float a = current < 0.0f ? 0.0f : (current > 1.0f ? 1.0f : current);
  return static_cast<uint32_t>(a * 255.0f);
}
