// Hostile session streams: the input's first byte picks a side. Server side:
// the bytes are a joined player's stream into the message server's rules,
// beside an honest player; whatever they say, every superpacket the honest
// player receives holds only blocks under writer numbers of the session,
// ordered by writer, and the forger never gets a block in under the honest
// player's number. Player side: the bytes are the host's stream into a
// player's core; any input is taken or breaks the session, and every
// superpacket event it queues names only session players.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/clientcore.h"
#include "platform/net/servercore.h"

using namespace twnet;

namespace {

void CheckHonestView(ServerCore* core) {
  std::vector<uint8_t>* box = core->Outbox(1);
  if (box == nullptr) std::abort();
  FrameReader reader(kMaxServerFrame);
  reader.Append(box->data(), static_cast<uint32_t>(box->size()));
  box->clear();
  uint8_t type = 0;
  std::vector<uint8_t> payload;
  while (reader.Next(&type, &payload)) {
    if (type != kSuper) continue;
    Superpacket super;
    if (!DecodeSuper(payload, &super)) std::abort();
    for (const Block& b : super.blocks) {
      if (b.writer > 1) std::abort();
      // The honest player wrote only the byte 0xA5.
      if (b.writer == 0 && (b.bytes.size() != 1 || b.bytes[0] != 0xA5)) std::abort();
    }
  }
  if (reader.Broken()) std::abort();
}

void FuzzServer(const uint8_t* data, size_t size) {
  ServerConfig config;
  config.members = {{100, u"A"}, {101, u"B"}};
  config.hostUserId = 100;
  config.idlePeriod = 10;
  ServerCore core(config, 0);
  core.Connect(1);
  core.Connect(2);
  core.Receive(1, kHello, EncodeHello(Hello{100, u"A", {}}), 0);
  core.Receive(2, kHello, EncodeHello(Hello{101, u"B", {}}), 0);
  core.Receive(1, kReady, {}, 0);
  FrameReader reader(kMaxClientFrame);
  uint32_t now = 0;
  size_t pos = 0;
  while (pos < size) {
    // Feed in pieces, with honest turns in between.
    const size_t piece = 1 + data[pos] % 64;
    const size_t take = piece < size - pos ? piece : size - pos;
    reader.Append(data + pos, static_cast<uint32_t>(take));
    pos += take;
    uint8_t type = 0;
    std::vector<uint8_t> payload;
    while (reader.Next(&type, &payload)) core.Receive(2, type, payload, now);
    if (reader.Broken() || core.ShouldClose(2)) {
      core.Disconnect(2, now);
      break;
    }
    core.Receive(1, kWrite, EncodeWrite(Write{0, {0xA5}}), now);
    now += 10;
    core.Tick(now);
    CheckHonestView(&core);
  }
  now += 10;
  core.Tick(now);
  CheckHonestView(&core);
}

void FuzzPlayer(const uint8_t* data, size_t size) {
  ClientCore core;
  const std::vector<uint8_t> welcome = Frame(kWelcome, EncodeU8(1));
  core.Feed(welcome.data(), static_cast<uint32_t>(welcome.size()), 0);
  core.Feed(data, static_cast<uint32_t>(size), 0);
  bool sawStart = false;
  for (const TWSessionEvent& e : core.Events()) {
    if (e.type == kNetEventSessionStart) sawStart = true;
    if (e.type != kNetEventSuperpacket) continue;
    if (!sawStart) std::abort();
    for (const Block& b : e.blocks) {
      bool player = false;
      for (const PlayerEntry& p : core.StartInfo().players) player |= p.number == b.writer;
      if (!player || b.bytes.empty() || b.bytes.size() > kMaxBlock) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) FuzzServer(data + 1, size - 1);
  else FuzzPlayer(data + 1, size - 1);
  return 0;
}
