// The game's animation table from the world's animation pack: it answers
// each animation's frames, length and stride from the pack the world writer
// made (so, installed, the steps that wait for an animation wait as long as
// it lasts, whole cycles of its length); a number outside the table answers
// the first animation; a missing pack answers no frame, and a damaged one is
// refused with its fault named and answers as a missing one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/animations.h"
#include "game/core/state/packanimationtable.h"
#include "game/world/features/feature.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/displayobject.h"
#include "tests/support/game_context.h"
#include "tests/support/headless_land.h"
#include "tests/support/temp_dir.h"
#include "twfile/tw_file.h"

namespace {

namespace fs = std::filesystem;

using HeadlessAnimations = testsupport::HeadlessLandTest;

struct Known {
  int32_t animation;
  int32_t frames;
  int32_t length;
  float stride;
};

}  // namespace

// Numbers data/world/animations.txt gives (the lion's and the wolf's chases,
// the man's walk) and one it leaves to its default line, asked of the table
// installed in the default land's game.
TEST_F(HeadlessAnimations, TheTableAnswersTheWorldsPack) {
  StartLand();
  PackAnimationTable pack;
  testsupport::Providers<AnimationTable> installed(&pack);
  AnimationTable& table = CurrentGame().Animations();
  const Known known[] = {{100, 7, 700, 8.0f}, {179, 6, 600, 6.0f}, {427, 8, 800, 2.4f}, {203, 10, 1000, 0.0f}};
  for (const Known& k : known) {
    SCOPED_TRACE(k.animation);
    EXPECT_EQ(table.AnimationFrameCount(k.animation), k.frames);
    EXPECT_EQ(table.AnimationLength(k.animation), k.length);
    EXPECT_FLOAT_EQ(table.AnimationStride(k.animation), k.stride);
  }
  // The land's gate opens over its animation, stopping two frames short of
  // the end: 1000 ms x 8 / 10.
  AnimatedStatic* gate = AnimatedStatic::ListHead();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->OpenTime(), 800);

  // A villager's step that waits for its animation to play through waits
  // its length: the man's walk lasts 800 ms, 8 turns.
  ASSERT_FALSE(game_->people.towns.empty());
  ASSERT_FALSE(game_->people.towns.back()->Villagers().empty());
  Villager* v = game_->people.towns.back()->Villagers().front();
  ASSERT_NE(v->display, nullptr);
  v->display->animation = 427;
  for (const auto& [turns, reached] : {std::pair{0, false}, {7, false}, {8, true}}) {
    SCOPED_TRACE(turns);
    v->stateRecord[4] = static_cast<uint8_t>(turns);
    v->stateRecord[5] = 0;
    EXPECT_EQ(v->IsAnimFrameReached(1), reached);
  }
}

namespace {

// An animation whose length is not one turn a frame: 8 frames over 1.5 s.
class SlowTable final : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t) override { return 8; }
  float AnimationStride(int32_t) override { return 0.0f; }
  int32_t AnimationLength(int32_t) override { return 1500; }
};

}  // namespace

// A step waits whole cycles of the animation's length (at 100 ms a turn),
// whatever its frame count: one cycle of 1.5 s is 15 turns, two are 30; a
// living with no display waits for nothing.
TEST_F(HeadlessAnimations, AStepWaitsWholeCyclesOfItsAnimationsLength) {
  StartLand();
  SlowTable slow;
  testsupport::Providers<AnimationTable> installed(&slow);
  ASSERT_FALSE(game_->people.towns.empty());
  ASSERT_FALSE(game_->people.towns.back()->Villagers().empty());
  Villager* v = game_->people.towns.back()->Villagers().front();
  ASSERT_NE(v->display, nullptr);
  struct Case {
    int32_t cycles, turns;
    bool reached;
  };
  for (const Case& c : {Case{1, 0, false}, Case{1, 14, false}, Case{1, 15, true}, Case{2, 29, false}, Case{2, 30, true},
                        Case{1, 300, true}}) {
    SCOPED_TRACE(std::to_string(c.cycles) + " cycles after " + std::to_string(c.turns) + " turns");
    v->stateRecord[4] = static_cast<uint8_t>(c.turns & 0xff);
    v->stateRecord[5] = static_cast<uint8_t>(c.turns >> 8);
    EXPECT_EQ(v->IsAnimFrameReached(c.cycles), c.reached);
  }
  DisplayObject* shown = v->display;
  v->display = nullptr;
  v->stateRecord[4] = v->stateRecord[5] = 0;
  EXPECT_TRUE(v->IsAnimFrameReached(1)) << "no display: nothing to wait for";
  v->display = shown;
}

namespace {

// One header of the pack's "Body" segment.
struct Head {
  const char* name;
  int32_t duration;
  float stride;
  int32_t frames;
};

void Put32(std::vector<uint8_t>* b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The "Body" segment of these headers (no frame data: the table reads none).
std::vector<uint8_t> Body(const std::vector<Head>& heads) {
  const std::size_t count = heads.size();
  std::vector<uint8_t> b(8 + count * 8 + count * 84, 0);
  Put32(&b, 4, static_cast<uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t header = 8 + count * 8 + i * 84;
    Put32(&b, 8 + i * 8, static_cast<uint32_t>(header));
    Put32(&b, 12 + i * 8, 84);
    std::memcpy(&b[header], heads[i].name, std::strlen(heads[i].name));
    Put32(&b, header + 32, static_cast<uint32_t>(heads[i].duration));
    uint32_t stride = 0;
    std::memcpy(&stride, &heads[i].stride, 4);
    Put32(&b, header + 40, stride);
    Put32(&b, header + 56, static_cast<uint32_t>(heads[i].frames));
    Put32(&b, header + 76, 84);
  }
  return b;
}

std::vector<char> PackBytes(const std::vector<uint8_t>& body, const char* segment = "Body") {
  const std::string path = "pack.tmp";
  TWFile file;
  file.SetName(path.c_str());
  EXPECT_EQ(file.Open(TW_FILE_NEW), TW_OK);
  TWFileSegmentInfo info;
  std::snprintf(info.Name, sizeof info.Name, "%s", segment);
  info.Size = static_cast<uint32_t>(body.size());
  info.Data = const_cast<uint8_t*>(body.data());
  EXPECT_EQ(file.WriteSegment(&info), TW_OK);
  EXPECT_EQ(file.Close(), TW_OK);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  return bytes;
}

class AnimationPackFile : public ::testing::Test {
 protected:
  // A table over `bytes` written as the pack (none: no pack file).
  PackAnimationTable& From(const std::vector<char>* bytes) {
    fs::create_directories("Data");
    fs::remove("Data/AllAnims.anm");
    if (bytes != nullptr)
      std::ofstream("Data/AllAnims.anm", std::ios::binary)
          .write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    table_ = std::make_unique<PackAnimationTable>("Data\\AllAnims.anm");
    return *table_;
  }
  testsupport::WorkingDir work_{"veldmark-animpack"};
  std::unique_ptr<PackAnimationTable> table_;
};

const std::vector<Head> kTwo = {{"first", 300, 1.5f, 3}, {"second", 900, 4.0f, 9}};

}  // namespace

TEST_F(AnimationPackFile, EachNumberAnswersItsHeaderAndANumberOutsideTheFirst) {
  const std::vector<char> pack = PackBytes(Body(kTwo));
  PackAnimationTable& table = From(&pack);
  ASSERT_TRUE(table.Load()) << table.Error();
  EXPECT_EQ(table.Count(), 2);
  const Known known[] = {{0, 3, 300, 1.5f}, {1, 9, 900, 4.0f}, {2, 3, 300, 1.5f}, {-1, 3, 300, 1.5f}};
  for (const Known& k : known) {
    SCOPED_TRACE(k.animation);
    EXPECT_EQ(table.AnimationFrameCount(k.animation), k.frames);
    EXPECT_EQ(table.AnimationLength(k.animation), k.length);
    EXPECT_FLOAT_EQ(table.AnimationStride(k.animation), k.stride);
  }
}

// Every fault leaves the stand-in's answers (no frame, no length, no
// stride); a pack that is there but damaged says what is wrong with it.
TEST_F(AnimationPackFile, AMissingOrDamagedPackAnswersNoFrameAndADamagedOneSaysWhy) {
  const std::vector<char> pack = PackBytes(Body(kTwo));
  std::vector<char> truncated(pack.begin(), pack.end() - 100);
  std::vector<char> wrongMagic = pack;
  wrongMagic[0] ^= 0x5A;
  const std::vector<char> empty;
  const std::vector<char> noBody = PackBytes(Body(kTwo), "Corpus");
  const std::vector<char> negativeLength = PackBytes(Body({{"bad", -5, 1.0f, 3}}));
  const std::vector<char> negativeFrames = PackBytes(Body({{"bad", 300, 1.0f, -3}}));
  const std::vector<char> strideNaN = PackBytes(Body({{"bad", 300, std::numeric_limits<float>::quiet_NaN(), 3}}));
  std::vector<uint8_t> outside = Body(kTwo);
  Put32(&outside, 16, 0x7FFFFFF0u);  // the second header's offset
  const std::vector<char> headerOutside = PackBytes(outside);
  const struct {
    const char* name;
    const std::vector<char>* bytes;
    const char* fault;  // in the message; null: nothing to say
  } cases[] = {
      {"no pack file", nullptr, nullptr},
      {"truncated", &truncated, "\"Body\""},
      {"wrong magic", &wrongMagic, "segmented"},
      {"empty", &empty, "segmented"},
      {"no Body segment", &noBody, "Body"},
      {"negative length", &negativeLength, "negative length -5"},
      {"negative frame count", &negativeFrames, "negative frame count -3"},
      {"stride not a number", &strideNaN, "stride is not a number"},
      {"header outside the segment", &headerOutside, "animation 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackAnimationTable& table = From(c.bytes);
    EXPECT_FALSE(table.Load());
    EXPECT_EQ(table.Count(), 0);
    for (int32_t animation : {0, 1}) {
      EXPECT_EQ(table.AnimationFrameCount(animation), 0);
      EXPECT_EQ(table.AnimationLength(animation), 0);
      EXPECT_EQ(table.AnimationStride(animation), 0.0f);
    }
    if (c.fault == nullptr) EXPECT_EQ(table.Error(), "");
    else EXPECT_NE(table.Error().find(c.fault), std::string::npos) << table.Error();
  }
}
