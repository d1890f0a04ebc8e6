// Lock-step from the input up: a live session's mouse and keyboard input is
// recorded frame by frame, then two separate processes of this program play
// the recording through the same mouse, bindings and interface; every turn's
// digest (the status record, the shared state's digest and the things) is
// the same in both, and the same as the live session's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/game_player/hand_fixture.h"
#include "tests/support/self_command.h"

namespace handtest {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kGrabKey = 34;  // a key bound to the grab as well as the left button

// One frame of recorded input: where the pointer is, the mouse's button
// events that arrived, and whether the grab key is down.
struct InputFrame {
  int32_t x = 0, y = 0;
  uint8_t events = 0;
  uint8_t grabKey = 0;
};

constexpr char kInputMagic[4] = {'V', 'I', 'N', 'P'};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void WriteInput(const fs::path& path, const std::vector<InputFrame>& frames) {
  std::vector<uint8_t> out(kInputMagic, kInputMagic + 4);
  PutU32(out, static_cast<uint32_t>(frames.size()));
  for (const InputFrame& f : frames) {
    PutU32(out, static_cast<uint32_t>(f.x));
    PutU32(out, static_cast<uint32_t>(f.y));
    out.push_back(f.events);
    out.push_back(f.grabKey);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                              static_cast<std::streamsize>(out.size()));
}

bool ReadInput(const fs::path& path, std::vector<InputFrame>* frames) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 8 || !std::equal(kInputMagic, kInputMagic + 4, bytes.begin())) return false;
  const uint32_t count = GetU32(bytes.data() + 4);
  if ((bytes.size() - 8) / 10 != count || (bytes.size() - 8) % 10 != 0) return false;
  frames->clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes.data() + 8 + 10 * i;
    frames->push_back(InputFrame{static_cast<int32_t>(GetU32(p)), static_cast<int32_t>(GetU32(p + 4)), p[8], p[9]});
  }
  return true;
}

void WriteDigests(const fs::path& path, const std::vector<std::vector<uint8_t>>& digests) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& d : digests) {
    const uint32_t n = static_cast<uint32_t>(d.size());
    const uint8_t len[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 24)};
    out.write(reinterpret_cast<const char*>(len), 4);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(n));
  }
}

std::vector<std::vector<uint8_t>> ReadDigests(const fs::path& path) {
  std::vector<std::vector<uint8_t>> out;
  std::ifstream in(path, std::ios::binary);
  uint8_t len[4];
  while (in.read(reinterpret_cast<char*>(len), 4)) {
    const uint32_t n = GetU32(len);
    if (n > (1u << 20)) break;
    std::vector<uint8_t> d(n);
    if (!in.read(reinterpret_cast<char*>(d.data()), n)) break;
    out.push_back(std::move(d));
  }
  return out;
}

class Keys : public KeyBindingDevices {
 public:
  bool KeyDown(int32_t code) override { return code == kGrabKey && grabDown; }
  uint32_t Milliseconds() override { return link != nullptr ? link->ms : 0; }
  bool grabDown = false;
  TestLink* link = nullptr;
};

class InputSession : public HandSession {
 protected:
  void Start() {
    withStateDigest = true;
    MakeLocal();
    keys.link = &link;
    bindings.SetDevices(&keys);
    bindings.SetKeyBinding(1, kGrabKey, 0);
  }
  // Plays one recorded frame: the input reaches the engine mouse and the
  // keyboard first, then the frame runs as any other.
  void Play(const InputFrame& f) {
    Point(f.x, f.y);
    for (uint8_t bit = 1; bit != 0; bit = static_cast<uint8_t>(bit << 1))
      if ((f.events & bit) != 0) Press(bit);
    keys.grabDown = f.grabKey != 0;
    bindings.Refresh();
    Frame();
  }
  Keys keys;
};

// The live session: touch the rock, pick a villager up with the right button
// held over three turns, grab the land with the key, throw the villager.
std::vector<InputFrame> LiveScript() {
  std::vector<InputFrame> s;
  auto hold = [&s](int32_t x, int32_t y, int32_t frames, uint8_t key = 0) {
    for (int32_t i = 0; i < frames; ++i) s.push_back(InputFrame{x, y, 0, key});
  };
  auto press = [&s](int32_t x, int32_t y, uint8_t events, uint8_t key = 0) {
    s.push_back(InputFrame{x, y, events, key});
  };
  hold(200, 200, 2);
  press(200, 200, TWMouseRightDown);
  press(200, 200, TWMouseRightUp);
  hold(200, 200, 6);
  hold(300, 300, 2);
  press(300, 300, TWMouseRightDown);
  hold(300, 300, 15);
  press(300, 300, TWMouseRightUp);
  hold(300, 300, 6);
  press(120, 420, 0, 1);  // the grab key, over open land
  hold(130, 420, 3, 1);
  hold(130, 420, 3);
  press(320, 300, TWMouseRightDown);
  for (int32_t x = 360; x <= 600; x += 40) hold(x, 300, 1);
  press(640, 300, TWMouseRightUp);
  hold(640, 300, 3 * kFramesPerTurn);
  return s;
}

TEST_F(InputSession, TwoProcessesPlayingTheSameRecordedInputAgreeAtEveryTurn) {
  SetHandThrowSink(nullptr);
  Start();
  const std::vector<InputFrame> script = LiveScript();
  for (const InputFrame& f : script) Play(f);
  // The recording drove the whole road: an interact, one pick-up, the key's
  // grab of the land and the throw's release.
  EXPECT_EQ(g_rockInteractions, 1);
  EXPECT_EQ(CountSent(19), 1);
  EXPECT_GE(CountSent(43), 1) << "the grab key locked the landscape";
  EXPECT_GE(CountSent(18), 1) << "the throw was released";
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr);
  EXPECT_NE(a->mapFlags & kHandFlagFlying, 0);
  ASSERT_GE(digests.size(), 10u);

  const fs::path dir = Folder();
  WriteInput(dir / "input.bin", script);
  std::vector<std::vector<std::vector<uint8_t>>> runs;
  for (int run = 0; run < 2; ++run) {
    const fs::path out = dir / ("digests" + std::to_string(run) + ".bin");
    const std::string self = testsupport::SelfCommand("VELDMARK_INPUT_REPLAY=\"" + (dir / "input.bin").string() +
                                                          "\" VELDMARK_INPUT_DIGESTS=\"" + out.string() + "\"",
                                                      "InputReplay.PlayRecordedInput");
    ASSERT_FALSE(self.empty()) << "the program's own path could not be read";
    const std::string command =
        self + " > \"" + (dir / ("child" + std::to_string(run) + ".log")).string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "playing process " << run << " failed; see its log";
    runs.push_back(ReadDigests(out));
  }
  ASSERT_EQ(runs[0].size(), digests.size());
  ASSERT_EQ(runs[1].size(), digests.size());
  for (size_t turn = 0; turn < digests.size(); ++turn) {
    EXPECT_EQ(runs[0][turn], runs[1][turn]) << "the two processes part at turn " << turn;
    EXPECT_EQ(runs[0][turn], digests[turn]) << "a process parts from the live session at turn " << turn;
  }
  // The digests change as the world does: they are no constant.
  EXPECT_NE(digests.front(), digests.back());

  // A recording whose length lies is refused whole.
  std::vector<InputFrame> frames;
  EXPECT_TRUE(ReadInput(dir / "input.bin", &frames));
  EXPECT_EQ(frames.size(), script.size());
  fs::resize_file(dir / "input.bin", fs::file_size(dir / "input.bin") - 3);
  EXPECT_FALSE(ReadInput(dir / "input.bin", &frames));
}

class InputReplay : public InputSession {};

TEST_F(InputReplay, PlayRecordedInput) {
  const char* input = std::getenv("VELDMARK_INPUT_REPLAY");
  const char* output = std::getenv("VELDMARK_INPUT_DIGESTS");
  if (input == nullptr || output == nullptr) GTEST_SKIP() << "run by the two-process test";
  SetHandThrowSink(nullptr);
  Start();
  std::vector<InputFrame> frames;
  ASSERT_TRUE(ReadInput(input, &frames));
  for (const InputFrame& f : frames) Play(f);
  WriteDigests(output, digests);
}

}  // namespace
}  // namespace handtest
