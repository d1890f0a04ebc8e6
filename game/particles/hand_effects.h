// The local hand's effect set: the effects that exist once per game and
// follow the local player's hand or stand for a whole class of world events
// (the hand's glow and selection sparkle, the gesture trail, the fire,
// object-explosion, lightning-strike, mana-path and belief-sprite displays,
// the multi-pick-up and put-down trails). Each member is made from its slot
// of the effect table on first use and deleted once its update answers 5.
//
// Contract: main thread. One set per game, made by PSysInit and deleted by
// PSysShutdown; the set owns its effects. The turn's part (UpdateTurn, from
// PSysUpdateTurn) runs on every machine alike, headless or drawn: the fire
// and lightning-strike effects are synchronised and stepped once a turn. The
// frame's part, the hand's effects and their drawing are the drawing's
// (game/particles/display/hand_frame.h): LOCAL, made and stepped from the
// frame with the local random source.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class RZPSysInterface;

// Effect-table slots of the set.
inline constexpr int32_t kHandGlowEffect = 48;
inline constexpr int32_t kHandGestureEffect = 35;
inline constexpr int32_t kHandFireEffect = 37;
inline constexpr int32_t kHandExplosionEffect = 23;
inline constexpr int32_t kHandLightningStrikeEffect = 61;
inline constexpr int32_t kHandManaPathEffect = 22;
inline constexpr int32_t kHandBeliefSpriteEffect = 24;
inline constexpr int32_t kHandSelectionEffect = 28;

class LocalHandEffectSet {
 public:
  LocalHandEffectSet() = default;
  ~LocalHandEffectSet();
  LocalHandEffectSet(const LocalHandEffectSet&) = delete;
  LocalHandEffectSet& operator=(const LocalHandEffectSet&) = delete;

  // The set's start and end hooks (nothing to do).
  void Start() {}
  void End() {}

  void UpdateTurn();
  // Reads the effect files of the six effects UpdateTurn makes when missing
  // (each read once; a missing one reported once, as at its first use).
  static void LoadTurnEffectFiles();

  // The pick-up effect of a resource kind (0 food 107, 1 poisoned 108,
  // 2 wood 110, 3 fish 109, any other 107), replacing a running one.
  void StartPickUp(int32_t kind);
  void StopPickUp();
  // A new put-down effect (112 wood, else 111 when the poisoned flag's low
  // byte is set, else 113), with its maximum age and the hand's position.
  void StartPutDown(bool wood, int32_t poisoned, float maximumAge, const TW3DVector& hand);
  // The mana-path effect, made when missing (spell points are its targets).
  RZPSysInterface* GetManaPathEffect();
  // Deletes all ten effects (fire, pick-up, put-down, glow, gesture,
  // lightning strike, mana path, belief sprites, selection, object
  // explosion); the glow and selection flags cleared.
  void StopAll();
  // StopAll, then every loaded effect file is forgotten.
  void ShutDown();

  // Deletes an effect and clears its member.
  static void Delete(RZPSysInterface*& effect);
  // Made from its slot with no spell, no position or target, strength 1.
  static RZPSysInterface* Make(int32_t slot, int32_t synchronised);

  RZPSysInterface* glow = nullptr;
  bool glowOn = false;
  RZPSysInterface* gesture = nullptr;
  RZPSysInterface* fire = nullptr;
  RZPSysInterface* explosion = nullptr;
  RZPSysInterface* lightningStrike = nullptr;
  RZPSysInterface* manaPath = nullptr;
  RZPSysInterface* beliefSprites = nullptr;
  RZPSysInterface* selection = nullptr;
  bool selectionOn = false;
  RZPSysInterface* pickUp = nullptr;
  RZPSysInterface* putDown = nullptr;
  float putDownMaximumAge = 0.0f;
  TW3DVector putDownHand{0, 0, 0};
};

// This game's set (null outside PSysInit .. PSysShutdown).
LocalHandEffectSet* PSysHandEffects();
void PSysCreateHandEffects();
void PSysDeleteHandEffects();

// The pick-up and put-down slots.
int32_t PickUpEffectSlot(int32_t kind);
int32_t PutDownEffectSlot(bool wood, int32_t poisoned);
