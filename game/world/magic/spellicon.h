// The spell icons' shared base (SpellIcon: the worship sites' and the town
// centres' icons) and what an icon shows and sounds (its charge ring and the
// charge sound): the ring's level and brightness from the icon's charge, the
// pulse clock and the time since charging started, and the pitch of the
// sample that plays when the local hand takes a seed or charges.
// Contract: main (game) thread. SpellIcon is GAME STATE (its graphic, home
// and seed kind, alike on every machine), but for `ringColour`, the colour
// the frame last drew the ring with: LOCAL, saved but never hashed. The ring
// and sound functions are LOCAL-ONLY: nothing there writes game state.
#pragma once

#include <cstdint>

#include "game/world/things/fixed.h"

class GameArchive;
class GSpellSeedInfo;
class SpellSeedGraphic;
class WorshipSpellIcon;

class SpellIcon : public MultiMapFixed {
 public:
  SpellIcon() = default;  // the save-game factory's form
  SpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float progress,
            int startAsSite);

  // The seed kind 0..29 the icon gives or stands for.
  virtual int32_t GetSeedKind() const = 0;
  bool IsOfKind(int32_t kind) const { return GetSeedKind() == kind; }
  GSpellSeedInfo* GetSeedInfo() const;
  // The player number whose colour the ring and graphic show.
  virtual int32_t IconPlayerNumber() const = 0;
  // The charge sound's index (0..5 plays pitches 100..175).
  virtual int32_t GetSoundIndex() const { return 0; }
  // Where the graphic turns: the icon's place, 1.0 higher.
  MapCoords GetGraphicPosition() const;
  // Makes the icon's hidden graphic (once); the graphic follows the icon.
  void MakeGraphic(GameThing* player);
  // Removes and forgets the graphic.
  void RemoveGraphic();
  void Remove(bool deleteNow) override;
  int32_t SetPositionInCell(const MapCoords& at) override;
  // An icon is raised and worn as a building is: undamaged from a life of
  // exactly 1.0 up; built once the under-construction flag is clear and the
  // progress full (whatever the progress while the flag is set).
  int32_t IsUndamaged() override { return GetLifeValue() >= 1.0f ? 1 : 0; }
  int32_t IsBuilt() override {
    return (stateFlags & kFixedUnderConstruction) == 0 && GetBuildProgress() >= 1.0f ? 1 : 0;
  }
  // The icon's own saved part, at the end of its class's record (format
  // 248 on): home and the ring's last colour.
  void ArchiveIconPart(GameArchive& ar);

  SpellSeedGraphic* graphic = nullptr;
  MapCoords home;
  uint32_t ringColour = 0;  // LOCAL: ARGB, alpha in the top byte
  // The light a glow adds to the icon where its holder draws it (a town
  // centre lights its icons by it), kept as a living's is and not saved.
  void SetHighlightColour(uint32_t colour) override { extraLight = colour; }
  uint32_t extraLight = 0;
};

// The charge sound's pitch for the icon's sound index (below 0 counts as 0,
// above 5 as 5).
int32_t ChargeSoundPitch(int32_t soundIndex);

// The ring's pulse brightness (0..255 scale) at the pulse clock c (0..1):
// between 25.5 and 153, twice a cycle.
float ChargeRingPulseBrightness(float clock);
// The ring's flash brightness s seconds after charging started: a flash that
// settles at 50 from 1.5 seconds on.
float ChargeRingFlashBrightness(float seconds);
// Each colour channel times the brightness (truncated) over 256; alpha kept.
uint32_t ChargeRingColour(uint32_t argb, float brightness);

// The ring's state for a worship icon this frame.
struct ChargeRing {
  float level = 0.0f;
  uint32_t colour = 0;  // ARGB
  bool shown = false;   // pulsing or charging: the ring is drawn
};
// `held`: a seed from this icon is in a hand of its player; `clock` the pulse
// clock; `chargingSeconds` the time since charging started.
ChargeRing ComputeChargeRing(const WorshipSpellIcon& icon, uint32_t playerColour, bool held, float clock,
                             float chargingSeconds);
