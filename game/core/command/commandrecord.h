// The command record and its wire forms: the 272-byte unpacked record of one
// player command, the 45 field kinds and 33 record forms, and packing and
// unpacking one record.
// Contract: pure functions on bytes, main (game) thread. GAME STATE: the
// packed bytes travel to every machine, so packing and unpacking are
// field-by-field little-endian and give the same record everywhere.
// Unpacking reads only inside the bytes it is given and reports a record it
// cannot complete.
#pragma once

#include <cstdint>

inline constexpr uint32_t kCommandRecordSize = 272;
inline constexpr int kCommandFormCount = 33;
// Field offsets in the record.
inline constexpr uint32_t kCommandValueA = 8;
inline constexpr uint32_t kCommandValueB = 12;
inline constexpr uint32_t kCommandValueC = 16;
inline constexpr uint32_t kCommandValueD = 20;
inline constexpr uint32_t kCommandValueE = 24;
inline constexpr uint32_t kCommandVectorF = 28;
inline constexpr uint32_t kCommandVectorG = 40;
inline constexpr uint32_t kCommandVectorH = 52;
inline constexpr uint32_t kCommandValueI = 64;
inline constexpr uint32_t kCommandValueJ = 68;
// Vectors of the hand-and-camera record are squeezed by this factor.
inline constexpr float kCommandVectorScale = 12.7998046875f;
inline constexpr float kCommandVectorUnscale = 0.078126192f;

struct CommandVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The unpacked command. Byte 1 is the command code.
struct CommandRecord {
  uint8_t bytes[kCommandRecordSize] = {};

  void Clear();
  uint8_t Code() const { return bytes[1]; }
  void SetCode(uint8_t code) { bytes[1] = code; }

  int32_t Int32(uint32_t offset) const;
  int16_t Int16(uint32_t offset) const;
  uint8_t Byte(uint32_t offset) const { return offset < kCommandRecordSize ? bytes[offset] : 0; }
  float Float(uint32_t offset) const;
  CommandVector Vector(uint32_t offset) const;
  void SetInt32(uint32_t offset, int32_t value);
  void SetInt16(uint32_t offset, int16_t value);
  void SetByte(uint32_t offset, uint8_t value);
  void SetFloat(uint32_t offset, float value);
  void SetVector(uint32_t offset, const CommandVector& value);
  void SetBlock(uint32_t offset, const void* data, uint32_t size);

  // The thing reference at 8 and 12: the heap offset of the thing and the
  // allocation key of the block there (0, 0 for null).
  void SetObject(const void* thing);
  void SetObjectOffset(int32_t offset);
  int32_t ObjectOffset() const { return Int32(kCommandValueA); }
  uint32_t ObjectKey() const { return static_cast<uint32_t>(Int32(kCommandValueB)); }
};

// The field kinds of a form, ending at the first 0; null for a form outside 0-32.
const uint8_t* CommandFormKinds(int form);
// Wire size of one packed record of the form for this record (form and code
// bytes included); 0 for an unknown form.
uint32_t PackedCommandSize(int form, const CommandRecord& record);
// Packs the record as the form at out[0..]; returns the bytes written, or 0
// when the form is unknown or the record does not fit in `capacity`. Thing
// references take the key of the block at the offset now (0 for offset 0).
uint32_t PackCommand(int form, const CommandRecord& record, uint8_t* out, uint32_t capacity);
// Unpacks one record from data[position..length): zeroes the record, reads
// it, and gives the position after it. False (record zeroed) when the form is
// unknown or the record runs past the end.
bool UnpackCommand(const uint8_t* data, uint32_t length, uint32_t position, CommandRecord* record,
                   uint32_t* next);
