/*
 * Stores a command's fields at fixed byte offsets and converts records to and from their packed
 * form. The accessors read and write little-endian bytes whatever the machine's own order, so
 * plain fields can be copied to the wire as they stand. A form number picks a list of field kinds,
 * and sizing, packing and unpacking walk that same list in the same order. A change to how a kind
 * is encoded therefore has to be made in FieldWidth, PackCommand and UnpackCommand together.
 */
#include "game/core/command/commandrecord.h"

#include <cstring>

#include "game/core/kernel/gameheap.h"

namespace {

// Forms: field kinds in order, ending at 0.
constexpr uint8_t kForms[kCommandFormCount][6] = {
    {33, 34, 17, 18, 0},  // 0
    {29, 30, 31, 32, 0},  // 1
    {33, 34, 35, 0},      // 2
    {33, 34, 37, 0},      // 3
    {1, 18, 0},           // 4
    {27, 28, 0},          // 5
    {35, 36, 0},          // 6
    {1, 0},               // 7
    {38, 0},              // 8
    {38, 41, 0},          // 9
    {38, 42, 0},          // 10
    {38, 39, 40, 0},      // 11
    {0},                  // 12
    {1, 3, 0},            // 13
    {1, 16, 0},           // 14
    {4, 0},               // 15
    {1, 4, 0},            // 16
    {1, 8, 9, 5, 0},      // 17
    {1, 17, 18, 19, 0},   // 18
    {15, 0},              // 19
    {21, 0},              // 20
    {15, 0},              // 21
    {7, 8, 9, 0},         // 22
    {7, 8, 9, 11, 0},     // 23
    {7, 8, 9, 11, 14, 0}, // 24
    {7, 8, 9, 12, 13, 0}, // 25
    {1, 5, 0},            // 26
    {5, 0},               // 27
    {1, 20, 0},           // 28
    {7, 8, 14, 0},        // 29
    {8, 9, 14, 0},        // 30
    {7, 43, 44, 45, 14, 0}, // 31
    {1, 5, 6, 0},         // 32
};

// A plain kind copies `width` bytes at `offset` both ways.
struct PlainKind {
  uint8_t offset;
  uint8_t width;
};

// Indexed by kind; width 0 marks the kinds handled apart (1, 2, 10, 15, 43-45)
// and unknown kinds, which read and write nothing.
constexpr PlainKind kPlain[46] = {
    {0, 0},   {0, 0},   {0, 0},   {16, 8},  {16, 24}, {16, 4},  {20, 4},  {16, 12}, {28, 12}, {40, 12},  // 0-9
    {0, 0},   {52, 12}, {64, 4},  {68, 4},  {64, 1},  {0, 0},   {16, 12}, {16, 4},  {20, 4},  {24, 4},   // 10-19
    {16, 20}, {8, 48},  {8, 2},   {10, 2},  {12, 1},  {13, 1},  {14, 1},  {8, 4},   {12, 4},  {8, 2},    // 20-29
    {10, 2},  {12, 2},  {14, 2},  {8, 2},   {10, 2},  {12, 2},  {14, 2},  {12, 4},  {8, 12},  {20, 2},   // 30-39
    {22, 2},  {20, 4},  {20, 12}, {0, 0},   {0, 0},   {0, 0},                                            // 40-45
};

// Widening each byte before the shift keeps a high top byte from overflowing int. Bytes 78 56 34
// 12 (hex) give 0x12345678.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Any kind other than 43 and 44 falls through to the last vector, so call it for kinds 43 to 45
// only.
uint32_t PackedVectorOffset(uint8_t kind) {
  return kind == 43 ? kCommandVectorF : kind == 44 ? kCommandVectorG : kCommandVectorH;
}

// Wire width of one field for this record.
uint32_t FieldWidth(uint8_t kind, const CommandRecord& record) {
  switch (kind) {
    case 1:
      // A reference to no thing drops its key: form 7 packs to 10 bytes with a thing and to 6
      // without.
      return record.ObjectOffset() != 0 ? 8 : 4;
    case 10:
      return 8;
    case 15:
      return 1u + record.bytes[kCommandValueC];
    case 43:
    case 44:
    case 45:
      return 6;
    default:
      // The bound keeps an unlisted kind from indexing past kPlain.
      return kind < 46 ? kPlain[kind].width : 0;
  }
}

uint16_t Squeeze(float value) {
  // Truncation toward zero; the senders keep the values inside (0, 5120).
  const float scaled = value * kCommandVectorScale;
  // Converting a float outside int32's range is undefined, so such values, and NaN, become 0. The
  // upper bound is exclusive because 2147483648 itself does not fit. The cast below then keeps the
  // low 16 bits: a scaled 70000 would come out as 4464.
  const int32_t whole = scaled >= -2147483648.0f && scaled < 2147483648.0f ? static_cast<int32_t>(scaled) : 0;
  return static_cast<uint16_t>(whole);
}

}  // namespace

void CommandRecord::Clear() { std::memset(bytes, 0, sizeof(bytes)); }

// An offset whose four bytes would run past the record reads as 0. The setters likewise drop a
// write that does not fit.
int32_t CommandRecord::Int32(uint32_t offset) const {
  return offset + 4 <= kCommandRecordSize ? static_cast<int32_t>(Get32(bytes + offset)) : 0;
}

int16_t CommandRecord::Int16(uint32_t offset) const {
  if (offset + 2 > kCommandRecordSize) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

float CommandRecord::Float(uint32_t offset) const {
  const uint32_t bits = static_cast<uint32_t>(Int32(offset));
  float value;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&value, &bits, 4);
  return value;
}

CommandVector CommandRecord::Vector(uint32_t offset) const {
  return CommandVector{Float(offset), Float(offset + 4), Float(offset + 8)};
}

void CommandRecord::SetInt32(uint32_t offset, int32_t value) {
  if (offset + 4 <= kCommandRecordSize) Put32(bytes + offset, static_cast<uint32_t>(value));
}

void CommandRecord::SetInt16(uint32_t offset, int16_t value) {
  if (offset + 2 > kCommandRecordSize) return;
  bytes[offset] = static_cast<uint8_t>(value);
  // Going through uint16_t makes the shift work on the plain bit pattern: -2 is stored as FE FF.
  bytes[offset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

void CommandRecord::SetByte(uint32_t offset, uint8_t value) {
  if (offset < kCommandRecordSize) bytes[offset] = value;
}

void CommandRecord::SetFloat(uint32_t offset, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  SetInt32(offset, static_cast<int32_t>(bits));
}

void CommandRecord::SetVector(uint32_t offset, const CommandVector& value) {
  SetFloat(offset, value.x);
  SetFloat(offset + 4, value.y);
  SetFloat(offset + 8, value.z);
}

void CommandRecord::SetBlock(uint32_t offset, const void* data, uint32_t size) {
  // Comparing size with the space left, once offset is known to be inside, avoids a sum that could
  // wrap. A block that does not fit is dropped whole, never cut.
  if (offset > kCommandRecordSize || size > kCommandRecordSize - offset) return;
  // SendByteString may pass null with size 0, and memcpy must not be given a null pointer even
  // then.
  if (size != 0) std::memcpy(bytes + offset, data, size);
}

void CommandRecord::SetObject(const void* thing) { SetObjectOffset(HeapOffsetOf(thing)); }

// Offset and key are written as a pair, with key 0 for no thing, so a new offset never sits beside
// an old key.
void CommandRecord::SetObjectOffset(int32_t offset) {
  SetInt32(kCommandValueA, offset);
  SetInt32(kCommandValueB, offset != 0 ? static_cast<int32_t>(HeapKeyAt(offset)) : 0);
}

const uint8_t* CommandFormKinds(int form) {
  return form >= 0 && form < kCommandFormCount ? kForms[form] : nullptr;
}

uint32_t PackedCommandSize(int form, const CommandRecord& record) {
  const uint8_t* kinds = CommandFormKinds(form);
  if (kinds == nullptr) return 0;
  // Form and code bytes come first, so form 12, which has no fields, is 2 bytes. Form 18 with a
  // thing is 2 + 8 + 4 + 4 + 4 = 22.
  uint32_t size = 2;
  for (int i = 0; i < 6 && kinds[i] != 0; ++i) size += FieldWidth(kinds[i], record);
  return size;
}

uint32_t PackCommand(int form, const CommandRecord& record, uint8_t* out, uint32_t capacity) {
  const uint32_t size = PackedCommandSize(form, record);
  // This is the only capacity test: the cases below write unchecked and rely on FieldWidth giving
  // exactly the bytes they produce. Nothing has been written to out when it fails.
  if (size == 0 || size > capacity) return 0;
  const uint8_t* kinds = CommandFormKinds(form);
  uint32_t at = 0;
  out[at++] = static_cast<uint8_t>(form);
  out[at++] = record.bytes[1];
  for (int i = 0; i < 6 && kinds[i] != 0; ++i) {
    const uint8_t kind = kinds[i];
    switch (kind) {
      case 1: {
        const int32_t offset = record.ObjectOffset();
        Put32(out + at, static_cast<uint32_t>(offset));
        at += 4;
        if (offset != 0) {
          // The key is looked up again now: the block may have changed since
          // the record was filled.
          Put32(out + at, HeapKeyAt(offset));
          at += 4;
        }
        break;
      }
      case 10:
        // Sends the first and third components of the vector and skips the second, which
        // UnpackCommand sets to 0.
        std::memcpy(out + at, record.bytes + kCommandVectorF, 4);
        std::memcpy(out + at + 4, record.bytes + kCommandVectorF + 8, 4);
        at += 8;
        break;
      case 15: {
        const uint8_t n = record.bytes[kCommandValueC];
        out[at] = n;
        std::memcpy(out + at + 1, record.bytes + kCommandValueC + 1, n);
        at += 1u + n;
        break;
      }
      case 43:
      case 44:
      case 45: {
        const CommandVector v = record.Vector(PackedVectorOffset(kind));
        // The fraction lost here does not come back: the reader gets the nearest lower step, not
        // the sender's exact float.
        const uint16_t packed[3] = {Squeeze(v.x), Squeeze(v.y), Squeeze(v.z)};
        for (uint16_t p : packed) {
          out[at++] = static_cast<uint8_t>(p);
          out[at++] = static_cast<uint8_t>(p >> 8);
        }
        break;
      }
      default:
        if (kind < 46 && kPlain[kind].width != 0) {
          std::memcpy(out + at, record.bytes + kPlain[kind].offset, kPlain[kind].width);
          at += kPlain[kind].width;
        }
        break;
    }
  }
  return at;
}

bool UnpackCommand(const uint8_t* data, uint32_t length, uint32_t position, CommandRecord* record,
                   uint32_t* next) {
  // Fields the form does not carry must read as zero, whatever the record held before. A failure
  // clears again, so the caller never sees a half-filled record.
  record->Clear();
  auto fail = [&] {
    record->Clear();
    return false;
  };
  // position is compared with length first, since the unsigned subtraction would wrap if it were
  // larger.
  if (data == nullptr || position > length || length - position < 2) return fail();
  uint32_t at = position;
  const uint8_t* kinds = CommandFormKinds(data[at++]);
  if (kinds == nullptr) return fail();
  record->bytes[1] = data[at++];
  // Cannot wrap, because each case checks the bytes left before it moves at forward, which keeps
  // at within length.
  auto left = [&] { return length - at; };
  for (int i = 0; i < 6 && kinds[i] != 0; ++i) {
    const uint8_t kind = kinds[i];
    switch (kind) {
      case 1: {
        if (left() < 4) return fail();
        const uint32_t offset = Get32(data + at);
        at += 4;
        record->SetInt32(kCommandValueA, static_cast<int32_t>(offset));
        uint32_t key = 0;
        // Mirrors the packing side: a zero offset has no key behind it, and reading one would
        // swallow the next field.
        if (offset != 0) {
          if (left() < 4) return fail();
          key = Get32(data + at);
          at += 4;
        }
        record->SetInt32(kCommandValueB, static_cast<int32_t>(key));
        break;
      }
      case 10:
        if (left() < 8) return fail();
        std::memcpy(record->bytes + kCommandVectorF, data + at, 4);
        std::memcpy(record->bytes + kCommandVectorF + 8, data + at + 4, 4);
        record->SetInt32(kCommandVectorF + 4, 0);
        at += 8;
        break;
      case 15: {
        if (left() < 1) return fail();
        const uint8_t n = data[at];
        // The length byte is still counted as left, hence 1 + n: with n = 5, six bytes must
        // remain.
        if (left() < 1u + n) return fail();
        record->bytes[kCommandValueC] = n;
        // Only the one-byte range of n bounds this copy, so the record needs room for 255 bytes
        // after its length byte.
        std::memcpy(record->bytes + kCommandValueC + 1, data + at + 1, n);
        at += 1u + n;
        break;
      }
      case 43:
      case 44:
      case 45: {
        if (left() < 6) return fail();
        const uint32_t base = PackedVectorOffset(kind);
        for (uint32_t c = 0; c < 3; ++c) {
          const uint16_t packed = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
          // Widened back to a float at the place the plain kinds use, so a reader of the record
          // need not know which form carried it.
          record->SetFloat(base + 4 * c, static_cast<float>(packed) * kCommandVectorUnscale);
          at += 2;
        }
        break;
      }
      default:
        if (kind < 46 && kPlain[kind].width != 0) {
          if (left() < kPlain[kind].width) return fail();
          std::memcpy(record->bytes + kPlain[kind].offset, data + at, kPlain[kind].width);
          at += kPlain[kind].width;
        }
        break;
    }
  }
  // Set only on success, to the index just past this record, which is where ReadBlock starts the
  // next one.
  if (next != nullptr) *next = at;
  return true;
}
