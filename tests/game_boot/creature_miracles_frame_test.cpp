// Each creature miracle on screen, one after another in one drawn game:
// "veldmark -NEWGAME" on the world our tools write, the camera held before
// the player's creature, looking at its face from a little above (the frost
// rises from its jaw, which its head hides from behind); once the spells of
// the case before have ended a picture is read back, the neutral player
// casts the case's miracle at the creature, and a second picture is read
// back some turns later. The pixels of the effect's colours about the body
// show in the second picture and (almost) none in the first. The spiral's
// faint wisps are told by what they add: each of the two pictures is drawn
// again at the same moment without the case's effects, and the pixels the
// effects brightened toward the wisps' pale gold are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/camera/gcamera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/spell.h"
#include "tests/game_boot/cast_pictures.h"
#include "tests/game_boot/frame_colour.h"
#include "tw3dlib/camera/camera.h"

namespace {

// The creature miracles, by their received spell's slot.
constexpr int32_t kFirstType = 26;
constexpr int kTypes = 16;
// Pixels beyond the box counted on screen (the body's bones', or the
// spiral's space) that still count.
constexpr int kMargin = 30;

using Colour = bool (*)(const Rgb&);

// The effects' sprites add their light to what lies behind them. The frost's
// pale blue rises to white at its heart (the body is brown, the grass green,
// the creature's eyes a far darker grey).
bool FrostPale(const Rgb& c) { return c.b >= 225 && c.g >= 215 && c.r >= 150 && c.b >= c.r; }
// The compassion's pink glow over the brown body: red far above green, with
// blue near green (the body's own lit squares hold far less blue than green).
bool GlowPink(const Rgb& c) { return c.r >= 160 && c.r >= c.g + 50 && c.b >= 80 && c.b + 16 >= c.g; }
// The itch's yellow-green specks, white at their heart.
bool SpeckYellow(const Rgb& c) { return c.r >= 200 && c.g >= 240 && c.b <= 240 && c.g >= c.b + 15; }

// A pixel the wisps' pale gold (255, 235, 150) brightened, by `lit` against
// `bare`: the spiral's rule draws its wisps at an alpha of 20 rising to 50
// (of 255), and they add their light, so red and green rise together by a
// step of the frame's 5-6-5 channels at least (8 and 4) and blue by no more
// than red. Over the brown body such a wisp is the colour of the body's own
// lit squares, and over the grass less than the land's own change from place
// to place: only the same moment drawn without it tells it apart.
bool WispBrightened(const Rgb& lit, const Rgb& bare) {
  const int r = lit.r - bare.r, g = lit.g - bare.g, b = lit.b - bare.b;
  return r >= 8 && g >= 4 && b >= 0 && b <= r;
}

// Each creature miracle is drawn by one of four effects: the frost (the
// freeze), the glow (the nice), the itch's specks and, for all the others,
// a spiral about the body, counted by what its wisps add (below).
struct Counted {
  int32_t type;
  const char* what;
  int32_t turnsAfter;
  Colour colour;
  int minimum;  // pixels of the colour the cast must bring at least
};
const Counted kCounted[] = {
    {26, "the freeze's frost", 30, &FrostPale, 60},  // 117-167 in the second picture, none in the first
    // The glow's sprites are small (0.7 of the body's scale on a body fifteen
    // times that tall) and born at the bones, most of them inside the body:
    // 12-45 in the second picture as the scene before the cast changed (12
    // once every villager of the land heard the miracles: the creature had
    // come to another place, in a darker light), none in the first.
    {34, "the nice's glow", 25, &GlowPink, 10},
    // The itch's six specks circle one point as one small ball, which the
    // body hides in part: 49-111 as the scene before the cast changed, none
    // in the first.
    {41, "the itch's specks", 20, &SpeckYellow, 25},
};
constexpr int32_t kSpiralTurns = 40;
// The spiral's rows (every row not counted by its colour above): the
// pixels its wisps brighten in the space they may stand in about the body
// (see `Picturing`) at the second moment held, at least this many; at the
// first (the case's miracle not yet cast) under a tenth of that, and the
// held frame's own change as little. Seen: 27 4,405, 28 6,078, 29 5,149,
// 30 10,999, 31 3,868, 32 6,150, 33 4,133, 35 3,850, 36 5,076, 37 7,754,
// 38 2,120, 39 5,525, 40 8,308; 2 at most before the cast and in the held
// frames' own change. Ten wisps of the sprite sheet's round puff, some of
// them behind the body.
constexpr int kSpiralMinimum = 1000;

const Counted* CountedOf(int32_t type) {
  for (const Counted& c : kCounted)
    if (c.type == type) return &c;
  return nullptr;
}
bool IsSpiral(int32_t type) { return CountedOf(type) == nullptr; }

struct Shot {
  bool cast = false;
  int spellsAfter = 0;  // spells running at the second picture
  // The box of the body's bones on screen at each picture.
  int box[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
};

class CreatureFrames : public testsupport::CastPictures {
 public:
  CreatureFrames() : CastPictures(kTypes) {}

  bool Choose(GameState& state, int) override {
    creature = dynamic_cast<Creature*>(state.Context().Creatures().PlayerCreature(0));
    return creature != nullptr;
  }

  void Frame(GameState& state, int at, bool castNow) override {
    if (castNow)
      shots[at].cast = state.Context().Magic().CastSpellAtObject(state.players[kNeutralPlayer], kFirstType + at,
                                                                 creature, creature->position, nullptr, 1.0f);
    // Before the face (from the head towards the jaw, across the land), a
    // little above it, at a distance the body's height sets: a small or a big
    // creature fills the view alike.
    const CreatureBody& body = *creature->Get3DCreature();
    const TW3DVector at3 = body.position;
    const TW3DVector head = body.GetBonePosition(body.keys.headBone);
    const TW3DVector jaw = body.GetBonePosition(body.keys.freezeBone);
    float fx = jaw.x - head.x, fz = jaw.z - head.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    if (length > 0.0f) fx /= length, fz /= length;
    const float h = std::max(head.y - at3.y, 1.0f);
    const TW3DVector look{at3.x, at3.y + 0.55f * h, at3.z};
    const TW3DVector eye{at3.x + 1.5f * h * fx, at3.y + 1.4f * h, at3.z + 1.5f * h * fz};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  int32_t TurnsAfter(int at) const override {
    const Counted* c = CountedOf(kFirstType + at);
    return c != nullptr ? c->turnsAfter : kSpiralTurns;
  }

  bool Holds(int at) const override { return IsSpiral(kFirstType + at); }

  void Picturing(int at, bool after) override {
    int* box = shots[at].box[after ? 1 : 0];
    const CreatureBody& body = *creature->Get3DCreature();
    box[0] = box[1] = 1 << 20;
    box[2] = box[3] = -(1 << 20);
    const auto take = [box](const TW3DVector& p) {
      float x = 0, y = 0, depth = 0;
      if (TW3DCamera::ProjectToScreenF(p, &x, &y, &depth) == 0) return;
      box[0] = std::min(box[0], static_cast<int>(x));
      box[1] = std::min(box[1], static_cast<int>(y));
      box[2] = std::max(box[2], static_cast<int>(x));
      box[3] = std::max(box[3], static_cast<int>(y));
    };
    if (!IsSpiral(kFirstType + at)) {
      for (int32_t bone = 0; bone < body.BoneCount(); ++bone) take(body.GetBonePosition(bone));
    } else {
      // The spiral's wisps circle the middle of the box of the body's bones
      // at up to 1.2 times half that box's diagonal across the land, from
      // its foot to 1.2 times its height, and wobble by up to 0.4 of that
      // half diagonal: about a standing body a wisp may be half a body's
      // width out to its side, beyond the bones' own box on screen. Where the wisps stand at
      // the moment held (which side, how high) comes of the random draws of
      // the whole game before, so the count takes the whole of the space
      // they may stand in, not just the bones'.
      TW3DVector low = body.position, high = body.position;
      for (int32_t bone = 0; bone < body.BoneCount(); ++bone) {
        const TW3DVector p = body.GetBonePosition(bone);
        if (bone == 0) low = high = p;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      }
      const float cx = (low.x + high.x) * 0.5f, cz = (low.z + high.z) * 0.5f;
      const float r = 0.5f * std::sqrt((high.x - low.x) * (high.x - low.x) + (high.z - low.z) * (high.z - low.z));
      const float across = 1.6f * r, wobble = 0.4f * r;
      const float bottom = low.y - wobble, top = low.y + 1.2f * (high.y - low.y) + wobble;
      for (int corner = 0; corner < 8; ++corner)
        take({cx + ((corner & 1) != 0 ? across : -across), (corner & 2) != 0 ? top : bottom,
              cz + ((corner & 4) != 0 ? across : -across)});
    }
    if (after) shots[at].spellsAfter = Spell::Count();
  }

  // The pixels of the colour within both pictures' boxes.
  int Count(const std::vector<Rgb>& px, Colour colour, const Shot& s) const {
    return InBoxes(s, [&](std::size_t i) { return colour(px[i]); });
  }

  // The pixels `lit` brightened against `bare` within both pictures' boxes.
  int CountBrightened(const std::vector<Rgb>& lit, const std::vector<Rgb>& bare, const Shot& s) const {
    if (lit.size() != bare.size() || lit.size() != static_cast<std::size_t>(width) * height) return -1;
    return InBoxes(s, [&](std::size_t i) { return WispBrightened(lit[i], bare[i]); });
  }

  template <class Counts>
  int InBoxes(const Shot& s, Counts counts) const {
    return CountAt(std::min(s.box[0][0], s.box[1][0]) - kMargin, std::min(s.box[0][1], s.box[1][1]) - kMargin,
                   std::max(s.box[0][2], s.box[1][2]) + kMargin, std::max(s.box[0][3], s.box[1][3]) + kMargin, counts);
  }

  Creature* creature = nullptr;
  Shot shots[kTypes];
};

}  // namespace

TEST(CreatureMiraclesFrame, EachCreatureMiracleShowsItsEffectsColoursAboutTheCreatureAndNotBefore) {
  CreatureFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunCastPictures("veldmark-creature-miracles-frame", &shot));
  for (int i = 0; i < kTypes; ++i) {
    const int32_t type = kFirstType + i;
    const Shot& s = shot.shots[i];
    SCOPED_TRACE("creature miracle " + std::to_string(type));
    EXPECT_TRUE(s.cast) << "not cast";
    EXPECT_GT(s.spellsAfter, 0) << "the spell ended before the second picture";
    shot.Keep(i, "creature" + std::to_string(type));
    const testsupport::CastPictures::Pictures& p = shot.pictures[static_cast<std::size_t>(i)];
    if (IsSpiral(type)) {
      const auto& held = p.held;
      const int before = shot.CountBrightened(held[0].lit, held[0].bare, s);
      const int after = shot.CountBrightened(held[1].lit, held[1].bare, s);
      // The held frame's own change, either way round.
      const int still = std::max(
          {shot.CountBrightened(held[0].lit, held[0].again, s), shot.CountBrightened(held[0].again, held[0].lit, s),
           shot.CountBrightened(held[1].lit, held[1].again, s), shot.CountBrightened(held[1].again, held[1].lit, s)});
      std::printf("the spiral's wisps (%d): pixels brightened before %d, after %d; held frames' change %d\n", type,
                  before, after, still);
      EXPECT_GT(held[1].leftOut, 0) << "no effect of the case's spells to leave out";
      EXPECT_GE(after, kSpiralMinimum) << "the spiral's wisps show";
      EXPECT_LT(10 * before, after) << "the spiral's wisps were not there before the cast";
      EXPECT_LT(10 * still, after) << "the held frame changed by itself";
      continue;
    }
    const Counted* c = CountedOf(type);
    const int before = shot.Count(p.before, c->colour, s), after = shot.Count(p.after, c->colour, s);
    std::printf("%s pixels: before %d, after %d\n", c->what, before, after);
    EXPECT_GE(after, c->minimum) << c->what << " shows";
    EXPECT_GT(after, 3 * before + c->minimum / 2) << c->what << " was not there before the cast";
  }
}
