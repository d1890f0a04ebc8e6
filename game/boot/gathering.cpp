/*
 * Feeds the multiplayer room's line list from the transport's events and the mail driver's queue.
 * NetworkPoll drives both: it pings when due, runs the mail step, then decodes events, and chat
 * passes through CutChatText and ClassifyChatLine before AddLine stores it. An announcement skips
 * the list: its sender's address is kept for SendSpecialReply and the dialog is opened if there is
 * one. After a line is added or removed, RefreshMessageText must run to bring the counter and the
 * shown text back in step with the list.
 */
#include "game/boot/gathering.h"

#include "game/boot/friendlist.h"
#include "game/boot/ipspecialdialog.h"

#include "game/boot/texttable.h"
#include "platform/net/maildriver.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"

namespace {

// Must equal the length of kAnnouncementMarker without its closing zero: compare() measures the
// marker up to that zero, so with another value here no line would match.
constexpr size_t kMarkerLength = 9;
constexpr int kPollEventsMax = 256;
constexpr const char* kSetupKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";

}  // namespace

GatheringMessage::GatheringMessage(int32_t newKind, const std::u16string& newText, uint32_t createdTick)
    : kind(newKind), text(newText.substr(0, kGatheringTextMax)), created(createdTick) {}

void GatheringMessageList::RemoveHead() {
  if (!lines_.empty()) lines_.erase(lines_.begin());
}

bool GatheringMessageList::Append(std::unique_ptr<GatheringMessage> message) {
  if (!message) return false;
  lines_.push_back(std::move(message));
  return true;
}

// The length is in bytes and is halved into characters. Copying stops at the first zero; when a
// text of up to 512 bytes has none, its last character is given up. So 10 bytes without a zero are
// 5 characters and yield 4, while 600 bytes are 300 characters and yield at most 254. A null text
// gives an empty line.
std::u16string CutChatText(const char16_t* text, uint32_t lengthBytes) {
  if (text == nullptr) return {};
  size_t characters = lengthBytes / 2;
  // The text ends with a zero inside its length; a longer one stops at 254.
  if (lengthBytes > 512 && characters > 254) characters = 254;
  std::u16string out;
  for (size_t i = 0; i < characters && text[i] != 0; ++i) out.push_back(text[i]);
  if (out.size() == characters && characters > 0 && lengthBytes <= 512) out.pop_back();
  return out;
}

ChatLineKind ClassifyChatLine(const std::u16string& text, const std::u16string& senderName, bool ignoreSpecial,
                              Announcement* out) {
  if (text.empty()) return ChatLineKind::Empty;
  // The marker alone stays ordinary chat, since an announcement needs at least one character after
  // it. In "@VELDMARK!Who?" rest moves from 9 to 10, the mode becomes -2 and "Who?" is shown after
  // the sender's name; without the "!" the mode stays -1.
  if (ignoreSpecial || text.size() <= kMarkerLength || text.compare(0, kMarkerLength, kAnnouncementMarker) != 0)
    return ChatLineKind::Chat;
  size_t rest = kMarkerLength;
  Announcement a;
  a.mode = -1;
  if (text[rest] == u'!') {
    a.mode = -2;
    ++rest;
  }
  a.shown = senderName + u" " + text.substr(rest);
  *out = a;
  return ChatLineKind::Announcement;
}

void GatheringBox::AddLine(int32_t kind, const std::u16string& text, uint32_t now) {
  ++shownLines;
  lines.Append(std::make_unique<GatheringMessage>(kind, text, now));
  RefreshMessageText();
}

// With an empty list the text control keeps its last text and only the counter falls to 0, so
// readers must go by the counter.
void GatheringBox::RefreshMessageText() {
  shownLines = lines.Count();
  const GatheringMessage* first = lines.First();
  if (first != nullptr) textControl = first->text.substr(0, kGatheringShownMax);
}

void GatheringBox::NetworkPoll(const std::string& pingServer) {
  NetworkPoll(*TheNetBase(), pingServer, platform::GetTickCount());
}

void GatheringBox::NetworkPoll(TWNetBase& base, const std::string& pingServer, uint32_t now) {
  if (!timersStarted) {
    timersStarted = true;
    pingTimer.SetRate(1.0f);
    pingTimer.Restart();
    mailTimer.SetRate(1.0f);
    mailTimer.Restart();
  }
  TWPeerTransport* transport = base.GetTransport();
  // The poll that starts the timer does not ping, as more than the full period must pass first.
  // pingsDue goes up even when nothing can be sent.
  if (pingTimer.GetTime() > static_cast<int32_t>(kPingPeriodMs)) {
    pingTimer.Restart();
    ++pingsDue;
    if (!pingServer.empty() && transport->IsConnected()) {
      const TWTransportInfo address = TWTransportInfo::ForHost(pingServer);
      base.SetPingAddress(address);
      base.SendPing();
      for (const auto& [id, known] : knownAddresses) base.SendPlayerInfoTo(known);
      if (!currentEntry.empty())
        base.SendEntryToAddress(static_cast<uint32_t>(currentEntry.size()), currentEntry.data(), address);
    }
  }
  if (!TWNetBase::GameRunning()) MailStep(now);
  // A peer that sends faster than the turns run cannot hold the turn: the
  // rest waits for the next poll.
  TWTransportEvent e;
  for (int taken = 0; taken < kPollEventsMax && transport->IsConnected() && transport->Receive(&e); ++taken) {
    uint32_t id = 0, kind = 0, length = 0;
    std::u16string name, text;
    switch (e.type) {
      case kTransportPlayerInfo:
        if (DecodePlayerInfoEvent(e, &id, &name) && id != 0) {
          knownAddresses[id] = e.address;
          TheFriendList().ContactSeen(e.address, name, id);
        }
        break;
      case kTransportChat:
        if (DecodeChatEvent(e, &id, &kind, &name, &text, &length))
          OnChatEvent(name, id, text.data(), length, now, e.address);
        break;
      case kTransportEntryList:
        DecodeEntryListEvent(e, &entryRecords);
        break;
      default:
        break;
    }
  }
}

std::u16string MailNoticeLine(const std::u16string& first, const std::u16string& second,
                              const std::u16string& sender, const std::u16string& third,
                              const std::u16string& subject) {
  return first + u" " + second + u" \"" + sender.substr(0, kMailSenderShownMax) + u"\". " + third + u" \"" +
         subject + u"\".";
}

void GatheringBox::MailStep(uint32_t now) {
  if (mailDriver == nullptr) return;
  if (mailTimer.GetTime() > static_cast<int32_t>(mailDriver->CheckInterval()) || mailDriver->checkNow == 1) {
    mailTimer.Restart();
    mailDriver->CheckMails();
  }
  TWMailItem mail;
  while (mailDriver->GetNextMail(&mail)) {
    AddLine(kGatheringMailNotice,
            MailNoticeLine(GameText(kMailNoticeTexts[0]), GameText(kMailNoticeTexts[1]), mail.sender,
                           GameText(kMailNoticeTexts[2]), mail.subject),
            now);
    if (!mail.sender.empty()) {
      // AddLine has just appended this notice, so the list's tail is the line for this mail. The
      // room's go-to action later matches the reply address against villagers' names.
      if (GatheringMessage* line = lines.Last()) {
        line->replyAddress = mail.sender.substr(0, kGatheringAddressMax);
        line->subject = mail.subject.substr(0, kGatheringAddressMax);
      }
    }
    mailDriver->DeleteMailFromQ();
  }
}

TW_RETURN GatheringBox::SendSpecialReply(TWNetBase& base, const std::u16string& text) {
  // An announcement that came from an address of another kind than 4 cannot be answered either.
  if (specialReplyAddress.kind != 4) return TW_FAIL;
  return base.SendChat(kGatheringChatLine, text, &specialReplyAddress);
}

void GatheringBox::OnChatEvent(const std::u16string& senderName, uint32_t senderId, const char16_t* text,
                               uint32_t lengthBytes, uint32_t now, const TWTransportInfo& from) {
  const std::u16string line = CutChatText(text, lengthBytes);
  uint32_t ignore = 0;
  // The value must both exist and be exactly 5. It is read again for each chat event, so a change
  // takes effect with the next line.
  const bool ignoreSpecial = RegistryRetrieveULong(kSetupKey, "ignore_special", &ignore) == TW_OK && ignore == 5;
  Announcement a;
  switch (ClassifyChatLine(line, senderName, ignoreSpecial, &a)) {
    case ChatLineKind::Empty:
      return;
    case ChatLineKind::Announcement:
      // Remembered for the answer, which the dialog sends back to this address.
      specialSenderId = senderId;
      specialReplyAddress = from;
      lastAnnouncement = a;
      ++announcements;
      if (specialDialog != nullptr) specialDialog->Open(a.shown, a.mode);
      return;
    case ChatLineKind::Chat:
      // The player code's chat entry (kind 2) is the interface's; the room shows the line.
      if (from.kind == 4) knownAddresses[senderId] = from;
      if (senderId != 0) TheFriendList().ContactSeen(from, senderName, senderId);
      AddLine(kGatheringChatLine, senderName + u": " + line, now);
      return;
  }
}
