// The heart's clickable objects: its three leash posts, whose click chooses
// the leash mode (1, 2 or 3) of its player's creature, and its entrance, whose
// click takes the local player into the temple. Both are plain objects with
// their own records, not parts of the temple; the heart makes them with its
// display and they live as long as it does.
// Contract: main (game) thread. GAME STATE: the posts, the chosen post and
// the entrance are made alike on every machine (the posts take no object
// number and no map cell, so making them again after a load changes
// nothing of the world); a click only asks what it
// would do (ClickMode, EntersTemple) with the clicking player given: the
// local control sends the leash-mode command, and the chosen post changes
// only when that command runs, on every machine in the same turn. The
// posts are not saved (the heart's display makes them again); the entrance
// is saved with the heart.
#pragma once

#include <cstdint>

#include "game/world/things/object.h"

class CitadelHeart;
class LeashObj;

inline constexpr int32_t kLeashPosts = 3;

// The heart's three posts and the one chosen (-1 none). `shownDeselected`
// is this machine's alone (LOCAL, never saved or hashed): the chosen post
// its player clicked again, shown unchosen here until a mode command
// chooses a post again.
struct CitadelLeash {
  int32_t selected = -1;
  LeashObj* posts[kLeashPosts] = {};
  int32_t shownDeselected = -1;
};

class LeashObj : public Object {
 public:
  LeashObj(const MapCoords& at, GObjectInfo* record, CitadelLeash* leash, int32_t post, int32_t player);

  const char* GetDebugName() override { return "LeashObj:"; }
  const char* GetName() override { return "Leash Obj"; }
  int32_t GetHelpTextId() override;
  int32_t GetHelpTextParameter() override { return GetHelpTextId(); }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }
  // The creature is never sent to a post.
  int AcceptsCreatureAttention() override { return 0; }
  // Its display (mesh 0 at its place) and no map cell: the heart's display
  // draws and offers the posts, and made again on a load they must leave
  // the map's lists as the running game has them.
  void InitDisplay(const MapCoords& at) override;

  // The post answers clicks of its own player only.
  bool IsClickableBy(int32_t player) const { return player == playerNumber; }
  // The leash mode a click of `player` asks for: 1..3 for the post's mode,
  // 0 for nothing (another player's post, or the post shown chosen).
  int32_t ClickMode(int32_t player) const;
  bool IsSelected() const;
  // Whether the post shows as chosen on this machine (chosen, and not
  // clicked off here since).
  bool IsShownSelected() const;
  // A click of `player` on the post shown chosen: shown unchosen on this
  // machine, no command sent; true when it was.
  bool DeselectLocally(int32_t player);

  int32_t postIndex = 0;
  CitadelLeash* owner = nullptr;
  int32_t playerNumber = 0;
};

class CitadelEntrance : public Object {
 public:
  static constexpr int32_t kSaveType = 272;
  CitadelEntrance() = default;  // the save-game factory's form
  CitadelEntrance(const MapCoords& at, GObjectInfo* record);

  const char* GetDebugName() override { return "CitadelEntrance:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetHelpTextId() override { return 2000; }
  int32_t GetHelpTextParameter() override { return 2000; }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 1; }
  // Its place and look are the heart's: it joins no map cell (the heart
  // stands there) and makes no display of its own, loaded or new.
  void InitDisplay(const MapCoords& /*at*/) override {}

  // In a network game always; alone while the scripts let players in.
  static bool IsClickable(bool networkGame, bool templeEntryOn) { return networkGame || templeEntryOn; }
  // A click of `player` takes it into the temple: the heart is its own.
  bool EntersTemple(int32_t player) const;

  // Its heart (not saved: the heart's display sets it again).
  CitadelHeart* heart = nullptr;
};

// The leash meshes' number for post n's mesh (1..3): mesh 1 for any other n.
int32_t LeashMeshNumber(int32_t n);
