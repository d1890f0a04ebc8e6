// The temple rooms' flights and glows of the default world: every room of
// the source reads back through the game's own readers, the flight ends
// where the source says, and bad lines are named.
#include "tools/worlddata/templeroom_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game/temple/templecamerapath.h"
#include "tools/meshbuild/temple_icons.h"
#include "tools/meshbuild/temple_markers.h"
#include "tools/meshbuild/temple_meshes.h"
#include "game/temple/templeglows.h"
#include "game/temple/templemanager.h"
#include "game/temple/worldroomcamera.h"
#include "tw3dlib/mesh/mesh.h"

namespace {

// Feeds room text to BuildTempleRoomFiles and judges the named byte arrays it returns. Two tests
// read the default world's rooms file, found through VELDMARK_SOURCE_DIR; the others use short
// texts of their own. Results are put in a map by name, then parsed by the game's readers, read
// pixel by pixel, or compared byte for byte with what a meshbuild function writes for the same
// numbers. After such a match the mesh in memory stands for the file, so its vertices can be
// checked directly. The last test expects a refusal for each text.
TEST(TempleRoomWriter, TheDefaultRoomsReadBackThroughTheGamesReaders) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/data/citadel/rooms.txt");
  // The empty braces make a default istreambuf_iterator, which is the end of the stream, so the
  // whole file is read.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles(text, &files, &error)) << error;
  std::map<std::string, std::vector<uint8_t>> byName(files.begin(), files.end());
  for (const char* room : {"main", "creature", "challenge", "multi", "options", "savegame", "credits"}) {
    const std::string base = std::string("Data/Citadel/Engine/") + room;
    // Tested with count before the lookup below, because [] on a map would add an empty entry for
    // a missing name.
    ASSERT_EQ(byName.count(base + ".cam"), 1u) << room;
    TempleCameraPath path;
    ASSERT_TRUE(path.Parse(byName[base + ".cam"], &error)) << room << ": " << error;
    std::vector<TempleGlow> glows;
    ASSERT_TRUE(ParseTempleGlows(byName[base + ".glw"], &glows, &error)) << room << ": " << error;
  }
  // The saved-games room's flight ends at its rest view beside its centre.
  TempleCameraPath path;
  ASSERT_TRUE(path.Parse(byName["Data/Citadel/Engine/savegame.cam"], &error));
  TW3DVector eye, target;
  // Evaluating at the full duration gives the flight's last view. The sums below are the room's
  // centre plus the view's offset: x is -87 + 8 = -79 and z is -87 - 10 = -97.
  path.Evaluate(path.DurationMs(), &eye, &target);
  EXPECT_FLOAT_EQ(eye.x, -87.0f + 8.0f);
  EXPECT_FLOAT_EQ(eye.z, -87.0f - 10.0f);
  EXPECT_FLOAT_EQ(target.y, 8.0f);
  std::vector<TempleGlow> hub;
  ASSERT_TRUE(ParseTempleGlows(byName["Data/Citadel/Engine/main.glw"], &hub, &error));
  ASSERT_EQ(hub.size(), 3u);
  EXPECT_EQ(hub[0].flags & 1, 1) << "the hub's lamp casts its cone";
  // The hub's pool ("water 26 0.1 3c78b4"): a flat disc over the floor,
  // blended, with its ripples' texture; the creature room's is off its
  // centre ("water 6 0.1 2c6890 -2 -30", the room at 120 0 -120); no other
  // room has one.
  for (const char* room : {"challenge", "multi", "options", "savegame", "credits"})
    EXPECT_EQ(byName.count(std::string("Data/Citadel/Engine/") + room + "water.t3d"), 0u) << room;
  // The room's centre plus the pool's offset: 120 - 2 = 118 and -120 - 30 = -150.
  const float creatureCentre[3] = {118, 0, -150};
  // A missing file would come back from [] as an empty vector and fail the comparison, so no
  // separate count is needed.
  EXPECT_EQ(byName["Data/Citadel/Engine/creaturewater.t3d"],
            meshbuild::WriteMesh(meshbuild::TempleWaterMesh(creatureCentre, 6.0f, 0.1f, 0x2c6890)));
  ASSERT_EQ(byName.count("Data/Citadel/Engine/mainwater.t3d"), 1u);
  const float centre[3] = {0, 0, 0};
  // Built from the same numbers as the source line. Once the bytes match the file, the checks that
  // follow on this mesh hold for the file too.
  const meshbuild::Mesh water = meshbuild::TempleWaterMesh(centre, 26.0f, 0.1f, 0x3c78b4);
  EXPECT_EQ(byName["Data/Citadel/Engine/mainwater.t3d"], meshbuild::WriteMesh(water));
  ASSERT_EQ(water.parts.size(), 1u);
  ASSERT_EQ(water.textures.size(), 1u);
  const meshbuild::Primitive& disc = water.parts[0].primitives.at(0);
  EXPECT_EQ(disc.mode, 3) << "blended and textured (mode 1 draws no texture)";
  // The primitive names its texture by the texture's type word, not by its place in the list, so
  // the two must agree.
  EXPECT_EQ(disc.textureId, static_cast<int32_t>(water.textures[0].typeWord));
  EXPECT_NE(disc.textureId, 0) << "0 would be no texture";
  // The hub's centre is the origin, so a vertex's distance from the upright axis is its distance
  // from the pool's middle; the widest must be the radius, 26.
  float widest = 0.0f;
  for (const meshbuild::Vertex& v : disc.vertices) {
    EXPECT_FLOAT_EQ(v.y, 0.1f);
    widest = std::max(widest, std::sqrt(v.x * v.x + v.z * v.z));
  }
  EXPECT_NEAR(widest, 26.0f, 1e-3f);
  EXPECT_EQ(disc.colour, 0xFF3C78B4u) << "in the pool's colour";
  // The ripples: opaque greys (the engine's 4-4-4-4 mesh pictures), light
  // and shade both.
  uint16_t lightest = 0, darkest = 15;
  // The top four bits are alpha and must be full; the next three fours are red, green and blue and
  // must be equal. 0xF999, for example, is an opaque grey of 9 on a scale of 0 to 15.
  for (const uint16_t p : water.textures[0].pixels) {
    const uint16_t r = p >> 8 & 15u, g = p >> 4 & 15u, b = p & 15u;
    ASSERT_EQ(p & 0xF000u, 0xF000u);
    ASSERT_TRUE(r == g && g == b) << std::hex << p;
    lightest = std::max(lightest, r), darkest = std::min(darkest, r);
  }
  EXPECT_GT(lightest, darkest + 2);
  // The empty frame: the file's raw 256 x 256 RGB, its left half the evil
  // frame, its right the good, each a border round the plain inside
  // ("frames d8b040 802020 283038 14").
  const std::vector<uint8_t>& frame = byName["Data/Textures/PictureTexture.raw"];
  ASSERT_EQ(frame.size(), 256u * 256u * 3u);
  // Rows follow each other with three bytes a pixel; the result is 0xrrggbb, to compare with the
  // colours as the source writes them.
  const auto at = [&](int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * 256 + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };
  // The evil half is columns 0 to 127 with a border 14 wide, so its right edge covers 114 to 127:
  // 127 - 13 = 114 is still border and 127 - 14 = 113 is inside. The good half starts at column
  // 128, and its top border ends with row 13.
  EXPECT_EQ(at(5, 128), 0x802020u) << "the evil frame's left edge";
  EXPECT_EQ(at(127 - 13, 128), 0x802020u) << "the evil frame's right edge";
  EXPECT_EQ(at(127 - 14, 128), 0x283038u);
  EXPECT_EQ(at(64, 128), 0x283038u) << "inside";
  EXPECT_EQ(at(128, 128), 0xd8b040u) << "the good frame's left edge";
  EXPECT_EQ(at(192, 13), 0xd8b040u) << "the good frame's top";
  EXPECT_EQ(at(192, 14), 0x283038u);
  EXPECT_EQ(at(192, 255), 0xd8b040u) << "the good frame's bottom";

  // The scrolls' parchment ("parchment a88458 4a3018 40"): raw RGB between
  // its two colours, lighter in the middle than at its left and right
  // edges, and running on from its last row into its first as a scroll
  // repeats it.
  const std::vector<uint8_t>& parchment = byName["Data/Textures/ChallengeScroll.raw"];
  // 0x30000 is 196608, or 256 * 256 * 3.
  ASSERT_EQ(parchment.size(), 0x30000u);
  const uint8_t light[3] = {0xa8, 0x84, 0x58}, dark[3] = {0x4a, 0x30, 0x18};
  const auto channel = [&](int x, int y, int c) { return parchment[(static_cast<size_t>(y) * 256 + x) * 3 + c]; };
  // The loop gathers counts and maxima and the checks come after it, so a bad picture gives a few
  // failures rather than one for each of its 196608 values.
  int outside = 0, seam = 0, step = 0;
  long middle = 0, edges = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = channel(x, y, c);
        // Checked channel by channel against that channel's own two limits, so red may run from
        // 0x4a to 0xa8 while blue runs from 0x18 to 0x58.
        outside += v < dark[c] || v > light[c] ? 1 : 0;
        // Rows 0 to 254 are compared with the row below, and row 255 with row 0, which is the join
        // that shows when the picture repeats.
        if (y < 255) step = std::max(step, std::abs(v - channel(x, y + 1, c)));
        else seam = std::max(seam, std::abs(v - channel(x, 0, c)));
        // The middle takes columns 112 to 143 and the edges 0 to 15 with 240 to 255. Both are 32
        // columns, so the sums compare without dividing.
        if (x >= 112 && x < 144) middle += v;
        if (x < 16 || x >= 240) edges += v;
      }
  EXPECT_EQ(outside, 0) << "every pixel between the light and the dark colour";
  // The middle must be more than half as bright again as the edges; a slight difference is not
  // enough.
  EXPECT_GT(middle, edges * 3 / 2) << "the edges darker than the middle";
  EXPECT_LE(seam, 4) << "the last row runs on into the first";
  EXPECT_LE(step, 4) << "from row to row";
}

// Each of the hub's signs stands over its own way: at the angle of the wall
// sector the hub's camera flies out through for that room (its door's angle
// in the source), above the door's leaves, not on the controls' rings.
TEST(TempleRoomWriter, EachHubSignStandsOverItsWay) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  // There is no fallback to the working directory here. The check must come before the path is
  // built, since a std::string cannot be made from a null pointer.
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/data/citadel/rooms.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles(text, &files, &error)) << error;
  std::map<std::string, std::vector<uint8_t>> byName(files.begin(), files.end());
  const std::vector<uint8_t>& image = byName["Data/Citadel/Engine/main.t3d"];
  ASSERT_FALSE(image.empty());
  // Loaded by the game's own mesh class, so the part records below are read as the engine holds
  // them, not as the builder laid them out.
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<uint32_t>(image.size()), 1);
  ASSERT_NE(mesh, nullptr);
  std::map<std::string, std::array<float, 3>> at;
  for (int32_t i = 0; i < mesh->roomPartCount; ++i) {
    // Each record is 224 bytes long, with its name in the first 64 and its position as three
    // floats from float 18, byte 72. Another record size or offset would make every lookup below
    // wrong.
    const uint8_t* record = mesh->roomParts + static_cast<size_t>(i) * 224;
    std::array<float, 3> t{};
    // Copied with memcpy because the record is a plain byte pointer, with no promise of alignment
    // for floats.
    std::memcpy(t.data(), record + 18 * 4, sizeof t);
    // strnlen stops at 64, so a name that fills its field without a closing zero does not run on
    // into the rest of the record.
    at[std::string(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 64))] = t;
  }
  // Names and positions have been copied into the map by now, so nothing below reads the mesh's
  // memory.
  TW3DMesh::Release(mesh);
  // The sign for each sector's room (the exit's sector has no room and no
  // door; the gap, sector 6, has no sign).
  const struct {
    int32_t sector;
    // These are lookup keys and must match the mesh's part names letter for letter, SIGN
    // MULTIPLKAYER among them.
    const char* sign;
    // The door's name without its leaf; " L" and " R" are added below. Null means the way has no
    // door and only its sign is checked.
    const char* door;
  } ways[] = {{0, "SIGN CREATURE", "DOOR CREATURE"},        {1, "SIGN OPTIONS", "DOOR OPTIONS"},
              {2, "SIGN EXIT", nullptr},                     {3, "SIGN MULTIPLKAYER", "DOOR MULTIPLAYER"},
              {4, "SIGN CREDITS", "DOOR CREDITS"},           {5, "SIGN SAVEGAME", "DOOR SAVEGAME"},
              {7, "SIGN CHALLENGE", "DOOR CHALLENGE"}};
  // The exit's sector and the gap give different answers: kNoTempleRoom for a way that leads to no
  // room, -1 for no way at all.
  EXPECT_EQ(WorldRoomCamera::SectorRoom(2), kNoTempleRoom);
  EXPECT_EQ(WorldRoomCamera::SectorRoom(6), -1);
  constexpr float kPi = 3.14159265358979f;
  for (const auto& w : ways) {
    ASSERT_EQ(at.count(w.sign), 1u) << w.sign;
    const std::array<float, 3>& sign = at[w.sign];
    // Sectors are 45 degrees apart. Turning the sign's x and z by the sector's angle splits them
    // into a distance out along the way and a distance to its side. For sector 2, at 90 degrees,
    // along is the sign's z and aside is its x negated.
    const float a = static_cast<float>(w.sector) * kPi / 4.0f;
    const float along = sign[0] * std::cos(a) + sign[2] * std::sin(a);
    const float aside = -sign[0] * std::sin(a) + sign[2] * std::cos(a);
    // A sign on the opposite wall would give a negative distance, so this also rules out a half
    // turn.
    EXPECT_GT(along, 30.0f) << w.sign << " by the wall of its way";
    EXPECT_NEAR(aside, 0.0f, 0.01f) << w.sign << " centred on its way";
    if (w.door == nullptr) continue;
    for (const char* leaf : {" L", " R"}) {
      const std::array<float, 3>& door = at[std::string(w.door) + leaf];
      ASSERT_EQ(at.count(std::string(w.door) + leaf), 1u) << w.door;
      const float doorAside = -door[0] * std::sin(a) + door[2] * std::cos(a);
      // The leaves lie to the left and right of the way's middle, so they are allowed 4 units
      // aside where the sign is held to 0.01.
      EXPECT_LT(std::fabs(doorAside), 4.0f) << w.door << " in the same way";
      EXPECT_GT(sign[1], door[1] + 8.0f) << w.sign << " above its door's leaves";
    }
  }
}

// The two lines share one run of colour cells: the belt comes first and takes index 0, the medal
// takes index 1. That index is the first argument of the mesh functions and also picks the cell in
// the common picture.
TEST(TempleRoomWriter, TheTrophyLinesWriteEachGradeOfTheirIcon) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles("belt WHITE f4f0e8\nmedal GEM 30d0c0\n", &files, &error)) << error;
  std::map<std::string, std::vector<uint8_t>> byName(files.begin(), files.end());
  ASSERT_EQ(files.size(), 10u) << "four belt grades, five medal grades and their picture";
  // A belt's grade follows an underscore (I_BELT_WHITE_01) while a medal's follows its name
  // directly (I_MEDAL_GEM01), so the two loops cannot share one way of building the name.
  for (int g = 1; g <= 4; ++g)
    EXPECT_EQ(byName["Data/Citadel/Icons/I_BELT_WHITE_0" + std::to_string(g) + ".t3d"],
              meshbuild::WriteMesh(meshbuild::TempleBeltIconMesh(0, g)))
        << g;
  for (int g = 1; g <= 5; ++g)
    EXPECT_EQ(byName["Data/Citadel/Icons/I_MEDAL_GEM0" + std::to_string(g) + ".t3d"],
              meshbuild::WriteMesh(meshbuild::TempleMedalIconMesh(1, g)))
        << g;
  // The picture: the white cell first, the gem's beside it, each over its
  // darker half.
  const std::vector<uint8_t>& picture = byName["Data/Textures/icons.raw"];
  ASSERT_EQ(picture.size(), 256u * 256u * 3u);
  const auto at = [&picture](int x, int y) {
    const uint8_t* p = &picture[(static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };
  // Cells are 32 pixels wide, so x 16, 48 and 80 are the middles of the first three; y 8 lies in a
  // cell's upper half and y 24 in its darker one.
  EXPECT_EQ(at(16, 8), 0xf4f0e8u);
  EXPECT_EQ(at(48, 8), 0x30d0c0u);
  // Only the blue byte is looked at: it is 0xc0 in the upper half and must be less here.
  EXPECT_LT(at(48, 24) & 0xFFu, 0xc0u) << "darker below";
  EXPECT_EQ(at(80, 8), 0u) << "no third colour";
  // Each icon's faces show the middle of its own cell's halves.
  const meshbuild::Mesh medal = meshbuild::TempleMedalIconMesh(1, 3);
  for (const meshbuild::Primitive& p : medal.parts[0].primitives)
    for (const meshbuild::Vertex& v : p.vertices) {
      EXPECT_FLOAT_EQ(v.u, 48.0f / 256.0f);
      EXPECT_TRUE(v.v == 8.0f / 256.0f || v.v == 24.0f / 256.0f) << v.v;
    }
  // Each grade is larger than the one below it, in front of its control
  // (the control's face at z -0.5) and within its face.
  const auto extent = [](const meshbuild::Mesh& mesh, float* width, float* reach) {
    // The starting bounds lie far outside any icon, so the first vertex replaces both. Width is
    // the full span in x; reach is the larger of the right edge and the greatest height above or
    // below the middle.
    float lo = 1e9f, hi = -1e9f, y = 0.0f;
    for (const meshbuild::Primitive& p : mesh.parts[0].primitives)
      for (const meshbuild::Vertex& v : p.vertices) {
        lo = std::min(lo, v.x), hi = std::max(hi, v.x), y = std::max(y, std::fabs(v.y));
        EXPECT_LT(v.z, -0.5f);
      }
    *width = hi - lo;
    *reach = std::max(hi, y);
  };
  // Starting from 0 means the first grade must have some width of its own.
  float previous = 0.0f;
  for (int g = 1; g <= 4; ++g) {
    float width = 0.0f, reach = 0.0f;
    extent(meshbuild::TempleBeltIconMesh(0, g), &width, &reach);
    EXPECT_GT(width, previous) << g;
    EXPECT_LE(reach, 2.2f) << g;
    previous = width;
  }
  // Medals are a new series and are not measured against the widest belt, so the comparison starts
  // again.
  previous = 0.0f;
  for (int g = 1; g <= 5; ++g) {
    float width = 0.0f, reach = 0.0f;
    extent(meshbuild::TempleMedalIconMesh(0, g), &width, &reach);
    EXPECT_GT(width, previous) << g;
    EXPECT_LE(reach, 1.7f) << g;
    previous = width;
  }
}

// Three marker lines give three files, each compared with the mesh built for the same kind and
// height. The shape is then checked on that mesh in proportion to its height, so the same limits
// serve a figure of 10 and one of 20.
TEST(TempleRoomWriter, TheMarkerLinesWriteTheHubsThreeFiguresStandingOnTheirFoot) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles("marker citadel 10\nmarker creature 10\nmarker challenge 20\n", &files, &error))
      << error;
  std::map<std::string, std::vector<uint8_t>> byName(files.begin(), files.end());
  ASSERT_EQ(files.size(), 3u);
  const struct {
    const char* file;
    meshbuild::TempleMarkerKind kind;
    // Must repeat the heights in the source text above, or the byte comparison fails.
    float height;
  } kinds[] = {{"Data/Citadel/Icons/I_citadel_on_map.t3d", meshbuild::TempleMarkerKind::kCitadel, 10.0f},
               {"Data/Citadel/Icons/I_creature_on_map.t3d", meshbuild::TempleMarkerKind::kCreature, 10.0f},
               {"Data/Citadel/Icons/I_challenge_on_map.t3d", meshbuild::TempleMarkerKind::kChallenge, 20.0f}};
  std::vector<size_t> vertexCounts;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.file);
    const meshbuild::Mesh mesh = meshbuild::TempleMarkerMesh(k.kind, k.height);
    EXPECT_EQ(byName[k.file], meshbuild::WriteMesh(mesh));
    // One white, lit primitive, its foot on the origin's floor and its top
    // at the height, standing about its upright axis, every face lit by
    // a unit normal.
    ASSERT_EQ(mesh.parts.size(), 1u);
    ASSERT_EQ(mesh.parts[0].primitives.size(), 1u);
    const meshbuild::Primitive& p = mesh.parts[0].primitives[0];
    EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    EXPECT_EQ(p.textureId, -1);
    ASSERT_FALSE(p.triangles.empty());
    // Set so that the first vertex replaces low and high. Reach is the greatest distance from the
    // upright axis, in any direction around it.
    float low = 1e9f, high = -1e9f, reach = 0.0f;
    for (const meshbuild::Vertex& v : p.vertices) {
      low = std::min(low, v.y), high = std::max(high, v.y);
      reach = std::max(reach, std::sqrt(v.x * v.x + v.z * v.z));
      // The squared length is compared, which needs no root: it is 1 exactly when the length is 1.
      EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, k.height);
    // With the next line this keeps the reach between 0.2 and 0.6 of the height: 2 to 6 for a
    // figure of 10, 4 to 12 for one of 20.
    EXPECT_LT(reach, k.height * 0.6f) << "about half as wide as it is tall";
    EXPECT_GT(reach, k.height * 0.2f);
    vertexCounts.push_back(p.vertices.size());
  }
  // The counts are in the order of the table above. Differing vertex counts are enough to show
  // that two figures are not the same shape.
  EXPECT_NE(vertexCounts[0], vertexCounts[1]) << "the temple's and the creature's figures are alike";
  EXPECT_NE(vertexCounts[1], vertexCounts[2]) << "the creature's and the challenge's figures are alike";
}

// One line of nine numbers gives one file, and its three points must come back as anchors in the
// order they were written, since the check goes by index.
TEST(TempleRoomWriter, TheMovementLineWritesTheFloorAndTheCreatureRoomsPlaces) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildTempleRoomFiles("movement 116 0 -116 108 0 -128 124 0 -112\n", &files, &error)) << error;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "Data/Citadel/Engine/movement.t3d");
  // The nine numbers of the source line, three to a point.
  const float points[3][3] = {{116, 0, -116}, {108, 0, -128}, {124, 0, -112}};
  const meshbuild::Mesh mesh = meshbuild::TempleMovementMesh(points);
  EXPECT_EQ(files[0].second, meshbuild::WriteMesh(mesh));
  ASSERT_EQ(mesh.anchorEntries.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(mesh.anchorEntries[i].position[k], points[i][k]) << i;
  ASSERT_EQ(mesh.parts.size(), 1u);
  EXPECT_EQ(mesh.parts[0].primitives[0].triangles.size(), 6u) << "the hub's floor for the people";
}

// Each text holds one fault, and the lines before it are valid so that the parser reaches it.
// Numbers are refused for their meaning as well as their form: a pool of 41 does not fit a shell
// of 40, nor does one of 10 set 25 and 20 off centre, which reaches about 32 + 10 = 42.
TEST(TempleRoomWriter, BadLinesAreNamed) {
  const struct {
    const char* text;
    // A part of the message, not all of it. A room left open is noticed only when the text ends,
    // so that case names the room and no line.
    const char* says;
  } cases[] = {
      {"room a 0 0 0 100\nkey 0 0 0 0 0 0\nend\n", "line 3: room a has fewer than two camera keys"},
      {"key 0 0 0 0 0 0\n", "line 1: key needs a room"},
      {"room a 0 0 0 0\n", "line 1: room needs"},
      {"room a 0 0 0 10\nkey 1 1 1 1 1 1\nkey 2 2 2 2 2 2\n", "room a has no end"},
      {"room a 0 0 0 10\nglow 0 1 1 1 0 0 0 1 beam\n", "line 2: glow ends with cone"},
      {"frames d8b040 802020 283038 0\n", "line 1: frames needs no room"},
      {"frames d8b040 802020 14\n", "line 1: frames needs"},
      {"room a 0 0 0 10\nframes d8b040 802020 283038 14\n", "line 2: frames needs no room"},
      {"parchment a88458 4a3018\n", "line 1: parchment needs"},
      {"parchment a88458 4a301 40\n", "line 1: parchment needs"},
      {"parchment a88458 4a3018 0\n", "line 1: parchment needs"},
      {"room a 0 0 0 10\nparchment a88458 4a3018 40\n", "line 2: parchment needs no room"},
      {"room a 0 0 0 10\nwater 10 0.1 3c78b4\n", "line 2: water needs a shell before it"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 41 0.1 3c78b4\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 0 0.1 3c78b4\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 -1 3c78b4\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 0.1\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 0.1 3c78b4 5\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 0.1 3c78b4 25 20\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 0.1 3c78b4 5 5 5\n", "line 3: water needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nwater 10 0.1 3c78b4\nwater 10 0.1 3c78b4\n",
       "line 4: water needs"},
      // A trophy's name becomes its file's: capital letters only.
      {"belt ../X f0f0f0\n", "line 1: belt needs no room, a name of 1 to 20 capital letters"},
      {"belt White f0f0f0\n", "line 1: belt needs"},
      {"medal GOLD f0c03\n", "line 1: medal needs"},
      {"room a 0 0 0 10\nmedal GOLD f0c030\n", "line 2: medal needs no room"},
      {"movement 1 2 3 4 5 6 7 8\n", "line 1: movement needs no room and three points"},
      {"marker temple 10\n", "line 1: marker needs no room, a kind (citadel, creature or challenge)"},
      {"marker citadel\n", "line 1: marker needs"},
      {"marker citadel 0.5\n", "line 1: marker needs"},
      {"marker citadel nan\n", "line 1: marker needs"},
      {"room a 0 0 0 10\nmarker creature 10\n", "line 2: marker needs no room"},
      {"movement 1 2 3 4 5 6 7 8 nan\n", "line 1: movement needs"},
      {"room a 0 0 0 10\nsign e8d8a0 90 SIGN EXIT\n", "line 2: sign needs a shell before it"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nring east\n", "line 3: ring needs"},
      {"room a 0 0 0 10\nshell 40 30 c8a878 50647c\nsign e8d8a0 SIGN EXIT\n", "line 3: sign needs"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string error;
    EXPECT_FALSE(BuildTempleRoomFiles(c.text, &files, &error)) << c.text;
    // Searches anywhere in the message, so wording may be added around the expected part without
    // breaking the case.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
