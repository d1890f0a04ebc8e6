// The heal and sprinkle spells' rules: UR_HandSprinkle keeps one atom at the
// caster's hand (at most 58 units above the ground under it);
// UR_HealSpellChakra puts one atom on every game object the effect is given
// as a target, keeps it there while the object lives and is not held, and
// glows the object in a colour that rises and falls with the age of the
// atom's ring of sub-atoms; UR_HealInHand swings a collection's atoms back
// and forth through the collection origin.
// Contract: main thread; rules belong to their effect file; their data is
// saved with the game. GAME STATE for synchronised effects: the objects
// being healed are this game's healing list (one heal atom an object).
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "game/particles/rules/orientation_rules.h"

class GameThingWithPos;

class UR_HandSprinkle : public AtomCreateRule {
 public:
  explicit UR_HandSprinkle(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_HandSprinkle"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  KeyPointCurve keyPoints{0.0f, 0.0f, 0.2f, 1.0f, 0.8f, 1.0f, 1.0f, 0.0f};
  float initSpeedYHumanPlayerCasting = 0.0f;
  float heightToRaise = 10.0f;
  float angleToRaise = 1.5707964f;
  float totalTime = 3.0f;
  float fracToCloseDownOn = 0.7f;
  bool clampHand = false;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 245; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
    float elapsed = 0.0f;
  };
};

class UR_HealSpellChakra : public AtomCreateRule {
 public:
  explicit UR_HealSpellChakra(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_HealSpellChakra"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  // The ring's strength at an age: up to 1 at AtomAgeMaxAlpha, back to 0 at
  // AtomAgeZeroAlpha, clamped to 0..1.
  float Strength(float ringAge) const;

  bool scalePropObjectSize = false;
  bool takeCentrePos = false;
  SoundAction soundHeal;
  float soundSpacing = 0.2f;
  float scaleRadius = 1.0f;
  float scaleHeight = 1.0f;
  float maxAlpha = 255.0f;
  int32_t specularColorR = 0, specularColorG = 0, specularColorB = 0;
  float atomAgeMaxAlpha = 1.0f;
  float atomAgeZeroAlpha = 3.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    // Takes its object out of the healing list and clears its highlight.
    ~AtomData() override;
    int32_t GetSaveType() override { return 242; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override {
      BaseAtomModifierData::ForgetLinks();
      registered = nullptr;
      object = nullptr;
    }
    GameThing* registered = nullptr;  // in the healing list; not saved
    int32_t turnStamp = 0;
    GameThingWithPos* object = nullptr;
    uint8_t done = 0;
    uint8_t firstUpdate = 1;
    uint8_t soundPlayed = 0;
    float radius = 1.0f;
    float height = 1.0f;
  };

 private:
  TW3DVector HealPosition(GameThingWithPos* object, float height) const;
  void RingUpdate(AtomCollection* ring, AtomData* d) const;
};

class UR_HealInHand : public UpdateRule {
 public:
  explicit UR_HealInHand(PersistentOwner* owner) : UpdateRule(owner) {}
  const char* ClassName() const override { return "UR_HealInHand"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float wiggleFreq = 1.0f;
};

// The objects some heal atom is healing (tests).
int32_t HealingListCount();
bool IsInHealingList(const GameThing* object);
