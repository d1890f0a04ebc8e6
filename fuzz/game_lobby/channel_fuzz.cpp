// Hostile channel texts: the input is a run of texts (UTF-16 units, split at
// zero units), each from the host or from the member, read by a member's
// channel and by the host's. Whatever they say, every member stays in one
// list, teams 1 to 4 hold at most the members there are, and no team is
// outside 0..4.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/lobby/channeldata.h"

using namespace lobby;

namespace {

void Check(MPFEChannelData& d) {
  size_t listed = d.Waiting().size();
  for (int t = 0; t < kTeamCount; ++t)
    for (const MPFEPlayerDetails* m : d.Team(t)) {
      ++listed;
      if (m->team != t) std::abort();
    }
  if (listed > 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MPFEChannelData host, member;
  ChannelListEntry entry;
  host.SetLocalUser(u"Ann", 11, 11);
  member.SetLocalUser(u"Bob", 22, 22);
  host.SetHostHere(true);
  host.Enter(entry, true, 11);
  host.AddMember(u"Bob", 22);
  member.AddLobbyMember(u"Bob", false, 22);
  member.AddLobbyMember(u"Ann", true, 11);
  member.Enter(entry, false, 22);
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit != 0) {
      text.push_back(unit);
      continue;
    }
    if (member.InChannel())
      if (MPFEPlayerDetails* ann = member.FindPlayerByName(u"Ann")) member.ReceiveChannelMessage(text, ann);
    if (host.InChannel())
      if (MPFEPlayerDetails* bob = host.FindPlayerByName(u"Bob")) host.ReceiveChannelMessage(text, bob);
    text.clear();
    Check(host);
    Check(member);
  }
  return 0;
}
