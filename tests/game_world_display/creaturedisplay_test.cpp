// A creature drawn by its body: the body file's mesh posed by the game's
// body between its last two turns, a silhouette of the size its scale
// gives, a slap's reaction visibly moving it within the reaction's frames,
// the same posed body answering the local hand's ray, seat and spots, and a
// fight drawn at one or three frames a turn left as its turns make it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/core/kernel/systems/creaturebody.h"
#include "game/world/display/creaturecues.h"
#include "game/world/display/creaturedisplay.h"
#include "game/world/display/creaturefallingbody.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/features/arena.h"
#include "tw3dlib/creature/creature_glow.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int kScreen = 128;

// A plain thing with a display of its own, for the creature to hold.
class HeldThing final : public Object {
 public:
  using Object::Object;
};

class CreatureDisplayTest : public CreatureTest {
 protected:
  static void SetUpTestSuite() {
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(kScreen, kScreen, 16), TW_OK);
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }
  void SetUp() override {
    CreatureTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DSettings::SetMaxVRAM(1 << 22);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    CreatureDisplay::Open();
    // The eyes' meshes of the world the build wrote.
    const std::filesystem::path data = std::filesystem::path(std::getenv("VELDMARK_BUILD_DIR")) / "world" / "Data";
    for (const char* eye : {"eyeball.t3d", "eyelid.t3d"})
      std::filesystem::copy_file(data / eye, std::filesystem::path("Data") / eye,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    CreatureDisplay::Close();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    CreatureTest::TearDown();
  }
  // The creature drawn alone on a black frame: its lit pixels.
  std::vector<uint16_t> Drawn(Creature* c, float fraction) {
    platform::d3d::Device& device = *TW3DRender::Device();
    EXPECT_EQ(device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0f, 0),
              platform::d3d::D3D_OK);
    EXPECT_EQ(device.BeginScene(), 0);
    EXPECT_TRUE(CreatureDisplay::Draw(c, nullptr, fraction));
    device.EndScene();
    EXPECT_EQ(device.ReadBackTarget(), platform::d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const uint16_t*>(back->Pixels());
    std::vector<uint16_t> out(kScreen * kScreen);
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) out[y * kScreen + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }
  // What `draw` draws alone on a frame cleared to `clear`.
  template <class Draw>
  std::vector<uint16_t> DrawnBy(Draw draw, uint32_t clear = 0xFF000000u) {
    platform::d3d::Device& device = *TW3DRender::Device();
    EXPECT_EQ(device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, clear, 1.0f, 0),
              platform::d3d::D3D_OK);
    EXPECT_EQ(device.BeginScene(), 0);
    draw();
    device.EndScene();
    EXPECT_EQ(device.ReadBackTarget(), platform::d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const uint16_t*>(back->Pixels());
    std::vector<uint16_t> out(kScreen * kScreen);
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) out[y * kScreen + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }
  static int Lit(const std::vector<uint16_t>& pixels) {
    int n = 0;
    for (uint16_t p : pixels) n += p != 0 ? 1 : 0;
    return n;
  }
  static int Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] != 0) != (b[i] != 0) ? 1 : 0;
    return n;
  }
  Creature* Standing() {
    Creature* c = Make(kTemple, 0);
    if (c == nullptr) return nullptr;
    for (int i = 0; i < 40; ++i) c->BodyTurn();  // out of its appearing, standing
    // Looking at it from the front, 40 units off, at its middle.
    const TW3DVector at = c->body.position;
    TW3DCamera::SetLookAt({at.x, at.y + 8.0f, at.z - 40.0f}, {at.x, at.y + 6.0f, at.z});
    return c;
  }
};

TEST_F(CreatureDisplayTest, TheCreatureIsDrawnByItsBodyAtTheSizeItsScaleGives) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  const int normal = Lit(Drawn(c, 1.0f));
  // A silhouette of a few percent of the screen: drawn, not the whole frame.
  EXPECT_GT(normal, kScreen * kScreen / 100);
  EXPECT_LT(normal, kScreen * kScreen / 2);
  EXPECT_EQ(CreatureDisplay::Count(), 1);
  // Half the size, a quarter of the pixels or so.
  c->SetScale(c->GetScale() * 0.5f);
  for (int i = 0; i < 2; ++i) c->BodyTurn();
  const int half = Lit(Drawn(c, 1.0f));
  EXPECT_LT(half, normal * 6 / 10);
  EXPECT_GT(half, normal / 8);
}

TEST_F(CreatureDisplayTest, ASlapsReactionMovesTheDrawnBodyWithinItsFrames) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  const std::vector<uint16_t> before = Drawn(c, 1.0f);
  ASSERT_EQ(c->body.PlayReaction(165, 0), 1);
  int most = 0;
  for (int turn = 0; turn < 10; ++turn) {
    c->BodyTurn();
    most = std::max(most, Differing(before, Drawn(c, 1.0f)));
  }
  EXPECT_GT(most, Lit(before) / 20) << "the flinch shows";
  // Played out, it stands as before.
  for (int turn = 0; turn < 10; ++turn) c->BodyTurn();
  EXPECT_EQ(c->body.moveState, kBodyStanding);
  EXPECT_LT(Differing(before, Drawn(c, 1.0f)), Lit(before) / 20);
}

TEST_F(CreatureDisplayTest, AWalksCuesPlayAsTheFramesPassThemAndItsStepsMoveTheDrawnBody) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  CreatureBody& body = c->body;
  const std::vector<uint16_t> standing = Drawn(c, 1.0f);
  // A short walk across the view.
  const TW3DVector at = body.position;
  ASSERT_EQ(body.WalkToPoint({at.x + 12.0f, at.y, at.z}, 1.0f, 2.0f, 0), 4);
  int queued = 0, most = 0;
  for (int turn = 0; turn < 40 && body.moveState == kBodyStateMoving; ++turn) {
    body.BeginCueTurn();
    c->RunSubAction();
    c->BodyTurn();
    const int32_t count = body.cueCount;
    const auto queue = body.cueQueue;
    const uint32_t syncA = body.GetSyncValueA(), syncB = body.GetSyncValueB();
    queued += count;
    // Frames at three places in the turn: each plays the cues it passed,
    // once, and leaves the queue as the turn made it.
    int dueByHalf = 0;
    for (int i = 0; i < count; ++i) dueByHalf += queue[static_cast<std::size_t>(i)].when < 0.5f ? 1 : 0;
    const int64_t before = CreatureCues::PlayedCount();
    Drawn(c, 0.0f);
    EXPECT_EQ(CreatureCues::PlayedCount(), before) << "no cue is due at the turn's start";
    Drawn(c, 0.5f);
    EXPECT_EQ(CreatureCues::PlayedCount() - before, dueByHalf);
    const std::vector<uint16_t> walking = Drawn(c, 1.0f);
    Drawn(c, 1.0f);
    EXPECT_EQ(CreatureCues::PlayedCount() - before, count) << "every cue of the turn once";
    EXPECT_EQ(body.cueCount, count);
    EXPECT_EQ(body.GetSyncValueA(), syncA) << "drawing leaves the body's game state as the turn made it";
    EXPECT_EQ(body.GetSyncValueB(), syncB);
    for (int i = 0; i < count; ++i) EXPECT_EQ(body.cueQueue[static_cast<std::size_t>(i)].a, queue[static_cast<std::size_t>(i)].a);
    most = std::max(most, Differing(standing, walking));
  }
  EXPECT_GT(queued, 0) << "the walk's footfalls were queued";
  EXPECT_GT(most, Lit(standing) / 10) << "the walk shows";
}

TEST_F(CreatureDisplayTest, SkinMarksShowOnTheDrawnBodyWhereTheyAreStamped) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  const std::vector<uint16_t> before = Drawn(c, 1.0f);
  // Marks over the skin's texels of one half (v below 128), then of the
  // other: the drawn colours change inside the silhouette only (a mark is
  // painted into the skin, never beside it), and each half's marks change
  // pixels of their own.
  const auto markHalf = [&](uint32_t firstV) {
    for (uint32_t v = firstV + 2; v < firstV + 128; v += 8)
      for (uint32_t u = 2; u < 256; u += 8) c->body.AddMark(v << 8 | u, 4, 0);
  };
  const auto changedBy = [&](const std::vector<uint16_t>& from, const std::vector<uint16_t>& to) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < from.size(); ++i) {
      if (from[i] != to[i]) changed.push_back(i);
      EXPECT_FALSE(from[i] == 0 && to[i] != 0) << "a mark drawn off the body at " << i;
    }
    return changed;
  };
  markHalf(0);
  const std::vector<uint16_t> left = Drawn(c, 1.0f);
  markHalf(128);
  const std::vector<uint16_t> both = Drawn(c, 1.0f);
  const std::vector<size_t> byLeft = changedBy(before, left), byRight = changedBy(left, both);
  EXPECT_GT(static_cast<int>(byLeft.size()), Lit(before) / 50) << "the marks show";
  EXPECT_GT(static_cast<int>(byRight.size()), Lit(before) / 50);
  EXPECT_NE(byLeft, byRight) << "where a mark is stamped decides where it shows";
  EXPECT_EQ(Lit(both), Lit(before));
}

TEST_F(CreatureDisplayTest, TheEyesFollowTheLookPointAndTheLidsCloseOverThem) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  TW3DVector spots[9];
  ASSERT_TRUE(CreatureDisplay::HandBody(c)->StrokeSpots(spots));
  const TW3DVector head = spots[0];
  // Face to face, close up.
  TW3DCamera::SetLookAt({head.x, head.y + 0.5f, head.z + 8.0f}, {head.x, head.y + 0.5f, head.z});
  const auto differing = [](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  };
  // Drawn a few frames, so the eyes' smoothers settle.
  const auto settled = [&]() {
    std::vector<uint16_t> px;
    for (int i = 0; i < 8; ++i) px = Drawn(c, 1.0f);
    return px;
  };
  c->body.eyelidState = 2;
  c->body.blinkPhase = 0;
  c->body.lookPoint = TW3DVector{head.x + 30.0f, head.y, head.z + 20.0f};
  const std::vector<uint16_t> right = settled();
  c->body.lookPoint = TW3DVector{head.x - 30.0f, head.y, head.z + 20.0f};
  const std::vector<uint16_t> left = settled();
  EXPECT_GT(differing(right, left), 4) << "the pupils turn with the look";
  // Shut (asleep): the lids cover the eyes, and open again.
  c->body.eyelidState = 1;
  const std::vector<uint16_t> shut = settled();
  EXPECT_GT(differing(left, shut), 8) << "the lids close";
  c->body.eyelidState = 2;
  EXPECT_EQ(differing(left, settled()), 0);
  // Halfway through a blink's closing the lids are between.
  c->body.blinkPhase = 1;
  c->body.blinkTimer = 100;
  const std::vector<uint16_t> half = settled();
  EXPECT_GT(differing(left, half), 0);
  EXPECT_GT(differing(shut, half), 0);
}

// A thing in the creature's hand is drawn at the hand bone of the drawn pose
// on this machine only (its place in the world stays the turn's), and goes
// back to its own place once the creature lets it go.
TEST_F(CreatureDisplayTest, TheThingItHoldsIsShownAtItsHand) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  HeldThing thing(c->position, nullptr);
  thing.CreateDisplayObject();
  ASSERT_NE(thing.display, nullptr);
  const DisplayMatrix world = thing.display->matrix;
  c->body.SetHeldObject(&thing);
  Drawn(c, 1.0f);
  ASSERT_TRUE(thing.display->HandShown());
  const TW3DVector hand = c->body.GetBonePosition(c->body.keys.rightHand);
  const DisplayMatrix& shown = thing.display->DrawnMatrix();
  EXPECT_NEAR(shown.t[0], hand.x, 0.01f);
  EXPECT_NEAR(shown.t[1], hand.y, 0.01f);
  EXPECT_NEAR(shown.t[2], hand.z, 0.01f);
  EXPECT_TRUE(thing.display->matrix == world) << "the rules' matrix is left alone";
  // Its rows keep the thing's scale: each of unit length for scale 1.
  for (int r = 0; r < 3; ++r) {
    const float* row = shown.row[r];
    EXPECT_NEAR(row[0] * row[0] + row[1] * row[1] + row[2] * row[2], 1.0f, 0.01f) << r;
  }
  c->body.ReleaseHeldObject();
  Drawn(c, 1.0f);
  EXPECT_FALSE(thing.display->HandShown());
}

TEST_F(CreatureDisplayTest, TheHandMeetsThePosedBody) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  HandCreatureBody* body = CreatureDisplay::HandBody(c);
  ASSERT_NE(body, nullptr);
  const TW3DVector at = c->body.position;
  HandRayHit hit;
  // A ray at its seat hits it on the near side; one over its head misses.
  const float seat = body->SeatPoint().y;
  ASSERT_GT(seat, at.y);
  ASSERT_TRUE(body->IntersectRay({at.x, seat, at.z - 40.0f}, {0.0f, 0.0f, 1.0f}, &hit));
  EXPECT_LT(hit.point.z, at.z);
  EXPECT_GT(hit.distance, 30.0f);
  EXPECT_FALSE(body->IntersectRay({at.x, at.y + 60.0f, at.z - 40.0f}, {0.0f, 0.0f, 1.0f}, &hit));
  TW3DVector spots[9];
  ASSERT_TRUE(body->StrokeSpots(spots));
  EXPECT_GT(spots[0].y, spots[7].y) << "the head above the feet";
  EXPECT_GT(spots[0].y, body->SeatPoint().y);
  EXPECT_EQ(body->Touchable(), 0) << "until the hand rests on it";
  // The hand's wish to play a reaction changes nothing here.
  EXPECT_TRUE(body->PlayReaction(165, 0));
  EXPECT_FALSE(body->PlayReaction(160, 0));
  EXPECT_EQ(c->body.moveState, kBodyStanding);
}

// Taking a thing from the hand, the drawn body tells the hand it is doing
// so and how far its animation stands from the moment it takes the thing:
// short of it before the turn that takes the thing, at it (within the turn's
// time) when the thing is taken, and a turn's time earlier at the turn's
// start than at its end.
TEST_F(CreatureDisplayTest, TakingAThingFromTheHandItTellsTheHandHowFarTheHandOverIs) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  HandCreatureBody* body = CreatureDisplay::HandBody(c);
  ASSERT_NE(body, nullptr);
  constexpr int32_t kTakesFromHand = 15;
  EXPECT_NE(body->CurrentActionKind(), kTakesFromHand) << "standing";
  HeldThing thing(c->position, nullptr);
  c->body.actionTarget = &thing;
  ASSERT_GT(c->body.keys.graspTime, 0);
  ASSERT_EQ(c->body.StartTakeFromHand(true), 1);
  bool taken = false;
  for (int32_t turn = 0; turn < 200 && !taken; ++turn) {
    c->BodyTurn();
    taken = c->body.hasHeldObject != 0;
    if (!taken) {
      ASSERT_EQ(body->CurrentActionKind(), kTakesFromHand) << "turn " << turn;
      EXPECT_LT(body->MillisecondsFromHandOver(1.0f), 0.0f) << "turn " << turn;
    }
  }
  ASSERT_TRUE(taken) << "the body took the thing";
  const float step = static_cast<float>(c->body.animTimeInc);
  ASSERT_GT(step, 0.0f);
  const float atEnd = body->MillisecondsFromHandOver(1.0f);
  EXPECT_GE(atEnd, 0.0f);
  EXPECT_LT(atEnd, step) << "the take is this turn's";
  EXPECT_NEAR(body->MillisecondsFromHandOver(0.0f), atEnd - step, 0.01f);
  c->body.ReleaseHeldObject();
  c->body.actionTarget = nullptr;
}

TEST_F(CreatureDisplayTest, TheHandBandsOfItsCastingShowAsItsGlows) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  c->SetHandBand(0, 1.0f, 1.5f);
  c->SetHandBand(2, 0.5f, 2.5f);
  Drawn(c, 1.0f);
  const CreatureGlowSet* glows = CreatureDisplay::Glows(c);
  ASSERT_NE(glows, nullptr);
  float intensity = 0.0f, size = 0.0f;
  glows->Query(0, &intensity, &size);
  EXPECT_FLOAT_EQ(intensity, 1.0f);
  EXPECT_FLOAT_EQ(size, 1.5f);
  glows->Query(2, &intensity, &size);
  EXPECT_FLOAT_EQ(intensity, 0.5f);
  EXPECT_FLOAT_EQ(size, 2.5f);
  EXPECT_FALSE(glows->Has(1));
  // A band's strength back to 0 puts its glow out at the next frame.
  c->SetHandBand(0, 1.0f, 0.0f);
  c->SetHandBand(2, 1.0f, 0.0f);
  Drawn(c, 1.0f);
  EXPECT_FALSE(glows->AnyGlowing());
}

TEST_F(CreatureDisplayTest, TheFallingCopyHangsAtTheOriginTintedAndFallingApartFromTheCreature) {
  Creature* c = Standing();
  ASSERT_NE(c, nullptr);
  TW3DCamera::SetLookAt({0.0f, 8.0f, -40.0f}, {0.0f, 6.0f, 0.0f});
  const std::vector<TW3DMatrix> creaturePose = c->body.GetBoneMatrices();
  CreatureFalling copy;
  ASSERT_TRUE(copy.Make(c->body));
  const auto draw = [&copy](uint8_t level) {
    return [&copy, level] { EXPECT_TRUE(copy.Draw(level, level, level, 0.0f)); };
  };
  const std::vector<uint16_t> white = DrawnBy(draw(255));
  const int lit = Lit(white);
  EXPECT_GT(lit, kScreen * kScreen / 100) << "the copy hangs where the camera looks, at the origin";
  EXPECT_LT(lit, kScreen * kScreen / 2);
  // Tinted black over a grey frame it is a black silhouette of the same shape.
  const std::vector<uint16_t> black = DrawnBy(draw(0), 0xFF808080u);
  int dark = 0;
  for (uint16_t p : black) dark += p == 0 ? 1 : 0;
  EXPECT_NEAR(dark, lit, lit / 20);

  // It falls: its animation runs by the milliseconds given (its size does
  // not change its pace), wrapping round its loop, and the silhouette moves.
  EXPECT_EQ(copy.FallTime(), 0);
  copy.Advance(750);
  EXPECT_EQ(copy.FallTime(), 750);
  EXPECT_GT(Differing(white, DrawnBy(draw(255))), lit / 20);
  copy.Advance(3000);
  EXPECT_EQ(copy.FallTime(), 750) << "round its 3-second loop";
  // Its keys turn it: a half turn about the vertical through the origin.
  const int32_t hand = c->body.keys.rightHand;
  const TW3DMatrix before = copy.Pose()[static_cast<size_t>(hand)];
  copy.Turn(3.14159265f);
  const TW3DMatrix after = copy.Pose()[static_cast<size_t>(hand)];
  EXPECT_NEAR(after.m[9], -before.m[9], 0.05f);
  EXPECT_NEAR(after.m[10], before.m[10], 0.05f);
  EXPECT_NEAR(after.m[11], -before.m[11], 0.05f);
  // The rings turn between its rear and its hand.
  const TW3DVector centre = copy.RingCentre();
  const TW3DMatrix& rear = copy.Pose()[static_cast<size_t>(c->body.keys.anus)];
  EXPECT_NEAR(centre.x, (rear.m[9] + after.m[9]) * 0.5f, 1e-4f);
  EXPECT_NEAR(centre.y, (rear.m[10] + after.m[10]) * 0.5f, 1e-4f);
  // The hand bands become its glows, strength 0 none.
  copy.SetHandBand(2, 2.0f, 1.0f);
  float intensity = 0.0f, size = 0.0f;
  copy.Glows().Query(2, &intensity, &size);
  EXPECT_FLOAT_EQ(size, 2.0f);
  EXPECT_FLOAT_EQ(intensity, 1.0f);
  copy.SetHandBand(2, 0.0f, 1.0f);
  EXPECT_FALSE(copy.Glows().AnyGlowing());

  // The creature's own body is left as it was.
  ASSERT_EQ(c->body.GetBoneMatrices().size(), creaturePose.size());
  for (size_t b = 0; b < creaturePose.size(); ++b)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c->body.GetBoneMatrices()[b].m[i], creaturePose[b].m[i]);
  // A body without a body file makes no copy.
  CreatureBody none;
  CreatureFalling nothing;
  EXPECT_FALSE(nothing.Make(none));
  EXPECT_FALSE(nothing.Draw(255, 255, 255, 0.0f));
}

}  // namespace

// Two creatures fighting, drawn once a turn on some turns and three times
// on others: the drawn frames pose both bodies between their turns and
// leave the fight as the turns make it (each body's synchronisation shares,
// which sum its fight values too, its state, health and place unchanged by
// any frame), so a fight runs alike on a machine that draws one frame a turn
// and on one that draws three.
TEST_F(CreatureDisplayTest, AFightDrawnAtOneOrThreeFramesATurnRunsAsItsTurnsMakeIt) {
  Creature* a = Standing();
  ASSERT_NE(a, nullptr);
  MapCoords near = kTemple;
  near.x += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 4.0f);
  Creature* b = Make(near, 1);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 40; ++i) b->BodyTurn();
  CreatureMarkFightStart(*a);
  for (Creature* c : {a, b}) {
    CreatureSetFightStance(*c);
    CreaturePrepareFighter(*c);
    c->body.fight.control = kFightControlComputer;
  }
  const TW3DVector mid{(a->body.position.x + b->body.position.x) * 0.5f, 0.0f,
                       (a->body.position.z + b->body.position.z) * 0.5f};
  const float radius = GArena::GetFightRadius(a, b);
  ASSERT_EQ(a->body.StartFight(&b->body, mid, radius), 1);
  ASSERT_EQ(b->body.StartFight(&a->body, mid, radius), 1);
  struct Turned {
    uint32_t syncA, syncB;
    int32_t state, anim;
    float health, x, z;
  };
  auto turned = [](CreatureBody& body) {
    return Turned{body.GetSyncValueA(), body.GetSyncValueB(), body.moveState, body.currentAnim, body.fight.health,
                  body.position.x, body.position.z};
  };
  bool struck = false;
  int most = 0;
  const std::vector<uint16_t> before = DrawnBy([&] { CreatureDisplay::Draw(a, nullptr, 1.0f); });
  for (int turn = 0; turn < 300 && a->IsFighting() != 0 && b->IsFighting() != 0; ++turn) {
    for (Creature* c : {a, b}) c->body.BeginCueTurn();
    a->BodyTurn();
    b->BodyTurn();
    const Turned made[2] = {turned(a->body), turned(b->body)};
    const int frames = turn % 2 == 0 ? 1 : 3;
    std::vector<uint16_t> last;
    for (int f = 1; f <= frames; ++f) {
      const float fraction = static_cast<float>(f) / static_cast<float>(frames);
      last = DrawnBy([&] {
        EXPECT_TRUE(CreatureDisplay::Draw(a, nullptr, fraction));
        EXPECT_TRUE(CreatureDisplay::Draw(b, nullptr, fraction));
      });
    }
    most = std::max(most, Differing(before, last));
    Creature* both[2] = {a, b};
    for (int p = 0; p < 2; ++p) {
      const Turned now = turned(both[p]->body);
      SCOPED_TRACE(testing::Message() << "turn " << turn << ", body " << p << ", " << frames << " frames");
      EXPECT_EQ(now.syncA, made[p].syncA);
      EXPECT_EQ(now.syncB, made[p].syncB);
      EXPECT_EQ(now.state, made[p].state);
      EXPECT_EQ(now.anim, made[p].anim);
      EXPECT_EQ(now.health, made[p].health);
      EXPECT_EQ(now.x, made[p].x);
      EXPECT_EQ(now.z, made[p].z);
      struck = struck || now.health < 1.0f;
    }
    if (HasFailure()) break;
  }
  EXPECT_TRUE(struck) << "blows were struck";
  EXPECT_GT(most, 0) << "the fight shows";
}
