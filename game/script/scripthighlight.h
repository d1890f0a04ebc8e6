// ScriptHighlight: the marker scripts (and buildings) put on the map to show
// the player a place to look at or touch. It has a kind (0..3, its
// highlight balance record), a challenge or picture id, the temple list that
// id is looked up in, an active switch and an optional fixed height above
// the ground. Kind 1 switches itself on once its id is in its list.
// Contract: game thread. GAME STATE: the list, the fields and the turn's
// step are the same on every machine and the highlight is saved with the
// game (its own save record); how it is drawn (turning, pulse, marker
// colour) is the frame's and is never read back.
#pragma once

#include <cstdint>

#include "game/world/things/fixed.h"

class GScriptHighlightInfo;
struct TW3DVector;

inline constexpr int32_t kScriptHighlightSaveType = 63;
inline constexpr int32_t kScriptHighlightKinds = 4;
inline constexpr int32_t kScriptHighlightSelfActivating = 1;
inline constexpr int32_t kScriptHighlightLists = 5;
// The help text a kind-1 highlight offers.
inline constexpr int32_t kScriptHighlightHelpText = 3826;

class ScriptHighlight final : public SingleMapFixed {
 public:
  // The save-game factory's form: every field zero, on no list until the
  // game's list reads it back (in the file's order).
  ScriptHighlight();
  ScriptHighlight(const MapCoords& at, GScriptHighlightInfo* record, float newAngle, float newScale);
  ~ScriptHighlight() override;
  // A highlight of the kind (0..3; any other kind makes none) at the map
  // position with the id; null when the kind is out of range or the heap is
  // full. A kind-1 highlight whose id is already listed starts active.
  static ScriptHighlight* Create(const MapCoords& at, int32_t kind, int32_t newId, float newAngle, float newScale);

  const char* GetDebugName() override { return "ScriptHighlight:"; }
  const char* GetKindName() override { return "Script Highlight"; }
  int32_t GetSaveType() override { return kScriptHighlightSaveType; }
  int32_t GetHelpTextId() override;
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  int CanBeThrown() override { return 0; }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // The kind: the index of its balance record (0 when it has none).
  int32_t Kind() const;
  void SetProperties(int32_t newId, int32_t newList);
  void SetFixedHeight(float height);
  void SetActive(bool on);
  bool IsSelfActivating() const { return Kind() == kScriptHighlightSelfActivating; }
  // Kind 1: it has an id; the others: active with an id.
  bool IsDone() const;
  // Ids whose highlights save the game when clicked.
  bool HasSaveId() const { return id == 56 || id == 59 || id == 60 || id == 61; }
  // The turn's step: the height follows the ground (or the fixed height);
  // an inactive kind-1 highlight asks its list on one turn in eight.
  void HighlightTurn(int32_t gameTurn);

  int32_t displayOff = 0;
  int32_t active = 0;
  int32_t id = 0;
  int32_t fixedHeightFlag = 0;
  float fixedHeight = 0.0f;
  int32_t list = 0;
  ScriptHighlight* nextHighlight = nullptr;

  // The game's list 30 is the highlight list: saved, read and wiped with the
  // other global lists while the hooks are installed (by the game state).
  static void InstallListHooks();
  static void UninstallListHooks();

 private:
  friend struct HighlightListAccess;
  void Link();
  void Unlink();
  bool listed_ = false;
};

// The game's highlights, newest first, and their count.
ScriptHighlight* FirstScriptHighlight();
int32_t ScriptHighlightCount();
// The turn's step of every active highlight.
void UpdateScriptHighlights(int32_t gameTurn);

// The temple's lists of ids (0..4) a kind-1 highlight waits for (GAME
// STATE: what fills them must do so alike on every machine). The game state
// installs the temple's own; the default holds no id.
class ScriptHighlightIdLists {
 public:
  virtual ~ScriptHighlightIdLists() = default;
  virtual bool IdInList(int32_t /*list*/, int32_t /*id*/) { return false; }
};
// Null puts the empty lists back; the lists must outlive their installation.
void SetScriptHighlightIdLists(ScriptHighlightIdLists* lists);
