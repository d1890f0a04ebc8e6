// Choosing a temple icon's miracle by gesture in a running game: "veldmark
// -NEWGAME" on the world our tools write. The first town's site is given an
// icon of every seed kind with gestures of its own (a miracle's charged
// second seed has its first seed's), all charged at once; for each kind in
// turn the kind's opening gesture (the circle or the three) and then its
// second gesture are drawn point by point into the game's own gesture
// trail, about 60 samples as a pointer would leave them, each shape as
// data/world/gestures.txt draws it. The first opens the icon selection, the
// second chooses among all the icons it opened, and the chosen icon's seed
// comes into the local hand: of that kind and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/game.h"
#include "game/control/interfacecontroller.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/player/gestureneighbours.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/magic/spellseed.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/support/frame_test_observer.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kFirstTurn = 20;
constexpr int32_t kWaitTurns = 6;  // for a drawing's answer (and its command) to come back

using Line = std::vector<std::pair<float, float>>;

// Each gesture's drawn line from the world's gesture source.
std::map<int32_t, Line> GestureLines() {
  std::map<int32_t, Line> lines;
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  if (source == nullptr) return lines;
  std::ifstream in(std::string(source) + "/data/world/gestures.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<GestureDef> gestures;
  std::string error;
  if (!ParseGestureSource(text.str(), &gestures, &error)) return lines;
  for (const GestureDef& g : gestures) lines[g.number] = g.line;
  return lines;
}

struct Choice {
  int32_t kind = 0;
  int32_t opening = 0, second = 0;
  int32_t miracle = 0;
  bool opened = false;
  int32_t held = -1;  // the kind of the seed that came into the hand (-1 none)
  // A kind whose gestures a lower kind has: that kind, and its miracle.
  int32_t sharesWith = -1, sharedMiracle = -1;
};

class IconFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;  // a turn a frame
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    TWWin::Mouse().SetPosition(TWWin::Screen().Width / 2, TWWin::Screen().Height / 2);
    GameState& state = game.State();
    const int32_t turn = state.data.gameTurn;
    InterfaceController* face = game.GetLocalController();
    GInterfaceStatus* hand = state.players[0].GetFirstInterfaceStatus();
    if (turn < kFirstTurn || face == nullptr || hand == nullptr) return;
    if (site == nullptr) {
      Town* town = state.people.FindTown(1);
      site = town != nullptr ? town->worshipSite : nullptr;
      if (site == nullptr) return;
      std::map<std::pair<int32_t, int32_t>, int32_t> owners;
      for (int32_t kind = 0; kind < kSpellSeedInfoCount; ++kind) {
        Choice c;
        c.kind = kind;
        c.opening = CurrentGame().Magic().SeedGesture(kind, false);
        c.second = CurrentGame().Magic().SeedGesture(kind, true);
        c.miracle = SpellSeedInfoTable()[kind].MainMagicType();
        const auto [owner, own] = owners.emplace(std::pair{c.opening, c.second}, kind);
        if (!own) {
          c.sharesWith = owner->second;
          shared.push_back(c);
          continue;
        }
        site->AddSpellIcon(kind);
        if (site->FindSpellIconOfSeed(kind) != nullptr) choices.push_back(c);
      }
      for (Choice& c : shared) c.sharedMiracle = SpellSeedInfoTable()[c.sharesWith].MainMagicType();
      meanings = CurrentGame().Magic().GestureMeaningsOf();
    }
    if (index >= choices.size()) {
      TWWin::RequestClose();
      return;
    }
    Choice& c = choices[index];
    switch (stage) {
      case 0:  // every icon charged, the hand empty
        if (auto* seed = dynamic_cast<SpellSeed*>(hand->GetHeldObject())) {
          hand->PopHeld();
          seed->Remove(false);
        }
        for (WorshipSpellIcon* icon : site->icons) {
          icon->charging = 0;
          icon->charger = nullptr;
          icon->storedCharge = icon->GetCost();
        }
        TheGestureRecogniser().Reset();
        drawnTurn = turn;
        stage = 1;
        break;
      case 1:  // the opening gesture until the selection opens
        if (face->Gestures().IconSelectionActive(*face)) {
          c.opened = true;
          TheGestureRecogniser().Reset();
          drawnTurn = turn;
          stage = 2;
        } else if (turn < drawnTurn + kWaitTurns) {
          Draw(c.opening);
        } else {
          Next();
        }
        break;
      case 2:  // the second gesture until a seed is in the hand
        if (auto* seed = dynamic_cast<SpellSeed*>(hand->GetHeldObject())) {
          c.held = seed->GetKind();
          Next();
        } else if (turn < drawnTurn + kWaitTurns) {
          Draw(c.second);
        } else {
          Next();
        }
        break;
      default:
        break;
    }
  }

  void Next() {
    TheGestureRecogniser().Reset();
    ++index;
    stage = 0;
  }

  // The gesture's line 240 pixels across in the middle of the screen, in
  // about 60 samples, into the game's own trail.
  void Draw(int32_t gesture) {
    GestureRecogniser& trail = TheGestureRecogniser();
    trail.Reset();
    const auto found = lines.find(gesture);
    if (found == lines.end() || found->second.empty()) return;
    const Line& line = found->second;
    const float size = 240.0f;
    const float ox = static_cast<float>(TWWin::Screen().Width) / 2.0f - size / 2.0f;
    const float oy = static_cast<float>(TWWin::Screen().Height) / 2.0f - size / 2.0f;
    const TW3DVector world{2560.0f, 0.0f, 2140.0f};
    auto at = [&](std::size_t i) { return std::pair<float, float>{ox + line[i].first * size, oy + line[i].second * size}; };
    float total = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i)
      total += std::hypot(at(i).first - at(i - 1).first, at(i).second - at(i - 1).second);
    const float step = std::max(total / 60.0f, 1.0f);
    trail.AddPoint(world, static_cast<int32_t>(std::lround(at(0).first)), static_cast<int32_t>(std::lround(at(0).second)));
    for (std::size_t i = 1; i < line.size(); ++i) {
      const auto a = at(i - 1), b = at(i);
      const int n = std::max(1, static_cast<int>(std::hypot(b.first - a.first, b.second - a.second) / step));
      for (int k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        trail.AddPoint(world, static_cast<int32_t>(std::lround(a.first + (b.first - a.first) * t)),
                       static_cast<int32_t>(std::lround(a.second + (b.second - a.second) * t)));
      }
    }
  }

  std::map<int32_t, Line> lines = GestureLines();
  WorshipSite* site = nullptr;
  std::vector<Choice> choices, shared;
  GestureMeanings meanings;
  std::size_t index = 0;
  int frames = 0, stage = 0;
  int32_t drawnTurn = 0;
};

}  // namespace

TEST(IconSelectionFrame, EachIconsTwoGesturesBringItsSeedIntoTheHand) {
  IconFrames shot;
  ASSERT_FALSE(shot.lines.empty()) << "no gesture source read";
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-icon-selection-frame", &shot));

  ASSERT_EQ(static_cast<int32_t>(shot.choices.size() + shot.shared.size()), kSpellSeedInfoCount)
      << "an icon of every kind with gestures of its own at the site";
  ASSERT_EQ(shot.index, shot.choices.size()) << "the game ended before every kind was chosen";
  for (const Choice& c : shot.shared) {
    EXPECT_EQ(c.miracle, c.sharedMiracle) << "seed kind " << c.kind << " shares the gestures of kind " << c.sharesWith
                                          << ", a seed of another miracle";
  }
  const GestureMeanings& meanings = shot.meanings;
  std::set<std::pair<int32_t, int32_t>> pairs;
  for (const Choice& c : shot.choices) {
    SCOPED_TRACE("seed kind " + std::to_string(c.kind));
    EXPECT_TRUE(c.opening == meanings.iconGestures[0] || c.opening == meanings.iconGestures[1])
        << "opened by an icon gesture: " << c.opening;
    EXPECT_NE(c.second, 0) << "a second gesture chooses it";
    EXPECT_NE(c.second, kGestureDropCancel);
    EXPECT_TRUE(pairs.insert({c.opening, c.second}).second) << "its own gestures: " << c.opening << ", " << c.second;
    EXPECT_TRUE(c.opened) << "gesture " << c.opening << " opened no selection";
    EXPECT_EQ(c.held, c.kind) << "gesture " << c.second << " after " << c.opening << " chose kind " << c.held;
  }
}
