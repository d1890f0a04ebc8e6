// The rooms' common base over a room mesh our room-mesh tool writes: the
// controls bound to the mesh's named sub-meshes in sub-mesh order whatever
// the order of the room's table, a button pressed and dragged off before
// its release doing nothing, a hidden control focused but not grabbed, a
// modal box over the temple taking every press, and the hover glow.
#include "game/temple/templeroombase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/meshbuild/temple_meshes.h"

namespace {

std::string WriteRoomMesh(const testsupport::TempDir& dir, const std::vector<std::string>& names) {
  meshbuild::TempleRoomShape shape;
  for (const std::string& n : names) shape.parts.push_back({n, 0x808080, false, false, 0.0f});
  const std::vector<uint8_t> bytes = meshbuild::WriteMesh(meshbuild::TempleRoomMesh(shape));
  const std::string path = dir.File("room.t3d");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

class RoomBase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sub-meshes 2, 3, 4 (0 and 1 are the wall and the floor).
    path_ = WriteRoomMesh(dir_, {"TW_Scroll_Words", "TW_Button_Go", "TW_Picture_One"});
    shared_.services.helpExists = [] { return true; };
    shared_.services.modal = [this] { return modal_; };
    room_ = std::make_unique<TempleRoomBase>("Test Room", shared_);
    const auto shown = [this](TempleControlRecord& r) {
      r.displayMode = buttonShown_ ? 1 : 0;
      return 0;
    };
    const auto always = [](TempleControlRecord& r) {
      r.displayMode = 1;
      return 0;
    };
    // The table lists the button first, though its sub-mesh comes second.
    ASSERT_TRUE(room_->LoadControls(
        path_, {{"TW_Button_Go", [this](TempleControlRecord&) { return ++actions_; }, shown},
                {"TW_Scroll_Words", nullptr, always},
                {"TW_Picture_One", [this](TempleControlRecord&) { return ++pictures_; }, always}}))
        << room_->LastError();
    ASSERT_TRUE(room_->Scene().Load({0, 0, 0}, path_, {}, &why_)) << why_;
    room_->UpdateControlStates();
  }
  // The pointer over a sub-mesh as the frame's drawing found it, then an event.
  void At(int32_t subMesh, int32_t kind) {
    room_->NotePicked(subMesh, {0, 0, 0});
    room_->HandleMouse(10, 10, kind);
  }

  testsupport::TempDir dir_{"veldmark-roombase"};
  std::string path_, why_;
  TempleRoomShared shared_;
  std::unique_ptr<TempleRoomBase> room_;
  int32_t actions_ = 0, pictures_ = 0;
  bool buttonShown_ = true, modal_ = false;
};

TEST_F(RoomBase, ControlsAreBoundToTheirSubMeshesInSubMeshOrder) {
  ASSERT_EQ(room_->Controls().size(), 3u);
  EXPECT_EQ(room_->Controls()[0]->SubMesh(), 2);
  EXPECT_EQ(room_->Controls()[0]->Kind(), TempleControlKind::kScroll);
  EXPECT_EQ(room_->Controls()[1]->SubMesh(), 3);
  EXPECT_EQ(room_->Controls()[1]->Kind(), TempleControlKind::kButton);
  EXPECT_EQ(room_->Controls()[2]->Kind(), TempleControlKind::kPicture);
  // A name the mesh lacks gives sub-mesh 0.
  EXPECT_EQ(TempleRoomBase::FindSubMesh(room_->Scene().SubMeshes(), "TW_Button_Missing"), 0);
  EXPECT_EQ(TempleRoomBase::FindSubMesh(room_->Scene().SubMeshes(), "tw_button_go"), 3);
}

TEST_F(RoomBase, AButtonPressedAndDraggedOffDoesNothing) {
  At(3, kTemplePress);
  EXPECT_EQ(room_->Interaction(), TempleRoomBase::kInteractionControl);
  EXPECT_EQ(room_->FocusedControl(), 1);
  EXPECT_TRUE(room_->Controls()[1]->Pressed());
  // Dragged onto the wall, then released there.
  At(0, kTempleNoButton);
  EXPECT_EQ(room_->HoveredSubMesh(), 3) << "the hovered sub-mesh stays while the pointer is held";
  At(0, kTempleRelease);
  EXPECT_EQ(actions_, 0);
  EXPECT_EQ(room_->Interaction(), TempleRoomBase::kInteractionNone);
  // Pressed and released over it: it acts.
  At(3, kTempleNoButton);
  At(3, kTemplePress);
  At(3, kTempleRelease);
  EXPECT_EQ(actions_, 1);
  // A picture acts on its release over it.
  At(4, kTemplePress);
  At(4, kTempleRelease);
  EXPECT_EQ(pictures_, 1);
}

TEST_F(RoomBase, AHiddenControlIsFocusedButNotGrabbed) {
  buttonShown_ = false;
  room_->UpdateControlStates();
  At(3, kTemplePress);
  EXPECT_EQ(room_->FocusedControl(), 1);
  EXPECT_NE(room_->Interaction(), TempleRoomBase::kInteractionControl);
  At(3, kTempleRelease);
  EXPECT_EQ(actions_, 0);
}

TEST_F(RoomBase, AModalBoxTakesEveryPressAndTheToolTip) {
  modal_ = true;
  At(3, kTemplePress);
  EXPECT_EQ(room_->Interaction(), TempleRoomBase::kInteractionNone);
  EXPECT_FALSE(room_->Controls()[1]->Pressed());
  EXPECT_FALSE(shared_.buttonDown);
  int32_t kind = 0, text = 0, parameter = 0;
  room_->GetToolTip(&kind, &text, &parameter);
  EXPECT_EQ(kind, -1);
  modal_ = false;
  room_->GetToolTip(&kind, &text, &parameter);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(text, 3703);
}

TEST_F(RoomBase, TheHoverGlowRestartsOnANewSubMeshButNotWhileThePointerIsHeld) {
  room_->NotePicked(2, {0, 0, 0});
  EXPECT_FLOAT_EQ(shared_.hoverGlowMs, 500.0f);
  room_->Tick(0.2f);
  EXPECT_FLOAT_EQ(shared_.hoverGlowMs, 300.0f);
  room_->NotePicked(2, {0, 0, 0});
  EXPECT_FLOAT_EQ(shared_.hoverGlowMs, 300.0f) << "the same sub-mesh";
  // The camera holds the pointer (a press on the wall): nothing changes.
  At(0, kTemplePress);
  EXPECT_EQ(room_->Interaction(), TempleRoomBase::kInteractionCamera);
  EXPECT_FLOAT_EQ(shared_.hoverGlowMs, 500.0f) << "the wall is another sub-mesh";
  room_->Tick(0.3f);
  room_->NotePicked(4, {0, 0, 0});
  EXPECT_FLOAT_EQ(shared_.hoverGlowMs, 200.0f);
  EXPECT_EQ(room_->HoveredSubMesh(), 0);
}

// The scrolls' parchment: a file that is missing, short or long is named
// with what is wrong, and the rooms get a blank parchment of the right
// size to lay their text on; a whole file is kept as it is.
TEST(ScrollBackground, AParchmentOfTheWrongSizeIsNamedAndLeftBlank) {
  testsupport::TempDir dir("veldmark-parchment");
  const auto write = [&](const std::string& name, size_t size) {
    const std::string path = dir.File(name);
    std::vector<char> bytes(size, 7);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {dir.File("none.raw"), "is missing"},
      {write("short.raw", 100), "holds 100 bytes, not 196608"},
      {write("empty.raw", 0), "holds 0 bytes"},
      {write("long.raw", kTempleScrollBackgroundBytes + 3), "holds more than 196608 bytes"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string why;
    EXPECT_FALSE(ReadTempleScrollBackground(c.path.c_str(), &bytes, &why)) << c.path;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find(c.path), std::string::npos) << why;
    ASSERT_EQ(bytes.size(), kTempleScrollBackgroundBytes);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size())) << "blank";
  }
  std::vector<uint8_t> bytes;
  std::string why;
  ASSERT_TRUE(ReadTempleScrollBackground(write("good.raw", kTempleScrollBackgroundBytes).c_str(), &bytes, &why))
      << why;
  ASSERT_EQ(bytes.size(), kTempleScrollBackgroundBytes);
  EXPECT_EQ(bytes.front(), 7);
  EXPECT_EQ(bytes.back(), 7);
}

// The sign labels: each resolved sign's text centred on its box, facing
// the room off its negative x side, its shadow under it, the selected one
// in the pulsing grey and the others in their colours; an unresolved sign
// draws nothing, and a fade of 0 nothing at all.
struct LabelFont final : TempleScrollFont {
  struct Call {
    TW3DVector origin, out;
    float x, y, z, size, widthFactor;
    uint32_t colour;
    std::u16string text;
  };
  float Width(const std::u16string& text) override { return 5.0f * static_cast<float>(text.size()); }
  void Draw(uint16_t*, int32_t, int32_t, const std::u16string&, float, uint16_t) override {}
  void Draw3D(const TW3DVector frame[4], float x, float y, float z, const std::u16string& text, float size,
              float widthFactor, uint32_t colour) override {
    calls.push_back({frame[3], frame[2], x, y, z, size, widthFactor, colour, text});
  }
  std::vector<Call> calls;
};

TEST(SubMeshLabels, EachSignsTextIsCentredOnItsBoxFacingTheRoom) {
  testsupport::TempDir dir("veldmark-labels");
  const std::string path = WriteRoomMesh(dir, {"SIGN A", "SIGN B"});
  TempleRoomShared shared;
  shared.cameraServices.tickCount = [] { return 1024u * 7u; };
  TempleRoomBase room("Labels", shared);
  std::string why;
  ASSERT_TRUE(room.Scene().Load({0, 0, 0}, path, {}, &why)) << why;
  room.ResolveSubMeshNames({"SIGN A", "SIGN NONE", "SIGN B"});
  LabelFont font;
  room.SetLabelFont(&font);
  const TempleLabelColour colours[3] = {{10, 20, 30}, {0, 0, 0}, {40, 50, 60}};
  room.DrawSubMeshLabels(3, 0, -1, {u"Ab", u"Cd", u"Efg"}, colours, 1.0f, 1.0f);
  EXPECT_TRUE(font.calls.empty()) << "faded out";
  room.DrawSubMeshLabels(3, 1020, 2, {u"Ab", u"Cd", u"Efg"}, colours, 1.0f, 1.0f);
  ASSERT_EQ(font.calls.size(), 4u) << "a shadow and a text for each resolved sign";
  const TempleSubMeshEntry& a = room.Scene().SubMeshes().At(2);
  TW3DVector centre = a.BoxCentre();
  a.matrix.TransformPoint(centre);
  const LabelFont::Call& shadow = font.calls[0];
  const LabelFont::Call& text = font.calls[1];
  EXPECT_FLOAT_EQ(text.origin.x, centre.x);
  EXPECT_FLOAT_EQ(text.origin.z, centre.z);
  // Out of the box's negative x side: towards the room's centre.
  EXPECT_LT(text.out.x * centre.x + text.out.z * centre.z, 0.0f);
  EXPECT_FLOAT_EQ(text.size, 2.1f);
  EXPECT_FLOAT_EQ(text.widthFactor, 0.8f);
  EXPECT_FLOAT_EQ(text.x, -10.0f * 0.21f * 0.8f / 2.0f) << "centred";
  EXPECT_FLOAT_EQ(text.y, -1.05f);
  EXPECT_FLOAT_EQ(shadow.y, -1.05f - 0.21f);
  EXPECT_FLOAT_EQ(text.z, 0.5f + 0.6f) << "off the face, which lies 0.5 out";
  EXPECT_FLOAT_EQ(shadow.z, 0.5f + 0.4f);
  EXPECT_EQ(text.colour, 0xFF0A141Eu);
  EXPECT_EQ(shadow.colour, 0xFF000000u);
  EXPECT_EQ(font.calls[3].text, u"Efg");
  EXPECT_EQ(font.calls[3].colour, 0xFFE6E6E6u) << "the selected sign's grey at the pulse's start";
  font.calls.clear();
  room.DrawSubMeshLabels(1, 400, -1, {u"Ab"}, nullptr, 1.0f, 1.0f);
  ASSERT_EQ(font.calls.size(), 2u);
  EXPECT_EQ(font.calls[1].colour, 0x64C8C832u) << "the default colour at a quarter of the fade";
}

}  // namespace

