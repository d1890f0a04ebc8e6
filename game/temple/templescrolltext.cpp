/*
 * Composes scroll text as one tagged string and lays it out on a page. Adding a line resolves its
 * marked words, wraps it by measured width and closes each row with an N tag, while an E tag
 * closes the whole. Drawing splits the string at those tags again, centres the rows the offset
 * brings into view, in 16-bit pixels or in 3-D on a face, and returns the full text height that
 * the offset is clamped against.
 */
#include "game/temple/templescrolltext.h"

#include <algorithm>

namespace {

constexpr float kWidthFactor = 1.75f;
constexpr float kWrapWidth = 230.0f;
constexpr size_t kLineUnits = 64;
constexpr int32_t kBoundActions = 33;

// The filler counts as blank, so a line can also be wrapped at a word that was replaced by it.
bool IsBlank(char16_t c) { return c == u' ' || c == kScrollFiller || c == u'\t'; }

// No digits give 0, and reading stops once the number reaches 100000, so the result never passes
// 999999 and cannot overflow.
int32_t Digits(const std::u16string& s, size_t at) {
  int32_t n = 0;
  for (; at < s.size() && s[at] >= u'0' && s[at] <= u'9' && n < 100000; ++at) n = n * 10 + (s[at] - u'0');
  return n;
}

std::u16string TrimLeft(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  return s.substr(i);
}

}  // namespace

void TempleParchment::Set(std::vector<uint8_t> rgb) {
  // Main thread only: every content given gets a stamp of its own.
  static uint32_t lastStamp = 0;
  rgb_ = std::move(rgb);
  // Counted from 1, so the first stamp already differs from the 0 a page uses for a parchment not
  // read; the same bytes set twice still count as new.
  stamp_ = ++lastStamp;
}

void BeginScrollText(std::u16string& text) { text.clear(); }

void AddScrollLineBreak(std::u16string& text) {
  if (text.size() + 3 <= kScrollTextLimit - 1) text += u"<N>";
}

void EndScrollText(std::u16string& text) { text += u"<E>"; }

void AddScrollLine(std::u16string& text, const std::u16string& wording, TempleScrollFont& font,
                   const ScrollKeyNames& keyNames) {
  std::u16string line = wording;
  int32_t gesture = -1, action = -1;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const char16_t c = line[i];
    if (c != u'$' && c != u'/' && c != u'\\') continue;
    const char16_t next = line[i + 1];
    if (next == u'g' || next == u'G' || next == u'm' || next == u'M') {
      const int32_t n = Digits(line, i + 2);
      // The line ends at the mark and whatever follows the number is dropped: "Jump $m5 now" with
      // keys Space and Enter becomes "Jump (Space Enter)" and asks for action picture 5.
      line.resize(i);
      if (next == u'g' || next == u'G') {
        gesture = n;
      } else {
        action = n;
        if (n >= 0 && n < kBoundActions && keyNames) {
          std::u16string primary, secondary;
          keyNames(n, &primary, &secondary);
          secondary = TrimLeft(secondary);
          line += u"(" + primary;
          if (!secondary.empty()) line += (primary.empty() ? u"" : u" ") + secondary;
          line += u")";
        }
      }
      break;
    }
    // Any other marked word becomes filler up to the next white space.
    for (size_t j = i; j < line.size() && line[j] != u' ' && line[j] != u'\t'; ++j) line[j] = kScrollFiller;
  }
  // Wrap at 230 pixels.
  for (int guard = 0; guard < 1000 && !line.empty(); ++guard) {
    const float measured = font.Width(line) * kWidthFactor;
    if (measured < kWrapWidth) break;
    const float share = kWrapWidth / measured;
    // A guess from the average unit width: 40 units measuring 350 give 230 / 350 * 40, so 26, and
    // the search for a blank runs back from there. The next pass measures what is left.
    size_t at = static_cast<size_t>(share * static_cast<float>(line.size()));
    at = std::clamp<size_t>(at, 1, line.size());
    size_t cut = at;
    for (size_t j = at; j > 0; --j)
      if (IsBlank(line[j - 1])) {
        cut = j - 1;
        break;
      }
    // No blank, or just one at the very start: break inside the word, so each pass takes off at
    // least one unit.
    if (cut == 0) cut = at;
    text += line.substr(0, cut);
    AddScrollLineBreak(text);
    if (cut < line.size() && IsBlank(line[cut])) ++cut;
    line.erase(0, cut);
  }
  text += line;
  AddScrollLineBreak(text);
  if (gesture >= 0) {
    text += std::u16string{kScrollGesturePicture, static_cast<char16_t>(kScrollFiller + gesture)};
    AddScrollLineBreak(text);
    AddScrollLineBreak(text);
  } else if (action >= 0) {
    text += std::u16string{kScrollActionPicture, static_cast<char16_t>(kScrollFiller + action)};
    AddScrollLineBreak(text);
    AddScrollLineBreak(text);
  }
}

void AddScrollTextLine(std::u16string& text, const std::u16string& line, TempleScrollFont& font,
                       const ScrollKeyNames& keyNames) {
  if (text.size() + line.size() >= kScrollTextLimit) return;
  AddScrollLine(text, line, font, keyNames);
  // The line has closed itself already, so this second break leaves an empty row after it.
  AddScrollLineBreak(text);
}

std::vector<std::u16string> ScrollLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t window = std::min(text.size(), at + kLineUnits + 2);
    size_t tag = std::u16string::npos;
    for (size_t i = at; i + 1 < window; ++i)
      if (text[i] == u'<' && (text[i + 1] == u'N' || text[i + 1] == u'E')) {
        tag = i;
        break;
      }
    // A row of 64 units or more without a tag ends the split, and everything from there on is left
    // out; so is a tail with no closing tag.
    if (tag == std::u16string::npos || tag - at >= kLineUnits) break;
    if (text[tag + 1] == u'E') {
      if (tag > at) lines.push_back(text.substr(at, tag - at));
      break;
    }
    lines.push_back(text.substr(at, tag - at));
    at = tag + 3;
  }
  return lines;
}

void CopyScrollBackground(uint16_t* pixels, const uint8_t* background, int32_t offset) {
  // The double modulo keeps the row in 0 to 255 for negative offsets too: -10 gives 246.
  const int32_t r = ((offset % kScrollSize) + kScrollSize) % kScrollSize;
  for (int32_t y = 0; y < kScrollSize; ++y) {
    const uint8_t* row = background + static_cast<size_t>((y + r) % kScrollSize) * kScrollSize * 3;
    uint16_t* out = pixels + static_cast<size_t>(y) * kScrollSize;
    for (int32_t x = 0; x < kScrollSize; ++x) {
      const uint8_t* p = row + x * 3;
      // Four bits a channel with full alpha: (255, 128, 16) becomes 0xFF81.
      out[x] = static_cast<uint16_t>(0xF000 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  }
}

int32_t RenderScrollText(uint16_t* pixels, const uint8_t* background, TempleScrollFont& font, const std::u16string& text,
                         int32_t offset, const TempleScrollFace* face) {
  CopyScrollBackground(pixels, background, offset);
  return DrawScrollLines(pixels, font, text, offset, face);
}

int32_t DrawScrollLines(uint16_t* pixels, TempleScrollFont& font, const std::u16string& text, int32_t offset,
                        const TempleScrollFace* face) {
  const int32_t first = offset / kScrollLineHeight;
  const std::vector<std::u16string> lines = ScrollLines(text);
  for (int32_t k = first; k < static_cast<int32_t>(lines.size()); ++k) {
    const std::u16string& line = lines[static_cast<size_t>(k)];
    // The first row may start above the page: an offset of one and a half row heights starts at
    // row 1 with y at minus half a row.
    const int32_t y = kScrollLineHeight * (k - first) - offset % kScrollLineHeight;
    // Picture lines stay empty rows (no picture element draws them).
    if (y >= kScrollSize || line.empty() || line[0] == kScrollGesturePicture || line[0] == kScrollActionPicture)
      continue;
    const float width = font.Width(line);
    const int32_t x = static_cast<int32_t>((256.0f - kWidthFactor * width) / 2.0f);
    if (face != nullptr) {
      // From the page's centre: the line's baseline a line's height under
      // its top, a little off the face towards the viewer, its shadow one
      // pixel right and down.
      const float across = face->across, down = face->down;
      if (down <= 0.0f || y < -kScrollLineHeight) continue;
      const float size = static_cast<float>(kScrollLineHeight) * down;
      const float widthFactor = kWidthFactor * across / down;
      const float left = static_cast<float>(x - kScrollSize / 2) * across;
      const float base = static_cast<float>(kScrollSize / 2 - (y + kScrollLineHeight)) * down;
      const float lift = face->depth + kScrollFaceLift;
      font.Draw3D(face->frame, left + across, base - down, lift, line, size, widthFactor, kScrollShadow3D);
      font.Draw3D(face->frame, left, base, lift, line, size, widthFactor, kScrollText3D);
      continue;
    }
    // With neither face nor pixels only the height is worked out.
    if (pixels == nullptr) continue;
    font.Draw(pixels, x + 1, y + 1, line, kWidthFactor, kScrollShadowColour);
    font.Draw(pixels, x, y, line, kWidthFactor, kScrollTextColour);
  }
  return static_cast<int32_t>(lines.size()) * kScrollLineHeight;
}

int32_t ClampScrollOffset(int32_t height, int32_t offset) {
  // Text shorter than a page gives an upper bound of 0, as std::clamp needs a bound not below the
  // lower one.
  return std::clamp(offset, 0, std::max(0, height - kScrollPageHeight));
}
