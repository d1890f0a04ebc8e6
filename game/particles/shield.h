// Defensive shields: regions of the world, each owned by one running effect,
// that hostile things moving through the world bump into (lightning forks,
// deflected atoms, explosions, spells at a point). The one shape is a sphere.
// A shield only gives the geometry, its owner's spell and a hit list: whether
// a hit is stopped is the spell's answer to a kind-4 event, asked by the
// caller.
//
// Contract: main thread, inside the game turn. GAME STATE: every live shield
// is in this game's shield list (newest first), which the rule that raises a
// shield fills and empties; shields are particle-pool objects, owned by the
// list (deleted by DeleteDefensiveShield or the list's end).
#pragma once

#include <cstdint>

#include "game/particles/pool.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
class PSysManager;

class DefensiveShield : public PSysBase {
 public:
  // Enters the shield list at the front.
  DefensiveShield();
  ~DefensiveShield() override;

  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { manager = nullptr; }

  virtual bool Intersect(const TW3DVector& a, const TW3DVector& b, float margin, TW3DVector* out) const = 0;
  virtual void Reflect(const TW3DVector& p, TW3DVector* direction) const = 0;
  virtual bool SegmentEnters(const TW3DVector& from, const TW3DVector& to, float margin) const = 0;
  virtual bool Contains(const TW3DVector& p, float margin) const = 0;

  // The point joins the owning effect's targets (its own effect finds it).
  void AddHitPoint(const TW3DVector& p);
  // The owning effect's spell (none without one).
  GameThing* GetSpell() const;

  DefensiveShield* previous = nullptr;
  DefensiveShield* next = nullptr;
  PSysManager* manager = nullptr;
};

class DefensiveSphere : public DefensiveShield {
 public:
  DefensiveSphere() = default;
  int32_t GetSaveType() override { return 183; }
  void Archive(GameArchive& ar) override;

  bool Intersect(const TW3DVector& a, const TW3DVector& b, float margin, TW3DVector* out) const override;
  void Reflect(const TW3DVector& p, TW3DVector* direction) const override;
  bool SegmentEnters(const TW3DVector& from, const TW3DVector& to, float margin) const override;
  bool Contains(const TW3DVector& p, float margin) const override;

  float radius = 0.0f;
  TW3DVector centre{0, 0, 0};
};

DefensiveSphere* CreateDefensiveSphere(PSysManager* manager, const TW3DVector& centre, float radius);
void DeleteDefensiveShield(DefensiveShield* shield);
// The first shield in list order (newest first) containing the point, or
// entered by the segment; none when there is none.
DefensiveShield* FindShieldContaining(const TW3DVector& p, float margin);
DefensiveShield* FindShieldEntered(const TW3DVector& from, const TW3DVector& to, float margin);
int32_t DefensiveShieldCount();
// Unlinks and deletes every shield (the end of a game).
void DeleteAllDefensiveShields();
