// The player-to-player transport: the datagram reader against hostile bytes,
// admission of senders on loopback, and the net base's chat lines, special
// tag, announcements and presence between two bases in one process.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/net/session.h"
#include "platform/net/transport.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace {

// An upper bound, not a fixed delay: ReceiveWithin returns as soon as an event is there, so only a
// failing test waits this long.
constexpr uint32_t kWaitMs = 3000;

// Polls until an event comes or the time is up. It tries once before looking at the clock, so even
// a wait of 0 makes one attempt. With 32-bit ticks the unsigned difference stays right when the
// counter wraps: a start of 0xFFFFFFF0 and a present value of 0x10 give 32 ms.
bool ReceiveWithin(TWPeerTransport* t, TWTransportEvent* e, uint32_t ms = kWaitMs) {
  const uint32_t start = platform::GetTickCount();
  do {
    if (t->Receive(e)) return true;
    platform::Sleep(1);
  } while (platform::GetTickCount() - start < ms);
  return false;
}

// Waits briefly and reports whether anything at all was taken.
bool NothingArrives(TWPeerTransport* t) {
  // A passing check spends its whole wait, hence 150 ms and not kWaitMs. An event that does come
  // is consumed and lost to later reads.
  TWTransportEvent e;
  return !ReceiveWithin(t, &e, 150);
}

// Overwrites four bytes in place, lowest byte first, and never grows the vector, so `at` + 4 must
// lie within it. For example, 4228 is 0x1084 and is stored as 84 10 00 00.
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(TransportDatagram, EveryEventRoundTripsAndHostileBytesAreRefusedWithAReason) {
  const uint32_t words[3] = {1, 2, 3};
  uint8_t description[kTransportSessionDescription] = {9};
  // The order matters: the damaged cases below take the chat event as good[1], the entry event as
  // good[3] and the session description as good[5].
  const std::vector<TWTransportEvent> good = {
      MakePlayerInfoEvent(77, u"Ann"),
      MakeChatEvent(77, 1, u"Ann", u"hello"),
      MakePresenceEvent(77),
      MakeEntryEvent(77, 3, words),
      MakeEntryListEvent(std::vector<uint8_t>(16, 4)),
      MakeSessionPresenceEvent(description),
  };
  for (const TWTransportEvent& e : good) {
    const std::vector<uint8_t> bytes = EncodeTransportDatagram(e);
    TWTransportEvent back;
    std::string why;
    ASSERT_TRUE(DecodeTransportDatagram(bytes.data(), bytes.size(), &back, &why)) << e.type << ": " << why;
    EXPECT_EQ(back.type, e.type);
    // Only type and contents are compared. The address is no part of this round trip.
    EXPECT_EQ(back.data, e.data);
  }
  uint32_t id = 0, kind = 0, length = 0;
  std::u16string name, text;
  ASSERT_TRUE(DecodeChatEvent(good[1], &id, &kind, &name, &text, &length));
  EXPECT_EQ(length, 12u);  // five characters and the terminator
  // The decoded text keeps its terminator, so six characters are expected, and the length of 12
  // counts them in bytes.
  EXPECT_EQ(text, std::u16string(u"hello") + u'\0');

  // Most damaged cases change this datagram in one place, so that a refusal can be put down to
  // that change. It is 46 bytes long: the text starts at 34 and takes 12.
  const std::vector<uint8_t> chat = EncodeTransportDatagram(good[1]);
  // Offsets in the chat datagram: header 14; id 14, kind 18, name count 22,
  // name 24..29, text length 30, text 34.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> bad;
  // Ten bytes are fewer than the 14 of the header, so the length field at offset 10 is missing
  // altogether.
  bad.push_back({"truncated header", std::vector<uint8_t>(chat.begin(), chat.begin() + 10)});
  bad.push_back({"truncated contents", std::vector<uint8_t>(chat.begin(), chat.end() - 3)});
  {
    std::vector<uint8_t> b = chat;
    // Flipping all bits changes the byte whatever its value was.
    b[0] ^= 0xFF;
    bad.push_back({"wrong magic", b});
  }
  {
    std::vector<uint8_t> b = chat;
    b[4] = 9;
    bad.push_back({"another version", b});
  }
  {
    std::vector<uint8_t> b = chat;
    PutU32(&b, 6, 4228);
    bad.push_back({"unknown type", b});
  }
  {
    std::vector<uint8_t> b = chat;
    PutU32(&b, 10, 0xFFFFFFF0u);
    bad.push_back({"lying data length", b});
  }
  {
    std::vector<uint8_t> b = chat;
    // The length field in the header is left as it was, so the datagram is now one byte longer
    // than it says.
    b.push_back(0);
    bad.push_back({"trailing byte", b});
  }
  {
    std::vector<uint8_t> b = chat;
    // The value is even, so the check for odd lengths cannot catch it. It has to fail against the
    // bytes that are really there.
    PutU32(&b, 30, 0x7FFFFFFE);
    bad.push_back({"lying text length", b});
  }
  {
    std::vector<uint8_t> b = chat;
    // 11 is less than the true 12, so it lies within the data, but it would cut a two-byte
    // character in half.
    PutU32(&b, 30, 11);
    bad.push_back({"odd text length", b});
  }
  {
    std::vector<uint8_t> b = chat;
    // Both bytes of the count become 0xFF: 65535 characters, or 131070 bytes of name, in a
    // datagram of 46.
    b[22] = 0xFF;
    b[23] = 0xFF;
    bad.push_back({"lying name count", b});
  }
  {
    std::vector<uint8_t> b = EncodeTransportDatagram(good[3]);
    // In an entry event the count follows the id, at offset 18. It now claims 1000 words, 4000
    // bytes, where three words are present.
    PutU32(&b, 18, 1000);
    bad.push_back({"lying entry count", b});
  }
  {
    std::vector<uint8_t> b = EncodeTransportDatagram(good[5]);
    // The contents and the header's length field shrink together, so the two still agree and only
    // the fixed size of a description is violated.
    b.pop_back();
    PutU32(&b, 10, kTransportSessionDescription - 1);
    bad.push_back({"short session description", b});
  }
  bad.push_back({"oversized", std::vector<uint8_t>(kTransportMaxDatagram + 1, 0)});
  for (const Case& c : bad) {
    TWTransportEvent out;
    // A value to recognise afterwards: the decoder must leave it standing when it refuses.
    out.type = 1;
    std::string why;
    EXPECT_FALSE(DecodeTransportDatagram(c.bytes.data(), c.bytes.size(), &out, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(out.type, 1) << c.what << ": a refused datagram leaves the output alone";
  }
}

TEST(TransportDatagram, AddressRecordsHoldTheirLayout) {
  const TWTransportInfo host = TWTransportInfo::ForHost("10.0.0.7");
  EXPECT_EQ(host.kind, 4);
  // The record holds two bytes of port, the eight characters of the address and a terminator: 11
  // bytes.
  EXPECT_EQ(host.length, 8 + 3);
  // The port is stored low byte first.
  EXPECT_EQ(host.data[0] | (host.data[1] << 8), kTransportPort);
  std::string text;
  uint16_t port = 0;
  ASSERT_TRUE(host.HostAndPort(&text, &port));
  EXPECT_EQ(text, "10.0.0.7");
  EXPECT_EQ(port, kTransportPort);
  EXPECT_EQ(TWTransportInfo::OwnPort().kind, 5);
  EXPECT_EQ(TWTransportInfo::OwnPort().length, 2);
  EXPECT_EQ(TWTransportInfo::None().kind, 6);
  EXPECT_EQ(TWTransportInfo::None().length, 0);
  // A record whose length lies or whose terminator is missing gives no host.
  TWTransportInfo lying = host;
  lying.length = 200;
  EXPECT_FALSE(lying.HostAndPort(&text, &port));
  TWTransportInfo unterminated = host;
  // The last byte in use, index 10, is the terminator. The length stays correct here, so only the
  // missing terminator can cause the refusal.
  unterminated.data[host.length - 1] = 'x';
  EXPECT_FALSE(unterminated.HostAndPort(&text, &port));
  EXPECT_FALSE(TWTransportInfo::OwnPort().HostAndPort(&text, &port));
}

// Two transports (127.0.0.1 and .2) on one free offset.
struct Pair {
  TWPeerTransport a, b;
  uint16_t offset = 0;
  // Tries up to 30 random offsets between 3000 and 52999, all of which fit in 16 bits, until both
  // addresses open on the same one. After a failed round both are closed, because the first may
  // have opened although the second did not.
  bool Open() {
    std::random_device random;
    for (int i = 0; i < 30; ++i) {
      offset = static_cast<uint16_t>(3000 + random() % 50000);
      if (a.Open("127.0.0.1", offset, nullptr) && b.Open("127.0.0.2", offset, nullptr)) return true;
      a.Close();
      b.Close();
    }
    return false;
  }
};

TEST(PeerTransport, OnlyAdmittedSendersUnderTheirOwnIdsGetThrough) {
  Pair p;
  ASSERT_TRUE(p.Open());
  TWTransportEvent chat = MakeChatEvent(5, 1, u"Ann", u"hi");
  chat.address = TWTransportInfo::ForHost("127.0.0.2");

  // Not admitted: refused with its reason, nothing handed out.
  ASSERT_EQ(p.a.Send(chat), TW_OK);
  EXPECT_TRUE(NothingArrives(&p.b));
  // The count adds up over the life of the transport: 1 here, and 3 at the end, after the forged
  // event and the raw datagram.
  EXPECT_EQ(p.b.RefusedCount(), 1u);
  EXPECT_NE(p.b.LastRefusal().find("unknown sender 127.0.0.1"), std::string::npos) << p.b.LastRefusal();

  p.b.AdmitPeer("127.0.0.1", 5);
  // A good event, then one under another player's id, then a hostile raw
  // datagram from a third address, then another good one: both good ones
  // come out in order and the others are refused.
  ASSERT_EQ(p.a.Send(chat), TW_OK);
  // It comes from the admitted machine but under id 6, while that machine was admitted for id 5
  // only. The address alone is not enough.
  TWTransportEvent forged = MakePlayerInfoEvent(6, u"Bob");
  forged.address = chat.address;
  ASSERT_EQ(p.a.Send(forged), TW_OK);
  twnet::Socket raw;
  // Port 0 lets the system choose a free port.
  ASSERT_TRUE(twnet::OpenUdp("127.0.0.3", 0, &raw, nullptr));
  std::vector<uint8_t> junk = EncodeTransportDatagram(chat);
  // The datagram is one byte short and its sender was never admitted, so each of the two would be
  // reason enough to refuse it.
  junk.resize(junk.size() - 1);
  ASSERT_TRUE(twnet::SendDatagram(raw, "127.0.0.2", p.b.Port(), junk.data(), junk.size()));
  TWTransportEvent presence = MakePresenceEvent(5);
  presence.address = chat.address;
  ASSERT_EQ(p.a.Send(presence), TW_OK);

  TWTransportEvent e;
  ASSERT_TRUE(ReceiveWithin(&p.b, &e));
  EXPECT_EQ(e.type, kTransportChat);
  std::string host;
  uint16_t port = 0;
  ASSERT_TRUE(e.address.HostAndPort(&host, &port));
  EXPECT_EQ(host, "127.0.0.1");
  ASSERT_TRUE(ReceiveWithin(&p.b, &e));
  EXPECT_EQ(e.type, kTransportPresence);
  EXPECT_TRUE(NothingArrives(&p.b));
  EXPECT_EQ(p.b.RefusedCount(), 3u);

  // Kind 6 goes nowhere; a disconnected transport sends nothing.
  TWTransportEvent nowhere = chat;
  nowhere.address = TWTransportInfo::None();
  // Sending to "no address" counts as a success although nothing leaves, unlike the send after
  // Close, which is an error.
  EXPECT_EQ(p.a.Send(nowhere), TW_OK);
  EXPECT_TRUE(NothingArrives(&p.b));
  p.a.Close();
  EXPECT_EQ(p.a.Send(chat), TW_ERROR);
}

// Two net bases with logged-in users on 127.0.0.1 (Ann, id 5) and .2 (Bob, id 6).
struct Bases {
  TWNetBase a, b;
  // Opens both bases on one shared offset, trying up to 30. The users are set up only once both
  // transports stand, and each side then admits the other under the id it will send with.
  bool Open() {
    std::random_device random;
    for (int i = 0; i < 30; ++i) {
      TWNetSettings sa, sb;
      sa.bindAddress = "127.0.0.1";
      sb.bindAddress = "127.0.0.2";
      sa.portOffset = sb.portOffset = 3000 + random() % 50000;
      if (a.OpenTransport(sa, nullptr) && b.OpenTransport(sb, nullptr)) {
        a.GetUser()->Login(u"Ann", u"");
        // Login gives the user an id of its own, so the known one has to be set after it. In the
        // other order the admissions below would not match.
        a.GetUser()->SetId(5);
        b.GetUser()->Login(u"Bob", u"");
        b.GetUser()->SetId(6);
        a.GetTransport()->AdmitPeer("127.0.0.2", 6);
        b.GetTransport()->AdmitPeer("127.0.0.1", 5);
        // Replaces the real check with a fixed answer, so the chat tests do not depend on the
        // machine's network.
        a.SetInternetCheck([] { return true; });
        b.SetInternetCheck([] { return true; });
        return true;
      }
    }
    return false;
  }
};

TEST(NetBaseChat, ChatLinesGoToTheirAddressOrToEveryPeerOnlyWhenBroadcast) {
  Bases s;
  ASSERT_TRUE(s.Open());
  const TWTransportInfo toB = TWTransportInfo::ForHost("127.0.0.2");
  TWTransportEvent e;
  uint32_t id = 0, kind = 0, length = 0;
  std::u16string name, text;

  ASSERT_EQ(s.a.SendChat(3, u"hello Bob", &toB), TW_OK);
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  ASSERT_TRUE(DecodeChatEvent(e, &id, &kind, &name, &text, &length));
  EXPECT_EQ(id, 5u);
  EXPECT_EQ(kind, 3u);
  EXPECT_EQ(name, u"Ann");
  EXPECT_EQ(text, std::u16string(u"hello Bob") + u'\0');
  // Nine characters and the terminator at two bytes each.
  EXPECT_EQ(length, 20u);

  // No address and no broadcast letter: not sent.
  EXPECT_EQ(s.a.SendChat(3, u"to nobody", nullptr), TW_FAIL);
  // The tag carries a name, but without the letter B it is still no broadcast.
  EXPECT_EQ(s.a.SendChat(3, u"!SGRNCarl#to nobody", nullptr), TW_FAIL);
  EXPECT_TRUE(NothingArrives(s.b.GetTransport()));

  // Broadcast with a name of its own: every admitted peer gets it.
  ASSERT_EQ(s.a.SendChat(1, u"!SGRBNCarl#hi all", nullptr), TW_OK);
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  ASSERT_TRUE(DecodeChatEvent(e, &id, &kind, &name, &text, &length));
  EXPECT_EQ(name, u"Carl");
  EXPECT_EQ(text, std::u16string(u"hi all") + u'\0');
  // The tag changes only the name shown. The id stays the sender's own, which Bob's side needs in
  // order to let the event in.
  EXPECT_EQ(id, 5u);

  // Without the internet the event goes to "no address": nothing arrives.
  s.a.SetInternetCheck([] { return false; });
  EXPECT_EQ(s.a.SendChat(3, u"offline", &toB), TW_OK);
  EXPECT_TRUE(NothingArrives(s.b.GetTransport()));
  // A check that throws counts as no internet, and the exception must not leave SendChat. The
  // thrown value is an int, so catching only std::exception would not be enough.
  s.a.SetInternetCheck([]() -> bool { throw 1; });
  EXPECT_EQ(s.a.SendChat(3, u"offline", &toB), TW_OK);
  EXPECT_TRUE(NothingArrives(s.b.GetTransport()));
}

TEST(NetBaseChat, AnAnnouncementGoesAsPiecesUnderMadeUpIdsLastFirstCutAt225) {
  Bases s;
  ASSERT_TRUE(s.Open());
  // Words of at most 13 characters, so every piece breaks at a space.
  std::u16string words;
  while (words.size() < 300) words += u"announce the game ";
  const TWTransportInfo toB = TWTransportInfo::ForHost("127.0.0.2");
  // Announcements name made-up ids, so they pass only where the sender may
  // use any id: Bob takes Ann's machine with any id for this.
  s.b.GetTransport()->AdmitPeer("127.0.0.1", 0);
  ASSERT_EQ(s.a.SendChat(1, u"!SGRO" + words, &toB), TW_OK);
  std::vector<std::pair<uint32_t, std::u16string>> pieces;
  TWTransportEvent e;
  // The number of pieces is not known beforehand, so 300 ms of silence ends the collection.
  while (ReceiveWithin(s.b.GetTransport(), &e, 300)) {
    uint32_t id = 0;
    std::u16string piece;
    // The pieces travel as player information events: the name field carries the text and the id
    // is the made-up one.
    ASSERT_TRUE(DecodePlayerInfoEvent(e, &id, &piece));
    pieces.emplace_back(id, piece);
  }
  ASSERT_FALSE(pieces.empty());
  std::u16string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The ids count down in the order of sending: the base itself, then one less for each further
    // piece.
    EXPECT_EQ(pieces[i].first, kAnnouncementIdBase - i);
    EXPECT_LE(pieces[i].second.size(), 14u);
    // The last piece went first.
    const std::u16string& next = pieces[pieces.size() - 1 - i].second;
    // Walks the arrivals from the back to restore the reading order, and puts back the space that
    // was dropped at each break.
    joined += (joined.empty() ? u"" : u" ") + next;
  }
  // The text is 17 rounds of 18 characters, 306 in all, and the tag is not counted. The cut at 225
  // falls after 12 rounds (216) and the 9 characters of "announce ", so a space at the very end
  // has to survive too.
  EXPECT_EQ(joined, words.substr(0, 225));
}

TEST(NetBaseChat, SpecialTagRules) {
  struct Case {
    std::u16string text;
    bool special;
    std::u16string stripped;
  };
  // Only the letter B makes a text special. N opens a name that runs to the '#' or stops after 19
  // characters: of the 26 letters, a to s are taken as the name and "tuvwxyz" is left as text.
  const Case cases[] = {
      {u"!SGRBhello", true, u"hello"},
      {u"!SGRBONAnn#hello", true, u"hello"},
      {u"!SGRNAnn#hi", false, u"hi"},
      {u"!SGhi", false, u"hi"},
      {u"!SGRBNabcdefghijklmnopqrstuvwxyz", true, u"tuvwxyz"},  // the name stops after 19
      {u"plain", false, u"plain"},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TWNetBase::IsSpecialText(c.text), c.special) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(TWNetBase::StripSpecialTag(c.text), c.stripped) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(NetBaseChat, ThePingAddressGetsPresenceAndPlayerInformation) {
  Bases s;
  ASSERT_TRUE(s.Open());
  // Setting the address is a sending step in itself: the test of the running game below gets its
  // presence event from this call, without a SendPing.
  s.a.SetPingAddress(TWTransportInfo::ForHost("127.0.0.2"));
  ASSERT_EQ(s.a.SendPing(), TW_OK);
  const uint32_t entry[2] = {11, 12};
  ASSERT_EQ(s.a.SendEntryToAddress(2, entry, TWTransportInfo::ForHost("127.0.0.2")), TW_OK);
  TWTransportEvent e;
  uint32_t id = 0;
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  ASSERT_TRUE(DecodePresenceEvent(e, &id));
  EXPECT_EQ(id, 5u);
  std::u16string name;
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  ASSERT_TRUE(DecodePlayerInfoEvent(e, &id, &name));
  EXPECT_EQ(name, u"Ann");
  std::vector<uint32_t> words;
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  ASSERT_TRUE(DecodeEntryEvent(e, &id, &words));
  EXPECT_EQ(words, std::vector<uint32_t>({11, 12}));
  // No game runs: no session presence (6019) followed.
  EXPECT_TRUE(NothingArrives(s.b.GetTransport()));
}

TEST(NetBaseChat, AHostOfARunningGameAlsoSendsTheSessionsDescriptionToThePingAddress) {
  Bases s;
  ASSERT_TRUE(s.Open());
  // Ann hosts a two-player session (nobody joins: the description has no
  // players yet, but it goes out while the game runs).
  TWSessionCreateInfo info;
  info.host = true;
  info.settings.bindAddress = "127.0.0.1";
  info.playerCount = 2;
  std::random_device random;
  std::string error;
  bool hosted = false;
  for (int i = 0; i < 20 && !hosted; ++i) {
    // A port may be taken, so hosting is tried on up to 20 offsets. The error of the last attempt
    // is shown if none works.
    info.settings.portOffset = 3000 + random() % 50000;
    hosted = TWNetBase::CreateSession(&s.a, info, &error) == TW_OK;
  }
  ASSERT_TRUE(hosted) << error;
  ASSERT_TRUE(s.a.GetSession()->MessageServerRunningHere());
  // The flag is static and counts for both bases and later tests, so it is raised only around the
  // one call that has to see it.
  TWNetBase::SetGameRunning(true);
  s.a.SetPingAddress(TWTransportInfo::ForHost("127.0.0.2"));
  TWNetBase::SetGameRunning(false);
  TWTransportEvent e;
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  EXPECT_EQ(e.type, kTransportPresence);
  ASSERT_TRUE(ReceiveWithin(s.b.GetTransport(), &e));
  EXPECT_EQ(e.type, kTransportSessionPresence);
  EXPECT_EQ(e.data.size(), kTransportSessionDescription);
  TWNetBase::Reset(&s.a);
}

}  // namespace
