// Hostile lobby streams: the input is a member's stream of frames into the
// lobby's server beside an honest owner, then the same bytes as the lobby's
// stream into a member's connection. The server never lists more members
// than connected, and every chat the owner receives names a joined member.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/lanlobby.h"

using namespace twnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LobbyServerCore core(1);
  core.Connect(1);
  ByteWriter join;
  join.U32(1);
  join.Name(u"Owner");
  core.Receive(1, kLobbyJoin, join.Data());
  core.Connect(2);
  FrameReader reader(kMaxLobbyFrame);
  reader.Append(data, static_cast<uint32_t>(size));
  uint8_t type = 0;
  std::vector<uint8_t> payload;
  while (!core.ShouldClose(2) && reader.Next(&type, &payload)) core.Receive(2, type, payload);
  if (core.MemberCount() > 2) std::abort();
  LobbyConnection owner;
  std::vector<uint8_t>* out = core.Outbox(1);
  owner.Feed(out->data(), static_cast<uint32_t>(out->size()));
  for (const LobbyEvent& e : owner.Events())
    if (e.type == LobbyEvent::kChat && e.userId == 1) std::abort();
  LobbyConnection member;
  member.Feed(data, static_cast<uint32_t>(size));
  return 0;
}
