// Every command-packet form against bytes written here from the published
// layout (the field-kind and form tables typed out again, not the code's
// table), packed and unpacked; and every sender's arguments at their places.
// A wrong entry in the code's one shared table shows here, where a round
// trip through that table could not see it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/core/command/commandpacket.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "tests/support/game_heap.h"

namespace {

// One run of bytes of the record: where it lies and how wide it is.
struct FieldRun {
  // Counted from the start of the record, not from the packed bytes, so offset 8 is where a
  // thing's heap offset lies whatever the form puts before it.
  uint32_t offset;
  uint32_t width;
};

// Field kinds 1..45 as runs of the record, in wire order. Kinds 1 (thing),
// 2 (nothing), 10 (x and z only), 15 (length-prefixed bytes) and 43-45
// (squeezed vectors) are special and handled by the writer below.
std::vector<FieldRun> KindRuns(int kind) {
  // Several kinds may name the same bytes, such as 5 and 17 at offset 16. A special kind, or one
  // not listed, falls to the default and yields no runs, so a caller must handle the special kinds
  // before it gets here.
  switch (kind) {
    case 3: return {{16, 4}, {20, 4}};
    case 4: return {{16, 24}};
    case 5: case 17: return {{16, 4}};
    case 6: case 18: case 41: return {{20, 4}};
    case 7: case 16: return {{16, 12}};
    case 8: return {{28, 12}};
    case 9: return {{40, 12}};
    case 11: return {{52, 12}};
    case 12: return {{64, 4}};
    case 13: return {{68, 4}};
    case 14: return {{64, 1}};
    case 19: return {{24, 4}};
    case 20: return {{16, 20}};
    case 21: return {{8, 48}};
    case 22: case 29: case 33: return {{8, 2}};
    case 23: case 30: case 34: return {{10, 2}};
    case 24: return {{12, 1}};
    case 25: return {{13, 1}};
    case 26: return {{14, 1}};
    case 27: return {{8, 4}};
    case 28: case 37: return {{12, 4}};
    case 31: case 35: return {{12, 2}};
    case 32: case 36: return {{14, 2}};
    case 38: return {{8, 12}};
    case 39: return {{20, 2}};
    case 40: return {{22, 2}};
    case 42: return {{20, 12}};
    default: return {};
  }
}

// The 33 forms' kinds.
const std::vector<int> kForms[33] = {
    {33, 34, 17, 18}, {29, 30, 31, 32}, {33, 34, 35}, {33, 34, 37}, {1, 18}, {27, 28}, {35, 36}, {1}, {38},
    {38, 41},         {38, 42},         {38, 39, 40}, {},           {1, 3},  {1, 16}, {4}, {1, 4}, {1, 8, 9, 5},
    {1, 17, 18, 19},  {15},             {21},         {15},         {7, 8, 9}, {7, 8, 9, 11}, {7, 8, 9, 11, 14},
    {7, 8, 9, 12, 13}, {1, 5},          {5},          {1, 20},      {7, 8, 14}, {8, 9, 14}, {7, 43, 44, 45, 14},
    {1, 5, 6},
};

// The form indexes kForms directly, so it must lie in 0 to 32.
bool HasKind(int form, int kind) {
  for (int k : kForms[form])
    if (k == kind) return true;
  return false;
}

// Copying the bytes avoids reading a float through a pointer that may be misaligned or of the
// wrong type.
float FloatAt(const uint8_t* bytes) {
  float f;
  std::memcpy(&f, bytes, 4);
  return f;
}

// The packed bytes of a record as the layout describes them; `key` is the
// allocation key written after a non-zero thing offset.
std::vector<uint8_t> WriteByHand(int form, uint8_t code, const uint8_t* r, uint32_t key) {
  // Two header bytes come first, the form and then the code; the fields follow in the order the
  // form lists its kinds, which need not be the order of their offsets.
  std::vector<uint8_t> out = {static_cast<uint8_t>(form), code};
  // Bytes go out exactly as the record holds them, with no conversion of the value.
  auto put = [&](uint32_t offset, uint32_t width) { out.insert(out.end(), r + offset, r + offset + width); };
  for (int kind : kForms[form]) {
    if (kind == 1) {
      put(8, 4);
      int32_t offset;
      std::memcpy(&offset, r + 8, 4);
      // A zero offset means no thing, and then no key is written at all. Form 7 thus takes 2 + 4 =
      // 6 bytes without a thing and 10 with one.
      if (offset != 0)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(key >> (8 * i)));
    } else if (kind == 10) {
      put(28, 4);
      put(36, 4);
    } else if (kind == 15) {
      // Byte 16 holds the length and the data starts at 17, so a length of 9 writes ten bytes.
      out.push_back(r[16]);
      put(17, r[16]);
    } else if (kind >= 43 && kind <= 45) {
      // The squeezed vectors lie at the same record offsets as the full ones of kinds 8, 9 and 11;
      // only their packed width differs, 6 bytes instead of 12.
      const uint32_t base = kind == 43 ? 28 : kind == 44 ? 40 : 52;
      for (uint32_t c = 0; c < 3; ++c) {
        // The fraction is cut off, not rounded: 1.5 * 12.7998046875 is 19.19..., stored as 19.
        // Going through int32_t first keeps the conversion defined for a negative float, which a
        // direct cast to an unsigned type would not.
        const auto v = static_cast<uint16_t>(static_cast<int32_t>(FloatAt(r + base + 4 * c) * 12.7998046875f));
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
      }
    } else {
      for (const FieldRun& run : KindRuns(kind)) put(run.offset, run.width);
    }
  }
  return out;
}

class PacketLayoutTest : public testsupport::GameHeapTest {};

TEST_F(PacketLayoutTest, EveryFormPacksAndUnpacksAtThePublishedOffsets) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const int32_t thingOffset = HeapOffsetOf(thing);
  const uint32_t thingKey = HeapKeyAt(thingOffset);
  // Unpacking is expected to put the key at bytes 12 to 15 of a zeroed record; a zero key there
  // could not be told from one that was never written.
  ASSERT_NE(thingKey, 0u);
  for (int form = 0; form < 33; ++form) {
    for (bool withThing : {false, true}) {
      // Without kind 1 a form carries no thing, so the second pass would only repeat the first.
      if (withThing && !HasKind(form, 1)) continue;
      SCOPED_TRACE(testing::Message() << "form " << form << (withThing ? " with a thing" : ""));
      // A record whose every byte differs from its neighbours.
      CommandRecord record;
      // The value wraps at 256, and because 37 is odd it repeats only after 256 bytes, so a field
      // taken from a wrong offset gives different bytes.
      for (uint32_t i = 0; i < kCommandRecordSize; ++i) record.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
      record.bytes[0] = 0;
      // Codes run from 60 to 92 and so never equal the form number, which makes a swap of the two
      // header bytes visible.
      const uint8_t code = static_cast<uint8_t>(60 + form);
      record.SetCode(code);
      // Only the offset is set. Bytes 12 to 15 keep the pattern while the expected bytes carry the
      // heap's key, so the packer has to look the key up and not copy it from the record.
      if (HasKind(form, 1)) record.SetInt32(8, withThing ? thingOffset : 0);
      // The pattern would leave 91 here, and this byte is read as the length of the data after it.
      if (HasKind(form, 15)) record.bytes[16] = 9;
      // Pattern bytes read as floats could be far too large to convert to an integer. These values
      // fit 16 bits after scaling; the largest, 5119, becomes 65522 of at most 65535.
      if (HasKind(form, 43)) {
        record.SetVector(28, {1.5f, 2500.25f, 5119.0f});
        record.SetVector(40, {0.5f, 100.0f, 4000.75f});
        record.SetVector(52, {3.0f, 12.7998046875f, 77.7f});
      }
      const std::vector<uint8_t> expected = WriteByHand(form, code, record.bytes, thingKey);
      uint8_t packed[kCommandRecordSize + 8] = {};
      const uint32_t n = PackCommand(form, record, packed, sizeof packed);
      ASSERT_EQ(n, expected.size());
      // The size worked out from the record alone must agree with the bytes written, with and
      // without a thing.
      EXPECT_EQ(PackedCommandSize(form, record), n);
      EXPECT_EQ(std::vector<uint8_t>(packed, packed + n), expected);

      // Unpacking the hand-written bytes puts every field back at its offset
      // and leaves every other byte zero.
      CommandRecord back;
      uint32_t next = 0;
      ASSERT_TRUE(UnpackCommand(expected.data(), static_cast<uint32_t>(expected.size()), 0, &back, &next));
      // Reading began at 0, so the next position must be just past the command's last byte.
      EXPECT_EQ(next, expected.size());
      std::vector<uint8_t> want(kCommandRecordSize, 0);
      // The code returns to byte 1, but the form number is not kept: byte 0 stays zero.
      want[1] = code;
      for (int kind : kForms[form]) {
        auto copy = [&](uint32_t offset, uint32_t width) {
          std::memcpy(want.data() + offset, record.bytes + offset, width);
        };
        if (kind == 1) {
          copy(8, 4);
          // The key comes from the packed bytes. With no thing, bytes 12 to 15 stay zero, although
          // the record that was packed held pattern bytes there.
          if (withThing) std::memcpy(want.data() + 12, &thingKey, 4);
        } else if (kind == 10) {
          copy(28, 4);
          copy(36, 4);
        } else if (kind == 15) {
          copy(16, 1u + record.bytes[16]);
        } else if (kind >= 43 && kind <= 45) {
          const uint32_t base = kind == 43 ? 28 : kind == 44 ? 40 : 52;
          for (uint32_t c = 0; c < 3; ++c) {
            const float original = FloatAt(record.bytes + base + 4 * c);
            const auto v = static_cast<uint16_t>(static_cast<int32_t>(original * 12.7998046875f));
            // Whole records are compared byte for byte, so this factor must give the very same
            // float as the unpacker. For example, 1.5 was stored as 19 and comes back as about
            // 1.4844.
            const float unpacked = static_cast<float>(v) * 0.078126192f;
            std::memcpy(want.data() + base + 4 * c, &unpacked, 4);
            // Cutting off the fraction loses less than one step, about 0.0781, and the limit of
            // about 0.0787 leaves a little room for float rounding.
            EXPECT_LE(original - unpacked, 1.0f / 12.7f);
          }
        } else {
          for (const FieldRun& run : KindRuns(kind)) copy(run.offset, run.width);
        }
      }
      EXPECT_EQ(std::vector<uint8_t>(back.bytes, back.bytes + kCommandRecordSize), want);
    }
  }
  thing->Delete();
}

// Little-endian bytes of values, for the senders' expected records.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i16(int16_t v) {
    // Made unsigned before the shift, so a negative value splits into its plain bits: -2 gives FE
    // FF.
    const auto u = static_cast<uint16_t>(v);
    return u8(static_cast<uint8_t>(u)).u8(static_cast<uint8_t>(u >> 8));
  }
  Bytes& i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Lowest byte first, so 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& f32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    // The float's bits are passed on unchanged, not converted to a whole number.
    return i32(static_cast<int32_t>(u));
  }
  Bytes& vec(const CommandVector& v) { return f32(v.x).f32(v.y).f32(v.z); }
  Bytes& raw(const uint8_t* p, uint32_t n) {
    // No length is added; the byte string case writes its own length byte first.
    b.insert(b.end(), p, p + n);
    return *this;
  }
};

TEST_F(PacketLayoutTest, EverySenderPutsItsArgumentsWhereTheLayoutSays) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const int32_t t = HeapOffsetOf(thing);
  const auto key = static_cast<int32_t>(HeapKeyAt(t));
  const CommandVector u{1.25f, -2.5f, 3.75f};
  const CommandVector v{10.0f, 20.5f, -30.0f};
  const CommandVector w{100.0f, 200.0f, 300.0f};
  const CommandVector hand{7.0f, 8.0f, 9.0f};
  uint8_t block[48];
  // The bytes fall from 200 to 153 without a repeat, so a block that starts at the wrong place or
  // is cut short shows.
  for (int i = 0; i < 48; ++i) block[i] = static_cast<uint8_t>(200 - i);
  // The same scaling as in WriteByHand, returned as int16_t to suit i16. 5000 becomes 63999, which
  // turns negative here, but i16 writes the same bits, FF F9.
  const auto sq = [](float f) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(f * 12.7998046875f))); };

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing; what they need from the test
    // comes through the untyped pointer to Args.
    bool (*send)(GCommandPacket&, const void*);
    std::vector<uint8_t> bytes;
  };
  struct Args {
    int32_t t;
    CommandVector u, v, w, hand;
    const uint8_t* block;
  } args{t, u, v, w, hand, block};
  const std::vector<Case> cases = {
      {"form 3", [](GCommandPacket& p, const void*) { return p.SendCommandForm3(7, 300, -2, 0x01020304); },
       Bytes().u8(3).u8(7).i16(300).i16(-2).i32(0x01020304).b},
      {"form 4", [](GCommandPacket& p, const void* a) { return p.SendThingAndValue(26, static_cast<const Args*>(a)->t, -9); },
       Bytes().u8(4).u8(26).i32(t).i32(key).i32(-9).b},
      {"form 5", [](GCommandPacket& p, const void*) { return p.SendCommandForm5(36, 11, -12); },
       Bytes().u8(5).u8(36).i32(11).i32(-12).b},
      {"form 6", [](GCommandPacket& p, const void*) { return p.SendCommandForm6(101, 3, -4); },
       Bytes().u8(6).u8(101).i16(3).i16(-4).b},
      {"form 7", [](GCommandPacket& p, const void* a) { return p.SendCommandWithThing(19, static_cast<const Args*>(a)->t); },
       Bytes().u8(7).u8(19).i32(t).i32(key).b},
      {"form 7 null", [](GCommandPacket& p, const void*) { return p.SendCommandWithThing(19, 0); },
       Bytes().u8(7).u8(19).i32(0).b},
      {"form 8", [](GCommandPacket& p, const void* a) { return p.SendVector(15, static_cast<const Args*>(a)->u); },
       Bytes().u8(8).u8(15).vec(u).b},
      {"form 9", [](GCommandPacket& p, const void* a) { return p.SendVectorAndValue(43, static_cast<const Args*>(a)->u, 5); },
       Bytes().u8(9).u8(43).vec(u).i32(5).b},
      {"form 12", [](GCommandPacket& p, const void*) { return p.SendCommand(29); }, Bytes().u8(12).u8(29).b},
      {"form 14", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         return p.SendCommandWithThingAndPos(40, x->t, x->u);
       },
       Bytes().u8(14).u8(40).i32(t).i32(key).vec(u).b},
      {"form 15", [](GCommandPacket& p, const void* a) { return p.SendBlock24(18, static_cast<const Args*>(a)->block); },
       Bytes().u8(15).u8(18).raw(block, 24).b},
      {"form 16", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         return p.SendThingAndBlock24(17, x->t, x->block);
       },
       Bytes().u8(16).u8(17).i32(t).i32(key).raw(block, 24).b},
      {"form 17", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         // The value 77 is packed after both vectors although its place in the record, offset 16,
         // lies before theirs.
         return p.SendThingAndTwoVectors(64, x->t, x->u, x->v, 77);
       },
       Bytes().u8(17).u8(64).i32(t).i32(key).vec(u).vec(v).i32(77).b},
      {"form 18", [](GCommandPacket& p, const void* a) {
         return p.SendThingAndThreeValues(39, static_cast<const Args*>(a)->t, 1, 2, 3);
       },
       Bytes().u8(18).u8(39).i32(t).i32(key).i32(1).i32(2).i32(3).b},
      {"form 19", [](GCommandPacket& p, const void*) { return p.SendByteString(107, "hey", 3); },
       Bytes().u8(19).u8(107).u8(3).u8('h').u8('e').u8('y').b},
      {"form 20", [](GCommandPacket& p, const void* a) { return p.SendBlock48(77, static_cast<const Args*>(a)->block); },
       Bytes().u8(20).u8(77).raw(block, 48).b},
      {"form 24", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         // u and v have negative components, and the camera vectors are expected as full floats:
         // 51 bytes in all.
         return p.SendHandAndCamera(21, x->hand, x->u, x->v, x->w, 4);
       },
       Bytes().u8(24).u8(21).vec(hand).vec(u).vec(v).vec(w).u8(4).b},
      {"form 31", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         // The same sender as in the form 24 case, but here the nine camera components lie between
         // 0 and 5000 and are expected squeezed, 33 bytes instead of 51. The hand stays in full
         // floats in both forms.
         return p.SendHandAndCamera(21, x->hand, x->w, {1.5f, 2.5f, 3.5f}, {5000.0f, 0.25f, 4.0f}, 6);
       },
       Bytes().u8(31).u8(21).vec(hand).i16(sq(100.0f)).i16(sq(200.0f)).i16(sq(300.0f)).i16(sq(1.5f)).i16(sq(2.5f))
           .i16(sq(3.5f)).i16(sq(5000.0f)).i16(sq(0.25f)).i16(sq(4.0f)).u8(6).b},
      {"form 26", [](GCommandPacket& p, const void* a) { return p.SendThingAndValueC(41, static_cast<const Args*>(a)->t, 123); },
       Bytes().u8(26).u8(41).i32(t).i32(key).i32(123).b},
      {"form 27", [](GCommandPacket& p, const void*) { return p.SendValueC(62, -5); }, Bytes().u8(27).u8(62).i32(-5).b},
      {"form 28", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         return p.SendThingAndBlock20(88, x->t, x->block);
       },
       Bytes().u8(28).u8(88).i32(t).i32(key).raw(block, 20).b},
      {"form 29", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         return p.SendHand(22, x->hand, x->u, 2);
       },
       Bytes().u8(29).u8(22).vec(hand).vec(u).u8(2).b},
      {"form 30", [](GCommandPacket& p, const void* a) {
         auto* x = static_cast<const Args*>(a);
         return p.SendCamera(23, x->u, x->v, 3);
       },
       Bytes().u8(30).u8(23).vec(u).vec(v).u8(3).b},
      {"form 32", [](GCommandPacket& p, const void* a) {
         // The arguments are named after their places in the record: the first goes to offset 20
         // and the second to 16. The lower offset is packed first, so the expected bytes show 16
         // before 20.
         return p.SendThingAndTwoValues(87, static_cast<const Args*>(a)->t, 20, 16);
       },
       Bytes().u8(32).u8(87).i32(t).i32(key).i32(16).i32(20).b},
  };
  for (const Case& c : cases) {
    // A new packet for each case, so the count must be 1 and the bytes hold nothing from an
    // earlier case.
    GCommandPacket packet;
    ASSERT_TRUE(c.send(packet, &args)) << c.what;
    ASSERT_EQ(packet.Count(), 1) << c.what;
    // The packet's own first byte is skipped; the command starts at byte 1 and ends just before
    // the write position.
    const std::vector<uint8_t> got(packet.Bytes() + 1, packet.Bytes() + packet.WritePosition());
    EXPECT_EQ(got, c.bytes) << c.what;
  }
  // Freed only after the last case, because the senders are given its offset and the expected
  // bytes hold the key it had while alive.
  thing->Delete();
}

}  // namespace
