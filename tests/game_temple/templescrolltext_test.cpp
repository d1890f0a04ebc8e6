// The parchment scrolls: the text's layout (wrapping, markers, picture
// lines) and its pixels on the 16-bit scroll texture (the scrolled
// parchment, the text in yellow over its shadow); a room's page: its drag
// held within the laid text and its pixels handed to the texture.
#include "game/temple/templescrolltext.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/temple/templescrollpage.h"
#include "tests/game_temple/box_font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"

namespace {

TempleParchment Parchment() {
  std::vector<uint8_t> rgb(256 * 256 * 3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &rgb[static_cast<size_t>((y * 256 + x) * 3)];
      p[0] = static_cast<uint8_t>(y);
      p[1] = 0xA5;
      p[2] = static_cast<uint8_t>(x);
    }
  return TempleParchment(std::move(rgb));
}

TEST(TempleScrollText, ThePagesPixelsScrollTheParchmentUnderTheText) {
  BoxFont font;
  std::u16string text;
  BeginScrollText(text);
  AddScrollTextLine(text, u"Hi", font);
  EndScrollText(text);
  EXPECT_EQ(text, u"Hi<N><N><E>");
  const TempleParchment parchment = Parchment();
  std::vector<uint16_t> pixels(256 * 256, 0);
  // Offset 255: the first row shows the parchment's row 255, then 0, 1, ...
  EXPECT_EQ(RenderScrollText(pixels.data(), parchment.Rgb().data(), font, text, 255), 20);
  EXPECT_EQ(pixels[0], 0xF000 | 0xF << 8 | 0xA << 4 | 0x0);
  EXPECT_EQ(pixels[256 + 200], 0xF000 | 0x0 << 8 | 0xA << 4 | (200 >> 4));
  // Offset 0: "Hi" centred (x = (256 - 1.75 x 12) / 2), yellow over its
  // shadow one pixel right and down.
  RenderScrollText(pixels.data(), parchment.Rgb().data(), font, text, 0);
  const int x = static_cast<int>((256.0f - 1.75f * 12.0f) / 2.0f);
  EXPECT_EQ(pixels[0 * 256 + x], kScrollTextColour);
  EXPECT_EQ(pixels[7 * 256 + x], kScrollTextColour);
  EXPECT_EQ(pixels[8 * 256 + x + 1], kScrollShadowColour);
  EXPECT_EQ(pixels[8 * 256 + x], 0xF000 | 0x0 << 8 | 0xA << 4 | (x >> 4)) << "left of the shadow: parchment";
  EXPECT_EQ(pixels[20 * 256 + x], 0xF000 | 0x1 << 8 | 0xA << 4 | (x >> 4)) << "below the text: parchment";
  EXPECT_EQ(ClampScrollOffset(20, 100), 0) << "a text shorter than a page does not scroll";
  EXPECT_EQ(ClampScrollOffset(300, 100), 60);
  EXPECT_EQ(ClampScrollOffset(300, -5), 0);
}

TEST(TempleScrollText, MarkersWrappingAndPictureLines) {
  BoxFont font;
  std::u16string text;
  // A slashed word becomes filler up to its space.
  AddScrollLine(text, u"salt and/or pepper", font);
  std::vector<std::u16string> lines = ScrollLines(text + u"<E>");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], u"salt and\xF8FE\xF8FE\xF8FE pepper");
  // An action past the bound ones (0..32): the line ends, no key names, a
  // picture line; the last bound one gets its names.
  const struct {
    const char16_t* line;
    int32_t action;
    const char16_t* first;
  } actions[] = {{u"Press $m40 now", 40, u"Press "}, {u"Press $m33", 33, u"Press "}, {u"Press $m32", 32, u"Press (X Y)"}};
  for (const auto& a : actions) {
    text.clear();
    AddScrollLine(text, a.line, font, [](int32_t, std::u16string* x, std::u16string* y) {
      *x = u"X";
      *y = u"Y";
    });
    lines = ScrollLines(text + u"<E>");
    ASSERT_EQ(lines.size(), 3u) << a.action;
    EXPECT_EQ(lines[0], a.first) << a.action;
    EXPECT_EQ(lines[1], (std::u16string{kScrollActionPicture, static_cast<char16_t>(kScrollFiller + a.action)}));
    EXPECT_EQ(lines[2], u"");
  }
  text.clear();
  AddScrollLine(text, u"Press $m3", font, [](int32_t, std::u16string* a, std::u16string* b) {
    *a = u"Q";
    *b = u"  Shift";
  });
  EXPECT_EQ(ScrollLines(text + u"<E>")[0], u"Press (Q Shift)");
  // A long line wraps at spaces into lines narrower than 230 pixels.
  text.clear();
  AddScrollLine(text, u"the quick brown fox jumps over the lazy dog by the river bank", font);
  lines = ScrollLines(text + u"<E>");
  ASSERT_GE(lines.size(), 3u);
  std::u16string joined;
  for (const auto& l : lines) {
    EXPECT_LT(font.Width(l) * 1.75f, 230.0f) << std::string(l.begin(), l.end());
    joined += (joined.empty() ? u"" : u" ") + l;
  }
  EXPECT_EQ(joined, u"the quick brown fox jumps over the lazy dog by the river bank");
  // Nothing passes the text's limit.
  std::u16string full(6998, u'a');
  AddScrollLineBreak(full);
  EXPECT_EQ(full.size(), 6998u);
}

}  // namespace

namespace {

TEST(TempleScrollText, APageDragsWithinItsTextAndHandsItsPixelsToTheTexture) {
  BoxFont font;
  std::u16string text;
  BeginScrollText(text);
  // Forty texts of a line and an empty one: 800 pixels, 560 past a page.
  for (int i = 0; i < 40; ++i) AddScrollTextLine(text, u"Line", font);
  EndScrollText(text);
  TempleScrollPage page;
  ASSERT_TRUE(page.Create());
  ASSERT_NE(page.Material(), nullptr);
  const TempleParchment parchment = Parchment();
  EXPECT_EQ(page.Render(parchment, font, text), 800);
  // A drag of d pixels moves the offset by -d, held to 0 .. height - 240.
  const struct {
    int32_t delta, offset;
    bool moved;
  } drags[] = {{5, 0, false}, {-100, 100, true}, {-1000, 560, true}, {-1, 560, false}, {1000, 0, true}};
  for (const auto& d : drags) {
    EXPECT_EQ(page.Drag(d.delta), d.moved) << d.delta;
    EXPECT_EQ(page.Offset(), d.offset) << d.delta;
  }
  // The texture holds what was laid: the first line's yellow, centred.
  page.Render(parchment, font, text);
  const int x = static_cast<int>((256.0f - 1.75f * 24.0f) / 2.0f);
  ASSERT_EQ(page.PixelAt(x, 0), kScrollTextColour);
  TW3DTexture* texture = page.Material()->texture;
  TW3DTextureLock lock;
  ASSERT_NE(TW3DTexture::Lock(texture, &lock), 0);
  ASSERT_NE(lock.pixels, nullptr);
  EXPECT_EQ(lock.pixels[x], kScrollTextColour);
  EXPECT_EQ(lock.pixels[5 * (lock.pitch / 2) + 2], page.PixelAt(2, 5)) << "the parchment beside it";
  TW3DTexture::Unlock(texture);

  // A parchment not read lays the text on blank rows; an empty text is a
  // page of parchment alone that does not scroll.
  page.Render({}, font, text);
  EXPECT_EQ(page.PixelAt(2, 5), 0xF000);
  EXPECT_EQ(page.PixelAt(x, 0), kScrollTextColour);
  std::u16string empty;
  BeginScrollText(empty);
  EndScrollText(empty);
  EXPECT_EQ(page.Render(parchment, font, empty), 0);
  EXPECT_EQ(page.PixelAt(x, 0), 0xF000 | 0xA << 4 | (x >> 4));
  EXPECT_FALSE(page.Drag(-50));
  // Laid again while it sits in a video-memory slot (a page close up is
  // laid every frame), the page keeps its slot and is copied into it at
  // its next selection; released, it leaves the slot free.
  TW3DVRAMTex slot{};
  TW3DTexture* shown = page.Material()->texture;
  shown->vram = &slot;
  slot.owner = shown;
  shown->needsRefill = 0;
  page.Render(parchment, font, text);
  EXPECT_EQ(shown->vram, &slot);
  EXPECT_EQ(shown->needsRefill, 1);
  page.Release();
  EXPECT_EQ(page.Material(), nullptr);
  EXPECT_EQ(slot.owner, nullptr);
}

// A page's movements as the rooms sound them: a run of frames that move it
// starts one movement; a still frame, or a drag held at an end, ends it.
TEST(TempleScrollText, ADragStartsAMovementOnceUntilItStops) {
  BoxFont font;
  std::u16string text;
  BeginScrollText(text);
  for (int i = 0; i < 20; ++i) AddScrollTextLine(text, u"Line", font);
  EndScrollText(text);
  TempleScrollPage page;
  page.Render({}, font, text);  // 400 pixels: 160 past a page
  const struct {
    int32_t delta;
    bool starts;
  } frames[] = {{-10, true}, {-10, false}, {-10, false}, {0, false}, {-10, true},
                {-1000, false}, {-10, false}, {-10, false}, {10, true}, {10, false}};
  for (size_t i = 0; i < std::size(frames); ++i)
    EXPECT_EQ(page.DragMovement(frames[i].delta), frames[i].starts) << "frame " << i << ", drag " << frames[i].delta;
  EXPECT_EQ(page.Offset(), 140);
}

// Close up the lines are drawn in 3-D on the scroll's face from its
// centre, a pixel `across` wide and `down` tall, each over its shadow one
// pixel right and down; lines below the page are left out, and the page
// holds the parchment alone.
struct Drawn3D {
  float x, y, z, size, widthFactor;
  uint32_t colour;
  std::u16string text;
};

struct RecordingFont final : TempleScrollFont {
  float Width(const std::u16string& text) override { return 6.0f * static_cast<float>(text.size()); }
  void Draw(uint16_t*, int32_t, int32_t, const std::u16string&, float, uint16_t) override { ++flat; }
  void Draw3D(const TW3DVector frame[4], float x, float y, float z, const std::u16string& text, float size,
              float widthFactor, uint32_t colour) override {
    origin = frame[3];
    drawn.push_back({x, y, z, size, widthFactor, colour, text});
  }
  int flat = 0;
  TW3DVector origin{};
  std::vector<Drawn3D> drawn;
};

TEST(TempleScrollText, CloseUpTheLinesAreDrawnOnTheFaceFromItsCentre) {
  RecordingFont font;
  std::u16string text;
  BeginScrollText(text);
  text += u"ab";
  AddScrollLineBreak(text);
  for (int i = 0; i < 40; ++i) {
    text += u"abcd";
    AddScrollLineBreak(text);
  }
  EndScrollText(text);
  TempleScrollFace face;
  face.frame[0] = {1, 0, 0}, face.frame[1] = {0, 1, 0}, face.frame[2] = {0, 0, 1}, face.frame[3] = {10, 20, 30};
  face.across = 0.02f, face.down = 0.01f;
  std::vector<uint16_t> pixels(static_cast<size_t>(kScrollSize) * kScrollSize, 0);
  const std::vector<uint8_t> parchment(static_cast<size_t>(kScrollSize) * kScrollSize * 3, 0xA0);
  EXPECT_EQ(RenderScrollText(pixels.data(), parchment.data(), font, text, 0, &face), 41 * kScrollLineHeight);
  EXPECT_EQ(font.flat, 0) << "nothing laid on the page";
  EXPECT_EQ(pixels[0], 0xFAAA) << "the parchment";
  // Rows 0 to 25 start at y 0 .. 250, within the page; 26 on (y 260) not.
  ASSERT_EQ(font.drawn.size(), 2u * 26u);
  EXPECT_EQ(font.origin.x, 10.0f);
  // "ab": 12 units wide, 21 pixels at 1.75, so x = 117; its baseline at
  // y 10, 118 pixels over the centre.
  const Drawn3D& shadow = font.drawn[0];
  const Drawn3D& line = font.drawn[1];
  EXPECT_EQ(line.text, u"ab");
  EXPECT_EQ(line.colour, kScrollText3D);
  EXPECT_EQ(shadow.colour, kScrollShadow3D);
  EXPECT_FLOAT_EQ(line.x, -11.0f * 0.02f);
  EXPECT_FLOAT_EQ(line.y, 118.0f * 0.01f);
  EXPECT_FLOAT_EQ(line.z, kScrollFaceLift);
  EXPECT_FLOAT_EQ(shadow.x, line.x + 0.02f);
  EXPECT_FLOAT_EQ(shadow.y, line.y - 0.01f);
  EXPECT_FLOAT_EQ(line.size, 10.0f * 0.01f);
  EXPECT_FLOAT_EQ(line.widthFactor, 1.75f * 2.0f) << "widened by the pixel's shape";
  // Scrolled by 25: row 2 (the second "abcd") first, 5 pixels above the
  // page's top, still drawn.
  font.drawn.clear();
  RenderScrollText(pixels.data(), parchment.data(), font, text, 25, &face);
  ASSERT_FALSE(font.drawn.empty());
  EXPECT_EQ(font.drawn[1].text, u"abcd");
  EXPECT_FLOAT_EQ(font.drawn[1].y, (128.0f - 5.0f) * 0.01f);
}

// The rooms ask for a page every frame; it is laid (and handed to the
// texture) only when its text, offset, parchment or face changed. On the
// face the page holds the parchment alone, so a new text is drawn in 3-D
// without laying it; the 3-D text is drawn every frame all the same.
TEST(TempleScrollText, APageIsLaidOnlyWhenWhatItShowsChanges) {
  RecordingFont font;
  const auto lines = [&font](int count, const char16_t* wording) {
    std::u16string text;
    BeginScrollText(text);
    for (int i = 0; i < count; ++i) AddScrollTextLine(text, wording, font);
    EndScrollText(text);
    return text;
  };
  const std::u16string first = lines(40, u"Line"), second = lines(40, u"Other");
  const TempleParchment parchment = Parchment(), copy = parchment, unread;
  TempleParchment other = Parchment();
  TempleScrollFace face;
  face.frame[0] = {1, 0, 0}, face.frame[1] = {0, 1, 0}, face.frame[2] = {0, 0, 1};
  face.across = face.down = 0.01f;
  TempleScrollPage page;
  ASSERT_TRUE(page.Create());
  const struct {
    const char* step;
    const std::u16string* text;
    const TempleParchment* parchment;
    bool faced;
    int32_t drag;
    bool laid;
  } frames[] = {
      {"the first frame", &first, &parchment, false, 0, true},
      {"nothing changed", &first, &parchment, false, 0, false},
      {"the same parchment copied", &first, &copy, false, 0, false},
      {"another text", &second, &parchment, false, 0, true},
      {"scrolled", &second, &parchment, false, -20, true},
      {"no drag", &second, &parchment, false, 0, false},
      {"another parchment", &second, &other, false, 0, true},
      {"onto the face", &second, &other, true, 0, true},
      {"still on the face", &second, &other, true, 0, false},
      {"another text on the face", &first, &other, true, 0, false},
      {"scrolled on the face", &first, &other, true, 30, true},
      {"off the face", &first, &other, false, 0, true},
      {"the parchment not read", &first, &unread, false, 0, true},
      {"still not read", &first, &unread, false, 0, false},
  };
  for (const auto& f : frames) {
    const int32_t lays = page.Lays(), uploads = page.Uploads(), flat = font.flat;
    font.drawn.clear();
    page.Drag(f.drag);
    EXPECT_EQ(page.Render(*f.parchment, font, *f.text, f.faced ? &face : nullptr), 800) << f.step;
    EXPECT_EQ(page.Lays() - lays, f.laid ? 1 : 0) << f.step;
    EXPECT_EQ(page.Uploads() - uploads, f.laid ? 1 : 0) << f.step;
    EXPECT_EQ(font.flat > flat, f.laid && !f.faced) << f.step << ": the text laid flat on the page";
    ASSERT_EQ(font.drawn.empty(), !f.faced) << f.step << ": the text drawn on the face";
    if (f.faced) EXPECT_EQ(font.drawn[1].text, (*f.text == first ? u"Line" : u"Other")) << f.step;
  }
}

}  // namespace
