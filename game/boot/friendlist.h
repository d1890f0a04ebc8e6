// The friend list: the people a player can chat with from the gathering
// room, in three groups (the players of the current game, the player's
// friends, others who wrote), shown as rows of a list with their members
// below; members are selected as chat recipients, groups muted or
// expanded, friends added and removed with one button. Friends are kept in
// the current profile's "friendlist" record (25 records of 248 bytes,
// zlib-compressed) and judged online against a millisecond friend clock.
//
// Contract: main thread. One FriendList per program (TheFriendList); its
// members belong to their groups (a friend copied from the in-game group is
// its own record). LOCAL-only: who is a friend, selected or muted never
// feeds game state; the room's chat reaches peers as commands 72 and 73.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/transport.h"

class SetupControl;
class SetupList;

inline constexpr uint32_t kFriendIdMask = 0x1FFFFFFF;
inline constexpr size_t kFriendNameMax = 47;
inline constexpr int32_t kFriendsKept = 25;
inline constexpr uint32_t kFriendRecordBytes = 248;
inline constexpr uint32_t kFriendListPacked = 2048;
inline constexpr char kFriendListRecord[] = "friendlist";
inline constexpr int32_t kFriendOnlineMs = 450000;
inline constexpr uint32_t kFriendDefaultColour = 0x00AFEFFFu;
// The online marker's colour (drawn flat: no shared marker texture exists).
inline constexpr uint32_t kFriendOnlineColour = 0xFF40E040u;
inline constexpr uint32_t kFriendServiceIdFirst = 9999999;
inline constexpr uint32_t kFriendServiceIdLast = 10000014;
// Texts.
inline constexpr int32_t kTextInGameGroup = 3543;
inline constexpr int32_t kTextFriendsGroup = 6618;
inline constexpr int32_t kTextOthersGroup = 6620;
inline constexpr int32_t kTextMakeFriends = 6779;
inline constexpr int32_t kTextUnfriend = 6780;

struct FriendMember {
  uint8_t isFriend = 0;
  uint32_t id = 0;
  TWTransportInfo transport;
  int32_t lastSeen = 0;
  int32_t playerSlot = -1;
  int32_t colourIndex = -1;
  int32_t order = -1;
  uint8_t online = 0;
  uint8_t selected = 0;
  std::u16string name;
  uint32_t colour = kFriendDefaultColour;

  void Init(int32_t order, int32_t colourIndex, const std::u16string& name, uint32_t id, int32_t slot,
            const TWTransportInfo* transport);
};

struct FriendGroup {
  uint8_t listening = 1;
  uint8_t expanded = 1;
  std::u16string name;
  uint32_t colour = 0xFFFFFFu;
  std::vector<std::unique_ptr<FriendMember>> members;

  FriendMember* Find(uint32_t id) const;
  bool Contains(uint32_t id) const { return Find(id) != nullptr; }
};

// A player of the current game as the session lists it.
struct FriendSessionPlayer {
  uint32_t id = 0;
  std::u16string name;
  int32_t playerSlot = -1;
  int32_t colourIndex = -1;
  int32_t order = -1;
  TWTransportInfo transport;
  // Held by one of the game players' interfaces (only those join the group).
  bool held = true;
};

// The colour of a colour index 0..4 (the default colour otherwise).
uint32_t FriendMemberColour(int32_t colourIndex);

// One row of the friend list: a group's header or one of its members.
struct FriendRow {
  FriendGroup* group = nullptr;
  FriendMember* member = nullptr;  // none: the group's header
};

class FriendList {
 public:
  FriendList();
  ~FriendList();

  // Start of play: others emptied, the in-game group rebuilt, friends loaded.
  void Reset(const std::vector<FriendSessionPlayer>& players, uint32_t ownId);
  void RebuildInGameGroup(const std::vector<FriendSessionPlayer>& players, uint32_t ownId);
  // The profile's record: false (friends empty) when missing or damaged.
  bool LoadFriends();
  // False when nothing was written (no friends group or compression failed).
  bool SaveFriends();
  void RefreshGroups();

  FriendMember* FindContact(uint32_t id) const;
  bool IsKnownContact(uint32_t id) const { return FindContact(id) != nullptr; }
  bool AnyMemberSelected() const;
  bool IsAcceptedSender(uint32_t id) const;
  std::vector<uint32_t> FriendIds() const;

  // A lobby user heard of (chat or status); its transport and name taken.
  void ContactSeen(const TWTransportInfo& transport, const std::u16string& name, uint32_t id);
  void AddOtherContact(const std::u16string& name, uint32_t id, const TWTransportInfo& transport);
  // The lobby's status report: each id's messenger transport.
  void UpdateFriendStatus(const std::vector<std::pair<uint32_t, TWTransportInfo>>& seen);

  // The rows: rebuilt into the list (when given), with the friends button's
  // caption and whether it may be used.
  void RebuildRows();
  void ClearSelection(bool rebuild);
  void ToggleRows(int32_t anchor, int32_t row);
  // A click on a row at pointer x (layout units) with Shift 0x10 / Ctrl 0x20.
  void RowClick(int32_t row, int32_t x, uint32_t modifiers);
  void FriendsButtonAction();

  // The friend clock in milliseconds; none: the game's tick count since the
  // list's first use, from 450000 (so "never heard of" is already old).
  std::function<int32_t()> clock;
  std::function<std::u16string(int32_t)> texts;
  uint32_t ownId = 0;
  bool chatOpen = false;

  std::unique_ptr<FriendGroup> inGame, friends, others;
  std::vector<FriendGroup*> shown;
  std::vector<FriendRow> rows;
  // The room's list and friends button (none: rows only). The list's rows
  // carry their group or member and its drawer; the list grows with its
  // rows up to half the screen (screenHeight pixels) and the button follows
  // its bottom edge.
  SetupList* list = nullptr;
  SetupControl* button = nullptr;
  int32_t screenHeight = 600;
  int32_t lastClickedRow = -1;
  int32_t buttonCaption = kTextMakeFriends;
  bool buttonUsable = false;

 private:
  int32_t Now() const;
  mutable bool clockStarted_ = false;
  mutable uint32_t clockBase_ = 0;
  std::u16string Text(int32_t n) const { return texts ? texts(n) : std::u16string(); }
  FriendGroup* Make(std::unique_ptr<FriendGroup>& group, int32_t textNumber);
  void UpdateButton();
  void AddSelectedToFriends(FriendGroup* group);
  void RemoveSelectedFriends();
};

FriendList& TheFriendList();
