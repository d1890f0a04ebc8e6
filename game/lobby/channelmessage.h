// The channel's messages: every coordination between the machines of a lobby
// channel (chat, teams, invitations, the map, kicks, the game start, a new
// member's identity) is a short wide text whose first character names the
// kind ('A' + kind, kinds 0 to 24) and whose rest carries the kind's fields:
// unsigned decimals, single characters, ':' between fields and a free text
// last.
//
// Contract: pure functions, any thread. The field reader takes text from
// other machines: a field that cannot be read fails (its value stays 0) and
// never reads past the text. LOCAL: front-end traffic, never game state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobby {

enum MessageKind : int32_t {
  kMsgPublicChat = 0,        // A "%s"
  kMsgPrivateChat = 1,       // B "%c%s" ('T' team, 'P' private)
  kMsgAskTeamDetails = 2,    // C
  kMsgUserTeamList = 3,      // D "%u:%s:" then "%s:%s:" per member
  kMsgClanList = 4,          // E
  kMsgChangeClan = 5,        // F "%u:%s"
  kMsgChangedTeam = 6,       // G "%u"
  kMsgResetClan = 7,         // H "%u"
  kMsgAskJoin = 8,           // I "%u"
  kMsgReplyToJoin = 9,       // J "%c%u"
  kMsgInvite = 10,           // K "%u"
  kMsgReplyToInvite = 11,    // L "%u:%c"
  kMsgFileTransfer = 12,     // M "%s"
  kMsgOkayToStart = 13,      // N
  kMsgStartReady = 14,       // O "%c%I64u"
  kMsgTransferFiles = 15,    // P
  kMsgStartNow = 16,         // Q "%s"
  kMsgChangedMap = 17,       // R "%u:%u:%I64u"
  kMsgMapError = 18,         // S
  kMsgCancelStart = 19,      // T
  kMsgDisconnectNow = 20,    // U
  kMsgKickRequest = 21,      // V "%u"
  kMsgKick = 22,             // W "%u:%u:%u"
  kMsgDatabaseId = 23,       // X "%I64u:%I64u:%s"
  kMsgStopGameStart = 24,    // Y
  kMessageKinds = 25,
};

// The name a member of the internet lobby carries until its identity arrives.
inline constexpr char16_t kPlaceholderName[] = u"mnoprs846";

char16_t MessageLetterFromKind(int32_t kind);
// The capital's kind ('A'..'Z' give 0..25), else -1.
int32_t MessageKindFromLetter(char16_t c);

// Builds a message: the kind's letter, then `fields` (ASCII: numbers,
// letters and ':'), then the free text.
std::u16string MakeMessage(int32_t kind, std::string_view fields, std::u16string_view freeText = {});

// Reads a message's fields in order.
class FieldReader {
 public:
  explicit FieldReader(std::u16string_view text) : text_(text) {}
  // An unsigned decimal: at least one digit, at most the type's range.
  bool U32(uint32_t* v);
  bool U64(uint64_t* v);
  // One character.
  bool Char(char16_t* c);
  // The separator ':'.
  bool Colon();
  // The text up to (not including) the next ':' (which is then skipped);
  // fails when there is no ':'.
  bool Item(std::u16string* item);
  // Everything not read yet.
  std::u16string_view Rest() const { return text_.substr(pos_); }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};

}  // namespace lobby
