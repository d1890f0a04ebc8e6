// Interface recordings: a recorded pick-up and throw played back into a
// fresh session sends the same commands; records of an unknown kind, cut
// files and folder names are refused.
#include <filesystem>

#include "tests/support/game_context.h"
#include "game/control/interfacerecord.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

namespace fs = std::filesystem;

class InterfaceRecording : public HandSession {
 protected:
  // What the session sent: code and thing, in order (hand and camera
  // positions left out: a playback places the camera itself).
  std::vector<std::pair<int32_t, int32_t>> Actions() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const SentCommand& c : recorder.sent) {
      const int32_t code = c.record.Code();
      if (code == 21 || code == 22 || code == 23) continue;
      // Things by which of the world's things they are (offsets differ between sessions).
      const int32_t offset = c.record.ObjectOffset();
      const int32_t which = code != 19 && code != 32 ? 0
                            : offset == HeapOffsetOf(a)  ? 1
                            : offset == HeapOffsetOf(b)  ? 2
                            : offset == HeapOffsetOf(rock) ? 3
                                                           : -1;
      out.emplace_back(code, which);
    }
    return out;
  }
  void Session() {
    Point(200, 200);
    Frames(3);
    Press(TWMouseRightDown);
    Frame();
    Press(TWMouseRightUp);
    Frames(4);
    Point(300, 300);
    Frames(2);
    Press(TWMouseRightDown);
    Frames(12);
    Press(TWMouseRightUp);
    Frames(3);
    Press(TWMouseLeftDown);
    Frames(2);
    Press(TWMouseLeftUp);
    Frames(6);
  }
  testsupport::WorkingDir work_{"veldmark-record"};
};

TEST_F(InterfaceRecording, APlaybackSendsTheCommandsTheRecordedSessionSent) {
  MakeLocal();
  ASSERT_TRUE(face->StartRecording(kInterfaceRecordFile));
  Session();
  face->StopRecording();
  const auto live = Actions();
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(CountSent(19), 1);
  EXPECT_EQ(CountSent(32), 1);
  const uintmax_t size = fs::file_size(kInterfaceRecordFile);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(size % kInterfaceRecordSize, 0u);
  fs::copy_file(kInterfaceRecordFile, "session.hnd");

  // A fresh session of the same world plays it back.
  TearDown();
  recorder = RecordingSink{};
  frameNumber = 0;
  link.ms = 1000;
  SetUp();
  MakeLocal();
  ASSERT_TRUE(face->StartPlayback("session.hnd", 7));
  EXPECT_TRUE(face->IsPlayingBack(7));
  EXPECT_FALSE(face->IsPlayingBack(3));
  for (int i = 0; i < 200 && face->IsPlayingBack(0); ++i) Frame();
  EXPECT_FALSE(face->IsPlayingBack(0)) << "the playback ends with its file";
  Frames(10);
  EXPECT_EQ(Actions(), live);
  EXPECT_EQ(face->Status()->GetHeldObject(), a);
}

TEST_F(InterfaceRecording, IconsStayDarkAtBothEndsAndAScriptHoldPausesTheTiming) {
  MakeLocal();
  // 45 pointer records 10 ms apart, icons lit, one button change.
  {
    std::FILE* f = std::fopen("icons.hnd", "wb");
    for (int i = 0; i < 45; ++i) {
      InterfaceRecord r;
      r.kind = kMsgPointer;
      r.iconFlags = 5;
      r.time = 10 * i;
      r.buttons = i == 30 ? 1 : 0;
      uint8_t bytes[kInterfaceRecordSize];
      r.Write(bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  ASSERT_TRUE(face->StartPlayback("icons.hnd", 2));
  ASSERT_EQ(link.iconsShown.size(), 1u) << "the first record at once";
  Frames(3);
  // Held by the script: nothing more is read however long it waits.
  link.heldByScript = true;
  const size_t before = link.iconsShown.size();
  Frames(20);
  EXPECT_EQ(link.iconsShown.size(), before);
  link.heldByScript = false;
  Frame();
  // The timing resumed where it paused: about one frame's records, not the wait's.
  EXPECT_LE(link.iconsShown.size(), before + 3);
  for (int i = 0; i < 100 && face->IsPlayingBack(0); ++i) Frame();
  EXPECT_FALSE(face->IsPlayingBack(0));
  ASSERT_EQ(link.iconsShown.size(), 45u);
  for (size_t i = 0; i < 45; ++i) EXPECT_EQ(link.iconsShown[i], i >= 20 && i < 25 ? 5 : 0) << i;
  EXPECT_EQ(link.holds, 1) << "the recorded button change holds the playback";
  EXPECT_GE(link.holdsCleared, 1) << "the end clears the hold";
}

// The help's widescreen mode switches the live hand off at its next input
// step; a playback keeps driving the hand until its end switches it off.
TEST_F(InterfaceRecording, TheWidescreenSwitchesTheLiveHandOffButNotAPlayback) {
  MakeLocal();
  link.widescreen = true;
  {
    std::FILE* f = std::fopen("wide.hnd", "wb");
    for (int i = 0; i < 20; ++i) {
      InterfaceRecord r;
      r.kind = kMsgPointer;
      r.time = 10 * i;
      uint8_t bytes[kInterfaceRecordSize];
      r.Write(bytes);
      std::fwrite(bytes, 1, sizeof bytes, f);
    }
    std::fclose(f);
  }
  ASSERT_TRUE(face->StartPlayback("wide.hnd", 1));
  for (int i = 0; i < 100 && face->IsPlayingBack(0); ++i) {
    EXPECT_TRUE(face->IsEnabled()) << "frame " << i;
    Frame();
  }
  ASSERT_FALSE(face->IsPlayingBack(0));
  EXPECT_FALSE(face->IsEnabled()) << "the playback's end";
  face->SetActive(true);
  Frame();
  EXPECT_FALSE(face->IsEnabled()) << "live input in the widescreen";
  EXPECT_EQ(face->State(), kStateOff);
  EXPECT_EQ(face->PointerStateNow(), kPtrOff);
  link.widescreen = false;
  face->SetActive(true);
  Frame();
  EXPECT_TRUE(face->IsEnabled());
  EXPECT_EQ(face->State(), kStateNormal);
}

TEST_F(InterfaceRecording, AnUnknownKindOrACutRecordEndsThePlaybackUnread) {
  MakeLocal();
  InterfaceRecord r;
  r.kind = kMsgActionPress;
  uint8_t good[kInterfaceRecordSize];
  r.Write(good);
  uint8_t bad[kInterfaceRecordSize];
  r.kind = 9;
  r.Write(bad);
  InterfaceRecord read;
  EXPECT_FALSE(read.Read(bad));
  EXPECT_TRUE(read.Read(good));
  {
    std::FILE* f = std::fopen("bad.hnd", "wb");
    std::fwrite(bad, 1, sizeof bad, f);
    std::fwrite(good, 1, sizeof good, f);
    std::fclose(f);
  }
  EXPECT_FALSE(face->StartPlayback("bad.hnd", 1)) << "the first record is refused: no playback";
  Frames(5);
  EXPECT_EQ(face->State(), kStateNormal);
  EXPECT_EQ(face->events, 0);
  {
    std::FILE* f = std::fopen("cut.hnd", "wb");
    std::fwrite(good, 1, 60, f);
    std::fclose(f);
  }
  EXPECT_FALSE(face->StartPlayback("cut.hnd", 1));
  // Names with folders never reach the file system.
  for (const char* name : {"../session.hnd", "/tmp/x.hnd", "a\\b.hnd", "C:x.hnd", "..", ""})
    EXPECT_EQ(CheckedRecordFileName(name), nullptr) << name;
  EXPECT_STREQ(CheckedRecordFileName("InterfaceRecord.hnd"), "InterfaceRecord.hnd");
}

// A recorded click finds its thing again by type and sub-type within 3
// units of where it was: one that has walked 2 units is still found, one 3.5
// units away is not, and a nearer thing of another sub-type is passed over.
TEST_F(InterfaceRecording, ARecordedTargetIsFoundAgainByTypeSubTypeAndPlace) {
  struct SubTypes : TestLink {
    int32_t ThingSubType(Object* thing) override { return thing == other ? 2 : 1; }
    Object* other = nullptr;
  } view;
  // c stands 1 unit from a; the sub-type tells them apart.
  Living* c = Born(301, 300);
  view.other = c;
  face->SetLocalLink(&view);
  struct Case {
    float dx;         // the recorded place, from a
    int32_t subType;  // the recorded sub-type
    Object* expected;
  };
  for (const Case& k : {Case{2.0f, 1, a}, Case{-3.5f, 1, nullptr}, Case{0.5f, 2, c}, Case{-2.5f, 2, nullptr},
                        Case{-2.9f, 1, a}}) {
    InterfaceRecord r;
    r.kind = kMsgActionPress;
    r.pointerX = r.pointerY = 0.9f;  // over no thing: the click's target is the recorded one
    r.targetType = a->GetObjectType();
    r.targetSubType = k.subType;
    r.targetX = a->position.x + static_cast<int32_t>(std::lround(k.dx * 6553.6f));
    r.targetZ = a->position.z;
    uint8_t bytes[kInterfaceRecordSize];
    r.Write(bytes);
    std::FILE* f = std::fopen("target.hnd", "wb");
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    face->StartPlayback("target.hnd", 1, true);
    EXPECT_EQ(face->Pick().target, k.expected) << "recorded " << k.dx << " from a, sub-type " << k.subType;
    face->StopPlayback();
  }
}

// A demonstration starts from a free status: the spells it charges stop and
// an empty leash lets the creature go; a resumed one leaves them alone.
TEST_F(InterfaceRecording, APlaybackLetsGoOfTheStatusUnlessItResumes) {
  struct Spy : public TempleStandIn, public LeashStandIn {
    GInterfaceStatus* charging = nullptr;
    int32_t TempleIconCount(const GPlayer&, int32_t site) override { return site == 0 ? 2 : 0; }
    WorshipSpellIcon* TempleIcon(const GPlayer&, int32_t, int32_t index) override {
      return reinterpret_cast<WorshipSpellIcon*>(&icons[index]);
    }
    bool IconChargingFor(WorshipSpellIcon*, GInterfaceStatus* s) override { return s == charging; }
    void IconStopCharging(WorshipSpellIcon* icon, GInterfaceStatus*) override {
      ++stopped[reinterpret_cast<int*>(icon) - icons];
    }
    void ReleaseEmptyLeash(GInterfaceStatus* s) override { leashFor.push_back(s); }
    int icons[2] = {};
    int stopped[2] = {};
    std::vector<GInterfaceStatus*> leashFor;
  } spy;
  spy.charging = face->Status();
  testsupport::Providers<TempleSystem, LeashSystem> spyInstalled(&spy);
  MakeLocal();
  EXPECT_FALSE(face->StartPlayback("missing.hnd", 3, true));
  EXPECT_EQ(spy.stopped[0] + spy.stopped[1], 0) << "a resumed playback keeps the status as it is";
  EXPECT_TRUE(spy.leashFor.empty());
  EXPECT_FALSE(face->StartPlayback("missing.hnd", 3));
  EXPECT_EQ(spy.stopped[0], 1);
  EXPECT_EQ(spy.stopped[1], 1);
  ASSERT_EQ(spy.leashFor.size(), 1u);
  EXPECT_EQ(spy.leashFor[0], face->Status());
  spyInstalled.Restore();
}

}  // namespace
}  // namespace handtest
