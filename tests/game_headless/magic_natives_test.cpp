// The miracle natives on the default land, called through the table as the
// machine calls them: a script's cast at a place by the neutral player, the
// types a script may name, finding the spell again at its point, the last
// cast each player keeps, special effects' turns
// from seconds, the players' miracles given and taken, and the wind a cast
// tornado blows (until it stops, and alike in a game loaded from a save).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/people/town.h"
#include "game/world/things/particlecontainer.h"
#include "tests/support/default_land.h"

namespace {

class MagicNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    Town* town = game_->people.FindTown(1);
    ASSERT_NE(town, nullptr);
    town->position.ToWorld(&place_);
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Float(float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_REAL);
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Coord(const TW3DVector& at) {
    for (float v : {at.x, at.y, at.z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  // "cast <type> spell at <place> from <place + 10 up> radius 4 time 10 curl 0"
  uint32_t CastAtPlace(int32_t type) {
    Int(type);
    Coord(place_);
    Coord(TW3DVector{place_.x, place_.y + 10.0f, place_.z});
    for (float v : {4.0f, 10.0f, 0.0f}) Float(v);
    ScriptPush(1, VM_BOOL);
    Call("SPELL_AT_POS");
    return ScriptPop();
  }
  // "spell wind near <at> radius <radius>", the point given as the world
  // point of the map position (its height above the ground kept).
  static bool WindAt(const MapCoords& at, float radius) {
    TW3DVector w{};
    at.ToWorld(&w);
    Coord(w);
    Float(radius);
    Call("IS_WIND_MAGIC_AT_POS");
    return ScriptPop() != 0;
  }
  TW3DVector place_{};
};

constexpr int32_t kTornado = 17;

TEST_F(MagicNatives, AScriptsCastIsTheNeutralPlayersAndItsLastCastIsKept) {
  const int32_t spells = Spell::Count();
  for (int32_t type : {0, 42, -1}) EXPECT_EQ(CastAtPlace(type), 0u) << "type " << type << " is no miracle";
  EXPECT_EQ(Spell::Count(), spells);
  const uint32_t handle = CastAtPlace(14);  // food
  ASSERT_NE(handle, 0u);
  auto* spell = dynamic_cast<Spell*>(ScriptManage::GetThing(static_cast<int32_t>(handle)));
  ASSERT_NE(spell, nullptr);
  EXPECT_EQ(spell->magicType, 14);
  EXPECT_EQ(spell->owner, &game_->players[kNeutralPlayer]);
  EXPECT_NE(ScriptManage::IsCreated(static_cast<int32_t>(handle)), 0u) << "registered as the script's";
  EXPECT_EQ(spell->caster, static_cast<GameThing*>(&game_->players[kNeutralPlayer]));
  // Asked with a thing that did not cast it, or with none, it was not cast by it.
  ScriptPush(handle, VM_THING);
  ScriptPush(handle, VM_THING);
  Call("OBJECT_CAST_BY_OBJECT");
  EXPECT_EQ(ScriptPop(), 0u);
  ScriptPush(handle, VM_THING);
  ScriptPush(0, VM_THING);
  Call("OBJECT_CAST_BY_OBJECT");
  EXPECT_EQ(ScriptPop(), 0u) << "no caster given";

  // Found again at its point within the radius, not beyond it.
  for (float off : {2.0f, 40.0f}) {
    Int(14);
    Coord(TW3DVector{place_.x + off, place_.y, place_.z});
    Float(5.0f);
    Call("SPELL_AT_POINT");
    EXPECT_EQ(ScriptPop() != 0, off < 5.0f) << off;
  }

  RunTurns(10);
  Float(0.0f);  // the neutral player
  Call("PLAYER_SPELL_LAST_CAST");
  EXPECT_EQ(ScriptPop(), 14u);
  Float(0.0f);
  Call("PLAYER_SPELL_CAST_TIME");
  EXPECT_NEAR(ScriptPopFloat(), 1.0f, 1e-4f) << "ten turns of 100 ms";
  Float(0.0f);
  Call("GET_LAST_SPELL_CAST_POS");
  const float z = ScriptPopFloat();
  ScriptPopFloat();
  const float x = ScriptPopFloat();
  EXPECT_NEAR(x, place_.x, 0.01f);
  EXPECT_NEAR(z, place_.z, 0.01f);
  // A player that never cast counts from turn 0; no such player answers the largest real.
  Float(1.0f);
  Call("PLAYER_SPELL_CAST_TIME");
  EXPECT_NEAR(ScriptPopFloat(), static_cast<float>(game_->data.gameTurn) * 0.1f, 1e-3f);
  Float(9.0f);
  Call("PLAYER_SPELL_CAST_TIME");
  EXPECT_EQ(ScriptPopFloat(), 3.4028235e38f);
}

TEST_F(MagicNatives, SpecialEffectsLastTheirSecondsInTurns) {
  struct Case {
    float seconds;
    int32_t turns;
  };
  for (const Case& c : {Case{2.5f, 25}, Case{0.05f, 0}, Case{1.0f, 10}}) {
    Int(9);
    Coord(place_);
    Float(c.seconds);
    Call("SPECIAL_EFFECT_POSITION");
    auto* visual = dynamic_cast<GParticleContainer*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
    ASSERT_NE(visual, nullptr) << c.seconds;
    EXPECT_EQ(visual->lifetime, c.turns) << c.seconds << " s";
  }
  Int(9);
  ScriptPush(0, VM_THING);
  Float(1.0f);
  Call("SPECIAL_EFFECT_OBJECT");
  EXPECT_EQ(ScriptPop(), 0u) << "no object: no effect";
}

TEST_F(MagicNatives, PlayersMiraclesAreGivenAndTakenByType) {
  GPlayer& one = game_->players[0];
  struct Case {
    int32_t type;
    bool add;
    bool has;
  };
  const int32_t before = one.spellSources[5];
  for (const Case& c : {Case{5, true, true}, Case{42, true, false}, Case{0, true, false}}) {
    ScriptPush(c.add ? 1u : 0u, VM_BOOL);
    Int(c.type);
    Float(1.0f);
    Call("SET_PLAYER_MAGIC");
    Int(c.type);
    Float(1.0f);
    Call("HAS_PLAYER_MAGIC");
    EXPECT_EQ(ScriptPop() != 0, c.has) << c.type;
  }
  EXPECT_EQ(one.spellSources[5], before + 1);
  ScriptPush(0, VM_BOOL);
  Int(5);
  Float(1.0f);
  Call("SET_PLAYER_MAGIC");
  EXPECT_EQ(one.spellSources[5], before);
  Int(14);
  Call("GET_MANA_FOR_SPELL");
  EXPECT_GT(ScriptPopFloat(), 0.0f) << "the food miracle costs";
  Int(99);
  Call("GET_MANA_FOR_SPELL");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
}

// A wind thing reaches as far as its radius from where its effects land,
// heights counted; it no longer blows once stopped.
TEST_F(MagicNatives, ACastTornadoBlowsWithinItsRadiusUntilItStops) {
  const MapCoords cast = MapCoords::FromWorldWithHeight(place_);
  EXPECT_FALSE(WindAt(cast, 50.0f)) << "no wind before a cast";
  const uint32_t handle = CastAtPlace(kTornado);
  auto* tornado = dynamic_cast<SpellStormAndTornado*>(ScriptManage::GetThing(static_cast<int32_t>(handle)));
  ASSERT_NE(tornado, nullptr);
  const float r = tornado->GetRadius();
  ASSERT_GT(r, 1.0f);
  const auto offset = [&](float east, float up) {
    MapCoords at = tornado->position;
    at.x += static_cast<int32_t>(east * 6553.6f);
    at.height += up;
    return at;
  };
  const struct {
    float east, up, radius;
    bool wind;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, true},        {r - 0.5f, 0.0f, 0.0f, true},  {r + 0.5f, 0.0f, 0.0f, false},
      {r + 0.5f, 0.0f, 1.0f, true},    // the asked radius counts too
      {0.0f, r + 0.5f, 0.0f, false},   // so does the height
      {0.0f, r - 0.5f, 0.0f, true},    {0.0f, 0.0f, -r - 1.0f, false},  // a radius that takes all its reach away
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindAt(offset(c.east, c.up), c.radius), c.wind) << c.east << " east, " << c.up << " up, radius " << c.radius;

  // Each turn's answers at points along a line from the cast: in the game
  // that goes on and in the one loaded from its save.
  RunTurns(5);
  const auto answers = [&] {
    std::vector<bool> out;
    for (float east = -60.0f; east <= 60.0f; east += 5.0f) {
      MapCoords at = cast;
      at.x += static_cast<int32_t>(east * 6553.6f);
      out.push_back(WindAt(at, 0.0f));
    }
    return out;
  };
  const std::vector<bool> atSave = answers();
  EXPECT_NE(std::count(atSave.begin(), atSave.end(), true), 0) << "it blows about the cast";
  const std::string file = (work_.Path() / "wind.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<std::vector<bool>> straight;
  for (int32_t turn = 0; turn < 8; ++turn) {
    RunTurns(1);
    straight.push_back(answers());
  }
  tornado->Stop();
  EXPECT_FALSE(WindAt(tornado->position, 50.0f)) << "a stopped tornado blows no more";
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(SpellStormAndTornado::StormCount(), 1);
  EXPECT_EQ(answers(), atSave) << "the loaded game's winds are the saved game's";
  for (size_t turn = 0; turn < straight.size(); ++turn) {
    RunTurns(1);
    EXPECT_EQ(answers(), straight[turn]) << "turn " << turn + 1 << " after the load";
  }
  SpellStormAndTornado* again = SpellStormAndTornado::FirstStorm();
  ASSERT_NE(again, nullptr);
  again->Stop();
  EXPECT_FALSE(WindAt(again->position, 50.0f));
  for (int32_t turn = 0; turn < 600 && SpellStormAndTornado::StormCount() > 0; ++turn) RunTurns(1);
  EXPECT_EQ(SpellStormAndTornado::StormCount(), 0) << "its effect ended";
  EXPECT_FALSE(WindAt(cast, 100.0f)) << "no wind once it is gone";
}

}  // namespace
