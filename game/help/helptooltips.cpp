/*
 * Holds at most one current tip and keeps its on-screen box in step through the service object s_.
 * Show decides whether a request may replace the current tip and sets its timers; Update calls
 * BuildText for the wording, applies the help level, then frees or makes the box. current_ is the
 * text id less kToolTipFirst and indexes the balance records and the counters, with -1 for no tip.
 */
#include "game/help/helptooltips.h"

#include <algorithm>
#include <cstdio>

#include "game/core/balance/inforecords_world.h"

namespace {

constexpr int32_t kToolTipTextSize = 128;
// The value tips: the value given to ShowWithValue.
constexpr int32_t kValueTips[] = {3809, 3746, 3818, 3819};

bool IsValueTip(int32_t id) { return std::find(std::begin(kValueTips), std::end(kValueTips), id) != std::end(kValueTips); }

}  // namespace

ToolTipBalance ToolTipRecord(int32_t index) {
  ToolTipBalance b;
  // An index outside the table gets the default record instead of reading past the end.
  if (index < 0 || index >= kToolTipCount) return b;
  const GToolTipsInfo& info = ToolTipsInfoTable()[index];
  b.priority = info.Priority();
  b.displayTime = info.DisplayTime();
  b.secondTime = info.SecondTime();
  return b;
}

std::u16string FormatToolTip(const std::u16string& text, float value, const std::u16string& name) {
  const float values[1] = {value};
  return FormatToolTipValues(text, values, 1, name);
}

// Reads each conversion itself and passes snprintf only a specification rebuilt from the accepted
// characters; what it cannot fill is copied as it stands. "%d of %d" with the single value 3 gives
// "3 of %d".
std::u16string FormatToolTipValues(const std::u16string& text, const float* values, int32_t count,
                                   const std::u16string& name) {
  std::u16string out;
  int32_t used = 0;
  bool nameUsed = false;
  for (std::size_t i = 0; i < text.size() && out.size() < kToolTipTextSize; ++i) {
    const char16_t c = text[i];
    if (c != u'%' || i + 1 >= text.size()) {
      out.push_back(c);
      continue;
    }
    if (text[i + 1] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    // A conversion: flags, width and precision, then d, i, f or s.
    std::size_t j = i + 1;
    std::string conversion = "%";
    // The specification stops at eight characters. If more digits follow, the next character is no
    // conversion letter and the text is copied literally.
    while (j < text.size() && conversion.size() < 8 &&
           (text[j] == u'.' || text[j] == u'-' || text[j] == u'+' || (text[j] >= u'0' && text[j] <= u'9')))
      conversion.push_back(static_cast<char>(text[j++]));
    if (j >= text.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t conv = text[j];
    if (conv == u's') {
      // A name goes in only if no value or name came before it. Width and precision are ignored
      // for it.
      if (nameUsed || used != 0) {
        out.push_back(c);
        continue;
      }
      out += name;
      nameUsed = true;
      i = j;
      continue;
    }
    // The name fills the one conversion of a name tip.
    if (nameUsed || used >= count || (conv != u'd' && conv != u'i' && conv != u'f')) {
      out.push_back(c);
      continue;
    }
    const float value = values[used++];
    char buffer[48] = {};
    if (conv == u'f') {
      conversion.push_back('f');
      std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<double>(value));
    } else {
      conversion.push_back('d');
      // The cast drops the fraction, so 2.9 prints as 2.
      std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<int>(value));
    }
    for (const char* p = buffer; *p != '\0'; ++p) out.push_back(static_cast<char16_t>(*p));
    i = j;
  }
  // The loop checks the length only before each step, so a name or number can overshoot the limit
  // and is cut here.
  if (out.size() > kToolTipTextSize) out.resize(kToolTipTextSize);
  return out;
}

void HelpToolTips::Reset() {
  current_ = -1;
  action_ = -1;
  parameter_ = 0;
  forced_ = false;
  displayTurns_ = lingerTurns_ = 0;
  requested_ = false;
  key_ = ToolTipKey{};
  std::fill(std::begin(shown_), std::end(shown_), 0);
  std::fill(std::begin(refused_), std::end(refused_), 0.0f);
  value_ = 0.0f;
}

void HelpToolTips::LookUpKey(int32_t action, bool noKeyIsNone) {
  ToolTipKey key;
  // With action -1 the service is not asked. After a failed lookup the key is built afresh, so
  // nothing ActionKey may have written survives.
  if (action == -1 || s_ == nullptr || !s_->ActionKey(action, &key)) {
    key = ToolTipKey{};
    key.kind = noKeyIsNone ? 3 : 0;
  }
  key_ = key;
}

void HelpToolTips::Show(int32_t textId, int32_t action, int32_t parameter, bool forced, int32_t level) {
  if (textId == 0 || textId < kToolTipFirst || textId > kToolTipLast) return;
  const int32_t i = textId - kToolTipFirst;
  const float priority = ToolTipRecord(i).priority;
  if (level == 1 && priority < kToolTipImportant) return;
  // Asking again for the current tip marks it as requested even if a check below returns, which
  // keeps BuildText from running down its linger turns.
  if (i == current_) requested_ = true;
  if (!forced && displayTurns_ > 0) return;
  // Once the display time is over, a tip of higher priority still holds its place and counts the
  // refusal on itself; one of equal priority gives way. Forced requests skip both checks.
  if (current_ != -1 && !forced && (ToolTipRecord(current_).priority > priority || i == current_)) {
    refused_[current_] += 1.0f;
    return;
  }
  forced_ = forced;
  current_ = i;
  // The balance times are in units of 0.4 s.
  displayTurns_ = static_cast<int32_t>(ToolTipRecord(i).displayTime * 2.5f * 10.0f);
  lingerTurns_ = static_cast<int32_t>(ToolTipRecord(i).secondTime * 2.5f * 10.0f);
  action_ = action;
  parameter_ = parameter;
  LookUpKey(action, true);
  requested_ = true;
  refused_[i] = 0.0f;
  // Tips at or above kToolTipImportant are not counted, so their shown_ stays as it was.
  if (priority < kToolTipImportant) shown_[i] = std::min(shown_[i] + 1, kToolTipShownCap);
}

void HelpToolTips::ShowWithValue(int32_t textId, float value, int32_t level) {
  Show(textId, -1, 0, true, level);
  // Stored whether or not Show accepted the tip; BuildText uses it just for the ids in kValueTips.
  value_ = value;
}

bool HelpToolTips::BuildText(std::u16string* out) {
  out->clear();
  if (s_ != nullptr) s_->RequestTipUnderHand();
  if (current_ == -1) return false;
  // An unrequested tip lives on for its linger turns, one per call: with 2 left, two more calls
  // return true and the third drops it. Zeroing displayTurns_ there lets the next unforced Show
  // through.
  if (!requested_) {
    if (lingerTurns_ > 0) {
      --lingerTurns_;
    } else {
      displayTurns_ = 0;
      current_ = -1;
      return false;
    }
  }
  // Replaces the key that Show looked up, so a tip without a key reaches the box with kind 0, not
  // 3.
  LookUpKey(action_, false);
  const int32_t id = kToolTipFirst + current_;
  const std::u16string text = s_ != nullptr ? s_->TipText(id) : std::u16string();
  if (id == kToolTipPlayerName) {
    *out = FormatToolTip(text, 0.0f, s_ != nullptr ? s_->PlayerName() : std::u16string());
  } else if (IsValueTip(id)) {
    *out = FormatToolTip(text, value_, u"");
  } else if (s_ == nullptr || !s_->ThingValueText(id, text, out)) {
    *out = text.substr(0, kToolTipTextSize);
  }
  return true;
}

void HelpToolTips::Update(int32_t level, bool widescreenByScript) {
  if (s_ == nullptr) return;
  if (level == 0 || widescreenByScript || s_->PausedOutsideTemple()) {
    // Only the box goes: BuildText is not reached, so the current tip and its timers stand still
    // until a later call.
    s_->FreeBox();
    return;
  }
  ToolTipBox box;
  const int32_t height = s_->ScreenHeight();
  box.size = height / 25;
  if (!BuildText(&box.text)) {
    s_->FreeBox();
    return;
  }
  const float priority = ToolTipRecord(current_).priority;
  // Show tested the level at request time, but it may have changed since, so it is tested again.
  if (level == 1 && priority < kToolTipImportant) {
    s_->FreeBox();
    return;
  }
  // At level 2 a less important tip past its display time passes only while a box exists; if that
  // box's fade is not moving, it is settled first.
  if (level == 2) {
    bool passes = displayTurns_ > 0 || priority >= kToolTipImportant || (s_->HasBox() && s_->BoxFadeMoving());
    if (!passes && s_->HasBox()) {
      s_->SettleBoxFade();
      passes = true;
    }
    if (!passes) {
      s_->FreeBox();
      return;
    }
  }
  // Display turns run down only while this camera flag is set, unlike the linger turns, which
  // BuildText counts.
  if (displayTurns_ > 0 && (s_->CameraHelpFlags() & 0x2u) != 0) --displayTurns_;
  box.key = key_;
  box.layout = static_cast<uint32_t>(parameter_) | kToolTipLayout;
  box.shownCount = !forced_ && level < 3 ? static_cast<float>(shown_[current_]) : 0.0f;
  // A box that already shows the same content is kept. An outdated one must be freed before the
  // next check, so that its replacement is made in the same call.
  if (s_->HasBox() && !s_->BoxShows(box)) s_->FreeBox();
  if (!s_->HasBox()) s_->MakeBox(box);
}
