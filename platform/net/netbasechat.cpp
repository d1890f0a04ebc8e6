// The net base's player-to-player side: the transport, chat lines with their
// special tag, announcements, presence and player information.
#include <algorithm>
#include <cstring>

#include "platform/net/session.h"
#include "platform/win/clock.h"

namespace {

constexpr size_t kTagLength = sizeof(kSpecialTag) - 1;
constexpr size_t kNarrowMax = 299;
constexpr size_t kAnnouncementMax = 225;
constexpr size_t kPieceMax = 14;
constexpr size_t kSenderNameMax = 19;

// Keeps one output character per UTF-16 unit, with '?' for anything outside ASCII, so an index
// into the result is also an index into the text. SendChat relies on this: it parses the narrow
// copy and cuts the wide text.
std::string Narrow(const std::u16string& text, size_t max) {
  std::string narrow;
  for (size_t i = 0; i < text.size() && i < max; ++i)
    narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return narrow;
}

// The pieces of an announcement: at most 14 characters each, broken at the
// last space that keeps a piece within that (the space itself is dropped); a
// longer word is cut.
std::vector<std::u16string> AnnouncementPieces(std::u16string text) {
  std::vector<std::u16string> pieces;
  while (!text.empty()) {
    if (text.size() <= kPieceMax) {
      pieces.push_back(text);
      break;
    }
    // The search starts at index 14, so a space right after 14 characters still allows a full
    // piece. A space at index 0 is not used as a break, since it would give an empty piece; the
    // text is then cut at 14.
    const size_t space = text.rfind(u' ', kPieceMax);
    if (space != std::u16string::npos && space > 0) {
      pieces.push_back(text.substr(0, space));
      text.erase(0, space + 1);
    } else {
      pieces.push_back(text.substr(0, kPieceMax));
      text.erase(0, kPieceMax);
    }
  }
  return pieces;
}

}  // namespace

bool TWNetBase::OpenTransport(const TWNetSettings& settings, std::string* error) {
  transport_.Close();
  // Caps the offset so that kTransportPort plus the offset still fits in 16 bits.
  const uint32_t offset = std::min<uint32_t>(settings.portOffset, 65535u - kTransportPort);
  return transport_.Open(settings.bindAddress, static_cast<uint16_t>(offset), error);
}

void TWNetBase::AdmitSessionPeers() {
  // Forgets first and then rebuilds, so a player who has left the session is not admitted again;
  // without a session nobody is.
  transport_.ForgetPeers();
  if (!session_) return;
  for (int32_t i = 0; i < session_->GetPlayerCount(); ++i) {
    const TWPlayer* p = session_->GetPlayer(i);
    if (p != nullptr && !p->address.empty()) transport_.AdmitPeer(p->address, p->userId);
  }
}

void TWNetBase::SetInternetCheck(std::function<bool()> check) {
  internetCheck_ = std::move(check);
  // Makes the next SendEvent ask the new check instead of using the cached answer.
  internetChecked_ = false;
}

TW_RETURN TWNetBase::SendEvent(TWTransportEvent event) {
  if (!transport_.IsConnected()) return TW_ERROR;
  const uint32_t now = platform::GetTickCount();
  // The last answer is reused for kInternetCheckPeriodMs. The unsigned difference stays right when
  // the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (!internetChecked_ || now - internetCheckedAt_ >= kInternetCheckPeriodMs) {
    internetChecked_ = true;
    internetCheckedAt_ = now;
    try {
      internet_ = internetCheck_ ? internetCheck_() : twnet::HasUsableNetwork();
    } catch (...) {
      internet_ = false;
    }
  }
  // Without a network the event still goes to the transport, but with the None address in place of
  // its own.
  if (!internet_) event.address = TWTransportInfo::None();
  return transport_.Send(event);
}

bool TWNetBase::IsSpecialText(const std::u16string& text) {
  return Narrow(text, kTagLength) == kSpecialTag;
}

std::u16string TWNetBase::StripSpecialTag(const std::u16string& text) {
  size_t pos = 0;
  while (pos < kTagLength && pos < text.size() && text[pos] == static_cast<char16_t>(kSpecialTag[pos])) ++pos;
  if (pos == 0) return text;
  if (pos < text.size() && text[pos] == u'O') ++pos;
  if (pos < text.size() && text[pos] == u'N') {
    ++pos;
    for (size_t n = 0; n < kSenderNameMax && pos < text.size() && text[pos] != u'#'; ++n) ++pos;
    if (pos < text.size() && text[pos] == u'#') ++pos;
  }
  return text.substr(pos);
}

TW_RETURN TWNetBase::SendChat(uint32_t kind, const std::u16string& wide, const TWTransportInfo* address) {
  if (!transport_.IsConnected()) return TW_ERROR;
  const std::u16string text = wide.substr(0, kNarrowMax);
  const std::string narrow = Narrow(text, kNarrowMax);
  bool broadcast = false, announce = false;
  std::u16string senderName = user_->GetName();
  size_t pos = 0;
  if (narrow.compare(0, 4, kSpecialTag, 4) == 0) {
    pos = 4;
    // The marks are read in the fixed order B, O, N. After the tag, "BNHost#Hi" gives a broadcast
    // from Host with the text Hi; in "OB" the B comes too late to be a mark and stays in the text.
    if (pos < narrow.size() && narrow[pos] == 'B') broadcast = true, ++pos;
    if (pos < narrow.size() && narrow[pos] == 'O') announce = true, ++pos;
    if (pos < narrow.size() && narrow[pos] == 'N') {
      ++pos;
      const size_t start = pos;
      while (pos < narrow.size() && pos - start < kSenderNameMax && narrow[pos] != '#') ++pos;
      senderName = text.substr(start, pos - start);
      if (pos < narrow.size() && narrow[pos] == '#') ++pos;
    }
  }
  const std::u16string proper = text.substr(pos);
  if (announce) {
    const TWTransportInfo to = address != nullptr ? *address : TWTransportInfo::OwnPort();
    const std::vector<std::u16string> pieces = AnnouncementPieces(proper.substr(0, kAnnouncementMax));
    uint32_t id = kAnnouncementIdBase;
    TW_RETURN result = TW_OK;
    // Sent last piece first with ids counting down, so the ids rise in reading order: of three
    // pieces the third gets kAnnouncementIdBase and the first gets that minus 2. A failed piece
    // does not stop the others.
    for (size_t i = pieces.size(); i-- > 0;) {
      TWTransportEvent e = MakePlayerInfoEvent(id--, pieces[i]);
      e.address = to;
      if (SendEvent(std::move(e)) != TW_OK) result = TW_ERROR;
    }
    return result;
  }
  TWTransportEvent e = MakeChatEvent(user_->GetId(), kind, senderName, proper);
  if (address != nullptr) {
    e.address = *address;
    return SendEvent(std::move(e));
  }
  // Nothing is sent when there is neither an address nor the B mark.
  if (!broadcast) return TW_FAIL;
  // No lobby relays a broadcast here: it goes to every admitted peer.
  TW_RETURN result = TW_OK;
  for (const std::string& host : transport_.PeerHosts()) {
    e.address = TWTransportInfo::ForHost(host);
    // SendEvent gets its own copy, so e can serve the next host; one failure does not keep the
    // rest from being tried.
    if (SendEvent(e) != TW_OK) result = TW_ERROR;
  }
  return result;
}

// Writes 8 bytes for each of the first 16 players: the user id, then the number, both
// little-endian. Player index 2 fills bytes 16 to 23; an index with no player stays zero.
void TWNetBase::SessionDescription(uint8_t (&out)[kTransportSessionDescription]) {
  std::memset(out, 0, sizeof out);
  if (!session_) return;
  for (int32_t i = 0; i < session_->GetPlayerCount() && i < 16; ++i) {
    const TWPlayer* p = session_->GetPlayer(i);
    if (p == nullptr) continue;
    const uint32_t words[2] = {p->userId, static_cast<uint32_t>(p->number)};
    for (int w = 0; w < 2; ++w)
      for (int b = 0; b < 4; ++b) out[i * 8 + w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  }
}

void TWNetBase::SetPingAddress(const TWTransportInfo& address) {
  pingAddress_ = address;
  std::string host;
  uint16_t port = 0;
  if (address.HostAndPort(&host, &port)) transport_.AdmitPeer(host, 0);
  TWTransportEvent presence = MakePresenceEvent(user_->GetId());
  presence.address = address;
  SendEvent(std::move(presence));
  // Only the machine that runs the message server of a running game describes the session to that
  // address.
  if (GameRunning() && session_ && session_->MessageServerRunningHere()) {
    uint8_t description[kTransportSessionDescription];
    SessionDescription(description);
    TWTransportEvent e = MakeSessionPresenceEvent(description);
    e.address = address;
    SendEvent(std::move(e));
  }
}

TW_RETURN TWNetBase::SendPlayerInfoTo(const TWTransportInfo& address) {
  // Only the low 29 bits of the user id are sent; in SendChat the same id field carries the ids of
  // announcement pieces.
  TWTransportEvent e = MakePlayerInfoEvent(user_->GetId() & 0x1FFFFFFFu, user_->GetName());
  e.address = address;
  return SendEvent(std::move(e));
}

TW_RETURN TWNetBase::SendPing() { return SendPlayerInfoTo(pingAddress_); }

TW_RETURN TWNetBase::SendEntryToAddress(uint32_t count, const uint32_t* data, const TWTransportInfo& address) {
  TWTransportEvent e = MakeEntryEvent(user_->GetId(), count, data);
  e.address = address;
  return SendEvent(std::move(e));
}

