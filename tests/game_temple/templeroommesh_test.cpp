// The rooms' meshes: the default world's hub and saved-games room as the
// room-mesh tool writes them from data/citadel/rooms.txt carry the named
// sub-meshes the rooms look for (the hub's door leaves at their fixed
// indices), and damaged room meshes are refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "game/temple/templesubmeshes.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/temple_meshes.h"
#include "tools/worlddata/templeroom_writer.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

std::map<std::string, std::vector<uint8_t>> DefaultRoomFiles() {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  std::map<std::string, std::vector<uint8_t>> out;
  if (source == nullptr) return out;
  std::ifstream in(std::string(source) + "/data/citadel/rooms.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  EXPECT_TRUE(BuildTempleRoomFiles(text.str(), &files, &error)) << error;
  for (auto& [name, bytes] : files) out[name] = std::move(bytes);
  return out;
}

TEST(TempleRoomMesh, TheDefaultRoomsCarryTheirNamedSubMeshes) {
  const auto files = DefaultRoomFiles();
  ASSERT_FALSE(files.empty()) << "VELDMARK_SOURCE_DIR";
  for (const char* room : {"main", "creature", "challenge", "multi", "options", "savegame", "credits"})
    EXPECT_EQ(files.count(std::string("Data/Citadel/Engine/") + room + ".t3d"), 1u) << room;

  TempleSubMeshTable hub;
  std::string why;
  ASSERT_TRUE(hub.Parse(files.at("Data/Citadel/Engine/main.t3d"), &why)) << why;
  // Each room's door: its first leaf where the temple's door table says.
  const std::map<int32_t, std::string> doors{{1, "CREATURE"}, {2, "CHALLENGE"}, {3, "MULTIPLAYER"},
                                             {4, "OPTIONS"},  {5, "SAVEGAME"},  {6, "CREDITS"}};
  for (const auto& [room, name] : doors) {
    EXPECT_EQ(hub.IndexOf("DOOR " + name + " L"), Temple::kDoorLeaves[static_cast<size_t>(room)]) << name;
    EXPECT_EQ(hub.IndexOf("DOOR " + name + " R"), Temple::kDoorLeaves[static_cast<size_t>(room)] + 1) << name;
  }
  for (const char* name : {"SIGN MULTIPLKAYER", "TW_CheckBox_DisplayInfluence_Unchecked", "tw_scroll_world"})
    EXPECT_GE(hub.IndexOf(name), 15) << name;

  TempleSubMeshTable saves;
  ASSERT_TRUE(saves.Parse(files.at("Data/Citadel/Engine/savegame.t3d"), &why)) << why;
  EXPECT_EQ(saves.Count(), 2u + 85u);
  EXPECT_EQ(saves.IndexOf("TW_PICTURE_SAVEGAME_01"), 2) << "names compare without case";
  EXPECT_GE(saves.IndexOf("TW_BUTTON_DELETE20"), 0);
  // A control's frame faces the room: its box centre lies inside the wall.
  const TempleSubMeshEntry& picture = saves.At(2);
  TW3DVector centre = picture.BoxCentre();
  picture.matrix.TransformPoint(centre);
  const float dx = centre.x + 87.0f, dz = centre.z + 87.0f;
  EXPECT_LT(dx * dx + dz * dz, 37.0f * 37.0f);
}

// A scroll's face towards the room shows the page the scroll text is laid
// on, upright and the right way round (the text's first line at the top,
// its lines from the room's left to its right), and the face is as tall
// over its width as that page; a picture's face keeps the whole texture.
TEST(TempleRoomMesh, AScrollShowsItsPageUprightOnItsFace) {
  meshbuild::TempleRoomShape shape;
  for (const char* name : {"TW_Scroll_Test", "TW_SCROLL_LIB01", "TW_Picture_Test"})
    shape.parts.push_back({name, 0x808080, false, false, 0.0f});
  // Round the whole ring too: a part at every place faces the room.
  for (int i = 0; i < 16; ++i) shape.parts.push_back({"TW_Button_" + std::to_string(i), 0x808080, false, false, 0.0f});
  shape.parts.push_back({"TW_Scroll_Late", 0x808080, false, false, 0.0f});
  const meshbuild::Mesh mesh = meshbuild::TempleRoomMesh(shape);
  const struct {
    size_t part;
    float u0, u1, v0, v1;
  } cases[] = {
      {2, 9.5f / 256, 246.5f / 256, 0.5f / 256, 255.5f / 256},
      {3, 9.5f / 256, 246.5f / 256, 0.5f / 256, 255.5f / 256},
      {4, 0.0f, 1.0f, 0.0f, 1.0f},
      {21, 9.5f / 256, 246.5f / 256, 0.5f / 256, 255.5f / 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    ASSERT_LT(c.part, mesh.parts.size());
    const std::vector<meshbuild::Vertex>& v = mesh.parts[c.part].primitives.at(0).vertices;
    // The face whose normal points at the room's centre (the origin).
    int faces = 0;
    for (size_t f = 0; f + 4 <= v.size(); f += 4) {
      if (v[f].nx * -v[f].x + v[f].nz * -v[f].z < 0.9f * std::hypot(v[f].x, v[f].z)) continue;
      ++faces;
      // Seen from the room, right is the view's forward (against the
      // normal) crossed with up.
      const float rx = v[f].nz, rz = -v[f].nx;
      float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
      for (size_t k = f; k < f + 4; ++k) {
        top = std::max(top, v[k].y), bottom = std::min(bottom, v[k].y);
        left = std::min(left, v[k].x * rx + v[k].z * rz), right = std::max(right, v[k].x * rx + v[k].z * rz);
      }
      for (size_t k = f; k < f + 4; ++k) {
        const float across = v[k].x * rx + v[k].z * rz;
        EXPECT_FLOAT_EQ(v[k].v, v[k].y == top ? c.v0 : c.v1) << "corner " << k - f;
        EXPECT_NEAR(v[k].u, std::abs(across - left) < 1e-3f ? c.u0 : c.u1, 1e-6f) << "corner " << k - f;
      }
      if (c.u0 > 0.0f)
        EXPECT_NEAR((top - bottom) / (right - left), 255.0f / 237.0f, 1e-4f) << "the page's shape";
    }
    EXPECT_EQ(faces, 1);
  }
}

TEST(TempleRoomMesh, DamagedRoomMeshesAreRefusedWithTheReason) {
  meshbuild::TempleRoomShape shape;
  shape.parts.push_back({"TW_Button_Go", 0x808080, false, false, 0.0f});
  const std::vector<uint8_t> good = meshbuild::WriteMesh(meshbuild::TempleRoomMesh(shape));
  TempleSubMeshTable table;
  std::string why;
  ASSERT_TRUE(table.Parse(good, &why)) << why;
  ASSERT_EQ(table.Count(), 3u);

  t3d::MeshLayout layout;
  ASSERT_TRUE(t3d::ParseMeshImage(good.data(), static_cast<uint32_t>(good.size()), &layout, &why));
  std::vector<uint8_t> unterminated = good;
  std::memset(unterminated.data() + layout.roomParts + 2 * t3d::kRoomPartSize, 'A', 64);
  meshbuild::Mesh plain = meshbuild::TempleRoomMesh(shape);
  plain.roomParts = false;
  plain.roomPartRecords.clear();
  meshbuild::TempleRoomShape crowded;
  for (int i = 0; i < 255; ++i) crowded.parts.push_back({"P" + std::to_string(i), 0x808080, false, false, 0.0f});
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"wrong magic", badMagic, "damaged"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "damaged"},
      {"no table", meshbuild::WriteMesh(plain), "no sub-mesh table"},
      {"a name without its end", unterminated, "without its end"},
      {"more than a room addresses", meshbuild::WriteMesh(meshbuild::TempleRoomMesh(crowded)), "more than the 256"},
  };
  for (const auto& c : cases) {
    why.clear();
    EXPECT_FALSE(table.Parse(c.bytes, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(table.Count(), 0u) << c.what;
  }

  // Through the file: the reason names it, and nothing is loaded.
  testsupport::TempDir dir("veldmark-roommesh");
  const std::string path = dir.File("main.t3d");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(unterminated.data()),
                                              static_cast<std::streamsize>(unterminated.size()));
  TempleScene scene;
  EXPECT_FALSE(scene.Load({0, 0, 0}, path, {}, &why));
  EXPECT_NE(why.find(path), std::string::npos) << why;
  EXPECT_FALSE(scene.Loaded());
  EXPECT_FALSE(scene.Load({0, 0, 0}, dir.File("none.t3d"), {}, &why));
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

}  // namespace
