// The advisers' audio tags: single tags parsed (talkers, types, names by
// prefix, values, comments, errors), the tags of a WAVE image's cue labels
// read with their times, damaged images refused, and a spoken line's tags
// applied to the advisers as the line's play time passes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/help/audiotags.h"
#include "game/help/helpdudecontrol.h"
#include "tests/game_help/wave_image.h"

namespace {

using helptest::Wave;

TEST(AudioTags, OneTagIsParsed) {
  struct Case {
    const char* text;
    int32_t talker, type, name, value;
    bool error;
  };
  const Case cases[] = {
      {"[G A Hover]", 2, 1, 1, 100, false},
      {"[G A Hover50]", 2, 1, 1, 50, false},
      {"[g a hover0]", 2, 1, 1, 100, false},  // 0 is out of range
      {"[G A Hover123]", 2, 1, 1, 100, false},
      {"[T AR Wingflap]", 0, 3, 4, 100, false},
      {"[T R Wingflap]", 0, 3, 4, 100, false},
      {"[O E Sad25]", 1, 4, 3, 25, false},
      {"[! AS Stand]", 1, 2, 0, 100, false},
      {"[B LS Camera]", 4, 6, 2, 100, false},
      {"[* L mouse]", 4, 5, 4, 100, false},
      {"[E LR nothing]", 3, 7, 0, 100, false},
      {"  [E E Furious ]  ", 3, 4, 7, 100, false},
      {"[G A Hover] ; [E A Stand]", 2, 1, 1, 100, false},
      {"[X A Hover]", 0, 1, 1, 100, true},   // unknown talker
      {"[G Q Hover]", 2, 0, 0, 100, true},   // unknown type
      {"[G A Dance]", 2, 1, 0, 100, true},   // no such animation
      {"[G E]", 2, 4, 0, 100, true},         // no name
      {"[G A Hover", 2, 1, 1, 100, true},    // no closing bracket
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t before = AudioTagErrors();
    AudioTag tag;
    tag.time = 1.5f;
    const char* rest = ParseAudioTag(&tag, c.text);
    EXPECT_EQ(tag.talker, c.talker);
    EXPECT_EQ(tag.type, c.type);
    EXPECT_EQ(tag.name, c.name);
    EXPECT_EQ(tag.value, c.value);
    EXPECT_EQ(tag.time, 1.5f) << "the time is the caller's";
    EXPECT_EQ(AudioTagErrors() > before, c.error);
    EXPECT_EQ(*rest, '\0');
  }
  // A number as a word of its own is a further tag of the same brackets.
  AudioTag tag;
  const char* rest = ParseAudioTag(&tag, "[G A Hover 50]");
  EXPECT_EQ(tag.value, 100);
  EXPECT_STREQ(rest, "50]");
}

TEST(AudioTags, AWavesLabelsGiveTimedTags) {
  const std::vector<uint8_t> wave =
      Wave(22050, {{1, 11025}, {2, 0}},
           {{1, "[G A Hover50] [T E Sad25]"}, {2, "[B LS Camera] ; [G A Stand]"}, {3, "[G A Stand]"}});
  const std::vector<AudioTag> tags = ReadAudioTags(wave.data(), static_cast<uint32_t>(wave.size()));
  ASSERT_EQ(tags.size(), 3u) << "a label without a cue point gives nothing; a comment is ignored";
  EXPECT_FLOAT_EQ(tags[0].time, 0.5f);
  EXPECT_EQ(tags[0].talker, 2);
  EXPECT_EQ(tags[0].name, 1);
  EXPECT_EQ(tags[0].value, 50);
  EXPECT_FLOAT_EQ(tags[1].time, 0.5f);
  EXPECT_EQ(tags[1].type, 4);
  EXPECT_EQ(tags[1].name, 3);
  EXPECT_EQ(tags[1].value, 25);
  EXPECT_FLOAT_EQ(tags[2].time, 0.0f);
  EXPECT_EQ(tags[2].talker, 4);
  EXPECT_EQ(tags[2].type, 6);
  EXPECT_EQ(tags[2].name, 2);
  // Damaged images: no tags, nothing read past the image.
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> lying = wave;
  lying[std::string(reinterpret_cast<const char*>(wave.data()), wave.size()).find("cue ") + 4] = 0xFF;
  std::vector<uint8_t> notWave = wave;
  notWave[8] = 'X';
  const Damage damages[] = {
      {"truncated", std::vector<uint8_t>(wave.begin(), wave.begin() + 60)},
      {"a cue chunk longer than the image", lying},
      {"not a WAVE", notWave},
      {"empty", {}},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(ReadAudioTags(d.bytes.data(), static_cast<uint32_t>(d.bytes.size())).empty());
  }
  EXPECT_TRUE(ReadAudioTags(nullptr, 100).empty());
  // A label longer than the reader's bound is cut, not overrun.
  std::string longLabel;
  for (int i = 0; i < 200; ++i) longLabel += "[G A Stand]";
  const std::vector<uint8_t> big = Wave(22050, {{1, 0}}, {{1, longLabel}});
  const std::vector<AudioTag> cut = ReadAudioTags(big.data(), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(cut.size(), static_cast<size_t>(kAudioTagMaxLabel / 11 + 1));
}

// A line with tags spoken by the good adviser; the play position is the test's.
class TaggedVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override { playing = true; }
  void StopLine(int32_t) override { playing = false; }
  bool LinePlaying(int32_t) override { return playing; }
  uint32_t ClockMs() override { return clock; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float*, float*) override { return false; }
  void Interjected(int32_t, int32_t) override {}
  bool LinePosition(int32_t, float* s) override {
    *s = position;
    return true;
  }
  const uint8_t* LineImage(int32_t, uint32_t* size) override {
    *size = static_cast<uint32_t>(wave.size());
    return wave.data();
  }
  std::vector<uint8_t> wave;
  bool playing = false;
  uint32_t clock = 100;
  float position = 0.0f;
};

TEST(AudioTags, ASpokenLinesTagsRunAsItsPlayTimePassesThem) {
  TaggedVoice voice;
  voice.wave = Wave(22050, {{1, 11025}, {2, 33075}},
                    {{1, "[G A Hover] [E LS Camera]"}, {2, "[T E Pleased50]"}});
  HelpDudeControl control(&voice);
  ASSERT_EQ(control.Create(DefaultHelpDudeFile(0), DefaultHelpDudeFile(1)), 0);
  control.AppearInPlace(0);
  control.Speak(0, 3);
  ASSERT_EQ(control.Dude(0).Tags().size(), 3u);
  const auto frame = [&](float position) {
    voice.position = position;
    voice.clock += 20;
    control.Update(0.02f, 0.4f);
  };
  frame(0.4f);
  EXPECT_EQ(control.Dude(0).Row(1).state, 0);
  EXPECT_EQ(control.Dude(0).TagsRun(), 0u);
  frame(0.52f);
  EXPECT_EQ(control.Dude(0).Row(1).state, 1) << "the good adviser's hover row is asked to play once";
  EXPECT_EQ(control.Dude(1).TagLookMode(), 2) << "the evil adviser looks at the camera";
  EXPECT_EQ(control.Dude(0).TagsRun(), 2u);
  // Stopped before 1.5 s: the rest runs at once.
  control.StopSpeech(0);
  EXPECT_EQ(control.Dude(0).TagsRun(), 3u);
  for (int i = 0; i < 10; ++i) frame(0.0f);
  EXPECT_EQ(control.Dude(0).Mood(), 1) << "the speaker takes the expression it was given";
}

}  // namespace
