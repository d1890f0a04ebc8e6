/*
 * Keeps recent help lines in a ring of slots and turns them into a per-frame list of placed, sized
 * and coloured text rows. AddLine moves newest_ on, fills that slot and restarts progress_. Frame
 * advances progress_, walks back from newest_ and has LayOut parse each slot again through
 * ParseHelpMarkup and wrap it to rect_, so the rectangle and the measure need setting before Frame
 * is called. Clear and DropText steer Frame through hasText_ and redraw_.
 */
#include "game/help/helptext.h"

#include <algorithm>
#include <cstdio>

namespace {

bool IsSeparator(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == 0xF8FE; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return out;
}

// The factor of line k once the newest has arrived.
float SizeFactor(int32_t k) {
  // Each older line shrinks further: k = 1 gives 0.86, k = 2 gives 0.86 * 0.93 = 0.7998.
  if (k <= 0) return 1.0f;
  float s = 0.86f;
  for (int32_t i = 1; i < k; ++i) s *= 0.93f;
  return s;
}

}  // namespace

uint32_t SpeakerColour(int32_t speakerKind) {
  if (speakerKind == kSpeakerGood) return 183u << 16 | 235u << 8 | 235u;
  if (speakerKind == kSpeakerEvil) return 180u << 16 | 180u << 8 | 255u;
  return 0xFFFFFFu;
}

std::vector<HelpToken> ParseHelpMarkup(const std::u16string& text, int32_t speakerKind, float value) {
  std::vector<HelpToken> out;
  uint32_t colour = SpeakerColour(speakerKind);
  std::u16string word;
  bool pendingBreak = false;
  const auto flush = [&] {
    // An empty word leaves pendingBreak set, so a break waits for the next real word; two N marks
    // in a row still give one break, and one at the very end gives none.
    if (word.empty()) return;
    out.push_back(HelpToken{word, colour, pendingBreak});
    pendingBreak = false;
    word.clear();
  };
  const auto add = [&](char16_t c) {
    // A full word is flushed before the next letter goes in, so a run of 100 letters becomes
    // tokens of 47, 47 and 6.
    if (word.size() >= static_cast<std::size_t>(kHelpWordMax)) flush();
    word.push_back(c);
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c == u'$' || c == u'\\') {
      if (i + 1 < n && text[i + 1] == c) {
        add(c);
        ++i;
        continue;
      }
      // A lone mark character at the end of the text is dropped; the flush after the loop still
      // emits the word before it.
      if (i + 1 >= n) break;
      const char16_t m = text[++i];
      // Leaves i on the last digit read, so the outer ++i lands on the character after the number.
      // Without digits it returns 0 and i stays put.
      const auto digits = [&]() {
        uint32_t v = 0;
        while (i + 1 < n && IsDigit(text[i + 1])) v = v * 10 + static_cast<uint32_t>(text[++i] - u'0');
        return v;
      };
      switch (m) {
        case u'C':
        case u'c': {
          // The word so far must go out before the colour changes, or it would take the new one.
          flush();
          const uint32_t v = digits();
          // The number is decimal: C255 gives 0x0000FF. A bare C reads as 0 and so returns to the
          // speaker's colour. The mask keeps the top byte clear, where Frame puts the alpha.
          colour = v == 0 ? SpeakerColour(speakerKind) : (v & 0xFFFFFFu);
          break;
        }
        case u'F':
        case u'f':
        case u'M':
        case u'm':
          flush();
          (void)digits();
          break;
        case u'N':
        case u'n':
          flush();
          pendingBreak = true;
          break;
        case u'P':
        case u'p':
        case u'D':
        case u'd': {
          // The longest float takes 45 characters here (sign, 39 digits, point, 3 decimals,
          // percent sign), which fits both the buffer and a single word.
          char buf[48];
          std::snprintf(buf, sizeof buf, (m == u'P' || m == u'p') ? "%3.3f%%" : "%3.3f", static_cast<double>(value));
          // The value joins the word around it, as there is no flush: "x$P" with 12.5 gives the
          // one word "x12.500%".
          for (char16_t w : Widen(buf)) add(w);
          break;
        }
        default:
          if (IsDigit(m)) {
            // Steps back onto the mark character because digits() starts reading at i + 1;
            // otherwise the first digit would be skipped.
            --i;
            (void)digits();  // a speaker mark: no word
          }
          break;
      }
      continue;
    }
    if (IsSeparator(c)) {
      flush();
      continue;
    }
    add(c);
  }
  flush();
  return out;
}

HelpText::HelpText(int32_t screenHeight, bool asian)
    : textSize_(static_cast<float>(screenHeight) / (asian ? 28.0f : 30.0f)) {}

void HelpText::AddLine(const std::u16string& text, float argument, int32_t speakerKind) {
  const int32_t before = newest_;
  // The index moves before the write, so the first line after construction lands in slot 1, and
  // once the ring is full the oldest line is overwritten.
  newest_ = (newest_ + 1) % kHelpTextSlots;
  Slot& s = slots_[newest_];
  s.text = text;
  s.argument = argument;
  s.speaker = speakerKind;
  s.used = true;
  if (slots_[before].used) pendingArgument_ = false;
  redraw_ = false;
  hasText_ = true;
  progress_ = 0.0f;
}

// With keep true the lines stay in the ring and Line still answers them, but Frame draws nothing
// until the next AddLine sets hasText_ again.
void HelpText::Clear(bool keep) {
  if (!keep) {
    for (Slot& s : slots_) s = Slot{};
    newest_ = 0;
  }
  redraw_ = false;
  pendingArgument_ = false;
  hasText_ = false;
}

void HelpText::DropText() {
  hasText_ = false;
  redraw_ = true;
}

int32_t HelpText::CountLetters(const std::u16string& text) {
  int32_t n = 0;
  // Value marks are expanded with 0, so a P mark counts as the six letters of "0.000%"; spaces
  // between words are not counted.
  for (const HelpToken& t : ParseHelpMarkup(text, 0, 0.0f)) n += static_cast<int32_t>(t.word.size());
  return n;
}

const std::u16string& HelpText::Line(int32_t age) const {
  static const std::u16string kNone;
  if (age < 0 || age >= kHelpTextSlots) return kNone;
  // Adding the slot count keeps the left side of % from going negative: newest_ 1 and age 3 give
  // (1 - 3 + 6) % 6 = 4.
  const Slot& s = slots_[(newest_ - age + kHelpTextSlots) % kHelpTextSlots];
  return s.used ? s.text : kNone;
}

float HelpText::Measure(const std::u16string& text, float size) const {
  if (measure_) return measure_(text, size);
  // Without a measure each character counts as half the text size: 10 characters at size 20 are
  // 100 pixels wide.
  return static_cast<float>(text.size()) * size * 0.5f;
}

// Fills rows greedily. A row has one colour, that of its first word, and a word wider than the
// rectangle still gets a row of its own.
std::vector<std::pair<std::u16string, uint32_t>> HelpText::LayOut(const Slot& slot, float size) const {
  std::vector<std::pair<std::u16string, uint32_t>> rows;
  const float width = static_cast<float>(rect_.right - rect_.left);
  for (const HelpToken& t : ParseHelpMarkup(slot.text, slot.speaker, slot.argument)) {
    if (rows.empty() || t.breakBefore) {
      rows.emplace_back(t.word, t.rgb);
      continue;
    }
    std::u16string joined = rows.back().first + u" " + t.word;
    if (Measure(joined, size) > width) rows.emplace_back(t.word, t.rgb);
    else rows.back().first = std::move(joined);
  }
  return rows;
}

HelpDrawList HelpText::Frame(float frameMs, bool drawPanel, bool drawLines) {
  HelpDrawList out;
  // A slide takes about 333 ms: 100 ms adds 0.3. A negative frame time counts as zero, and
  // progress moves on even when nothing is drawn.
  progress_ = std::min(1.0f, progress_ + 0.003f * std::max(0.0f, frameMs));
  if (drawPanel && hasText_) {
    out.panel = true;
    out.panelRect = rect_;
    out.panelArgb = 128u << 24;  // black at alpha 128
  }
  if (!drawLines || redraw_ || !hasText_) return out;
  const float p = progress_;
  // Up to six lines show during the slide, and at most four once it has settled.
  const int32_t most = p < 0.9999f ? 6 : 4;
  int32_t count = 0;
  while (count < most && slots_[(newest_ - count + kHelpTextSlots) % kHelpTextSlots].used) ++count;
  // Each line's factor now and in its place before the newest came.
  std::vector<float> now(static_cast<std::size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const float target = SizeFactor(k);
    const float old = k > 0 ? SizeFactor(k - 1) : (count > 1 ? 1.0f / 0.93f : 1.0f);
    now[static_cast<std::size_t>(k)] = old + (target - old) * p;
  }
  const float top = static_cast<float>(rect_.top), bottom = static_cast<float>(rect_.bottom);
  const float left = static_cast<float>(rect_.left), width = static_cast<float>(rect_.right - rect_.left);
  // The places of the lines at their target factors (new) and the places
  // they held before (old: the place of the line one newer).
  std::vector<std::vector<std::pair<std::u16string, uint32_t>>> rows(static_cast<std::size_t>(count));
  std::vector<float> height(static_cast<std::size_t>(count)), place(static_cast<std::size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const Slot& s = slots_[(newest_ - k + kHelpTextSlots) % kHelpTextSlots];
    // Wrapping uses the target size rather than the current one, so the row breaks do not jump
    // while the text shrinks.
    rows[static_cast<std::size_t>(k)] = LayOut(s, textSize_ * SizeFactor(k));
    height[static_cast<std::size_t>(k)] =
        static_cast<float>(rows[static_cast<std::size_t>(k)].size()) * textSize_ * SizeFactor(k);
  }
  float y = 0.0f;
  for (int32_t k = 0; k < count; ++k) {
    const float h = height[static_cast<std::size_t>(k)];
    // Top-to-bottom puts the newest line at the bottom edge and stacks older ones above it;
    // otherwise the newest is centred and older ones follow below. With top 100, bottom 200 and h
    // 20, y is 180 or 140.
    if (k == 0) y = topToBottom_ ? bottom - h : top + ((bottom - top) - h) / 2.0f;
    else if (topToBottom_) y -= h;
    place[static_cast<std::size_t>(k)] = y;
    if (!topToBottom_) y += h;
  }
  for (int32_t k = 0; k < count; ++k) {
    const std::size_t ku = static_cast<std::size_t>(k);
    const float newPlace = place[ku];
    const float oldPlace = k > 0 ? place[ku - 1] : newPlace;
    float lineY = oldPlace + (newPlace - oldPlace) * p;
    const float factor = now[ku];
    const float size = factor * textSize_;
    // Factor 0.86 gives 219, less 20 is 199. The newest line's factor can exceed 1 during the
    // slide, hence the clamp before it is faded in by p.
    int32_t alpha = static_cast<int32_t>(factor * 255.0f);
    if (alpha < 255) alpha -= 20;
    alpha = std::clamp(alpha, 0, 255);
    if (k == 0) alpha = static_cast<int32_t>(static_cast<float>(alpha) * p);
    for (const auto& [text, rgb] : rows[ku]) {
      HelpDrawLine line;
      line.text = text;
      line.size = size;
      line.x = left + (width - Measure(text, size)) / 2.0f;
      line.y = lineY;
      line.argb = static_cast<uint32_t>(alpha) << 24 | rgb;
      out.lines.push_back(std::move(line));
      lineY += size;
    }
  }
  return out;
}
