// Every gesture of the default world's gestures file, drawn as the player
// would (plain, mirrored, from another start, too small, squashed), asked
// of the game's own recogniser the way the gesture dispatch asks it: one
// question per gesture number over the whole list. Each drawing must be
// recognised as exactly the gestures its row names, and as nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/gestures.h"
#include "game/control/gestureactions.h"
#include "tests/support/game_object.h"
#include "tools/worlddata/world_writer.h"

namespace {

using Line = std::vector<std::pair<float, float>>;
using Set = std::set<int>;

std::string Names(const Set& s) {
  std::ostringstream out;
  out << "{";
  for (int g : s) out << " " << g << " " << GestureName(g) << ";";
  out << " }";
  return out.str();
}

class GestureTable : public testsupport::GameObjectTest {
 protected:
  GestureTable() : GameObjectTest("veldmark-gesture-table") {}
  void SetUp() override {
    MakeGame();
    ASSERT_EQ(&TheGestureRecogniser(), static_cast<GestureRecogniser*>(&game->gestureTrail));
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/data/world/gestures.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    ASSERT_TRUE(ParseGestureSource(text, &defs_, &error)) << error;
    const std::vector<uint8_t> bytes = BuildGestureFile(defs_);
    const std::string path = File("Gestures.kst");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(game->gestures.Load(path.c_str()), 1);
    ASSERT_EQ(game->gestures.Count(), 23u);
  }

  const Line& LineOf(int number) const {
    for (const GestureDef& d : defs_)
      if (d.number == number) return d.line;
    ADD_FAILURE() << "no gesture " << number;
    return defs_.front().line;
  }

  // Draws `line` (0..1 across) `width` by `height` pixels at (ox, oy), one
  // sample every `step` pixels (about 60 samples when 0), through the
  // game's trail, then asks the dispatch's question for every gesture
  // number of the list.
  Set Recognised(const Line& line, float width, float height, float ox, float oy, bool mirror = false,
                 float step = 0.0f) {
    auto at = [&](size_t i) {
      return std::pair<float, float>{ox + (mirror ? 1.0f - line[i].first : line[i].first) * width,
                                     oy + line[i].second * height};
    };
    float total = 0.0f;
    for (size_t i = 1; i < line.size(); ++i)
      total += std::hypot(at(i).first - at(i - 1).first, at(i).second - at(i - 1).second);
    if (step <= 0.0f) step = std::max(total / 60.0f, 1.0f);
    GestureRecogniser& trail = TheGestureRecogniser();
    trail.Reset();
    auto add = [&](float x, float y) {
      const auto ix = static_cast<int32_t>(std::lround(x)), iy = static_cast<int32_t>(std::lround(y));
      trail.AddPoint(TW3DVector{static_cast<float>(ix), 0.0f, static_cast<float>(iy)}, ix, iy);
    };
    add(at(0).first, at(0).second);
    for (size_t i = 1; i < line.size(); ++i) {
      const auto a = at(i - 1), b = at(i);
      const int n = std::max(1, static_cast<int>(std::hypot(b.first - a.first, b.second - a.second) / step));
      for (int k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        add(a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t);
      }
    }
    Set out;
    GestureActions actions;
    for (uint32_t i = 0; i < game->gestures.Count(); ++i) {
      const int number = game->gestures.NumberAt(i);
      if (actions.IsGestureRecognised(number)) out.insert(number);
    }
    return out;
  }

  std::vector<GestureDef> defs_;
};

// Starts a closed polyline (last point = first) at its point `k`.
Line StartedAt(const Line& closed, size_t k) {
  Line out(closed.begin() + static_cast<std::ptrdiff_t>(k), closed.end() - 1);
  out.insert(out.end(), closed.begin(), closed.begin() + static_cast<std::ptrdiff_t>(k) + 1);
  return out;
}

// What each drawing of every gesture is recognised as. The gestures with a
// single turn (the forks) or none (Vertical) are found inside many longer
// strokes: the matcher tries the gesture from every corner of the stroke,
// and the dispatch only asks for the gestures on offer. The Scribble's five
// strokes are found in no other drawing but one squashed wide. A gesture's own drawing must find it; its mirror
// image only where the gesture allows mirroring (Circle, Scribble) or the
// drawing is its own mirror image (Vertical) -- the mirrored spirals, S
// shapes and forks find their twins instead; a drawing 4 pixels across has
// no corners and finds nothing.
TEST_F(GestureTable, EveryGestureOfTheFileDrawnEachWay) {
  struct Row {
    int number;
    Set plain, mirrored, aspect5;
  };
  const std::vector<Row> rows = {
      {1, {1, 4, 9, 12}, {2, 4, 10}, {9}},
      {2, {2, 4, 10}, {1, 4, 9, 12}, {5, 11}},
      {3, {3, 16}, {9, 18}, {11}},
      {4, {4, 9, 12}, {4, 10, 11}, {9}},
      {5, {5, 9, 11}, {5, 11}, {5, 9, 11}},
      {6, {6, 9}, {}, {9, 12}},
      {7, {7, 12}, {7, 12}, {7, 12}},
      {8, {8, 10, 11}, {}, {9}},
      {9, {9}, {11}, {9}},
      {10, {10}, {}, {}},
      {11, {11}, {9}, {11}},
      {12, {12}, {}, {9}},
      {13, {9, 12, 13}, {10}, {}},
      {14, {7, 10, 12, 14, 16}, {7, 10}, {7, 10, 12, 16}},
      {15, {9, 12, 15}, {10, 11, 22}, {9, 12, 15}},
      {16, {10, 12, 16}, {10}, {10}},
      {17, {11, 17}, {9, 12}, {11, 17}},
      {18, {9, 18}, {3, 16}, {9, 11}},
      {19, {10, 19}, {16}, {9}},
      {20, {11, 12, 20}, {}, {9, 12, 16}},
      {21, {7, 9, 10, 12, 21}, {7, 10}, {7, 10, 12, 16}},
      {22, {10, 11, 22}, {9, 12, 15}, {10, 11, 22}},
      {23, {7, 10, 12, 16, 23}, {7, 10, 16}, {7, 10, 12, 16, 23}},
  };
  ASSERT_EQ(rows.size(), defs_.size()) << "a row for every gesture of the file";
  for (const Row& r : rows) {
    SCOPED_TRACE(GestureName(r.number));
    // A straight stroke ends somewhere: a small hook.
    Line line = LineOf(r.number);
    if (line.size() == 2) line.emplace_back(line[1].first + 0.02f, line[1].second + 0.05f);
    const Set plain = Recognised(line, 320, 320, 40, 30);
    EXPECT_EQ(plain.count(r.number), 1u);
    EXPECT_EQ(plain, r.plain) << Names(plain);
    const Set mirrored = Recognised(line, 260, 260, 300, 80, true);
    EXPECT_EQ(mirrored.count(r.number), r.number == 4 || r.number == 5 || r.number == 7 ? 1u : 0u);
    EXPECT_EQ(mirrored, r.mirrored) << Names(mirrored);
    EXPECT_EQ(Recognised(line, 4, 4, 100, 100, false, 1.0f), Set{}) << "too small";
    // 600 by 90 pixels: aspect 5 on a 4:3 screen.
    const Set wide = Recognised(line, 600, 90, 10, 100);
    EXPECT_EQ(wide, r.aspect5) << Names(wide);
  }
}

TEST_F(GestureTable, OtherStartsAndAspects) {
  struct Case {
    int number;
    size_t start;  // the closed line's point the drawing starts at
    Set expected;
  };
  // Only the circle's turns are all alike: started anywhere it is still a
  // circle. The other closed shapes begin with another first heading and
  // other turns, so they are other drawings.
  for (const Case& c : {Case{4, 3, {4, 9, 12}}, Case{4, 6, {4, 9, 12}}, Case{4, 9, {4, 9, 10}},
                        Case{8, 2, {}}, Case{13, 4, {9, 10, 12, 16}}, Case{19, 4, {16}},
                        Case{21, 2, {9, 12}}}) {
    const Line& closed = LineOf(c.number);
    ASSERT_EQ(closed.front(), closed.back()) << GestureName(c.number);
    const Set found = Recognised(StartedAt(closed, c.start), 320, 320, 40, 30);
    EXPECT_EQ(found, c.expected) << GestureName(c.number) << " from point " << c.start << ": " << Names(found);
  }
  // The square wave checks its aspect (6, long and low): drawn at aspect 5
  // it is found (above 4 takes any gesture above 0.15), drawn at about 1 it
  // is not.
  const Line& wave = LineOf(23);
  EXPECT_EQ(Recognised(wave, 600, 600, 10, 10).count(23), 1u);
  EXPECT_EQ(Recognised(wave, 100, 400, 10, 10), (Set{7, 10, 12, 16}));
}

}  // namespace
