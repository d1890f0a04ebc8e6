// The setup window drawn under the offscreen video driver: its controls show.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/gui/gui.h"
#include "setup/setup_window.h"
#include "tests/setup/setup_fixture.h"

using namespace setup;

namespace {

// Holds a window picture as four bytes per pixel, row after row without padding, and lets the
// tests sample it by window position.
struct Pixels {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;

  // The position is not checked, so callers must stay inside the picture. With a width of 400,
  // pixel (3, 2) starts at byte (2 * 400 + 3) * 4 = 3212.
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  // The number of distinct colours inside a rectangle (by RGB).
  std::size_t Colours(const platform::gui::Rect& r) const {
    std::vector<std::uint32_t> seen;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < height; ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < width; ++x) {
        const std::uint8_t* p = At(x, y);
        // Alpha is left out, so pixels that differ in nothing else count as one colour: red 200,
        // green 30, blue 40 becomes 0xC81E28.
        std::uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      }
    }
    return seen.size();
  }
  void WritePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // The binary P6 format has three bytes per pixel, so each fourth byte is skipped.
    for (int i = 0; i < width * height; ++i) out.write(reinterpret_cast<const char*>(&rgba[i * 4]), 3);
  }
};

}  // namespace

class SetupWindowTest : public SetupStoreTest, public ::testing::WithParamInterface<Edition> {
 protected:
  // One window for the whole program, as the setup program has: the OpenGL
  // driver keeps per-process state that a second window would add to.
  static platform::gui::Window* TheWindow() {
    // The static is set on the first call only. release() gives up ownership and nothing deletes
    // the window, so it lasts until the process ends. If opening fails, the null stays for later
    // tests too, which is why each one checks it.
    static platform::gui::Window* window =
        platform::gui::Window::Open("setup test", kSetupWindowWidth, kSetupWindowHeight).release();
    return window;
  }
};

TEST_P(SetupWindowTest, TheMainDialogShowsItsControls) {
  const Edition edition = GetParam();
  SetupTexts texts(edition);
  SetupDialog dialog(edition, texts, 400);
  RawDevice raw;
  raw.driverDescription = "Test adapter";
  raw.identifierDescription = "Test adapter";
  raw.modes = {{800, 600, 16}, {1024, 768, 16}};
  ASSERT_TRUE(dialog.CreateWith(true, edition == Edition::Base ? BuildDeviceList({raw})
                                                               : std::vector<DisplayDevice>{WenmarshDevice()}));
  platform::gui::Window* window = TheWindow();
  ASSERT_NE(window, nullptr) << "no offscreen OpenGL window";
  window->SetTitle(texts.Get(66));
  SetupWindow view(&dialog, true);
  // The rectangles and pixels read below come from these frames, so drawing has to happen first.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Frame([&] { view.Draw(); }));

  Pixels shot;
  shot.rgba = window->ReadPixels(&shot.width, &shot.height);
  // Item rectangles serve as pixel positions below, which works only if the picture has exactly
  // the window's size.
  ASSERT_EQ(shot.width, kSetupWindowWidth);
  ASSERT_EQ(shot.height, kSetupWindowHeight);
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  // The picture is an extra for looking at; without the variable the test checks just the same.
  if (build != nullptr) {
    shot.WritePpm(std::string(build) + "/tests/setup_window_" + (edition == Edition::Base ? "base" : "wenmarsh") +
                  ".ppm");
  }

  // Each control was drawn inside the window, and shows more than a flat
  // fill: a frame, a face and its caption's letters.
  const char* controls[] = {"Save & Exit##save", "Cancel##cancel", "Custom...##custom", "##resolution", "##colour",
                            "##detail", "Disable all sound and music##noaudio",
                            "Disable Internet weather system ##noweather", "E-Mail settings##email",
                            "Resolution:", "Graphics Detail Level:"};
  for (const char* id : controls) {
    platform::gui::Rect r;
    ASSERT_TRUE(window->ItemRect(id, &r)) << id;
    EXPECT_GT(r.w, 8) << id;
    EXPECT_GT(r.h, 8) << id;
    EXPECT_LE(r.x + r.w, kSetupWindowWidth + 1) << id;
    EXPECT_LE(r.y + r.h, kSetupWindowHeight + 1) << id;
    // A control that was laid out but painted as one flat area would give a single colour and fail
    // here.
    EXPECT_GE(shot.Colours(r), 2u) << id;
  }
  platform::gui::Rect driver;
  // Here the answer of ItemRect is itself the check: the driver list must be found in the base
  // game and must be missing in the expansion.
  EXPECT_EQ(window->ItemRect("##driver", &driver), edition == Edition::Base);

  // The button's face differs from the dialog's background around it.
  platform::gui::Rect save;
  ASSERT_TRUE(window->ItemRect("Save & Exit##save", &save));
  // One sample lies 3 pixels inside the button's left edge at half its height, the other 4 pixels
  // above its top edge at half its width.
  const std::uint8_t* face = shot.At(static_cast<int>(save.x + 3), static_cast<int>(save.y + save.h / 2));
  const std::uint8_t* outside = shot.At(static_cast<int>(save.x + save.w / 2), static_cast<int>(save.y - 4));
  EXPECT_NE(std::vector<std::uint8_t>(face, face + 3), std::vector<std::uint8_t>(outside, outside + 3));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SetupWindowTest, ::testing::Values(Edition::Base, Edition::Wenmarsh),
                         [](const auto& info) { return info.param == Edition::Base ? "Base" : "Wenmarsh"; });

// Clicking through the dialogs as a user would: the advanced dialog's OK and
// Save & Exit reach the registry.
TEST_F(SetupWindowTest, ClicksReachTheDialogs) {
  // A TEST_F test has no parameter even on this fixture, so GetParam must not be called and the
  // edition is written out.
  SetupTexts texts(Edition::Base);
  SetupDialog dialog(Edition::Base, texts, 400);
  RawDevice raw;
  raw.driverDescription = "Test adapter";
  raw.identifierDescription = "Test adapter";
  raw.modes = {{800, 600, 16}};
  ASSERT_TRUE(dialog.CreateWith(true, BuildDeviceList({raw})));
  platform::gui::Window* window = TheWindow();
  ASSERT_NE(window, nullptr);
  SetupWindow view(&dialog, true);
  // A failed ASSERT inside these lambdas leaves only the lambda; the failure is recorded, but the
  // test body goes on.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(window->Frame([&] { view.Draw(); }));
  };
  // The click goes to the centre of the item as it was last drawn, and is only queued; the frames
  // after it let the view take it in and show the result. An item not drawn yet has no rectangle
  // and cannot be clicked.
  auto click = [&](const char* id) {
    platform::gui::Rect r;
    ASSERT_TRUE(window->ItemRect(id, &r)) << id;
    window->QueueClick(r.x + r.w / 2, r.y + r.h / 2);
    frames(4);
  };
  // The first click looks up a rectangle, so the dialog must have been drawn before it.
  frames(2);
  click("Custom...##custom");
  platform::gui::Rect ok;
  ASSERT_TRUE(window->ItemRect("OK##advanced-ok", &ok)) << "the advanced dialog did not open";
  click("Clouds##31");
  Pixels shot;
  shot.rgba = window->ReadPixels(&shot.width, &shot.height);
  if (const char* build = std::getenv("VELDMARK_BUILD_DIR")) shot.WritePpm(std::string(build) + "/tests/setup_advanced.ppm");
  click("OK##advanced-ok");
  // OK has added and selected the custom entry, index 5 after the five standard ones, before
  // anything is saved.
  EXPECT_EQ(dialog.DetailSelection(), 5);
  EXPECT_EQ(dialog.Settings().clouds, 1u);
  EXPECT_EQ(dialog.Settings().hardwareTnL, 0u);
  click("Save & Exit##save");
  EXPECT_TRUE(view.Finished());
  EXPECT_EQ(view.ExitCode(), 0);
  EXPECT_EQ(SetupValue("detailidx"), 5u);
  EXPECT_EQ(SetupValue("Clouds"), 1u);
  EXPECT_GE(SetupValue("maxdetailidx"), 6u);
}

namespace {

// A 24-bit BMP of one colour.
std::string SolidBmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // BMP rows are padded to a multiple of four bytes: a width of 134 needs 402 bytes and takes 404.
  // With 203 rows the file has 54 + 404 * 203 = 82066 bytes.
  const int row = (w * 3 + 3) & ~3;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
  std::string f(size, '\0');
  // Writes the low byte first, as BMP fields require: 82066 is stored as 92 40 01 00 in
  // hexadecimal.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, size);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  // One colour plane and 24 bits per pixel. Both are two-byte fields whose high byte is already
  // zero from the fill, as are the remaining header fields, where zero means no compression.
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
      // BMP stores blue first and red last.
      f[at] = static_cast<char>(b);
      f[at + 1] = static_cast<char>(g);
      f[at + 2] = static_cast<char>(r);
    }
  }
  return f;
}

}  // namespace

TEST_F(SetupWindowTest, TheExpansionShowsItsPictureBesideTheDialog) {
  SetupPicture picture;
  EXPECT_FALSE(LoadSetupPicture(dir_.Path().string(), &picture));  // none: nothing shown
  // The same call failed just before, so its success now depends on this file alone.
  TempDir::Write(dir_.File("Setup.bmp"), SolidBmp(134, 203, 200, 30, 40));
  ASSERT_TRUE(LoadSetupPicture(dir_.Path().string(), &picture));
  SetupTexts texts(Edition::Wenmarsh);
  SetupDialog dialog(Edition::Wenmarsh, texts, 400);
  ASSERT_TRUE(dialog.CreateWith(true, {WenmarshDevice()}));
  platform::gui::Window* window = TheWindow();
  ASSERT_NE(window, nullptr);
  SetupWindow view(&dialog, true);
  // The picture is handed over before the first frame, so every frame drawn here includes it.
  view.SetPicture(picture);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Frame([&] { view.Draw(); }));
  platform::gui::Rect r;
  ASSERT_TRUE(window->ItemRect("##picture-main", &r));
  EXPECT_EQ(r.w, kPictureWidth);
  EXPECT_EQ(r.h, kPictureHeight);
  Pixels shot;
  shot.rgba = window->ReadPixels(&shot.width, &shot.height);
  const std::uint8_t* p = shot.At(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
  // The margin of 2 allows for small rounding in drawing. Swapped red and blue would still fail,
  // giving 40 where 200 is expected.
  EXPECT_NEAR(p[0], 200, 2);
  EXPECT_NEAR(p[1], 30, 2);
  EXPECT_NEAR(p[2], 40, 2);
  // The dialog's controls sit to its right.
  platform::gui::Rect save;
  ASSERT_TRUE(window->ItemRect("Save & Exit##save", &save));
  EXPECT_GE(save.x, r.x + r.w);
}
