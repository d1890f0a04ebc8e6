// The media-player panel over a fake player's entry points: the panel
// starts hidden with its toggle shown, the toggle and the playlist button
// show what they should, a click on the current track sends nothing, clear
// feature bits make their buttons do nothing, a closed player hides the
// panel and answers no player and no track, and the times and the track
// hash are what the music mood reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/boot/mediapanel.h"
#include "game/frontend/dialogboxbase.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

namespace {

// Drives a MediaPanel through its control events and checks the controls it shows and the commands
// it sends. The entry points built by FakeApi capture nothing and reach the fake through g_player,
// which the fixture points at its own player_ for the length of one test. Make builds the panel in
// a host box, Click sends events to it, and each command lands as text in calls, in the order
// sent. Tests steer the panel by changing player_'s fields between events. The last test needs no
// panel and checks the time and hash functions alone.
struct FakePlayer {
  int open = 1, features = 0, status = 1, current = 1, position = 61000, length = 180000;
  std::vector<std::string> tracks{"C:\\music\\one.mp3", "/home/me/two.ogg", "three.wav"};
  std::string name = "two";
  std::vector<std::string> calls;
};
FakePlayer* g_player = nullptr;

// Cuts the text to fit and always ends it with a zero: with size 4, "two.ogg" arrives as "two". A
// size of zero or less writes nothing, not even the zero.
void Copy(const std::string& s, char* buffer, int size) {
  if (size <= 0) return;
  const size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
  s.copy(buffer, n);
  buffer[n] = 0;
}

MediaPlayerApi FakeApi() {
  MediaPlayerApi a;
  a.Initialise = [] { return 1; };
  a.GetFeatures = [] { return g_player->features; };
  a.GetPlaylistSize = [] { return static_cast<int>(g_player->tracks.size()); };
  // The index is not checked, so the caller must stay within 0 to GetPlaylistSize() - 1.
  a.GetPlaylistName = [](int i, char* b, int n) {
    Copy(g_player->tracks[static_cast<size_t>(i)], b, n);
    return b;
  };
  a.GetCurrentTrackNumber = [] { return g_player->current; };
  // Also moves current, so a later read of the track number sees the change as it would after a
  // real switch.
  a.SetCurrentTrackNumber = [](int i) {
    g_player->calls.push_back("track " + std::to_string(i));
    g_player->current = i;
    return 1;
  };
  a.Poll_IsOpen = [] { return g_player->open; };
  a.GetPlayStatus = [] { return g_player->status; };
  a.GetCurrentTrackName = [](char* b, int n) {
    Copy(g_player->name, b, n);
    return b;
  };
  a.GetCurrentTrackPos = [] { return g_player->position; };
  a.GetCurrentTrackLength = [] { return g_player->length; };
  a.SeekToPos = [](int ms) {
    g_player->calls.push_back("seek " + std::to_string(ms));
    return 1;
  };
  // The comma runs the push_back, which returns nothing, and then yields 1 as the entry point's
  // result.
  a.NextTrack = [] { return g_player->calls.push_back("next"), 1; };
  a.PrevTrack = [] { return g_player->calls.push_back("previous"), 1; };
  a.Play = [] { return g_player->calls.push_back("play"), 1; };
  a.TogglePause = [] { return g_player->calls.push_back("pause"), 1; };
  a.Stop = [] { return g_player->calls.push_back("stop"), 1; };
  a.FF = [] { return g_player->calls.push_back("ff"), 1; };
  a.RW = [] { return g_player->calls.push_back("rw"), 1; };
  a.SetVolume = [](int v) { return g_player->calls.push_back("volume " + std::to_string(v)), 1; };
  a.SetRepeat = [](int on) { return g_player->calls.push_back("repeat " + std::to_string(on)), 1; };
  a.SetShuffle = [](int on) { return g_player->calls.push_back("shuffle " + std::to_string(on)), 1; };
  return a;
}

class Host : public DialogBoxBase {};

class MediaPanelTest : public ::testing::Test {
 protected:
  // The setup boxes and the toolkit are shared by the whole process, so each test starts by
  // clearing what an earlier one may have left.
  void SetUp() override {
    g_player = &player_;
    CloseAllSetupBoxes();
    ResetSetupToolkit();
  }
  // g_player is cleared last because the entry points dereference it without a check.
  void TearDown() override {
    host_.Destroy();
    ResetSetupToolkit();
    g_player = nullptr;
  }
  // The panel bound to the fake player with `features`, in a host box.
  void Make(int features) {
    // Set before the panel is bound and its controls are made, so that it meets these bits from
    // the start.
    player_.features = features;
    owned_ = std::make_unique<MediaPanel>();
    owned_->BindApi(FakeApi());
    MediaPanel* p = owned_.get();
    // The callback holds a bare pointer to the panel, so the host box must be destroyed before
    // owned_ is replaced or freed.
    host_.Create(800, 600, [p](int32_t e, SetupBox*, SetupControl* c, int32_t, int32_t) { p->Event(e, c); });
    p->CreateControls(800);
    // Drops whatever was sent while the panel was being set up; tests then compare calls with
    // their own commands only.
    player_.calls.clear();
  }
  // Sends just the event. It changes no value or selection, so a test that needs one sets it
  // first.
  void Click(int32_t id) { host_.box->Send(kSetupClick, host_.box->FindControl(id), 0, 0); }

  FakePlayer player_;
  std::unique_ptr<MediaPanel> owned_;
  Host host_;
};

// The low ten bits, all set.
constexpr int kAll = 0x3FF;

TEST_F(MediaPanelTest, ThePanelOpensFromItsToggleAndShowsTheTrack) {
  Make(kAll);
  EXPECT_FALSE(owned_->toggle->hidden);
  EXPECT_TRUE(owned_->trackName->hidden) << "the panel starts hidden";
  // Create and CreateControls were both given a width of 800, so these left edges lie 20, 160 and
  // 400 short of it.
  EXPECT_EQ(owned_->toggle->x0, 780);
  EXPECT_EQ(owned_->buttons[0]->x0, 640);
  EXPECT_EQ(owned_->trackName->x0, 400);
  Click(kMediaToggle);
  EXPECT_FALSE(owned_->trackName->hidden);
  EXPECT_FALSE(owned_->buttons[0]->hidden);
  EXPECT_TRUE(owned_->playlist->hidden) << "the playlist keeps its own state";
  EXPECT_EQ(owned_->trackName->text, u"two");
  // 61000 ms is 61 whole seconds, hence 1:01, and 180000 ms is 3:00; the slider holds their ratio,
  // about 0.339.
  EXPECT_EQ(owned_->seekSlider->text, u"1:01 / 3:00");
  EXPECT_FLOAT_EQ(owned_->seekSlider->value, 61000.0f / 180000.0f);
  ASSERT_EQ(owned_->playlist->Count(), 3);
  EXPECT_EQ(owned_->playlist->items[0].text, u"one.mp3") << "no drive or folder";
  EXPECT_EQ(owned_->playlist->items[1].text, u"two.ogg");
  // The selection follows the player's current track, counted from 0, so 1 is "two.ogg".
  EXPECT_EQ(owned_->playlist->selection, 1);
  Click(kMediaPlaylistToggle);
  EXPECT_FALSE(owned_->playlist->hidden);
  // Closing the panel hides the playlist too, although its own button had opened it.
  Click(kMediaToggle);
  EXPECT_TRUE(owned_->trackName->hidden);
  EXPECT_TRUE(owned_->playlist->hidden);
}

TEST_F(MediaPanelTest, EachButtonSendsItsCommandOnlyWithItsFeature) {
  struct Case {
    int32_t id;
    int features;
    std::vector<std::string> calls;
  };
  // Play, stop, next and previous are sent even with no feature bits; pause, forward and shuffle
  // are tried with and without them.
  const Case cases[] = {
      {kMediaPlay, 0, {"play"}},          {kMediaStop, 0, {"stop"}},        {kMediaNext, 0, {"next"}},
      {kMediaPrevious, 0, {"previous"}},  {kMediaPause, kAll, {"pause"}},   {kMediaPause, 0, {}},
      {kMediaForward, kAll, {"ff"}},      {kMediaForward, 0, {}},           {kMediaRewind, kAll, {"rw"}},
      {kMediaRepeat, kAll, {"repeat 1"}}, {kMediaShuffle, 0, {}},         {kMediaShuffle, kAll, {"shuffle 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " features " + std::to_string(c.features));
    // Make replaces the panel, and the old box's callback still points at the old one, so the box
    // goes first.
    host_.Destroy();
    Make(c.features);
    Click(c.id);
    EXPECT_EQ(player_.calls, c.calls);
  }
  // Uses the panel left by the last case, which must therefore stay the shuffle one with all
  // features: its "shuffle 1" is still in calls.
  Click(kMediaShuffle);
  EXPECT_EQ(player_.calls, (std::vector<std::string>{"shuffle 1", "shuffle 0"})) << "a second click turns it off";
  // Buttons are indexed by their id's distance from kMediaPlay.
  EXPECT_EQ(owned_->buttons[kMediaShuffle - kMediaPlay]->value, 0);
}

TEST_F(MediaPanelTest, APlaylistClickOnTheCurrentTrackSendsNothing) {
  Make(kAll);
  owned_->playlist->selection = 1;
  Click(kMediaPlaylist);
  EXPECT_EQ(player_.calls, std::vector<std::string>{});
  owned_->playlist->selection = 2;
  Click(kMediaPlaylist);
  // The track is chosen before play is sent; the reverse order would fail here.
  EXPECT_EQ(player_.calls, (std::vector<std::string>{"track 2", "play"}));
}

TEST_F(MediaPanelTest, TheSlidersSetTheVolumeAndSeek) {
  Make(kAll);
  owned_->volumeSlider->value = 0.5f;
  // Sliders act on the held event, not on a click. A quarter of the 180000 ms track gives the seek
  // to 45000.
  host_.box->Send(kSetupHeld, owned_->volumeSlider, 0, 0);
  owned_->seekSlider->value = 0.25f;
  host_.box->Send(kSetupHeld, owned_->seekSlider, 0, 0);
  EXPECT_EQ(player_.calls, (std::vector<std::string>{"volume 127", "seek 45000"}));
}

TEST_F(MediaPanelTest, AClosedPlayerOrANetworkedGameOffersNoPlayer) {
  Make(kAll);
  EXPECT_TRUE(owned_->IsMediaPlayerAvailable());
  EXPECT_EQ(owned_->GetTrackHash(), TrackNameHash("two"));
  player_.status = 2;
  EXPECT_EQ(owned_->GetTrackHash(), 0u) << "paused: no track plays";
  bool networked = true;
  // The panel asks this function again on later calls, so flipping the captured flag is enough to
  // change its answer.
  owned_->multiplayer = [&networked] { return networked; };
  EXPECT_FALSE(owned_->IsMediaPlayerAvailable());
  // Back to a local game, so that the checks below depend on the closed player alone.
  networked = false;
  Click(kMediaToggle);
  ASSERT_FALSE(owned_->trackName->hidden);
  player_.open = 0;
  // The panel learns that the player has closed when its display is updated, not at the moment
  // open changes.
  owned_->UpdateDisplay();
  EXPECT_TRUE(owned_->trackName->hidden) << "the panel hides itself";
  EXPECT_FALSE(owned_->IsMediaPlayerAvailable());
  // Play needs no feature bit, so only the closed player can explain the silence.
  Click(kMediaPlay);
  EXPECT_EQ(player_.calls, std::vector<std::string>{}) << "its controls are ignored";

  // Never given an API, the panel must still answer both questions.
  MediaPanel unbound;
  EXPECT_FALSE(unbound.IsMediaPlayerAvailable());
  EXPECT_EQ(unbound.GetTrackHash(), 0u);
}

TEST(MediaPanelTexts, TrackTimesAndHashes) {
  struct Time {
    int32_t ms;
    const char16_t* shown;
  };
  // Negative times show as zero and part seconds are dropped: 999 ms is still 0:00, and 3599999 ms
  // stays at 59:59.
  for (const Time& t : {Time{-1, u"0:00"}, Time{-5000, u"0:00"}, Time{0, u"0:00"}, Time{999, u"0:00"},
                        Time{61000, u"1:01"}, Time{3599999, u"59:59"}})
    EXPECT_EQ(FormatTrackTime(t.ms), t.shown) << t.ms;
  struct Hash {
    const char* name;
    uint32_t hash;
  };
  // An empty name hashes to 1, which keeps it apart from the 0 that GetTrackHash gives when no
  // track plays. The last name has bytes above 0x7F, which a signed char would hold as negative
  // numbers.
  for (const Hash& h : {Hash{"", 1u}, Hash{"ab", 0x356Du}, Hash{"\xC3\xA9", 0x267Du}})
    EXPECT_EQ(TrackNameHash(h.name), h.hash) << h.name;
}

}  // namespace
