// Camera position and track files: written by our tool and by the game,
// read back identically; positions of any length fill at most 32 bytes; a
// missing file is made empty; truncated or lying tracks are refused; zone
// files load (twice keeps the second) and damaged ones are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/camera/cameratrack.h"
#include "game/camera/camerazones.h"
#include "tests/support/temp_dir.h"
#include "tools/cameradata/camera_writer.h"
#include "tw3dlib/path/spline_path.h"
#include "twfile/tw_file.h"

namespace fs = std::filesystem;

namespace {

// The eye goes through (0,10,0), (100,10,0) and (100,10,100), so both segments are 100 long. The
// speed 100 on the TRACK line holds for keys that give none; the last key ends with its own, 50.
// Several expected numbers below depend on this text.
const char kSource[] =
    "CAM 0 1 2 3 4 5 6\n"
    "TRACK 0 100\n"
    "KEY 0 10 0  5 0 5\n"
    "KEY 100 10 0  5 0 50\n"
    "KEY 100 10 100  50 0 50 50\n"
    "END\n"
    "ZONEFILE Test.zon 1 1\n"
    "POINT 0 0 0\nPOINT 100 0 0\nPOINT 100 0 100\nPOINT 0 0 100\n"
    "ZONE cylinder 50 0 50 10 0\n"
    "ZONE ellipsoid 20 5 20 8 0\n"
    "END\n";

// Creates the parent directories and replaces an existing file completely. The tests pass relative
// paths, so the files land under the current directory.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TrackFileTest : public testsupport::TempDirTest {
 protected:
  TrackFileTest() : TempDirTest("veldmark-track") {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ParseCameraSource(kSource, &source_, &error)) << error;
  }
  void TearDown() override {
    CloseCameraFile();
  }
  void WriteCameraFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& segments) {
    // The camera file is closed before it is replaced, so that the next read opens the new
    // contents and does not go on with the file opened earlier.
    CloseCameraFile();
    WriteBytes(fs::path("Data") / "camera.edt", BuildSegmentedFile(segments));
  }
  CameraSource source_;
};

// The bytes go round in a circle: tool writer, loader, game writer, and the loader again. Equal
// bytes prove that the writers agree, and equal points prove that the loaded paths do.
TEST_F(TrackFileTest, ToolAndGameWritersReadBackIdentically) {
  WriteBytes(fs::path("Data") / "camera.edt", BuildCameraFile(source_));
  std::string error;
  CameraTrack* fromTool = LoadCameraTrack(0, &error);
  ASSERT_NE(fromTool, nullptr) << error;
  // The game's own writer, from the paths it just read.
  const std::string game = BuildCameraTrackSegment(*fromTool->eyePath, *fromTool->focusPath);
  const std::vector<uint8_t> tool = BuildTrackSegment(source_.tracks[0]);
  // The sizes must match before memcmp runs, since it reads tool.size() bytes from both buffers.
  ASSERT_EQ(game.size(), tool.size());
  EXPECT_EQ(std::memcmp(game.data(), tool.data(), tool.size()), 0);
  WriteCameraFile({{"Track0", std::vector<uint8_t>(game.begin(), game.end())}});
  CameraTrack* fromGame = LoadCameraTrack(0, &error);
  ASSERT_NE(fromGame, nullptr) << error;
  EXPECT_EQ(fromGame->eyePath->Duration(), fromTool->eyePath->Duration());
  // The duration is 2333 ms, so steps of 97 give 25 samples, the last at 2328. None but the first
  // falls on a key: the middle key is at 1000, between 970 and 1067.
  for (int32_t t = 0; t <= fromTool->eyePath->Duration(); t += 97) {
    SplinePathCursor a, b;
    a.Init(fromTool->eyePath);
    b.Init(fromGame->eyePath);
    TW3DVector pa, pb, fa, fb;
    a.Evaluate(t, pa);
    b.Evaluate(t, pb);
    // The focus path is not asked by time. It is read at the segment and parameter that the eye's
    // cursor reached, which keeps both paths in step.
    fromTool->focusPath->GetPointAt(a.segment, a.parameter, fa);
    fromGame->focusPath->GetPointAt(b.segment, b.parameter, fb);
    EXPECT_EQ(pa.x, pb.x);
    EXPECT_EQ(pa.z, pb.z);
    EXPECT_EQ(fa.x, fb.x);
    EXPECT_EQ(fa.z, fb.z);
  }
  // The key speeds: 100, 100, 50 -> the first segment (100 long) 1000 ms, the
  // second (100 long) 100 x 2000 / 150 ms.
  EXPECT_EQ(fromTool->eyePath->Duration(), static_cast<int32_t>(1000.0f + 100.0f * 2000.0f / 150.0f));
  // Two loads give independent records.
  EXPECT_NE(fromGame->eyePath, fromTool->eyePath);
  // Each load returned a record of its own, so each one has to be freed.
  FreeCameraTrack(fromTool);
  FreeCameraTrack(fromGame);
}

TEST_F(TrackFileTest, PositionsFillAtMost32Bytes) {
  std::vector<uint8_t> long40(40);
  // Byte i holds i + 1, so dest[31] == 32 shows that the last allowed byte was copied from the
  // right place. dest[32] keeps its 0xEE, so nothing was written past 32.
  for (size_t i = 0; i < long40.size(); ++i) long40[i] = static_cast<uint8_t>(i + 1);
  WriteCameraFile({{"Cam3", long40}});
  uint8_t dest[40];
  std::memset(dest, 0xEE, sizeof dest);
  EXPECT_EQ(ReadCameraPosition(3, dest), TW_OK);
  EXPECT_EQ(dest[31], 32);
  EXPECT_EQ(dest[32], 0xEE);
  uint8_t untouched[32];
  std::memset(untouched, 0x55, sizeof untouched);
  EXPECT_NE(ReadCameraPosition(0, untouched), TW_OK);  // Cam0 and Cam3 are independent
  EXPECT_EQ(untouched[0], 0x55);
  // Positions and tracks are separate segments, "Cam3" and "Track3", so a position with number 3
  // does not make a track 3.
  EXPECT_EQ(LoadCameraTrack(3), nullptr);
}

TEST_F(TrackFileTest, MissingFileIsMadeEmpty) {
  CloseCameraFile();
  // Just the directory is made here. The file found at the end was created by the reads, which
  // still report failure because it holds no segments.
  fs::create_directories("Data");
  uint8_t dest[32] = {};
  EXPECT_NE(ReadCameraPosition(0, dest), TW_OK);
  EXPECT_EQ(LoadCameraTrack(0), nullptr);
  EXPECT_TRUE(fs::exists(fs::path("Data") / "camera.edt"));
}

TEST_F(TrackFileTest, TruncatedOrLyingTracksAreRefused) {
  const std::vector<uint8_t> good = BuildTrackSegment(source_.tracks[0]);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The focus path comes last in the segment, so cutting the tail damages it while the eye path
  // stays whole.
  cases.push_back({"cut in the focus path", std::vector<uint8_t>(good.begin(), good.end() - 10)});
  cases.push_back({"cut in the eye path", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
  cases.push_back({"only the lead word", std::vector<uint8_t>(good.begin(), good.begin() + 4)});
  std::vector<uint8_t> lying = good;
  // The word at offset 4 is the eye path's length and the one at offset 8 its key count. Changing
  // the low byte of one while the other stays makes the two contradict each other; a loader that
  // believed either alone could read past the data.
  lying[4] = static_cast<uint8_t>(lying[4] + 44);  // says one more key than it holds
  cases.push_back({"a length that does not match its keys", lying});
  std::vector<uint8_t> keys = good;
  keys[8] = 200;  // a key count the length cannot hold
  cases.push_back({"a key count its length cannot hold", keys});
  for (const Case& c : cases) {
    WriteCameraFile({{"Track0", c.bytes}});
    std::string error;
    EXPECT_EQ(LoadCameraTrack(0, &error), nullptr) << c.what;
    // A refusal must also explain itself: the caller gets null and a message that is not empty.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(TrackFileTest, ZoneFilesLoadAndReplaceEachOther) {
  WriteBytes(fs::path("Data") / "Zones" / "Test.zon", BuildZoneFile(source_.zoneFiles["Test.zon"]));
  CameraSourceZoneFile other;
  other.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  other.zones.push_back(CameraSourceZone{1, {5, 0, 5}, 2, 0});
  WriteBytes(fs::path("Data") / "Zones" / "Other.zon", BuildZoneFile(other));
  // Zones and settings are global, so the test starts by removing the script's zones and does the
  // same at its end.
  ResetCameraZones(kZoneOwnerScript);
  ASSERT_TRUE(LoadCameraZoneFile("Test.zon"));
  EXPECT_EQ(CameraZoneCount(), 2);
  EXPECT_EQ(ZoneSettings().pointCount, 4);
  EXPECT_EQ(ZoneSettings().forceFieldOn, 1);
  EXPECT_EQ(IsInCameraZone(50, 100, 50), 1);  // the cylinder is infinitely tall
  // The ellipsoid is centred at height 5 with radius 8, and the test reaches 3 units further: 15.9
  // is inside, 16.1 outside. The cylinder does not interfere, as (20, 20) is about 42 from its
  // axis and its radius is 10.
  EXPECT_EQ(IsInCameraZone(20, 5 + 8 + 2.9f, 20), 1);
  EXPECT_EQ(IsInCameraZone(20, 5 + 8 + 3.1f, 20), 0);
  ASSERT_TRUE(LoadCameraZoneFile("Other.zon"));
  // One zone, not three: the second file replaced the first one's zones and did not add to them.
  EXPECT_EQ(CameraZoneCount(), 1);
  EXPECT_EQ(ZoneSettings().pointCount, 3);
  // A missing file leaves the tag-1 zones removed and the settings reset.
  EXPECT_FALSE(LoadCameraZoneFile("Missing.zon"));
  EXPECT_EQ(CameraZoneCount(), 0);
  EXPECT_EQ(ZoneSettings().forceFieldOn, 0);
  // A truncated zone segment is refused whole.
  std::vector<uint8_t> seg = BuildZoneSegment(source_.zoneFiles["Test.zon"]);
  seg.resize(seg.size() - 20);
  WriteBytes(fs::path("Data") / "Zones" / "Cut.zon", BuildSegmentedFile({{"cameraexc", seg}}));
  EXPECT_FALSE(LoadCameraZoneFile("Cut.zon"));
  EXPECT_EQ(CameraZoneCount(), 0);
  // One that declares more points than the table holds.
  std::vector<uint8_t> many = BuildZoneSegment(other);
  const uint32_t huge = 5000;
  // Offset 28 holds the point count, and the points follow from offset 32 at 12 bytes each.
  std::memcpy(many.data() + 28, &huge, 4);
  WriteBytes(fs::path("Data") / "Zones" / "Many.zon", BuildSegmentedFile({{"cameraexc", many}}));
  EXPECT_FALSE(LoadCameraZoneFile("Many.zon"));
  // The refused count must not stay in the settings, where code that walks the points would use
  // it.
  EXPECT_EQ(ZoneSettings().pointCount, 0);
  // Records of another size are skipped, not misread.
  std::vector<uint8_t> odd = BuildZoneSegment(other);
  const uint32_t size44 = 44;
  // Three points end at 32 + 36 = 68, and the record size is the second word after them. The four
  // bytes added below make the data as long as the new size says, so the load succeeds with no
  // zone taken from it.
  std::memcpy(odd.data() + 32 + 12 * 3 + 4, &size44, 4);
  odd.insert(odd.end(), 4, 0);
  WriteBytes(fs::path("Data") / "Zones" / "Odd.zon", BuildSegmentedFile({{"cameraexc", odd}}));
  EXPECT_TRUE(LoadCameraZoneFile("Odd.zon"));
  EXPECT_EQ(CameraZoneCount(), 0);
  ResetCameraZones(kZoneOwnerScript);
}

TEST(CameraSource, RefusesBadLines) {
  // In order: too few numbers, a track with a single key, a key outside a track, a file name that
  // leaves the directory, an unknown zone shape, a track without END and an unknown word.
  const char* bad[] = {"CAM 0 1 2 3\n", "TRACK 0\nKEY 1 2 3 4 5 6\nEND\n", "KEY 1 2 3 4 5 6\n",
                       "ZONEFILE ../x.zon 1 1\nEND\n", "ZONEFILE a 1 1\nZONE box 1 2 3 4 5\nEND\n", "TRACK 1\n",
                       "FLY 1\n"};
  for (const char* text : bad) {
    CameraSource s;
    std::string error;
    EXPECT_FALSE(ParseCameraSource(text, &s, &error)) << text;
    EXPECT_NE(error.find("line"), std::string::npos);
  }
}

TEST(ForceField, SquareEdgesCornersAndFewPoints) {
  // This is a reference to the global settings, so the test changes them for everyone. It sets the
  // point count and the switch back to 0 at the end.
  CameraZoneSettings& s = ZoneSettings();
  s.forceFieldOn = 1;
  s.pointCount = 4;
  s.points[0] = {0, 0, 0};
  s.points[1] = {100, 0, 0};
  s.points[2] = {100, 0, 100};
  s.points[3] = {0, 0, 100};
  TW3DVector boundary;
  // From the centre towards +x one edge lies ahead, so the point is inside, and boundary gets the
  // crossing at x = 100. From x = -50 the same direction crosses two edges, which means outside.
  EXPECT_EQ(ForceFieldContains({50, 0, 50}, {1, 0, 0}, &boundary, nullptr), 1);
  EXPECT_NEAR(boundary.x, 100.0f, 1e-3f);
  EXPECT_EQ(ForceFieldContains({-50, 0, 50}, {1, 0, 0}, &boundary, nullptr), 0);  // two edges ahead
  EXPECT_EQ(ForceFieldContains({100, 0, 100}, {1, 0, 0}, nullptr, nullptr), 1);  // a corner
  EXPECT_EQ(ForceFieldContains({100, 0, 50}, {1, 0, 0}, nullptr, nullptr), 1);   // an edge
  s.pointCount = 2;
  // Two points enclose no area, so the field holds nobody back and even a far point counts as
  // contained.
  EXPECT_EQ(ForceFieldContains({-500, 0, 50}, {1, 0, 0}, nullptr, nullptr), 1);
  s.pointCount = 0;
  s.forceFieldOn = 0;
}

TEST(CameraZones, AddClampsAndMakesSpheres) {
  // A height of 0 means "as high as the radius", so this zone gets 7 for both. Below, a negative
  // radius becomes 0 and a height of 20000 is cut to 10000.
  CameraZone* a = AddCameraZone(kZoneOwnerGame, {0, 0, 0}, 7.0f, 0.0f);
  EXPECT_EQ(a->height, 7.0f);
  CameraZone* b = AddCameraZone(kZoneOwnerGame, {0, 0, 0}, -5.0f, 20000.0f);
  EXPECT_EQ(b->radius, 0.0f);
  EXPECT_EQ(b->height, 10000.0f);
  RemoveCameraZonesOfOwner(kZoneOwnerGame);
  // This counts the zones of every owner, so it also relies on earlier tests having removed
  // theirs.
  EXPECT_EQ(CameraZoneCount(), 0);
}

}  // namespace
