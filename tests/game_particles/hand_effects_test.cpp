// The local hand's effects: the set's slots, the glow sized by the camera's
// distance with its force-feedback effect started once, frames of no time
// stepping nothing, the multi-pick-up trail made, aged out and stopped with
// its samples; and the hand's power bands: their counts, delays, alphas and
// the level bands' rhythm while a spell charges; the creature's glows.
#include <gtest/gtest.h>

#include <vector>

#include "game/particles/display/hand_frame.h"
#include "game/particles/display/hand_fx.h"
#include "game/particles/hand_effects.h"
#include "tests/game_particles/audio_recorder.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::AudioRecorder;
using psystest::ParticleTest;

// Answers the hand's questions from plain fields that a test sets between frames, and logs each
// force effect by number in call order, so that a test can tell one start from a start every
// frame.
class HandLink : public psystest::TestLocalLink {
 public:
  bool HasLocalHand() override { return true; }
  bool CameraPosition(TW3DVector* out) override {
    *out = camera;
    return true;
  }
  bool HandGlowRequested() override { return glow; }
  bool HandSelectionRequested() override { return selection; }
  // Compares addresses, not contents: the address of any other int stands for another player's
  // status, whatever value it holds.
  bool IsLocalStatus(const void* status) override { return status == &localStatus; }
  void StartForceEffect(int32_t n, uint32_t) override { started.push_back(n); }
  void StopForceEffect(int32_t n) override { stopped.push_back(n); }
  // The level is written even when the answer is no, so a caller has to go by the return value.
  bool HandCharging(float* level) override {
    *level = chargeLevel;
    return charging;
  }
  TW3DVector camera{0, 0, -275};
  bool glow = false;
  bool selection = false;
  bool charging = false;
  float chargeLevel = 0.0f;
  int localStatus = 0;
  std::vector<int32_t> started;
  std::vector<int32_t> stopped;
};

class HandEffectsTest : public ParticleTest {
 protected:
  // The links go in before the set is created, so that whatever the set asks or plays from its
  // first moment reaches these recorders.
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetLocalLink(&hand_);
    PSysSetAudioLink(&audio_);
    hand_.hasHand = true;
    PSysCreateHandEffects();
    set_ = PSysHandEffects();
  }
  // The set goes first, while the audio recorder is still linked, so that a sample stopped during
  // the deletion still has somewhere to go.
  void TearDown() override {
    PSysDeleteHandEffects();
    PSysSetAudioLink(nullptr);
    ParticleTest::TearDown();
  }
  int Count(const std::vector<int32_t>& v, int32_t n) const {
    int c = 0;
    for (int32_t x : v) c += x == n ? 1 : 0;
    return c;
  }
  HandLink hand_;
  AudioRecorder audio_;
  // Borrowed from the particle code, which makes and deletes it; a test reads through it but must
  // not delete it.
  LocalHandEffectSet* set_ = nullptr;
};

TEST_F(HandEffectsTest, SlotsAndTheGlowsSizeByDistance) {
  // Kinds 0 to 3 have slots of their own, with 2 and 3 crossed over (110 and 109); kinds outside
  // that range, here 9 and -1, fall back to the slot of kind 0.
  const std::pair<int32_t, int32_t> pickUps[] = {{0, 107}, {1, 108}, {2, 110}, {3, 109}, {9, 107}, {-1, 107}};
  for (const auto& [kind, slot] : pickUps) EXPECT_EQ(PickUpEffectSlot(kind), slot) << "kind " << kind;
  // A plain non-zero test would take 256 (0x100) as set and give 111, as the next case does for 1;
  // this pair tells the two readings of the flag apart.
  EXPECT_EQ(PutDownEffectSlot(false, 256), 113) << "the poisoned flag's low byte is 0";
  EXPECT_EQ(PutDownEffectSlot(false, 1), 111);
  EXPECT_EQ(PutDownEffectSlot(true, 1), 112);
  // The cases fit a curve in three parts. From 50 to 500 the factor is flat at 1.0. Beyond that it
  // climbs to 1.5 at 1500 and stays there: 1000 is halfway, so 1.25. Under 50 it falls towards
  // 0.2: 25 is halfway, so 0.2 + 0.8 / 2 = 0.6. Zero and negative distances are held at 0.2.
  const std::pair<float, float> sizes[] = {{275, 1.0f}, {1000, 1.25f}, {25, 0.6f}, {0, 0.2f}, {-3, 0.2f},
                                           {1500, 1.5f}, {4000, 1.5f}, {500, 1.0f}, {50, 1.0f}};
  for (const auto& [d, f] : sizes) EXPECT_FLOAT_EQ(HandGlowSizeFactor(true, d), f) << "distance " << d;
  // With the first argument false the distance is ignored: 25 would otherwise give 0.6.
  EXPECT_EQ(HandGlowSizeFactor(false, 25), 1.0f);
}

TEST_F(HandEffectsTest, HoldingASeedGlowsWithItsForceEffectStartedOnce) {
  ASSERT_NE(set_, nullptr);
  hand_.glow = true;  // a seed in the hand
  // Three frames, because a force effect restarted on every frame would be counted three times
  // below.
  for (int i = 0; i < 3; ++i) UpdateLocalHandEffectsFrame(set_);
  ASSERT_NE(set_->glow, nullptr);
  EXPECT_EQ(set_->glow->manager->effectFile, GetEffectFile(48));
  EXPECT_TRUE(set_->glowOn);
  EXPECT_EQ(Count(hand_.started, 8), 1) << "started once while it glows";
  EXPECT_FLOAT_EQ(set_->glow->manager->strength, 1.0f) << "275 units away";
  EXPECT_GT(set_->glow->manager->liveAtomCount, 0) << "it shimmers while on";
  // A frame of no time steps neither effect.
  const float age = set_->glow->manager->age;
  hand_.frameMs = 0;
  // The request is withdrawn within the frame of no time, so glowOn staying true shows that such a
  // frame does not act on requests either. The stop comes with the next frame of 33 ms.
  hand_.glow = false;
  UpdateLocalHandEffectsFrame(set_);
  EXPECT_EQ(set_->glow->manager->age, age);
  EXPECT_TRUE(set_->glowOn) << "not updated in a frame of no time";
  hand_.frameMs = 33;
  UpdateLocalHandEffectsFrame(set_);
  EXPECT_FALSE(set_->glowOn);
  EXPECT_EQ(Count(hand_.stopped, 8), 1);
  // The selection sparkle likewise with effect 9.
  hand_.selection = true;
  UpdateLocalHandEffectsFrame(set_);
  UpdateLocalHandEffectsFrame(set_);
  EXPECT_EQ(Count(hand_.started, 9), 1);
  // The clear drops the effects but keeps the set itself, which is why set_ can still be read
  // afterwards.
  PSysClearHandEffects();
  EXPECT_EQ(set_->glow, nullptr);
  EXPECT_FALSE(set_->selectionOn) << "flags cleared, force effects left";
  EXPECT_EQ(Count(hand_.stopped, 9), 0);
}

TEST_F(HandEffectsTest, AMultiPickUpOfFoodMakesItsTrailUntilStoppedOrAged) {
  StartMultiPickUpEffect(&hand_.localStatus, 0, 0);
  ASSERT_NE(set_->pickUp, nullptr);
  EXPECT_EQ(set_->pickUp->manager->effectFile, GetEffectFile(107));
  EXPECT_EQ(Count(hand_.started, 11), 1);
  StartMultiPickUpSound(&hand_.localStatus, 0, 0.5f);
  EXPECT_EQ(audio_.samples.back(), 44);
  EXPECT_EQ(audio_.pitches[44], 150);
  hand_.hand = TW3DVector{30, 12, 30};
  for (int i = 0; i < 10; ++i) UpdateLocalHandEffectsFrame(set_);
  EXPECT_GT(set_->pickUp->manager->liveAtomCount, 0) << "bits rise to the hand";
  // The stop deletes the trail at once, although it had live atoms a moment before, and it
  // silences samples 44 and 98 and force effect 11 together.
  StopMultiPickUpEffect(&hand_.localStatus);
  EXPECT_EQ(set_->pickUp, nullptr) << "deleted";
  EXPECT_EQ(Count(audio_.stopped, 44), 1);
  EXPECT_EQ(Count(audio_.stopped, 98), 1);
  EXPECT_EQ(Count(hand_.stopped, 11), 1);
  // Another player's status changes nothing.
  int other = 0;
  StartMultiPickUpEffect(&other, 0, 2);
  EXPECT_EQ(set_->pickUp, nullptr);
  // A trail older than 60 s goes on the next frame, finished or not.
  StartMultiPickUpEffect(&hand_.localStatus, 0, 2);
  ASSERT_NE(set_->pickUp, nullptr);
  EXPECT_EQ(set_->pickUp->manager->effectFile, GetEffectFile(110));
  // The age is written directly to save stepping a minute of frames; one ordinary frame then finds
  // it past the limit.
  set_->pickUp->manager->age = 60.5f;
  UpdateLocalHandEffectsFrame(set_);
  EXPECT_EQ(set_->pickUp, nullptr);
  StartMultiPutDownEffect(&hand_.localStatus, false, 256, 5.0f);
  ASSERT_NE(set_->putDown, nullptr);
  EXPECT_EQ(set_->putDown->manager->effectFile, GetEffectFile(113));
}

TEST_F(HandEffectsTest, TheTurnKeepsTheSetsWorldEffects) {
  set_->UpdateTurn();
  ASSERT_NE(set_->fire, nullptr) << "the fire display is made on the first turn";
  EXPECT_EQ(set_->fire->manager->effectFile, GetEffectFile(37));
  ASSERT_NE(set_->explosion, nullptr) << "the break-up effect is made on the first turn";
  EXPECT_EQ(set_->explosion->manager->effectFile, GetEffectFile(23));
  // Synchronised, stepped once a turn on every machine: with nothing burning
  // it draws nothing from the shared generator.
  const uint32_t seed = data_.syncSeed;
  for (int i = 0; i < 5; ++i) {
    ++data_.gameTurn;
    set_->UpdateTurn();
  }
  EXPECT_EQ(data_.syncSeed, seed);
  EXPECT_EQ(set_->fire->manager->liveAtomCount, 0);
  class Burning : public GameThingWithPos {
   public:
    int IsActive() override { return 1; }
  } thing;
  // A map coordinate of 65536 is 10 world units, so the thing stands at 50, 50.
  thing.position = MapCoords(65536 * 5, 65536 * 5, 0.0f);
  set_->fire->AddTargetObject(&thing);
  for (int i = 0; i < 5; ++i) {
    ++data_.gameTurn;
    set_->UpdateTurn();
  }
  EXPECT_GT(set_->fire->manager->liveAtomCount, 1) << "flames on the burning thing";
  EXPECT_NE(set_->GetManaPathEffect(), nullptr) << "the spell points' path, made on first use";
  // The fire display was given the address of a local object, so the effects are cleared while
  // that object still exists.
  PSysClearHandEffects();
  EXPECT_EQ(set_->fire, nullptr);
}

// ---------------------------------------------------------------------------
// The power bands

TEST_F(HandEffectsTest, ChargeBandsCountReleaseDelaysAndLevelBandAlphas) {
  PHandFX fx;
  fx.SetChargeBandCount(9, false);
  EXPECT_EQ(fx.GetChargeBandCount(), 5) << "never more than five";
  const PHandFX::Band* oldest = fx.chargeBands;
  while (oldest->next != nullptr) oldest = oldest->next;
  // Bands are taken off the head of the list, where the newest sits, so cutting five to two leaves
  // the band of index 2 in front.
  fx.SetChargeBandCount(2, false);
  EXPECT_EQ(fx.GetChargeBandCount(), 2);
  EXPECT_EQ(fx.chargeBands->index, 2) << "the three newest went";
  // The release makes its own five bands, although two charge bands were left. Their delays run
  // from 2.9 at the head to 2.5 at the tail, 0.1 apart on average.
  fx.Release(true);
  ASSERT_EQ(fx.releaseCount, 5);
  std::vector<float> delays;
  for (const PHandFX::Band* b = fx.releaseBands; b != nullptr; b = b->next) delays.push_back(b->delay);
  EXPECT_NEAR(delays.front(), 2.9f, 1e-5f);
  EXPECT_NEAR(delays.back(), 2.5f, 1e-5f);
  EXPECT_EQ(audio_.samples.back(), 1035) << "sample 35 of bank 1";
  fx.AddLevelBand(0.5f);
  // Level bands share the release list and go in at its head, so the head is the band just added.
  const PHandFX::Band* level = fx.releaseBands;
  EXPECT_FLOAT_EQ(level->duration, 2.25f);
  EXPECT_EQ(level->startAlpha, 4);
  EXPECT_EQ(level->endAlpha, 32);
  EXPECT_EQ(level->flightKind, 0);
  // A band is drawn only after its delay, and done once its flight is over.
  PHandFX one;
  // The running total is 0.4, 0.9, 1.9 and 1.91 s against a delay of 0.5 s: the band is first 0.1
  // s short of starting, then 0.4 s into its flight, and at the end its flight is over and it has
  // left the list.
  one.AddReleaseBand(0.5f);
  one.Update(0.4f);
  EXPECT_EQ(one.releaseBands->drawnColour, 0u) << "still waiting";
  one.Update(0.5f);
  EXPECT_NE(one.releaseBands->drawnColour, 0u);
  one.Update(1.0f);
  one.Update(0.01f);
  EXPECT_EQ(one.releaseCount, 0) << "a done release band is deleted";
}

TEST_F(HandEffectsTest, ChargingAtLevelOneAddsALevelBandEveryThreeTenths) {
  PHandFX fx;
  hand_.charging = true;
  hand_.chargeLevel = 1.0f;
  std::vector<float> times;
  float now = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    const int32_t before = fx.releaseCount;
    fx.Update(0.05f);
    now += 0.05f;
    // A rise in the count marks a new band. This works as long as no old band ends in the same
    // frame as a new one starts, since the two would cancel out.
    if (fx.releaseCount > before) times.push_back(now);
  }
  ASSERT_GE(times.size(), 5u);
  EXPECT_FLOAT_EQ(times[0], 0.05f) << "on the first charging frame";
  for (std::size_t i = 1; i < times.size(); ++i) {
    // Six frames of 0.05 s add up to 0.3 only within float rounding, so a band may come on the
    // sixth frame or the seventh; hence a gap of 0.3 to 0.35 s.
    EXPECT_GT(times[i] - times[i - 1], 0.3f - 1e-4f);
    EXPECT_LE(times[i] - times[i - 1], 0.35f + 1e-4f);
  }
  // Unlike the glow's effect, which starts once, this one is started again on each of the 40
  // charging frames, yet a single stop ends it.
  EXPECT_EQ(Count(hand_.started, 10), 40) << "the charge feel runs while charging";
  hand_.charging = false;
  fx.Update(0.05f);
  EXPECT_EQ(Count(hand_.stopped, 10), 1);
}

TEST_F(HandEffectsTest, CreatureGlowsFollowTheSpellChargeActions) {
  CreatureGlowSet glows;
  float intensity = 0, size = 0;
  glows.SetFromAction(102);
  glows.Query(2, &intensity, &size);
  EXPECT_EQ(size, 1.0f);
  EXPECT_EQ(intensity, 1.0f);
  EXPECT_TRUE(glows.AnyGlowing());
  glows.SetFromAction(94);
  glows.Query(2, &intensity, &size);
  EXPECT_EQ(size, 1.0f) << "94 changes nothing";
  glows.SetFromAction(100);
  EXPECT_FALSE(glows.Has(2));
  glows.SetFromAction(109);
  glows.Query(1, &intensity, &size);
  EXPECT_EQ(size, 2.0f);
  // The size alone decides: an intensity of 0.5 does not keep a glow whose size is 0.
  glows.Set(1, 0.5f, 0.0f);
  EXPECT_FALSE(glows.AnyGlowing()) << "size 0 deletes";
  // The variable still holds 2 from the query of glow 1, so reading 0 shows that Query writes its
  // results even for a glow that is not there.
  glows.Query(7, &intensity, &size);
  EXPECT_EQ(size, 0.0f);
}

}  // namespace
