// The video decoder layer: summaries, frame-by-frame decoding into the three
// 16-bit layouts, buffer edges, and damaged or foreign files.
#include "platform/video/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/platform_video/video_writer.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform::video;
using videotest::Picture;
using videotest::Rgb;
using videotest::VideoSpec;

// The writer and the checks share this number, so the expected frame counts follow when it
// changes.
constexpr int kFrames = 5;

// A gradient that moves from frame to frame, so every frame and every
// truncation boundary (7 -> 8, 3 -> 4 ...) shows.
Rgb Source(int frame, int x, int y) {
  // At 40 x 24 red and blue stay within a byte, but green wraps once: row 23 of frame 4 gives 230
  // + 28 = 258, stored as 2. The same function makes the file and the expected values, so both
  // sides wrap alike.
  return Rgb{static_cast<std::uint8_t>(x * 6 + frame * 3), static_cast<std::uint8_t>(y * 10 + frame * 7),
             static_cast<std::uint8_t>(255 - x * 5 - frame * 11)};
}

// Pixels are added row by row from the top, so pixel (x, y) of a picture is at index y * width +
// x.
std::vector<Picture> Pictures(const VideoSpec& spec) {
  std::vector<Picture> pictures;
  for (int f = 0; f < kFrames; ++f) {
    Picture p;
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) p.push_back(Source(f, x, y));
    pictures.push_back(p);
  }
  return pictures;
}

// Low bits are cut off, not rounded. In 565, red 200, green 100 and blue 50 become 25, 25 and 6,
// packed as 0xCB26. The 4444 layout gets its top four bits set, and 555 leaves its top bit clear.
// Any other type is packed as 565.
std::uint16_t Pack(Rgb c, int type) {
  switch (type) {
    case kSurface4444:
      return static_cast<std::uint16_t>(0xF000 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
    case kSurface555:
      return static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
    default:
      return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
  }
}

// The 8-bit channels a packed pixel keeps, in the layout's own units.
void Channels(std::uint16_t p, int type, int out[3]) {
  // The top four bits of 4444 and the top bit of 555 are not handed out, so a test that cares
  // about them has to look at the packed pixel itself.
  switch (type) {
    case kSurface4444:
      out[0] = p >> 8 & 15, out[1] = p >> 4 & 15, out[2] = p & 15;
      break;
    case kSurface555:
      out[0] = p >> 10 & 31, out[1] = p >> 5 & 31, out[2] = p & 31;
      break;
    default:
      out[0] = p >> 11 & 31, out[1] = p >> 5 & 63, out[2] = p & 31;
      break;
  }
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  void TearDown() override {
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the test frames and returns the path even when writing failed. The failure is recorded
  // with EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  std::string Write(const std::string& name, const VideoSpec& spec) {
    const std::string path = File(name);
    std::string error;
    EXPECT_TRUE(videotest::WriteVideo(path, spec, Pictures(spec), &error)) << error;
    return path;
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be opened at once.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A file that cannot be read gives an empty string and no error, so the caller has to check the
  // size.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testsupport::TempDir tmp_{"veldmark-video"};

  // Refers to the path held by tmp_, so tmp_ must stay declared before it: members are initialised
  // in the order of their declaration.
  const std::filesystem::path& dir_ = tmp_.Path();
};

struct Container {
  const char* codec;
  const char* muxer;
  const char* name;
  int rate, divisor;
  int tolerance;  // in the layout's units; lossy codecs stray a little
};
// Two rows use the name clip.avi. In the summary test the second overwrites the first's file, so
// the video has to be closed before the loop goes on.
const Container kContainers[] = {
    {"ffv1", "nut", "clip.nut", 25, 1, 0},
    {"ffv1", "matroska", "clip.mkv", 15, 1, 0},
    {"ffv1", "avi", "clip.avi", 30000, 1001, 0},
    {"mjpeg", "avi", "clip.avi", 25, 1, 2},
};

TEST_F(VideoTest, SummaryTellsSizeFramesAndRate) {
  for (const Container& c : kContainers) {
    SCOPED_TRACE(std::string(c.codec) + " in " + c.muxer);
    VideoSpec spec;
    spec.codec = c.codec;
    spec.container = c.muxer;
    spec.rate = c.rate;
    spec.rateDivisor = c.divisor;
    Video* video = VideoOpen(Write(c.name, spec).c_str());
    ASSERT_NE(video, nullptr);
    VideoSummary s;
    ASSERT_TRUE(VideoGetSummary(video, &s));
    EXPECT_EQ(s.width, 40u);
    EXPECT_EQ(s.height, 24u);
    EXPECT_EQ(s.frames, static_cast<std::uint32_t>(kFrames));
    EXPECT_EQ(s.frameRate, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(s.frameRateDivisor, static_cast<std::uint32_t>(c.divisor));
    EXPECT_FALSE(VideoGetSummary(video, nullptr));
    VideoClose(video);
  }
}

// Every frame in every layout, into a buffer wider and taller than the video:
// the pixels match the source (exactly for the lossless codec) and nothing
// outside the frame's rectangle changes.
TEST_F(VideoTest, DecodesEveryFrameIntoEachLayoutInsideItsRectangle) {
  // The pitch of 94 bytes is 47 pixels, 7 more than the frame is wide, and there are 3 spare rows.
  // A copy that took the frame's width for the pitch, or ran past an edge, would show there.
  constexpr std::uint32_t kPitch = 40 * 2 + 14, kRows = 24 + 3;
  for (const Container& c : kContainers) {
    VideoSpec spec;
    spec.codec = c.codec;
    spec.container = c.muxer;
    const std::string path = Write(std::string("frames-") + c.name, spec);
    for (int type : {kSurface565, kSurface555, kSurface4444}) {
      SCOPED_TRACE(std::string(c.codec) + " in " + c.muxer + ", surface type " + std::to_string(type));
      Video* video = VideoOpen(path.c_str());
      ASSERT_NE(video, nullptr);
      for (int f = 0; f < kFrames; ++f) {
        // Filled afresh for each frame, so that an untouched pixel reads 0xABAB and nothing is
        // left over from the frame before.
        std::vector<std::uint8_t> buffer(kPitch * kRows, 0xAB);
        ASSERT_TRUE(VideoDoFrame(video)) << "frame " << f;
        // Decoding does not move on by itself. Only VideoNextFrame at the end of the loop does.
        ASSERT_TRUE(VideoDoFrame(video)) << "a second call keeps the frame";
        ASSERT_TRUE(VideoCopyToBuffer(video, buffer.data(), kPitch, kRows, 0, 0, type));
        int worst = 0;
        for (std::uint32_t y = 0; y < kRows; ++y)
          for (std::uint32_t x = 0; x < kPitch / 2; ++x) {
            std::uint16_t got;
            // Copied out because the buffer is made of bytes, and reading it through a 16-bit
            // pointer would break the aliasing rules.
            std::memcpy(&got, &buffer[y * kPitch + x * 2], 2);
            if (x >= 40 || y >= 24) {
              ASSERT_EQ(got, 0xABAB) << "outside the frame at " << x << ", " << y;
              continue;
            }
            const std::uint16_t want = Pack(Source(f, static_cast<int>(x), static_cast<int>(y)), type);
            if (type == kSurface4444) {
              ASSERT_EQ(got & 0xF000, 0xF000) << "opaque";
            }
            if (type == kSurface555) {
              ASSERT_EQ(got & 0x8000, 0) << "top bit clear";
            }
            int g[3], w[3];
            Channels(got, type, g);
            Channels(want, type, w);
            // The largest error of any channel in the frame. It matters for the lossy codec, whose
            // tolerance is 2 steps of the layout.
            for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(g[i] - w[i]));
            // For the lossless codec the whole pixel must agree, including the bits that Channels
            // leaves out.
            if (c.tolerance == 0) {
              ASSERT_EQ(got, want) << "frame " << f << " at " << x << ", " << y;
            }
          }
        EXPECT_LE(worst, c.tolerance) << "frame " << f;
        VideoNextFrame(video);
      }
      // All five frames have been stepped over by now, so there is no sixth to decode.
      EXPECT_FALSE(VideoDoFrame(video)) << "past the last frame";
      VideoClose(video);
    }
  }
}

// MPEG program streams and FLV list no streams in a header: the demuxer
// creates them as it reads. The summary still counts every frame, and each
// frame decodes in turn. These codecs halve the colour resolution, so a
// frame is judged by its mean difference from the source, which must be
// small and smaller than from the frames beside it.
TEST_F(VideoTest, ContainersWithoutAStreamListCountAndDecodeEveryFrame) {
  const Container kLate[] = {
      {"mpeg1video", "mpeg", "clip.mpg", 25, 1, 0},
      {"mpeg2video", "vob", "clip.vob", 30000, 1001, 0},
      {"flv", "flv", "clip.flv", 15, 1, 0},
  };
  constexpr std::uint32_t kPitch = 40 * 2, kRows = 24;
  for (const Container& c : kLate) {
    SCOPED_TRACE(std::string(c.codec) + " in " + c.muxer);
    VideoSpec spec;
    spec.codec = c.codec;
    spec.container = c.muxer;
    spec.rate = c.rate;
    spec.rateDivisor = c.divisor;
    Video* video = VideoOpen(Write(c.name, spec).c_str());
    ASSERT_NE(video, nullptr);
    VideoSummary s;
    ASSERT_TRUE(VideoGetSummary(video, &s));
    EXPECT_EQ(s.frames, static_cast<std::uint32_t>(kFrames));
    EXPECT_EQ(s.width, 40u);
    EXPECT_EQ(s.height, 24u);
    EXPECT_EQ(s.frameRate, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(s.frameRateDivisor, static_cast<std::uint32_t>(c.divisor));
    for (int f = 0; f < kFrames; ++f) {
      std::vector<std::uint8_t> buffer(kPitch * kRows);
      ASSERT_TRUE(VideoDoFrame(video)) << "frame " << f;
      ASSERT_TRUE(VideoCopyToBuffer(video, buffer.data(), kPitch, kRows, 0, 0, kSurface565));
      // Mean difference per channel, in the layout's units, from source frame `g`.
      const auto mean = [&](int g) {
        double sum = 0;
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 40; ++x) {
            std::uint16_t got;
            std::memcpy(&got, &buffer[static_cast<std::size_t>(y) * kPitch + static_cast<std::size_t>(x) * 2], 2);
            int have[3], want[3];
            Channels(got, kSurface565, have);
            // The source goes through the same packing first, so that the loss of low bits does
            // not count as a difference.
            Channels(Pack(Source(g, x, y), kSurface565), kSurface565, want);
            for (int i = 0; i < 3; ++i) sum += std::abs(have[i] - want[i]);
          }
        // The sum runs over three channels of 40 x 24 pixels, 2880 differences.
        return sum / (40.0 * 24.0 * 3.0);
      };
      // The limit of 1.5 alone could not tell a frame from its neighbour. From one frame to the
      // next red moves by 3, green by 7 and blue by 11, which is about 0.4, 1.75 and 1.4 steps in
      // 565, or roughly 1.2 on average. The comparisons with the frames before and after are what
      // catch a decoder that is one frame off.
      const double own = mean(f);
      EXPECT_LT(own, 1.5) << "frame " << f;
      if (f > 0) {
        EXPECT_LT(own, mean(f - 1)) << "frame " << f << " is not its predecessor";
      }
      // The first and the last frame have a neighbour on one side only.
      if (f + 1 < kFrames) {
        EXPECT_LT(own, mean(f + 1)) << "frame " << f << " is not its successor";
      }
      VideoNextFrame(video);
    }
    EXPECT_FALSE(VideoDoFrame(video)) << "past the last frame";
    VideoClose(video);
  }
}

TEST_F(VideoTest, SteppedOverFramesAreSkippedAndTheCopyIsCutAtTheBufferEdges) {
  const std::string path = Write("skip.nut", VideoSpec{});
  Video* video = VideoOpen(path.c_str());
  ASSERT_NE(video, nullptr);
  // 64 bytes by 16 rows hold 32 x 16 pixels. The zeros matter at the end, where everything outside
  // the placed frame must still be 0.
  std::vector<std::uint8_t> buffer(64 * 16, 0);
  EXPECT_FALSE(VideoCopyToBuffer(video, buffer.data(), 64, 16, 0, 0, kSurface565)) << "nothing decoded yet";
  // Three steps without any decoding in between: the next VideoDoFrame must give frame 3, counted
  // from 0, and not the first one.
  VideoNextFrame(video);
  VideoNextFrame(video);
  VideoNextFrame(video);
  ASSERT_TRUE(VideoDoFrame(video));
  // A 32 x 16 buffer with the frame placed at (20, 10): 12 columns and 6 rows show.
  constexpr std::uint32_t kPitch = 64;
  // The refused copies must also leave the buffer alone. Most of them aim at places that the pixel
  // check below expects to be 0.
  EXPECT_FALSE(VideoCopyToBuffer(video, buffer.data(), kPitch, 16, 0, 0, 8)) << "unknown surface type";
  // The position counts pixels and the pitch counts bytes: 64 bytes are 32 pixels, so column 32 is
  // the first one outside.
  EXPECT_FALSE(VideoCopyToBuffer(video, buffer.data(), kPitch, 16, 32, 0, kSurface565)) << "x past the edge";
  EXPECT_FALSE(VideoCopyToBuffer(video, buffer.data(), kPitch, 16, 0, 16, kSurface565)) << "y past the bottom";
  EXPECT_FALSE(VideoCopyToBuffer(video, nullptr, kPitch, 16, 0, 0, kSurface565));
  ASSERT_TRUE(VideoCopyToBuffer(video, buffer.data(), kPitch, 16, 20, 10, kSurface565));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint16_t got;
      std::memcpy(&got, &buffer[y * kPitch + x * 2], 2);
      const bool inside = x >= 20 && y >= 10;
      // Buffer pixel (20, 10) shows the frame's own (0, 0), so the cut falls on the frame's right
      // and lower parts.
      const std::uint16_t want = inside ? Pack(Source(3, x - 20, y - 10), kSurface565) : 0;
      ASSERT_EQ(got, want) << x << ", " << y;
    }
  VideoClose(video);
  // Null handles are ignored.
  VideoNextFrame(nullptr);
  VideoClose(nullptr);
  EXPECT_FALSE(VideoDoFrame(nullptr));
}

// The content decides, not the name; game paths with "\" and another letter
// case find the file.
TEST_F(VideoTest, OpensByContentThroughAGamePath) {
  const std::string path = Write("Intro.BIK", VideoSpec{});
  // The file was written as Intro.BIK, so on a file system that tells case apart this spelling
  // matches only if the open searches without regard to case.
  std::string game = File("intro.bik");
  // Only the last separator is turned round, which leaves a path with both kinds in it.
  game[game.rfind('/')] = '\\';
  Video* video = VideoOpen(game.c_str());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(VideoDoFrame(video));
  VideoClose(video);
}

// Damaged and foreign files: the open fails with a debug line, or the frames
// that are gone fail to decode. Nothing crashes or leaks (the sanitizers watch).
TEST_F(VideoTest, DamagedOrForeignFilesFailCleanly) {
  const std::string whole = ReadBytes(Write("good.nut", VideoSpec{}));
  // Makes sure that there is a real file to damage, so that the first 24 bytes and the first half
  // are true cuts.
  ASSERT_GT(whole.size(), 200u);
  // A fixed seed gives the same bytes in each run. The noise and the scrambled frames draw from it
  // one after the other, so changing their order or size changes what is tested.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& ch : noise) ch = static_cast<char>(random());
  std::string scrambled = whole;  // the header kept, the frames overwritten
  for (std::size_t i = scrambled.size() / 3; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
    // False means that the open has to fail. True only permits it to succeed, and a null result is
    // accepted for every case.
    bool mayOpen;
  } cases[] = {
      {"empty.nut", "", false},
      {"noise.nut", noise, false},
      {"text.avi", "This is not a video, only a little text.\n", false},
      {"head.nut", whole.substr(0, 24), false},
      {"half.nut", whole.substr(0, whole.size() / 2), true},
      {"scrambled.nut", scrambled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(c.name), c.bytes);
    Video* video = VideoOpen(File(c.name).c_str());
    if (video == nullptr) continue;
    EXPECT_TRUE(c.mayOpen);
    int decoded = 0;
    std::vector<std::uint8_t> buffer(40 * 2 * 24);
    // Asks for twice as many frames as were written and steps on even when one fails, so frames
    // after a damaged one and the requests past the end are tried as well.
    for (int f = 0; f < 2 * kFrames; ++f, VideoNextFrame(video))
      if (VideoDoFrame(video)) {
        ++decoded;
        EXPECT_TRUE(VideoCopyToBuffer(video, buffer.data(), 80, 24, 0, 0, kSurface4444));
      }
    // However much of the file survives, at least one of the five frames must be missing.
    EXPECT_LT(decoded, kFrames);
    VideoClose(video);
  }

  // Created after the loop, so that the text it holds comes from the two opens below and not from
  // the damaged files above.
  testsupport::DebugCapture capture;
  EXPECT_EQ(VideoOpen(File("missing.nut").c_str()), nullptr);
  EXPECT_EQ(VideoOpen(nullptr), nullptr);
  EXPECT_NE(capture.Text().find("VideoOpen: cannot open"), std::string::npos) << capture.Text();
}

}  // namespace
