// Light on the world rather than on particles. UR_LightSheetOnObject makes
// its atoms once and gives each a light sheet: a glowing wall on a ring of
// points on the land round where the atom stood when the wall was made, in
// the effect's player's colour (grey without one), fading with its atom.
// UR_VolFXOnObject makes an atom for each target object and wraps the
// object in scrolling light (its zoom or alpha set by the effect's strength,
// its colour optionally the player's); the atom goes once the object is no
// longer active.
//
// Contract: main thread. The rules are game state: what they keep (the
// wall's place, radius and colour, the volume's zoom and colours) is worked
// out in the step alike on every machine. The walls and scrolling textures
// themselves are the drawing's: it walks LightSheetData() and
// VolumeEffectData() each frame (game/world/display/lightsheetdisplay.h)
// and keeps its own engine objects for them. The data lists hold exactly the
// live data of the two rules.
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class FloatProvider;
class Object;

class UR_LightSheetOnObject : public AtomCreateRule {
 public:
  explicit UR_LightSheetOnObject(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_LightSheetOnObject"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  static constexpr float kWallHeight = 10.0f;
  static constexpr float kFlare = 1.1f;
  static constexpr int32_t kRingPoints = 32;

  float defaultRadius = 20.0f;
  FloatProvider* radiusProvider = nullptr;
  int32_t numAtoms = 1;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 271; }
    void Archive(GameArchive& ar) override;
    uint8_t firstStep = 1;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr);
    ~AtomData() override;
    int32_t GetSaveType() override { return 270; }
    void Archive(GameArchive& ar) override;
    uint32_t colour = 0xFFFFFFFFu;
    // The wall (not saved: a loaded atom's next step raises it again where
    // the atom is then).
    bool hasRing = false;
    TW3DVector ringCentre{0, 0, 0};
    float ringRadius = 0.0f;
    uint32_t ringColour = 0xFFFFFFFFu;
  };

  // Each channel of `colour` times the alpha, over 256 (truncated).
  static uint32_t FadedColour(uint32_t colour, uint8_t alpha);
};

class UR_VolFXOnObject : public AtomCreateRule {
 public:
  explicit UR_VolFXOnObject(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_VolFXOnObject"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  int32_t matInd = 2;
  float animSpeedU = 0.25f, animSpeedV = 0.16f;
  float zoomProportionMin = 0.1f, zoomProportionMax = 1.0f;
  float textFracU = 0.18f, textFracV = 0.16f;
  int32_t alpha = 207;
  bool usePlayerColor = false;
  bool setAlphaFromStrength = false;

  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr);
    ~AtomData() override;
    int32_t GetSaveType() override { return 187; }
    void Archive(GameArchive& ar) override;
    int32_t stamp = 0;
    Object* object = nullptr;
    // What the scroller draws with (not saved: set at the next step).
    bool shown = false;
    float zoom = 0.1f;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t specular = 0;
  };

 private:
  void Show(AtomCollection* c, AtomCore* atom, AtomData& d) const;
};

const std::vector<UR_LightSheetOnObject::AtomData*>& LightSheetData();
const std::vector<UR_VolFXOnObject::AtomData*>& VolumeEffectData();
