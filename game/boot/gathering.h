// The gathering room's lines: the scrolling list of chat lines, mail notices
// and special announcements the multiplayer room shows, the line shown in its
// text control, the per-turn network poll that feeds the list, and the rules
// by which an incoming chat line is an ordinary line or a special
// announcement.
// Contract: main (game) thread; owned by the local game object. LOCAL: what
// is shown here never feeds game state (chat that travels in the game does
// so as commands 72 and 73). Timers read the machine's clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/transport.h"
#include "twlib/screen/rate_timer.h"

class IPSpecialDialog;
class TWMailDriver;
struct TWMailItem;
class TWNetBase;

inline constexpr int32_t kGatheringChatLine = 1;
inline constexpr int32_t kGatheringMailNotice = 2;
// A weather notice; its extra value is the weather type (its go-to icon).
inline constexpr int32_t kGatheringWeatherNotice = 3;
inline constexpr size_t kGatheringTextMax = 1023;
inline constexpr size_t kGatheringAddressMax = 511;
inline constexpr size_t kGatheringShownMax = 255;
// The nine characters that open a special announcement.
inline constexpr char16_t kAnnouncementMarker[] = u"@VELDMARK";
inline constexpr uint32_t kPingPeriodMs = 150000;
// The language texts of a mail notice, and the most of a sender it shows.
inline constexpr int32_t kMailNoticeTexts[3] = {6655, 6656, 6657};
inline constexpr size_t kMailSenderShownMax = 250;

// A mail notice's line: "%s %s \"%s\". %s \"%s\"." with the first two
// notice texts, the sender (at most 250 characters), the third text and the
// subject.
std::u16string MailNoticeLine(const std::u16string& first, const std::u16string& second,
                              const std::u16string& sender, const std::u16string& third,
                              const std::u16string& subject);

struct GatheringMessage {
  // The text is cut at 1023 characters; both extra texts empty; id 0.
  GatheringMessage(int32_t kind, const std::u16string& text, uint32_t createdTick);
  int32_t kind = 0;
  std::u16string text;
  std::u16string replyAddress;  // mail notices: the sender
  std::u16string subject;       // mail notices
  int32_t id = 0;
  int32_t extra = 0;  // weather notices: the weather type
  uint32_t created = 0;
};

class GatheringMessageList {
 public:
  // False for a missing message; else appended at the tail and counted.
  bool Append(std::unique_ptr<GatheringMessage> message);
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  const GatheringMessage* First() const { return lines_.empty() ? nullptr : lines_.front().get(); }
  const GatheringMessage* At(int32_t i) const { return lines_[static_cast<size_t>(i)].get(); }
  GatheringMessage* Last() { return lines_.empty() ? nullptr : lines_.back().get(); }
  GatheringMessage* Head() { return lines_.empty() ? nullptr : lines_.front().get(); }
  // The head line taken out and freed (nothing when empty).
  void RemoveHead();

 private:
  std::vector<std::unique_ptr<GatheringMessage>> lines_;
};

// A chat line as it arrives: the text cut to end inside its length, and at
// 254 characters when it is longer than 512 bytes.
std::u16string CutChatText(const char16_t* text, uint32_t lengthBytes);

// What an incoming chat line is: nothing (empty), an announcement (its shown
// text and dialog mode: -2 asks for a typed answer, -1 for yes or no) or an
// ordinary chat line.
enum class ChatLineKind { Empty, Announcement, Chat };
struct Announcement {
  std::u16string shown;
  int32_t mode = -1;
};
// ignoreSpecial: the registry's "ignore_special" exists and is 5.
ChatLineKind ClassifyChatLine(const std::u16string& text, const std::u16string& senderName, bool ignoreSpecial,
                              Announcement* out);

class GatheringBox {
 public:
  // Adding a line: the shown-lines counter counts it, the list takes it,
  // and the text control is refreshed.
  void AddLine(int32_t kind, const std::u16string& text, uint32_t now);
  // The counter becomes the list's count; the first line (at most 255
  // characters) goes into the text control.
  void RefreshMessageText();
  // The per-turn poll: starts its timers on the first call; every 150 s,
  // with a ping server named and the transport connected, sends the
  // presence and this player's information to it and passes the player's
  // information on to the addresses the room knows (and the current entry,
  // when one is set); then takes the transport's events: player
  // information (3005) records the sender's address, chat lines (4224) go to
  // OnChatEvent, entry lists (4226) are kept. Between the two, while no
  // multiplayer game runs and a mail driver is set, the mail step: a check
  // when the mail timer has passed the driver's interval or its check-now
  // flag is 1, then every queued mail becomes a mail notice (kind 2; with a
  // sender, the line keeps the sender as its reply address and the subject).
  // The first form polls the program's net base.
  void NetworkPoll(const std::string& pingServer = {});
  void NetworkPoll(TWNetBase& base, const std::string& pingServer, uint32_t now);
  void MailStep(uint32_t now);
  // One chat event of the transport (a decoded sender and text; the
  // sender's address, kind 6 when unknown).
  void OnChatEvent(const std::u16string& senderName, uint32_t senderId, const char16_t* text, uint32_t lengthBytes,
                   uint32_t now, const TWTransportInfo& from = TWTransportInfo::None());
  // Sends a text to the sender of the last announcement, at the address it
  // came from. TW_FAIL when there was none.
  TW_RETURN SendSpecialReply(TWNetBase& base, const std::u16string& text);

  GatheringMessageList lines;
  int32_t shownLines = 0;
  std::u16string textControl;
  // The last special announcement: its sender and what the dialog shows.
  uint32_t specialSenderId = 0;
  Announcement lastAnnouncement;
  TWTransportInfo specialReplyAddress;
  int32_t announcements = 0;
  // The addresses the room knows, by sender id (the friend list's records).
  std::map<uint32_t, TWTransportInfo> knownAddresses;
  // The current entry to report with the ping (none while empty), and the
  // last entry list received (8-byte records).
  std::vector<uint32_t> currentEntry;
  std::vector<uint8_t> entryRecords;
  RateTimer pingTimer{"Ping", 1.0f};
  RateTimer mailTimer{"Mail", 1.0f};
  // The answer dialog an announcement opens (the local game object's; null:
  // the announcement is only kept).
  IPSpecialDialog* specialDialog = nullptr;
  // The mail driver (the local game object's; null: no mail step).
  TWMailDriver* mailDriver = nullptr;
  bool timersStarted = false;
  int32_t pingsDue = 0;
};
