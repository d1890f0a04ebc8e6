// The local interface's carried-item table: the carry looks' meshes as our
// world source writes them, loaded into one engine object each and handed to
// the things' display; looks without a file stay empty, and closing empties
// the table before the objects go. A file that is not a mesh fills nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/boot/carrieditems.h"
#include "game/world/display/objectdisplay.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/world_meshes.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/object/object.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

class CarriedItemsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static testsupport::WorkingDir work("veldmark-carrieditems");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(64, 64, 16), TW_OK);
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }

  // Writes the carry looks' files of the world source; how many.
  static int WriteWorldFiles() {
    const char* root = std::getenv("VELDMARK_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/data/world/meshes.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    meshbuild::WorldMeshSource source;
    std::string error;
    EXPECT_TRUE(meshbuild::ParseWorldMeshSource(text, &source, &error)) << error;
    int written = 0;
    for (const auto& [path, shape] : source.files) {
      if (path.find("Carried") == std::string::npos) continue;
      const auto image = meshbuild::WriteMesh(source.shapes.at(shape));
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                  static_cast<std::streamsize>(image.size()));
      ++written;
    }
    return written;
  }
};

TEST_F(CarriedItemsTest, EveryLoadLookOfTheWorldFillsItsEntryAndClosingEmptiesThem) {
  ASSERT_EQ(WriteWorldFiles(), 14) << "looks 2 to 15 carry something";
  CarriedItems items;
  EXPECT_EQ(items.Open(), 14);
  for (int32_t look = 0; look < CarriedItems::kLooks; ++look) {
    EXPECT_EQ(ObjectDisplay::CarriedItem(look), items.Item(look)) << look;
    EXPECT_EQ(items.Item(look) != nullptr, look >= 2) << "look " << look;
  }
  EXPECT_EQ(CarriedItemFile(6), "Data\\MISC\\Carried06.t3d");
  // Opening again gives fresh objects, never two sets.
  EXPECT_EQ(items.Open(), 14);
  EXPECT_EQ(ObjectDisplay::CarriedItem(12), items.Item(12));
  items.Close();
  for (int32_t look = 0; look < CarriedItems::kLooks; ++look) {
    EXPECT_EQ(ObjectDisplay::CarriedItem(look), nullptr) << look;
    EXPECT_EQ(items.Item(look), nullptr) << look;
  }
}

TEST_F(CarriedItemsTest, AFileThatIsNotAMeshLeavesItsLookEmpty) {
  std::filesystem::create_directories("Data/MISC");
  std::ofstream("Data/MISC/Carried01.t3d", std::ios::binary) << "not a mesh at all";
  std::filesystem::remove("Data/MISC/Carried05.t3d");
  CarriedItems items;
  items.Open();
  EXPECT_EQ(items.Item(5), nullptr) << "no file";
  EXPECT_EQ(ObjectDisplay::CarriedItem(5), nullptr);
  // A refused image would stand in the pack's first mesh; with no pack, none.
  EXPECT_EQ(items.Item(1), nullptr) << "not a mesh";
  EXPECT_EQ(ObjectDisplay::CarriedItem(1), nullptr);
  items.Close();
}

}  // namespace
