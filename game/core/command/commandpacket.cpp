/*
 * Collects commands into one byte buffer and hands it to the sink. A sender clears the shared
 * outgoing_ record through Begin, writes its fields at fixed offsets, and calls AddCommand with
 * the form that reads those offsets. AddCommand measures the record, checks it when rules are set,
 * and packs it behind the others. The buffer goes out when the next record would not fit, when the
 * sixth is packed, or when a caller flushes.
 */
#include "game/core/command/commandpacket.h"

#include <cstring>

namespace {

// Both bounds are exclusive, so a component of exactly 0 or 5120 fails, and so does a NaN, for
// which both comparisons are false.
bool InsideHandRange(const CommandVector& v) {
  auto in = [](float c) { return c > 0.0f && c < 5120.0f; };
  return in(v.x) && in(v.y) && in(v.z);
}

}  // namespace

// Resets only the count and the position. outgoing_ is left alone, which lets AddCommand flush the
// packet and still pack the record waiting there.
void GCommandPacket::Clear() {
  bytes_[0] = 0;
  writePosition_ = 1;
}

bool GCommandPacket::AddCommand(int form) {
  const uint32_t size = PackedCommandSize(form, outgoing_);
  // Size 0 means an unknown form. The count byte leaves 254 bytes for a record.
  if (size == 0 || size > kCommandPacketMaxBytes - 1) return false;
  if (rules_ != nullptr && !PassesCheck(form, size)) return false;
  // A record that does not fit behind the others goes in the next packet.
  if (writePosition_ + size > kCommandPacketMaxBytes) FlushCommandPacket();
  // A form 20 record takes 50 bytes, so five bring the position to 251. For the next one 251 + 50
  // exceeds 255: the five are sent and it is packed at position 1.
  const uint32_t written =
      PackCommand(form, outgoing_, bytes_ + writePosition_, kCommandPacketMaxBytes - writePosition_);
  if (written == 0) return false;
  writePosition_ += written;
  bytes_[0] = static_cast<uint8_t>(bytes_[0] + 1);
  if (bytes_[0] >= kCommandPacketMaxRecords) return FlushCommandPacket();
  return true;
}

// Judges the round trip instead of outgoing_ itself, because bytes the form does not carry are
// lost on the way and form 31 shortens its vectors. AddCommand calls this only with rules_ set and
// a size of at most 254, which the local buffer can hold.
bool GCommandPacket::PassesCheck(int form, uint32_t size) {
  // The record as every reader will see it: packed, then unpacked.
  uint8_t packed[kCommandPacketMaxBytes];
  CommandRecord seen;
  if (PackCommand(form, outgoing_, packed, sizeof packed) != size ||
      !UnpackCommand(packed, size, 0, &seen, nullptr)) {
    lastRefusal_ = CommandRefusal::WrongForm;
    return false;
  }
  lastRefusal_ = CheckOutgoingCommand(seen, form, *rules_).refusal;
  return lastRefusal_ == CommandRefusal::None;
}

bool GCommandPacket::FlushCommandPacket() {
  if (bytes_[0] == 0) return true;
  const bool sent = sink_ != nullptr && sink_->WritePacket(bytes_, writePosition_);
  // Must follow the write, which still needs the count and the length.
  Clear();
  return sent;
}

// Clearing first keeps the previous command's values out of this one. A field written where the
// chosen form does not look is not sent.
CommandRecord& GCommandPacket::Begin(uint8_t code) {
  outgoing_.Clear();
  outgoing_.SetCode(code);
  return outgoing_;
}

bool GCommandPacket::SendCommandForm3(uint8_t code, int16_t a, int16_t b, int32_t c) {
  CommandRecord& r = Begin(code);
  r.SetInt16(8, a);
  r.SetInt16(10, b);
  r.SetInt32(12, c);
  return AddCommand(3);
}

bool GCommandPacket::SendThingAndValue(uint8_t code, int32_t thing, int32_t value) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetInt32(kCommandValueD, value);
  return AddCommand(4);
}

bool GCommandPacket::SendCommandForm5(uint8_t code, int32_t a, int32_t b) {
  CommandRecord& r = Begin(code);
  r.SetInt32(8, a);
  r.SetInt32(12, b);
  return AddCommand(5);
}

bool GCommandPacket::SendCommandForm6(uint8_t code, int16_t a, int16_t b) {
  CommandRecord& r = Begin(code);
  r.SetInt16(12, a);
  r.SetInt16(14, b);
  return AddCommand(6);
}

bool GCommandPacket::SendCommandWithThing(uint8_t code, int32_t thing) {
  Begin(code).SetObjectOffset(thing);
  return AddCommand(7);
}

bool GCommandPacket::SendVector(uint8_t code, const CommandVector& v) {
  Begin(code).SetVector(8, v);
  return AddCommand(8);
}

bool GCommandPacket::SendVectorAndValue(uint8_t code, const CommandVector& v, int32_t value) {
  CommandRecord& r = Begin(code);
  r.SetVector(8, v);
  // The vector fills bytes 8 to 19, so the value starts at 20, where form 9 reads it.
  r.SetInt32(20, value);
  return AddCommand(9);
}

bool GCommandPacket::SendCommand(uint8_t code) {
  Begin(code);
  return AddCommand(12);
}

bool GCommandPacket::SendCommandWithThingAndPos(uint8_t code, int32_t thing, const CommandVector& pos) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetVector(16, pos);
  return AddCommand(14);
}

bool GCommandPacket::SendBlock24(uint8_t code, const void* block) {
  Begin(code).SetBlock(16, block, 24);
  return AddCommand(15);
}

bool GCommandPacket::SendThingAndBlock24(uint8_t code, int32_t thing, const void* block) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetBlock(16, block, 24);
  return AddCommand(16);
}

bool GCommandPacket::SendThingAndTwoVectors(uint8_t code, int32_t thing, const CommandVector& f,
                                            const CommandVector& g, int32_t value) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetVector(kCommandVectorF, f);
  r.SetVector(kCommandVectorG, g);
  r.SetInt32(16, value);
  return AddCommand(17);
}

bool GCommandPacket::SendThingAndThreeValues(uint8_t code, int32_t thing, int32_t c, int32_t d, int32_t e) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetInt32(16, c);
  r.SetInt32(20, d);
  r.SetInt32(24, e);
  return AddCommand(18);
}

bool GCommandPacket::SendByteString(uint8_t code, const void* bytes, uint32_t n) {
  // At the limit, 251 bytes plus form, code and length byte make 254, the largest record
  // AddCommand takes.
  if (n > kCommandMaxString || (bytes == nullptr && n != 0)) return false;
  CommandRecord& r = Begin(code);
  r.SetBlock(17, bytes, n);
  r.SetByte(16, static_cast<uint8_t>(n));
  return AddCommand(19);
}

bool GCommandPacket::SendBlock48(uint8_t code, const void* block) {
  Begin(code).SetBlock(8, block, 48);
  return AddCommand(20);
}

bool GCommandPacket::SendHandAndCamera(uint8_t code, const CommandVector& hand, const CommandVector& f,
                                       const CommandVector& g, const CommandVector& h, uint8_t ping) {
  CommandRecord& r = Begin(code);
  r.SetVector(16, hand);
  r.SetVector(kCommandVectorF, f);
  r.SetVector(kCommandVectorG, g);
  r.SetVector(kCommandVectorH, h);
  r.SetByte(kCommandValueI, ping);
  // Form 31 needs 33 bytes where form 24 needs 51, but holds f, g and h as 16-bit components. The
  // hand is not tested, since both forms carry it as full floats.
  return AddCommand(InsideHandRange(f) && InsideHandRange(g) && InsideHandRange(h) ? 31 : 24);
}

bool GCommandPacket::SendThingAndValueC(uint8_t code, int32_t thing, int32_t value) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetInt32(16, value);
  return AddCommand(26);
}

bool GCommandPacket::SendValueC(uint8_t code, int32_t value) {
  Begin(code).SetInt32(16, value);
  return AddCommand(27);
}

bool GCommandPacket::SendThingAndBlock20(uint8_t code, int32_t thing, const void* block) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetBlock(16, block, 20);
  return AddCommand(28);
}

bool GCommandPacket::SendHand(uint8_t code, const CommandVector& hand, const CommandVector& f, uint8_t ping) {
  CommandRecord& r = Begin(code);
  r.SetVector(16, hand);
  r.SetVector(kCommandVectorF, f);
  r.SetByte(kCommandValueI, ping);
  return AddCommand(29);
}

bool GCommandPacket::SendCamera(uint8_t code, const CommandVector& f, const CommandVector& g, uint8_t ping) {
  CommandRecord& r = Begin(code);
  r.SetVector(kCommandVectorF, f);
  r.SetVector(kCommandVectorG, g);
  r.SetByte(kCommandValueI, ping);
  return AddCommand(30);
}

// The parameters come as d, c, yet form 32 reads offset 16 before offset 20, so c goes first on
// the wire.
bool GCommandPacket::SendThingAndTwoValues(uint8_t code, int32_t thing, int32_t d, int32_t c) {
  CommandRecord& r = Begin(code);
  r.SetObjectOffset(thing);
  r.SetInt32(20, d);
  r.SetInt32(16, c);
  return AddCommand(32);
}
