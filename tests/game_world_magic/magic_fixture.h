// The world's things with the miracle records of a few types filled in, a
// fake particle effect (made on request, answering "ended" at a chosen turn
// of its own), a world whose players' boost factors and influence the test
// sets, and three casters: the neutral player (gives all the power asked),
// a person's player (gives none) and a plain thing (gives what is asked).
#pragma once

#include <cstring>
#include <optional>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/state/standins/gameworldstandin.h"
#include "game/core/state/standins/noparticlesteps.h"
#include "game/player/player.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "tests/game_world_things/things_fixture.h"

// A particle effect that lives for `life` steps, then answers 5.
class FakeEffects : public NoParticleSteps {
 public:
  struct Effect : GameThing {
    int32_t file = 0;
    int32_t steps = 0;
    bool finished = false;
    TW3DVector at{0, 0, 0};  // where it was made or last moved
    std::vector<GameThing*> attached;
  };
  // An effect of no spell (a map shield's), made only where a test sets
  // `standing`.
  GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float) override {
    if (!standing) return nullptr;
    auto* e = new (__FILE__, __LINE__) Effect();
    e->file = kind;
    e->at = at;
    made.push_back(e);
    return e;
  }
  void MoveEffect(GameThing* effect, const TW3DVector& at) override {
    if (effect != nullptr) static_cast<Effect*>(effect)->at = at;
  }
  GameThing* CreateSpellEffect(GameThing*, int32_t kind, const TW3DVector&, const TW3DVector&, float) override {
    if (!available) return nullptr;
    auto* e = new (__FILE__, __LINE__) Effect();
    e->file = kind;
    made.push_back(e);
    return e;
  }
  int UpdateSpellEffect(GameThing* effect, const TW3DVector&, const TW3DVector&, const TW3DVector&,
                        const TW3DVector&, float) override {
    auto* e = static_cast<Effect*>(effect);
    return ++e->steps >= life ? 5 : 1;
  }
  int StopEffect(GameThing* effect) override {
    static_cast<Effect*>(effect)->finished = true;
    return 1;
  }
  int AttachEffect(GameThing* effect, GameThing* thing) override {
    static_cast<Effect*>(effect)->attached.push_back(thing);
    return 1;
  }
  void ReleaseEffect(GameThing* effect) override {
    ++released;
    delete static_cast<Effect*>(effect);
  }
  // One defensive sphere of the particle system, when `shieldSpell` is set
  // (its own spell), with the hits it recorded.
  bool ShieldAt(const TW3DVector& at, float margin, GameThing** spell) override {
    if (shieldSpell == nullptr || !Inside(at, margin)) return false;
    *spell = shieldSpell;
    return true;
  }
  bool ShieldEntered(const TW3DVector& from, const TW3DVector& to, float margin, GameThing** spell) override {
    if (shieldSpell == nullptr || Inside(from, margin) || !Inside(to, margin)) return false;
    *spell = shieldSpell;
    return true;
  }
  void ShieldHitAt(const TW3DVector& at, float margin) override {
    if (shieldSpell != nullptr && Inside(at, margin)) shieldHits.push_back(at);
  }
  bool Inside(const TW3DVector& p, float margin) const {
    const float dx = p.x - shieldCentre.x, dy = p.y - shieldCentre.y, dz = p.z - shieldCentre.z;
    const float r = shieldRadius + margin;
    return r * r > dx * dx + dy * dy + dz * dz;
  }
  GameThing* shieldSpell = nullptr;
  TW3DVector shieldCentre{0, 0, 0};
  float shieldRadius = 0.0f;
  std::vector<TW3DVector> shieldHits;
  bool available = true;
  bool standing = false;
  int32_t life = 1000;
  int32_t released = 0;
  std::vector<Effect*> made;
};

// The players' boost factors (per category) and influence.
class MagicWorld : public GameWorldStandIn {
 public:
  float PlayerFactor(GPlayer*, int32_t index) override { return index >= 0 && index < 9 ? factors[index] : 1.0f; }
  int HasInfluenceAt(GPlayer*, const MapCoords&) override { return influence ? 1 : 0; }
  GPlayer* NeutralPlayer() override { return neutral; }
  GameThing* PlayerThing(int32_t number) override { return number == 7 ? neutral : nullptr; }
  float factors[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool influence = true;
  GPlayer* neutral = nullptr;
};

// A thing of the map with a chosen effect reach and display height that
// counts the effects it takes.
class Target : public Object {
 public:
  Target(const MapCoords& at, GObjectInfo* record) : Object(at, record) {}
  float GetRadius() override { return radius; }
  float GetEffectRadius() override { return reach; }
  float GetDisplayHeight() override { return tall; }
  int CanReceiveEffect(const EffectValues&) override { return accepts ? 1 : 0; }
  float ApplyEffect(const EffectValues& effect) override {
    taken.push_back(effect);
    return 0.0f;
  }
  float radius = 0.0f;
  float reach = 0.0f;
  float tall = 0.0f;
  bool accepts = true;
  std::vector<EffectValues> taken;
};

// A caster that is neither a player nor a creature: it gives what is asked.
class PlainCaster : public GameThing {};

class MagicTest : public ThingsTest {
 protected:
  static constexpr int32_t kFireball = 1;
  static constexpr int32_t kHeal = 11;
  static constexpr int32_t kTeleport = 12;
  static constexpr int32_t kForest = 13;
  static constexpr int32_t kShield = 19;
  static constexpr int32_t kCreature = 26;

  void SetUp() override {
    ThingsTest::SetUp();
    installed_.emplace(&world_);
    effectsInstalled_.emplace(&effects_);
    neutral_.number = 7;
    neutral_.type = 3;
    person_.number = 0;
    person_.type = 1;
    world_.neutral = &neutral_;
    Record<GMagicInfo>(kFireball);
    Record<GMagicHealInfo>(kHeal);
    Record<GMagicTeleportInfo>(kTeleport);
    Record<GMagicForestInfo>(kForest);
    Record<GMagicShieldInfo>(kShield);
    Record<GMagicCreatureSpellInfo>(kCreature);
    // The fireball: effect file 43, drawn from the caster, a reaction on start.
    Magic(kFireball)->own.SetI32(16, 43);
    Magic(kFireball)->own.SetI32(44, 1);
    Row(kFireball, 20.0f, 2.0f, 5.0f);
    Row(kFireball)->own.SetI32(88, 1);
    Row(kFireball)->own.SetI32(96, 3);
    // The heal: 10 units, up to 2 targets.
    Magic(kHeal)->own.SetI32(44, 1);
    static_cast<GMagicHealInfo*>(Magic(kHeal))->own.SetF32(0, 10.0f);
    static_cast<GMagicHealInfo*>(Magic(kHeal))->own.SetI32(4, 2);
    Row(kHeal, 1.0f, 1.0f, 10.0f);
    Row(kHeal)->own.SetI32(152, 1);  // the first boost category applies
  }
  void TearDown() override {
    for (GMagicEffectInfo* row : rows_) std::memset(row->own.bytes, 0, sizeof row->own.bytes);
    for (GEffectInfo* row : rows_) std::memset(row->GEffectInfo::own.bytes, 0, sizeof row->GEffectInfo::own.bytes);
    Spell::RemoveAll();
    ThingsTest::TearDown();
    effectsInstalled_.reset();
    installed_.reset();
    for (int32_t type : types_) {
      MagicInfoTable()[type]->Delete();
      MagicInfoTable()[type] = nullptr;
    }
  }
  template <class T>
  void Record(int32_t type) {
    ASSERT_EQ(MagicInfoTable()[type], nullptr);
    auto* record = new (__FILE__, __LINE__) T();
    record->GMagicInfo::own.SetI32(0, type);
    record->GMagicInfo::own.SetI32(32, -1);
    MagicInfoTable()[type] = record;
    types_.push_back(type);
  }
  static GMagicInfo* Magic(int32_t type) { return GetMagicInfo(type); }
  GMagicEffectInfo* Row(int32_t type) { return &MagicEffectInfoTable()[type]; }
  // The effect row's crush value and reach, power per action, upkeep and
  // initial power.
  void Row(int32_t type, float perAction, float upkeep, float reach, float crush = 0.5f) {
    GMagicEffectInfo* row = Row(type);
    row->GEffectInfo::own.SetF32(4, crush);
    row->GEffectInfo::own.SetF32(20, 1.0f);
    row->GEffectInfo::own.SetF32(28, reach);
    row->own.SetF32(72, perAction);
    row->own.SetF32(76, upkeep);
    row->own.SetF32(80, 1.0f);  // drain factor
    row->own.SetI32(96, -1);
    rows_.push_back(row);
  }
  // A spell of the type, started at the position with the power and duration.
  Spell* Cast(int32_t type, GameThing* caster, const MapCoords& at, float power, float duration = -1.0f) {
    CastParameters p;
    p.power = power;
    p.duration = duration;
    p.size = 2.0f;
    Spell* spell = nullptr;
    EXPECT_EQ(CastAtPosition(*Magic(type), at, caster, p, &spell, CastSource{}), 1);
    return spell;
  }
  Target* TargetAt(const MapCoords& at, float reach, float tall) {
    auto* t = new (__FILE__, __LINE__) Target(at, Info(2));
    t->reach = reach;
    t->tall = tall;
    t->InsertInMap();
    return t;
  }

  MagicWorld world_;
  FakeEffects effects_;
  GPlayer neutral_, person_;
  PlainCaster plain_;
  std::optional<testsupport::Providers<GameWorld>> installed_;
  std::optional<testsupport::Providers<ParticleSteps>> effectsInstalled_;
  std::vector<int32_t> types_;
  std::vector<GMagicEffectInfo*> rows_;
};
