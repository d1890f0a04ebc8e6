// Each miracle on screen, one after another in one drawn game: "veldmark
// -NEWGAME" on the world our tools write, the camera held over the place a
// villager of the case's own stood before the first cast (or beside it,
// where the miracle may be cast; the heals follow theirs); once the
// spells of the case before have ended a picture is read back, the neutral
// player casts the case's miracle there, and a second picture is read back
// some turns later. The pixels of the effect's colours near the target show
// in the second picture and (almost) none in the first: the fireball, the
// blast, the lightning, the lone bolt, the water spray, the hand glow, the
// stone throw, the blessing, the curse, both heals, the water, the rain, the food, the plenty of food, the wood, the
// doves, the wolves, the forest, both shields (the physical one's cone and
// the motes spilling from its apex), the storm, the hail, the tornado and
// the teleport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/camera/gcamera.h"
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tests/game_boot/cast_pictures.h"
#include "tests/game_boot/frame_colour.h"
#include "tw3dlib/camera/camera.h"

namespace {

using Colour = bool (*)(const Rgb&);

// The effects' colours.
bool FireOrange(const Rgb& c) { return c.r >= 200 && c.g >= 60 && c.g <= 170 && c.b <= 100 && c.r >= c.g + 50; }
bool FlashYellow(const Rgb& c) { return c.r >= 200 && c.g >= 180 && c.b <= 130 && c.r >= c.b + 100; }
bool BoltPale(const Rgb& c) { return c.b >= 200 && c.g >= 175 && c.r >= 140 && c.b >= c.r + 12; }
bool HealGreen(const Rgb& c) { return c.g >= 150 && c.g >= c.r + 70 && c.g >= c.b + 70; }
bool CloudGrey(const Rgb& c) {
  return c.r >= 30 && c.b >= c.r && c.b - c.r <= 45 && std::max({c.r, c.g, c.b}) <= 160 && std::abs(c.r - c.g) <= 25;
}
// The splash's pale blue.
bool SplashPale(const Rgb& c) { return c.b >= 200 && c.g >= 170 && c.r >= 120 && c.b >= c.r + 20; }
// The rain's droplets, spread wider and so over grass more than one another:
// pale in every channel (the grass and the bare ground are far darker in one).
bool DropPale(const Rgb& c) { return c.r >= 150 && c.g >= 170 && c.b >= 170; }
// The food's golden grains and the wood's amber chips.
bool GrainGold(const Rgb& c) { return c.r >= 220 && c.g >= 170 && c.g <= 230 && c.b <= 120 && c.r >= c.b + 120; }
bool ChipAmber(const Rgb& c) { return c.r >= 220 && c.g >= 110 && c.g < 170 && c.b <= 100 && c.r >= c.g + 60; }
// The doves' pale grey (the green land and the grey ground have none so light).
bool DoveGrey(const Rgb& c) {
  return c.r >= 150 && c.g >= 150 && c.b >= 150 && std::abs(c.r - c.g) <= 20 && std::abs(c.g - c.b) <= 25;
}
// The wolves' dark grey coats (the sheep are pale, the land green or brown).
bool WolfGrey(const Rgb& c) {
  return std::max({c.r, c.g, c.b}) <= 110 && std::min({c.r, c.g, c.b}) >= 40 && std::abs(c.r - c.g) <= 12 &&
         std::abs(c.g - c.b) <= 12;
}
// The physical shield's pale blue cone and the magic shield's violet sphere,
// both see-through over the land (the sky and the sea are neither).
bool ConeBlue(const Rgb& c) { return c.b >= 150 && c.b >= c.r + 40 && c.g >= c.r + 15; }
// The physical shield's motes, added over the cone and the land: near white
// (the cone, the grass and the trees are all far darker in one channel).
bool MoteWhite(const Rgb& c) { return c.r >= 225 && c.g >= 235 && c.b >= 235; }
bool SphereViolet(const Rgb& c) { return c.b >= 130 && c.b >= c.g + 40 && c.r >= c.g + 5; }
// The new trees' dark green (the land's grass is brighter).
bool TreeGreen(const Rgb& c) { return c.g >= 30 && c.g <= 95 && c.g >= c.r + 12 && c.g >= c.b + 8; }
// The hand glow's pale gold motes.
bool MoteGold(const Rgb& c) { return c.r >= 225 && c.g >= 200 && c.b >= 120 && c.b <= 215 && c.r >= c.b + 35; }
// The thrown stone's tan dust.
bool DustTan(const Rgb& c) {
  return c.r >= 175 && c.g >= 140 && c.g <= 200 && c.b >= 85 && c.b <= 150 && c.r >= c.g + 15 && c.g >= c.b + 25;
}
// The blessing's gold sparkles and the curse's violet motes.
bool BlessGold(const Rgb& c) { return c.r >= 230 && c.g >= 195 && c.b >= 90 && c.b <= 185 && c.r >= c.b + 65; }
bool CurseViolet(const Rgb& c) { return c.b >= 110 && c.r >= 75 && c.g <= 80 && c.b >= c.g + 55 && c.r >= c.g + 35; }
// The teleport point's deep green.
bool PointGreen(const Rgb& c) { return c.g >= 24 && c.g < 64 && c.r < 32 && c.b < 32 && c.g >= c.r + 16; }

struct Case {
  const char* what;
  int32_t type;
  int32_t turnsAfter;
  Colour colour;
  // The eye above and behind the target, the look point above it.
  float eyeUp, eyeBack, lookUp;
  int minimum;  // pixels of the colour the cast must bring at least
  int box;      // counted within this many pixels either side of the target (0: the whole frame)
  bool follow;  // the target is the villager (the heals' glow is on it), followed as it walks
  int pick;     // which villager's place the case takes (each case its own)
};

// Those that stay on the land (the storms' clouds, the teleport's point) last.
// A case that does not follow its villager is cast at the place one villager
// stood before the first cast (see Choose): villagers hear a miracle as it
// starts and flee it or come to watch, so where they stand later depends on
// every cast before, and a case aimed at a villager's place of the moment
// would land somewhere else whenever an earlier case changed. The count
// beside each row is the one measured (after the cast) at its place; the
// floors stay well below. The doves are seen from 30 back and 45 up, which
// looks over the huts that hide most of the birds from lower. The water
// spray's few small drops catch the light from 45 back by chance (how many
// depends on the visuals' draws for all that was drawn before): they are
// seen from close by, as the hand glow is. The plenty of food shows none at
// the places of villagers 26, 28, 30 and 31, by the first village's
// buildings: at 26's its grains fall behind the tower, which hides them all
// (the stores there also take in what is spilt beside them). It is cast at
// villager 27's place, on open ground, and after the wood, so that its heaps
// are not on the land when the wood's chips are counted. Its first heap
// lies by the target and takes in the later portions spilt within its
// reach; a heap grows with what it holds and hides the grains falling into
// it, so fewer of its grains show than of the food's.
// The land's own trees share the new trees' green, so the forest is cast at
// villager 30's place, where few stand near, and seen from above, as the
// doves are: from lower the box takes in the trees on the land beyond.
const Case kCases[] = {
    {"the falling fireball", 1, 7, &FireOrange, 55.0f, 75.0f, 15.0f, 30, 0, false, 0},  // 402 (0 before)
    {"the mega blast's flash", 7, 7, &FlashYellow, 55.0f, 75.0f, 15.0f, 30, 0, false, 1},  // 990 (133 before)
    {"the lightning's bolts", 2, 3, &BoltPale, 55.0f, 75.0f, 15.0f, 30, 0, false, 2},  // 3783 (0 before)
    {"the heal of one's glow", 10, 12, &HealGreen, 14.0f, 20.0f, 2.0f, 30, 60, true, 3},  // 704 (0 before)
    {"the heal of many's glow", 11, 12, &HealGreen, 14.0f, 20.0f, 2.0f, 30, 60, true, 4},  // 710 (0 before)
    {"the water's splash", 22, 5, &SplashPale, 30.0f, 45.0f, 5.0f, 30, 120, false, 5},  // 57 (0 before)
    {"the rain's splashes", 23, 5, &DropPale, 30.0f, 45.0f, 5.0f, 30, 120, false, 17},  // 238 (0 before)
    {"the food's grains", 14, 6, &GrainGold, 30.0f, 45.0f, 5.0f, 30, 120, false, 14},  // 205 (0 before)
    {"the wood's chips", 21, 6, &ChipAmber, 30.0f, 45.0f, 5.0f, 30, 120, false, 15},  // 187 (0 before)
    {"the plenty of food's grains", 15, 6, &GrainGold, 30.0f, 45.0f, 5.0f, 30, 120, false, 27},  // 38 (0 before)
    {"the doves", 24, 10, &DoveGrey, 45.0f, 30.0f, 5.0f, 20, 150, false, 6},  // 1879 (0 before)
    {"the forest's trees", 13, 8, &TreeGreen, 45.0f, 30.0f, 5.0f, 300, 150, false, 30},
    {"the physical shield's cone", 20, 25, &ConeBlue, 30.0f, 60.0f, 8.0f, 300, 150, false, 8},  // 9039 (0 before)
    {"the physical shield's motes", 20, 25, &MoteWhite, 30.0f, 60.0f, 8.0f, 20, 150, false, 16},  // 417 (0 before)
    {"the magic shield's sphere", 19, 10, &SphereViolet, 30.0f, 60.0f, 8.0f, 300, 150, false, 9},  // 8045 (0 before)
    {"the wolves", 25, 10, &WolfGrey, 30.0f, 45.0f, 5.0f, 300, 150, false, 25},  // 4467 (353 before)
    {"the lone bolt", 3, 3, &BoltPale, 55.0f, 75.0f, 15.0f, 30, 0, false, 18},  // 1666 (0 before)
    {"the water spray's drops", 4, 8, &SplashPale, 14.0f, 20.0f, 2.0f, 30, 120, false, 19},  // 302 (0 before)
    {"the hand glow's motes", 5, 8, &MoteGold, 14.0f, 20.0f, 2.0f, 15, 60, false, 20},  // 214 (0 before)
    {"the stone throw's dust", 6, 20, &DustTan, 30.0f, 45.0f, 5.0f, 30, 120, false, 21},  // 394 (0 before)
    {"the blessing's sparkles", 8, 6, &BlessGold, 30.0f, 45.0f, 5.0f, 30, 120, false, 22},  // 417 (0 before)
    {"the curse's motes", 9, 6, &CurseViolet, 30.0f, 45.0f, 5.0f, 30, 120, false, 23},  // 1610 (0 before)
    {"the storm's clouds", 16, 40, &CloudGrey, 30.0f, 120.0f, 50.0f, 300, 0, false, 10},  // 14606 (227 before)
    {"the hail's cloud", 18, 40, &CloudGrey, 30.0f, 120.0f, 50.0f, 300, 0, false, 11},  // 10143 (1616 before)
    {"the tornado's cloud", 17, 40, &CloudGrey, 30.0f, 120.0f, 50.0f, 300, 0, false, 12},  // 2370 (115 before)
    {"the teleport's point", 12, 8, &PointGreen, 30.0f, 45.0f, 5.0f, 100, 100, false, 13},  // 824 (0 before)
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

struct Shot {
  bool cast = false;
  int x = 0, y = 0;  // the target on screen
};

class SpellFrames : public testsupport::CastPictures {
 public:
  SpellFrames() : CastPictures(kCaseCount) {}

  bool Choose(GameState&, int at) override {
    const Case& c = kCases[at];
    // The places of the villagers as they stood before the first cast: a
    // miracle's start is heard by those near it, who flee or come to watch,
    // so where they stand later depends on every case before. A case that
    // does not follow its villager takes its place from this record, and so
    // lands where it did whatever the casts before it stirred.
    if (places.empty())
      for (Villager* v : Villagers()) places.push_back(v->position);
    std::vector<Villager*> villagers = Villagers();
    if (villagers.empty() || places.empty()) return false;
    // The heals' villager is the list's first (about the land, not indoors),
    // followed as it walks; the others' another place each.
    target = c.follow ? villagers[0]->position : places[static_cast<size_t>(c.pick * 7 + 1) % places.size()];
    // Beside it where the miracle may be cast there.
    if (const GMagicInfo* info = GetMagicInfo(c.type); info != nullptr && !c.follow)
      for (int32_t ring = 0, found = 0; ring < 12 && found == 0; ++ring)
        for (int32_t dx = -ring; dx <= ring && found == 0; ++dx)
          for (int32_t dz = -ring; dz <= ring && found == 0; ++dz) {
            const MapCoords place(target.x + dx * 3 * 65536, target.z + dz * 3 * 65536, 0.0f);
            if (place.IsOnMap() != 0 && IsValidTargetPosition(*info, place, nullptr)) {
              target = place;
              found = 1;
            }
          }
    return true;
  }

  void Frame(GameState& state, int at, bool castNow) override {
    const Case& c = kCases[at];
    Villager* nearest = NearestTo(target);
    if (c.follow && nearest != nullptr) target = nearest->position;
    if (castNow) {
      // The villager nearest hurt, so that a heal finds it; a miracle aimed
      // at things cast at it.
      if (nearest != nullptr) nearest->life *= 0.5f;
      MagicSystem& magic = state.Context().Magic();
      GPlayer& caster = state.players[kNeutralPlayer];
      shots[at].cast = magic.CastSpellAtPosition(caster, c.type, target, target, nullptr, 1.0f) ||
                       (nearest != nullptr && magic.CastSpellAtObject(caster, c.type, nearest, target, nullptr, 1.0f));
    }
    TW3DVector world;
    target.ToWorld(&world);
    const TW3DVector look{world.x, world.y + c.lookUp, world.z};
    const TW3DVector eye{world.x, world.y + c.eyeUp, world.z - c.eyeBack};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  int32_t TurnsAfter(int at) const override { return kCases[at].turnsAfter; }

  void Picturing(int at, bool) override {
    TW3DVector world;
    target.ToWorld(&world);
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF({world.x, world.y + 1.5f, world.z}, &fx, &fy, &depth) != 0) {
      shots[at].x = static_cast<int>(fx);
      shots[at].y = static_cast<int>(fy);
    }
  }

  int Count(const std::vector<Rgb>& px, const Case& c, const Shot& s) const {
    const int box = c.box > 0 ? c.box : std::max(width, height);
    return CountIn(px, s.x - box, s.y - box, s.x + box, s.y + box, c.colour);
  }

  static Villager* NearestTo(const MapCoords& at) {
    Villager* nearest = nullptr;
    int64_t best = -1;
    for (Villager* v : Villagers()) {
      const int64_t dx = (v->position.x - at.x) >> 8, dz = (v->position.z - at.z) >> 8;
      if (best < 0 || dx * dx + dz * dz < best) {
        best = dx * dx + dz * dz;
        nearest = v;
      }
    }
    return nearest;
  }
  // The living villagers: a villager a miracle killed lies where it fell
  // until its body decays, and a body is neither hurt for a heal, followed,
  // nor cast at.
  static std::vector<Villager*> Villagers() {
    std::vector<Villager*> out;
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
      if (auto* v = dynamic_cast<Villager*>(l);
          v != nullptr && (v->flags & kThingRemoved) == 0 && (v->livingFlags & kLivingDead) == 0)
        out.push_back(v);
    return out;
  }

  MapCoords target;
  std::vector<MapCoords> places;  // the villagers' places before the first cast
  Shot shots[kCaseCount];
};

}  // namespace

TEST(SpellsFrame, EachMiracleShowsItsEffectsColoursWhereCastAndNotBefore) {
  SpellFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunCastPictures("veldmark-spells-frame", &shot));
  EXPECT_EQ(shot.firstFrameTime, 1) << "the land's first frame stepped its picture by the loading's time";
  for (int i = 0; i < kCaseCount; ++i) {
    const Case& c = kCases[i];
    const Shot& s = shot.shots[i];
    const testsupport::CastPictures::Pictures& p = shot.pictures[static_cast<std::size_t>(i)];
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(s.cast) << "not cast";
    shot.Keep(i, "spell" + std::to_string(c.type));
    const int before = shot.Count(p.before, c, s), after = shot.Count(p.after, c, s);
    std::printf("%s pixels: before %d, after %d\n", c.what, before, after);
    EXPECT_GE(after, c.minimum) << c.what << " shows";
    EXPECT_GT(after, 3 * before + c.minimum / 2) << c.what << " was not there before the cast";
  }
}
