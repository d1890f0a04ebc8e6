// The seed graphic: the turning model of a spell-seed kind above a spell
// icon (or in a one-off seed, the hand, a gesture), with a band round it when
// it stands for a power-up. It is a saved thing on a game-wide list; its
// owner (an icon) holds it by pointer, and the graphic names its owner so
// that a loaded owner finds its graphic again.
// Contract: main (game) thread. GAME STATE: made, placed, levelled, hidden,
// stepped (UpdateAll in the spells' turn step) and saved alike on every
// machine; the drawing state (`view`, the built flags, the mesh number) is
// LOCAL and never saved or hashed. The game heap owns a graphic until its
// removal; player and owner are references.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class GameArchive;
class GSpellSeedInfo;

class SpellSeedGraphic : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 35;
  static constexpr uint8_t kWordAtReset = 60;
  // The game turns between a flying-flock graphic's look-ups of its mesh.
  static constexpr int32_t kFlockMeshTurns = 30;
  static constexpr int32_t kFlockSeedKind = 10;

  SpellSeedGraphic();  // the save-game factory's form (it joins the list)
  ~SpellSeedGraphic() override;

  // Null when the heap is exhausted or the kind is outside 0..29. `owner`
  // (may be null) is the thing that holds the graphic; a removed owner gets
  // a graphic without a display.
  static SpellSeedGraphic* Create(const MapCoords& at, int32_t kind, GameThing* player, float scale, int32_t level,
                                  GameThing* owner);
  // The mesh number a graphic of the kind shows for the player: its row's
  // seed mesh, the flying flock's by the player's alignment for kind 10.
  static int32_t MeshFor(int32_t kind, GameThing* player);
  // Every graphic's turn step: the flying flock's mesh every 30 turns.
  static void UpdateAll(int32_t gameTurn);
  // The game's graphics, newest first.
  static SpellSeedGraphic* First();
  SpellSeedGraphic* Next() const;
  static int32_t Count();
  // Every graphic removed (a world reset); owners are told first.
  static void RemoveAll();
  // The list in its order, with each graphic's record (format 248 on).
  static void ArchiveList(GameArchive& ar);

  const char* GetDebugName() override { return "SpellSeedGraphic:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void Remove(bool deleteNow) override;
  float GetScale() override { return scale; }

  void SetLevel(int32_t newLevel);
  void Hide() { visible = 0; }
  void Show() { visible = 1; }
  // Stores the map position (the display follows it).
  void SetPosition(const MapCoords& at) override;
  void SetPlayer(GameThing* newPlayer) { player = newPlayer; }
  GameThing* GetPlayerThing() const { return player; }
  GSpellSeedInfo* Row() const;
  // The display place of the map position: the row's heights x the scale
  // added to the map height and the world height.
  void Place(const MapCoords& at);
  // The mesh's vertices (none without a mesh: the world holds no mesh data,
  // so the count is the display's): false past the count.
  int32_t GetVertexCount() const { return 0; }
  bool GetVertex(int32_t n, float out[3]) const;

  SpellSeedGraphic* next = nullptr;  // bookkeeping of the list (not saved)
  GameThing* owner = nullptr;
  int32_t kind = -1;
  GameThing* player = nullptr;
  float scale = 1.0f;
  float keptFloat = 1.0f;
  uint8_t visible = 1;
  int32_t level = -1;
  // The cell's landscape record: cell x, cell z and the ground height there
  // (in 1/256 world units).
  int32_t landRecord[3] = {0, 0, 0};
  uint8_t keptWord = kWordAtReset;

  // LOCAL: the drawing side (never saved, never hashed).
  bool hasMesh = false;
  bool hasBand = false;
  int32_t meshNumber = 0;
  float displayAt[3] = {0, 0, 0};

 private:
  void BuildDisplay();
};
