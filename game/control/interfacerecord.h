// Interface recordings ("InterfaceRecord.hnd" unless a caller names another
// bare file name): 124-byte records without a header, one per interface
// message, with the pointer as fractions of the view, the camera, the hand's
// motion record, the clock and the target the action messages carried.
// Playback dispatches the records as messages at the times they were made.
// Contract: main (game) thread; LOCAL: a recording drives the local controller,
// which reaches the world only through the commands it sends. A file is
// outside input: a record whose kind is not 0..6 ends the playback unread.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/player/handthrow.h"
#include "tw3dlib/maths/vector.h"

inline constexpr uint32_t kInterfaceRecordSize = 124;
inline constexpr const char* kInterfaceRecordFile = "InterfaceRecord.hnd";

struct InterfaceRecord {
  int32_t kind = 0;
  HandMotionRecord motion;
  float pointerX = 0.0f, pointerY = 0.0f;  // fractions of the view
  TW3DVector eye{}, focus{};
  int32_t iconFlags = 0;
  float iconTurn = 0.0f;
  int32_t buttons = 0;
  int32_t time = 0;
  float targetDistance = 0.0f;
  int32_t targetX = 0, targetZ = 0;
  float targetHeight = 0.0f;
  int32_t targetType = 0;
  int32_t targetSubType = 9999;

  void Write(uint8_t out[kInterfaceRecordSize]) const;
  // False (the record untouched) for a kind outside 0..6.
  bool Read(const uint8_t in[kInterfaceRecordSize]);
};

// A caller's file name is used only when it is a bare file name (no folder,
// no drive, not "." or ".."); else null.
const char* CheckedRecordFileName(const char* name);
