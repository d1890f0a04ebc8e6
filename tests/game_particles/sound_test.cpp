// Particle sounds and the sound rules: a sound delayed by its distance starts
// when its delay runs out, a looping one is re-triggered only within hearing,
// a detached one is released once and deleted when its sample stops; the
// rules start a sound once, remove one once and keep one exactly while their
// condition admits.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/sound_rules.h"
#include "game/particles/sound.h"
#include "tests/game_particles/audio_recorder.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::AudioRecorder;
using psystest::ParticleTest;

// A recorder stands in for the audio link: plays, volumes and shakes are read back from it, and
// through `playing` and `listener` a test acts as the mixer and the ear.
class SoundTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetAudioLink(&audio_);
  }
  // The link is cleared while the recorder still exists, but after the manager and its atoms are
  // gone, so that anything they send to the link on their way out still reaches a live object.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    PSysSetAudioLink(nullptr);
    ParticleTest::TearDown();
  }
  // The manager is dropped before the file it points to is replaced.
  void Build(const std::string& objects = "") {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "sounds.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n" +
                                    objects))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->Start();
  }
  AtomCore* AddAtom(const TW3DVector& at = {0, 0, 0}, float age = 0.0f) {
    AtomCore* a = AtomCore::NewAtom();
    manager_->collections->AddAtom(a);
    a->position = at;
    a->SetAge(age);
    return a;
  }
  static SoundAction Sound(int32_t sample, uint8_t flags) {
    SoundAction s;
    s.sample = sample;
    s.flags = flags;
    return s;
  }
  // Runs one rule on the manager's first collection without a manager step, so ages change just
  // when a test sets them.
  void Apply(AtomCollectionModifier* rule) {
    PSysRandomSource::SelectSynchronised();
    rule->RunOnCollection(manager_->collections);
    PSysRandomSource::SelectNull();
  }
  template <typename T>
  T* Object(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }

  AudioRecorder audio_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(SoundTest, ADelayedSoundStartsOnceItsTravelTimeHasPassed) {
  Build();
  audio_.listener = {0, 0, 694};
  AtomCore* atom = AddAtom();
  atom->AddSound(Sound(7, kSoundDelayed));
  PSysSound* s = atom->FindSound(7);
  ASSERT_NE(s, nullptr);
  // 694 units in 2 s means a speed of 347 units a second. The delay counts down by turns of 0.1 s,
  // so the start falls on turn 20, or on 21 if rounding in the float sum leaves a remainder.
  EXPECT_NEAR(s->delay, 2.0f, 1e-5f);
  EXPECT_TRUE(audio_.plays.empty()) << "not at once";
  int startedAt = 0;
  // Running on to turn 30 shows that the sound is not started a second time; startedAt keeps the
  // first turn at which a play is seen.
  for (int turn = 1; turn <= 30; ++turn) {
    PSysUpdateTurn();  // the turn's step of the particle sounds
    if (startedAt == 0 && !audio_.plays.empty()) startedAt = turn;
  }
  EXPECT_GE(startedAt, 20);
  EXPECT_LE(startedAt, 21);
  ASSERT_EQ(audio_.plays.size(), 1u) << "started once";
  EXPECT_NEAR(audio_.plays[0].distance, 694.0f, 0.01f);
  EXPECT_EQ(audio_.plays[0].sample, 7);
  EXPECT_EQ(audio_.plays[0].owner, s);
}

TEST_F(SoundTest, ALoopingSoundIsRetriggeredOnlyWithinHearing) {
  Build();
  AtomCore* atom = AddAtom();
  atom->AddSound(Sound(3, SoundAction::kLooping));
  EXPECT_EQ(audio_.plays.size(), 1u) << "started at once";
  EXPECT_TRUE(atom->IsSoundPlaying(3)) << "an attached looping sound plays";
  audio_.listener = {0, 0, 1300};
  UpdateParticleSounds(0.1f);
  EXPECT_EQ(audio_.plays.size(), 1u) << "1300 units away";
  audio_.listener = {0, 0, 1199};
  UpdateParticleSounds(0.1f);
  UpdateParticleSounds(0.1f);
  // One play at the start, none at 1300, two at 1199: 1 + 0 + 2.
  EXPECT_EQ(audio_.plays.size(), 3u) << "each turn within 1200 units";
}

TEST_F(SoundTest, ADetachedSoundIsReleasedOnceFadesAndGoesWhenTheGameCountsItEnded) {
  Build();
  AtomCore* atom = AddAtom();
  SoundAction soft = Sound(4, SoundAction::kSoftRelease);
  soft.words[3] = 30;  // fade step
  atom->AddSound(soft);
  atom->AddSound(Sound(5, 0));
  ASSERT_EQ(PSysSoundList::Count(), 2);
  PSysSound* fading = atom->FindSound(4);
  // Removing the atom detaches its two sounds, which stay in the global list; the updates that
  // follow release each one according to its flags.
  manager_->collections->RemoveAtom(atom);
  EXPECT_EQ(PSysSoundList::Count(), 2) << "an atom never deletes its sounds";
  UpdateParticleSounds(0.1f);
  // The second update must lower the volume again but must not send another release.
  UpdateParticleSounds(0.1f);
  EXPECT_EQ(audio_.CountPlays(2), 1) << "the soft one released softly, once";
  EXPECT_EQ(audio_.CountPlays(1), 1) << "the other released plainly, once";
  EXPECT_EQ(audio_.volumes[fading], 40) << "100 - 30 - 30";
  // The mixer's answer is this machine's: its silence ends no sound; a
  // sound goes once the game counts its turns up.
  audio_.playing.erase(fading);
  UpdateParticleSounds(0.1f);
  EXPECT_EQ(PSysSoundList::Count(), 2) << "the mixer's silence does not end a sound";
  // UpdateParticleSounds does not advance gameTurn, so the test moves the clock itself:
  // kParticleSoundTurns - 1 turns after the start both sounds remain, and one more turn ends them.
  data_.gameTurn += kParticleSoundTurns - 1;
  UpdateParticleSounds(0.1f);
  EXPECT_EQ(PSysSoundList::Count(), 2) << "one turn short";
  ++data_.gameTurn;
  UpdateParticleSounds(0.1f);
  EXPECT_EQ(PSysSoundList::Count(), 0) << "both ended with their turns";
  PSysReset();
  EXPECT_EQ(PSysSoundList::Count(), 0) << "the reset removes every sound";
}

// What the game asks of a sound (the gravity rule's impact test) is game
// state: a one-shot plays for its turns whether or not this machine's mixer
// plays it, so machines with and without sound decide alike.
TEST_F(SoundTest, AOneShotCountsAsPlayingForItsTurnsWhateverTheMixerSays) {
  Build();
  AtomCore* atom = AddAtom();
  atom->AddSound(Sound(7, 0));
  audio_.playing.clear();
  EXPECT_TRUE(atom->IsSoundPlaying(7)) << "the mixer is silent";
  // No update runs here: the answer comes from the turns passed since the start, which count as
  // playing from 0 up to but not including kParticleSoundTurns.
  data_.gameTurn += kParticleSoundTurns - 1;
  EXPECT_TRUE(atom->IsSoundPlaying(7));
  ++data_.gameTurn;
  EXPECT_FALSE(atom->IsSoundPlaying(7));
}

TEST_F(SoundTest, ASoundTakesTheSurfaceAndTheLandUnderItWhenAsked) {
  Build();
  AtomCore* atom = AddAtom({0, 50, 0});
  atom->AddSound(Sound(6, kSoundAtLandHeight | SoundAction::kUseSurface));
  PSysSound* s = atom->FindSound(6);
  ASSERT_NE(s, nullptr);
  TW3DVector p{9, 9, 9};
  s->GetWorldPosition(&p);
  EXPECT_EQ(p.y, 0.0f) << "on the flat land";
  EXPECT_EQ(s->request.words[0], 1) << "land's ambient sound type";
  // The atom is 50 above the land and the listener at the origin, so a distance of 0 proves that
  // the play used the land point and not the atom.
  EXPECT_NEAR(audio_.plays.back().distance, 0.0f, 1e-4f) << "from the point on the land";
  atom->DetachSound(s);
  TW3DVector untouched{9, 9, 9};
  s->GetWorldPosition(&untouched);
  EXPECT_EQ(untouched.x, 9.0f) << "a detached sound leaves the output";
  // No sample: no sound.
  atom->AddSound(SoundAction());
  EXPECT_EQ(atom->soundCount, 0);
}

TEST_F(SoundTest, AddSoundToAtomStartsOnceAfterItsDelayAndCanSilenceAndShake) {
  Build("BEGINCLASS AddSoundToAtom A BEGINPROPERTIES PROPERTY Delay FLOAT 1.5 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS AddSoundToAtom S BEGINPROPERTIES PROPERTY StopOtherSoundsFirst BOOL 1 "
        "PROPERTY DoCameraShake BOOL 1 ENDPROPERTIES ENDCLASS\n");
  auto* a = Object<AddSoundToAtom>("A");
  auto* s = Object<AddSoundToAtom>("S");
  ASSERT_NE(a, nullptr);
  a->sound = Sound(8, 0);
  AtomCore* young = AddAtom({0, 0, 0}, 1.4f);
  Apply(a);
  EXPECT_EQ(young->FindSound(8), nullptr) << "1.4 s old";
  young->SetAge(1.5f);
  // The delay is inclusive: exactly 1.5 s is enough. The second run adds nothing because the start
  // is remembered for each atom, which is also why `late` gets its own sound further down while
  // `young` keeps one.
  Apply(a);
  Apply(a);
  EXPECT_EQ(young->soundCount, 1) << "once at 1.5 s";
  AtomCore* late = AddAtom({0, 0, 0}, 2.0f);
  Apply(a);
  EXPECT_NE(late->FindSound(8), nullptr) << "a later atom gets its own";
  // No sample: done all the same, and the camera still shakes; the other
  // sounds are silenced first.
  late->AddSound(Sound(9, 0));
  Apply(s);
  // S holds no sample, so after the silencing nothing is added back and both counts end at 0.
  EXPECT_EQ(late->soundCount, 0);
  EXPECT_EQ(young->soundCount, 0);
  ASSERT_EQ(audio_.shakes.size(), 2u) << "one shake an atom, once";
  EXPECT_EQ(audio_.shakes[0], (std::vector<float>{100.0f, 2000.0f, 1.0f}));
  Apply(s);
  EXPECT_EQ(audio_.shakes.size(), 2u);
}

TEST_F(SoundTest, RemoveSoundFromAtomActsOnceAndStartStopFollowsItsCondition) {
  Build("BEGINCLASS RemoveSoundFromAtom R BEGINPROPERTIES PROPERTY FadeStep INTEGER 12 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionAtomLimitedTime T BEGINPROPERTIES PROPERTY StartTime FLOAT 1 "
        "PROPERTY StopTime FLOAT 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS StartStopSoundOnCondition C BEGINPROPERTIES PROPERTY SoundCondition PERSIS_PNTR T "
        "PROPERTY FadeStep INTEGER 5 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS StartStopSoundOnCondition U BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n");
  auto* r = Object<RemoveSoundFromAtom>("R");
  auto* c = Object<StartStopSoundOnCondition>("C");
  auto* u = Object<StartStopSoundOnCondition>("U");
  r->sound = Sound(2, 0);
  c->sound = Sound(3, 0);
  u->sound = Sound(4, 0);
  // Remove: nothing to remove, done; a sound added later stays.
  AtomCore* atom = AddAtom();
  // Finding nothing uses up the rule's one action for this atom, so the same sound added
  // afterwards survives the next run.
  Apply(r);
  atom->AddSound(Sound(2, 0));
  Apply(r);
  EXPECT_NE(atom->FindSound(2), nullptr);
  AtomCore* other = AddAtom();
  other->AddSound(Sound(2, 0));
  PSysSound* s = other->FindSound(2);
  Apply(r);
  EXPECT_EQ(other->FindSound(2), nullptr);
  // Detaching leaves the sound alive in the list, so the pointer taken earlier can still be read;
  // the rule has written its own fade step into the request.
  EXPECT_EQ(s->request.words[3], 12) << "its fade step";
  // Start/stop between ages 1 and 2.
  manager_->collections->RemoveAtom(atom);
  manager_->collections->RemoveAtom(other);
  AtomCore* a = AddAtom({0, 0, 0}, 0.5f);
  // The last age goes back from 2.5 to 1.5: the rule must start the sound again, so it follows its
  // condition and not a once-only mark.
  const float ages[] = {0.5f, 1.2f, 1.8f, 2.5f, 1.5f};
  const bool attached[] = {false, true, true, false, true};
  for (int i = 0; i < 5; ++i) {
    a->SetAge(ages[i]);
    Apply(c);
    EXPECT_EQ(a->FindSound(3) != nullptr, attached[i]) << "age " << ages[i];
  }
  // Without a condition: started, and again after something detached it.
  Apply(u);
  PSysSound* first = a->FindSound(4);
  ASSERT_NE(first, nullptr);
  Apply(u);
  EXPECT_EQ(a->FindSound(4), first);
  a->DetachSound(first);
  Apply(u);
  EXPECT_NE(a->FindSound(4), nullptr);
  // The first sound still exists while detached, so its address cannot be reused and a different
  // pointer proves a new sound.
  EXPECT_NE(a->FindSound(4), first);
}

}  // namespace
