/*
 * Turns an interface record into a fixed 124-byte image and back, low byte first, so the layout
 * depends neither on the machine's byte order nor on struct padding. Write and Read repeat the
 * same offsets by hand, so a field moved in one must move in the other. The motion record handles
 * its own bytes from offset 4, and the next field at 52 leaves it 48. A separate check vets a
 * recording's file name.
 */
#include "game/control/interfacerecord.h"

#include <cstring>

namespace {

void Put32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}
// Each byte is widened before its shift; a bare uint8_t would promote to signed int, which cannot
// hold a top byte of 0x80 or more shifted by 24.
uint32_t Get32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) | (static_cast<uint32_t>(in[2]) << 16) |
         (static_cast<uint32_t>(in[3]) << 24);
}
void PutF(uint8_t* out, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}
float GetF(const uint8_t* in) {
  const uint32_t v = Get32(in);
  float f = 0.0f;
  std::memcpy(&f, &v, 4);
  return f;
}
void PutV(uint8_t* out, const TW3DVector& v) {
  PutF(out, v.x);
  PutF(out + 4, v.y);
  PutF(out + 8, v.z);
}
TW3DVector GetV(const uint8_t* in) { return TW3DVector{GetF(in), GetF(in + 4), GetF(in + 8)}; }

}  // namespace

void InterfaceRecord::Write(uint8_t out[kInterfaceRecordSize]) const {
  Put32(out, static_cast<uint32_t>(kind));
  motion.Write(out + 4);
  PutF(out + 52, pointerX);
  PutF(out + 56, pointerY);
  PutV(out + 60, eye);
  PutV(out + 72, focus);
  Put32(out + 84, static_cast<uint32_t>(iconFlags));
  PutF(out + 88, iconTurn);
  Put32(out + 92, static_cast<uint32_t>(buttons));
  Put32(out + 96, static_cast<uint32_t>(time));
  PutF(out + 100, targetDistance);
  Put32(out + 104, static_cast<uint32_t>(targetX));
  Put32(out + 108, static_cast<uint32_t>(targetZ));
  PutF(out + 112, targetHeight);
  Put32(out + 116, static_cast<uint32_t>(targetType));
  Put32(out + 120, static_cast<uint32_t>(targetSubType));
}

bool InterfaceRecord::Read(const uint8_t in[kInterfaceRecordSize]) {
  // The kind is tested in a local before any field is set, which keeps a refused record untouched.
  // Bytes FF FF FF FF give -1 and are refused.
  const int32_t k = static_cast<int32_t>(Get32(in));
  if (k < 0 || k > 6) return false;
  kind = k;
  motion.Read(in + 4);
  pointerX = GetF(in + 52);
  pointerY = GetF(in + 56);
  eye = GetV(in + 60);
  focus = GetV(in + 72);
  iconFlags = static_cast<int32_t>(Get32(in + 84));
  iconTurn = GetF(in + 88);
  buttons = static_cast<int32_t>(Get32(in + 92));
  time = static_cast<int32_t>(Get32(in + 96));
  targetDistance = GetF(in + 100);
  targetX = static_cast<int32_t>(Get32(in + 104));
  targetZ = static_cast<int32_t>(Get32(in + 108));
  targetHeight = GetF(in + 112);
  targetType = static_cast<int32_t>(Get32(in + 116));
  targetSubType = static_cast<int32_t>(Get32(in + 120));
  return true;
}

// Hands back the caller's own pointer, not a copy, so the result lives only as long as that
// string. "a..b" passes, since only the exact dot names are refused; "C:x" fails on its colon.
const char* CheckedRecordFileName(const char* name) {
  if (name == nullptr || name[0] == 0) return nullptr;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return nullptr;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') return nullptr;
  return name;
}
