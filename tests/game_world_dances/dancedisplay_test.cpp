// The dances on screen: a light is drawn in its texture's colour over its
// group, blended over the turn and pulsing on the frame's clock; and the
// local camera near a running dance for more than ten seconds of turns in a
// row marks it seen, moving away starts the count again, and a script's
// dance (already watched) is never marked seen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/kernel/gdata.h"
#include "game/world/dances/dance.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/dances/dancelight.h"
#include "game/world/display/dancedisplay.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class DanceDisplayTest : public ThingsTest {
 protected:
  Living* Born(int32_t cell) {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(40, static_cast<uint16_t>(cell)), &living_);
    l->InitDisplay(l->position);
    return l;
  }
  Dance* Running() {
    Dance* d = Dance::Make(MapCoords::FromCell(40, 40), 0, nullptr, 0, false);
    EXPECT_NE(d, nullptr);
    d->Start();
    EXPECT_EQ(d->TryJoin(Born(41)), 1);
    return d;
  }
  static TW3DVector Eye(const Dance& d, float away) {
    TW3DVector at;
    d.position.ToWorld(&at);
    at.x += away;
    return at;
  }
};

}  // namespace

TEST_F(DanceDisplayTest, ALightShowsItsTexturesColourBlendedOverTheTurnAndAPulseSwells) {
  // The five textures: green's two shades, the others missing.
  testsupport::WorkingDir work("veldmark-dance-lights");
  std::filesystem::create_directories("Data/Textures");
  std::string green;
  for (int32_t i = 0; i < 36; ++i) green += std::string(i % 2 == 0 ? "\x10\xE0\x20" : "\x30\xC0\x40", 3);
  std::ofstream("Data/Textures/DanceLightGreen.raw", std::ios::binary) << green;
  DanceLights::FreeTextures();
  EXPECT_EQ(DanceDisplay::TextureColour(DanceLights::Texture(1)), 0x30C040u);
  EXPECT_EQ(DanceDisplay::TextureColour(nullptr), 0xFFFFFFu);

  Dance* d = Running();
  DanceLight light(d);
  DanceDisplay::LightSprite shown;
  EXPECT_FALSE(DanceDisplay::LightSpriteOf(light, 0.0f, 0, &shown));  // not lit
  light.active = 1;
  light.colour = 1;
  light.previous = TW3DVector{10.0f, 2.0f, 20.0f};
  light.current = TW3DVector{14.0f, 2.0f, 28.0f};
  ASSERT_TRUE(DanceDisplay::LightSpriteOf(light, 0.25f, 0, &shown));
  EXPECT_FLOAT_EQ(shown.position.x, 11.0f);
  EXPECT_FLOAT_EQ(shown.position.z, 22.0f);
  EXPECT_GT(shown.position.y, 2.0f);  // hung over the dancers
  EXPECT_EQ(shown.colour & 0xFFFFFFu, 0x30C040u);
  EXPECT_NE(shown.colour >> 24, 0u);
  const float steady = shown.size;
  ASSERT_TRUE(DanceDisplay::LightSpriteOf(light, 0.25f, 250, &shown));
  EXPECT_FLOAT_EQ(shown.size, steady);  // no pulse: the clock changes nothing
  light.pulse = 1;
  light.size = 2.0f;
  DanceDisplay::LightSpriteOf(light, 0.25f, 250, &shown);
  const float swollen = shown.size;
  DanceDisplay::LightSpriteOf(light, 0.25f, 750, &shown);
  EXPECT_GT(swollen, 2.0f * steady);
  EXPECT_LT(shown.size, 2.0f * steady);
  DanceLights::FreeTextures();
  light.Release();
}

TEST_F(DanceDisplayTest, TheCameraNearARunningDanceForTenSecondsMarksItSeen) {
  Dance* d = Running();
  const TW3DVector near = Eye(*d, 9.0f), far = Eye(*d, 11.0f);
  for (int32_t t = 0; t < 100; ++t) DanceDisplay::Watch(*d, near, 1);
  EXPECT_EQ(d->watchedTurns, 100);
  EXPECT_EQ(d->seen, 0);  // ten seconds, not more
  DanceDisplay::Watch(*d, far, 1);
  EXPECT_EQ(d->watchedTurns, 0);  // moving away starts again
  DanceDisplay::Watch(*d, near, 60);  // frames may span several turns
  DanceDisplay::Watch(*d, near, 41);
  EXPECT_EQ(d->seen, 1);

  // A script's dance is watched already and never seen; a waiting one counts nothing.
  Dance* scripted = Running();
  scripted->watched = 1;
  DanceDisplay::Watch(*scripted, near, 500);
  EXPECT_EQ(scripted->seen, 0);
  Dance* waiting = Running();
  waiting->waiting = 1;
  DanceDisplay::Watch(*waiting, near, 500);
  EXPECT_EQ(waiting->watchedTurns, 0);
}
