// Mist: a patch of coloured fog at a map position (set-up files, scripts,
// mini-games). A positioned thing, never in the map cells; a script fades
// its size and alpha over a number of seconds, advanced once per turn.
// Contract: main (game) thread. GAME STATE: mists live in the game heap on
// the game-wide mist list (newest first); the fade runs in the turn.
// A mist keeps its shown size and alpha itself (shownSize, shownAlpha), which
// the drawing reads (game/world/display/mistdisplay.h shows each mist with an
// engine mist object). Its radius is its size times the larger horizontal
// half-extent of the mist model's box in the game's mesh list (the entry
// SetModelMesh names), as the world's rules read every display's bounds.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/gamething.h"

inline constexpr int32_t kMistSaveType = 72;

class Mist : public GameThingWithPos {
 public:
  // The factory's load form: joins no list.
  Mist() = default;
  // Joins the front of the mist list.
  Mist(const MapCoords& at, float newSize, uint32_t newColour, float newStrength);
  static Mist* Create(const MapCoords& at, float newSize, uint32_t newColour, float newStrength);
  static Mist* CreateFromComponents(const MapCoords& at, float newSize, int32_t c1, int32_t c2, int32_t c3,
                                    int32_t alpha, float newStrength);

  void InitDisplay(const MapCoords& at);
  void Remove(bool deleteNow) override;
  // Answers the new shown alpha.
  int32_t StartFade(float fromSize, float toSize, float fromAlpha, float toAlpha, float seconds);
  float GetFadeProgress() const { return fadeLength != 0.0f ? fadeDone / fadeLength : 0.0f; }
  void UpdateFade();
  // 0 while the mist has no display.
  float GetRadius() const;
  // The mesh-list entry of the mist model (0 until the land's meshes name it;
  // an index outside the list reads entry 0).
  static void SetModelMesh(int32_t index);
  static int32_t ModelMesh();
  // The distance from the point less the mist's radius.
  float DistanceFrom(const MapCoords& point) override;

  GPlayer* GetPlayer() override { return nullptr; }
  const char* GetDebugName() override { return "Mist:"; }
  int32_t GetSaveType() override { return kMistSaveType; }
  int32_t GetKindNumber() override { return 18; }
  const char* GetKindName() override { return "Mist"; }
  int32_t GetKindCode() override { return 29; }
  // Scripts ask it before fading a thing.
  int IsMist() override { return 1; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  // Every mist's fade step (the global lists' turn step).
  static void UpdateAll();

  // The mist's line of a land set-up file, once per visiting pass:
  // CREATE_MIST("x,z", height, colour, size, strength), the position moved
  // back by `offset` when one is given. Answers MarkVisited's value.
  int WriteSetupLine(std::string* out, const MapCoords* offset);
  // The line of every mist of the list, newest first.
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);

  bool hasDisplay = false;
  float size = 0.0f;
  uint32_t colour = 0;
  float strength = 1.0f;
  float sizeStep = 0.0f;
  float alphaStep = 0.0f;
  float fadeLength = 0.0f;
  float fadeDone = 0.0f;
  float currentAlpha = 0.0f;
  uint8_t fadeFlags = 0;
  float shownSize = 0.0f;
  int32_t shownAlpha = 0;
  Mist* next = nullptr;
  // Bookkeeping only (never saved): on the mist list.
  bool listed = false;
};
