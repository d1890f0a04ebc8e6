// The outgoing command packet: the senders that fill the outgoing command
// record, AddCommand that packs it into the packet, and the flush that hands
// the packet to the session.
// Contract: main (game) thread only. The game object owns one packet (and
// forwards its AddCommand, FlushCommandPacket and senders to it); the sink
// (the session's write) is the caller's and must outlive its installation.
// GAME STATE: the packet's bytes reach every machine and act when the turn
// that carries them runs; nothing here acts on the world.
//
// Packet layout: byte 0 is the record count, packed records follow from byte
// 1; the packet never holds more than six records nor more than 255 bytes
// (its write position is one byte on the wire).
#pragma once

#include <cstdint>

#include "game/core/command/commandrecord.h"
#include "game/core/command/commandtable.h"

inline constexpr uint32_t kCommandPacketMaxBytes = 255;
inline constexpr uint8_t kCommandPacketMaxRecords = 6;
// The longest byte string a record can carry and still fit in a packet
// (form, code and length byte before it).
inline constexpr uint32_t kCommandMaxString = kCommandPacketMaxBytes - 1 - 3;

// Where a flushed packet goes (the session's write to every game player).
class CommandPacketSink {
 public:
  virtual ~CommandPacketSink() = default;
  // True when the bytes were accepted.
  virtual bool WritePacket(const uint8_t* bytes, uint32_t length) = 0;
};

class GCommandPacket {
 public:
  GCommandPacket() { Clear(); }

  // Empties the packet: count 0, write position 1.
  void Clear();
  void SetSink(CommandPacketSink* sink) { sink_ = sink; }
  // The session's rules every record is checked against before it is
  // packed (the game's packet: its dispatcher's); null checks nothing (a
  // bare packet of a tool or test). They must outlive the packet's use.
  void SetRules(const CommandRules* rules) { rules_ = rules; }
  // Why the last refused record was refused (None after one that passed).
  CommandRefusal LastRefusal() const { return lastRefusal_; }

  // Packs the outgoing record (its code already set) as one record of the
  // form; a record that would not fit behind the ones already packed sends
  // those first. The sixth record sends the packet at once. False for an
  // unknown form, a record larger than a packet or one its code's row
  // refuses (CheckOutgoingCommand: nothing packed), and when the send the
  // sixth record starts is refused.
  bool AddCommand(int form);
  // Sends the packet when it holds a record, then empties it. False when a
  // packet was due and the sink refused it (or there is none); the records
  // are dropped either way, as the session owns delivery from here.
  bool FlushCommandPacket();

  uint8_t Count() const { return bytes_[0]; }
  uint32_t WritePosition() const { return writePosition_; }
  const uint8_t* Bytes() const { return bytes_; }
  CommandRecord& Outgoing() { return outgoing_; }

  // The senders: each sets the code, fills the outgoing record and adds it.
  // A thing is given as its heap offset (0 for none).
  bool SendCommandForm3(uint8_t code, int16_t a, int16_t b, int32_t c);
  bool SendThingAndValue(uint8_t code, int32_t thing, int32_t value);          // form 4
  bool SendCommandForm5(uint8_t code, int32_t a, int32_t b);                  // form 5
  bool SendCommandForm6(uint8_t code, int16_t a, int16_t b);                  // form 6
  bool SendCommandWithThing(uint8_t code, int32_t thing);                     // form 7
  bool SendVector(uint8_t code, const CommandVector& v);                      // form 8
  bool SendVectorAndValue(uint8_t code, const CommandVector& v, int32_t value);  // form 9
  bool SendCommand(uint8_t code);                                             // form 12
  bool SendCommandWithThingAndPos(uint8_t code, int32_t thing, const CommandVector& pos);  // form 14
  bool SendBlock24(uint8_t code, const void* block);                          // form 15
  bool SendThingAndBlock24(uint8_t code, int32_t thing, const void* block);   // form 16
  bool SendThingAndTwoVectors(uint8_t code, int32_t thing, const CommandVector& f, const CommandVector& g,
                              int32_t value);                                 // form 17
  bool SendThingAndThreeValues(uint8_t code, int32_t thing, int32_t c, int32_t d, int32_t e);  // form 18
  // Form 19; false (nothing sent) for more than kCommandMaxString bytes.
  bool SendByteString(uint8_t code, const void* bytes, uint32_t n);
  bool SendBlock48(uint8_t code, const void* block);                          // form 20
  // Form 31 when all nine components of f, g and h lie strictly between 0
  // and 5120, else form 24.
  bool SendHandAndCamera(uint8_t code, const CommandVector& hand, const CommandVector& f, const CommandVector& g,
                         const CommandVector& h, uint8_t ping);
  bool SendThingAndValueC(uint8_t code, int32_t thing, int32_t value);        // form 26
  bool SendValueC(uint8_t code, int32_t value);                               // form 27
  bool SendThingAndBlock20(uint8_t code, int32_t thing, const void* block);   // form 28
  bool SendHand(uint8_t code, const CommandVector& hand, const CommandVector& f, uint8_t ping);  // form 29
  bool SendCamera(uint8_t code, const CommandVector& f, const CommandVector& g, uint8_t ping);   // form 30
  bool SendThingAndTwoValues(uint8_t code, int32_t thing, int32_t d, int32_t c);  // form 32

 private:
  CommandRecord& Begin(uint8_t code);
  bool PassesCheck(int form, uint32_t size);

  uint8_t bytes_[kCommandPacketMaxBytes + 1] = {};
  uint32_t writePosition_ = 1;
  CommandRecord outgoing_;
  CommandPacketSink* sink_ = nullptr;
  const CommandRules* rules_ = nullptr;
  CommandRefusal lastRefusal_ = CommandRefusal::None;
};
