#include "game/help/spookyvoices.h"

#include <algorithm>
#include <ctime>

#include "game/core/kernel/gdata.h"

namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The sound class of a character: vowels 0; b f p v 1; d t 3; l 4; m n 5;
// r 6; h, w and y their own code (so their cases differ); the other letters
// 2; a character beyond a..z its own code; anything else 0.
int32_t SoundClass(char16_t c) {
  if (c == 0) return 0;
  if (!IsLetter(c)) return c > 0x7F ? static_cast<int32_t>(c) : 0;
  switch (Lower(c)) {
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
      return 0;
    case u'b':
    case u'f':
    case u'p':
    case u'v':
      return 1;
    case u'd':
    case u't':
      return 3;
    case u'l':
      return 4;
    case u'm':
    case u'n':
      return 5;
    case u'r':
      return 6;
    case u'h':
    case u'w':
    case u'y':
      return static_cast<int32_t>(c);
    default:
      return 2;
  }
}

bool WordEnd(const std::u16string& s, std::size_t at) { return at >= s.size() || s[at] == u' '; }

// One class step of a word from `at`: class-0 characters are passed over; a
// word end reached first gives 0 and stays; the first other character is
// taken, and a next character of the same class doubles it to c + 1.
int32_t ClassStep(const std::u16string& s, std::size_t* at) {
  while (!WordEnd(s, *at) && SoundClass(s[*at]) == 0) ++*at;
  if (WordEnd(s, *at)) return 0;
  const int32_t c = SoundClass(s[(*at)++]);
  const int32_t next = WordEnd(s, *at) ? 0 : SoundClass(s[*at]);
  return next == c ? c + 1 : c;
}

bool WordsMatch(const std::u16string& text, const std::u16string& cand, std::size_t start) {
  if (text.empty() || WordEnd(cand, start) || text[0] == u' ' || text[0] != cand[start]) return false;
  std::size_t t = 1, c = start + 1;
  for (int step = 0; step < 3; ++step) {
    const int32_t a = ClassStep(text, &t);
    const int32_t b = ClassStep(cand, &c);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

bool SpookyVoiceSurroundings::LocalTime(int32_t* hour, int32_t* minute) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  return true;
}

float SpookyVoiceSurroundings::QuickFloat(float x) { return GameQuickFloatRand(x); }
uint32_t SpookyVoiceSurroundings::QuickRand(uint32_t n) { return GameQuickRand(n); }

bool SpookyIsNight(int32_t hour, int32_t minute) { return hour >= 23 || hour <= 5 || (hour == 20 && minute >= 45); }

bool SpookyNamesMatch(const std::u16string& text, const std::u16string& candidate) {
  std::size_t start = 0;
  while (start < candidate.size()) {
    if (WordsMatch(text, candidate, start)) return true;
    const std::size_t space = candidate.find(u' ', start);
    if (space == std::u16string::npos) break;
    start = space + 1;
  }
  return false;
}

int32_t SpookyNameSample(int32_t index) {
  if (index < 0 || index >= kSpookyNameCount) return 0;
  if (index < 10) return 30 + index;
  if (index == kSpookyNameCount - 1) return 40;
  return 41 + (index - 10);
}

void GSpookyVoices::Init(SpookyVoiceSurroundings* s) {
  s_ = s;
  request_ = SpookyVoiceRequest{};
  chanceCounter_ = 0;
  countdown_ = kSpookyCheckTurns;
  nameSample_ = FindName();
}

void GSpookyVoices::RefreshName() { nameSample_ = FindName(); }

int32_t GSpookyVoices::FindName() {
  if (s_ == nullptr) return 0;
  std::u16string names[kSpookyNameCount];
  for (int32_t i = 0; i < kSpookyNameCount; ++i) names[i] = s_->NameText(kSpookyNameFirst + i);
  for (const std::u16string& candidate : s_->NameCandidates()) {
    if (candidate.empty()) continue;
    for (int32_t i = 0; i < kSpookyNameCount; ++i)
      if (SpookyNamesMatch(names[i], candidate)) return SpookyNameSample(i);
  }
  return 0;
}

bool GSpookyVoices::IsNightTime() {
  int32_t hour = 12, minute = 0;
  if (s_ == nullptr || !s_->LocalTime(&hour, &minute)) return false;
  return SpookyIsNight(hour, minute);
}

void GSpookyVoices::Update() {
  if (s_ == nullptr) return;
  const int32_t mode = s_->GameMode();
  if (mode == 1 || mode == 2 || nameSample_ == 0) return;
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  if (IsNightTime()) {
    const float r = s_->QuickFloat(1.0f);
    const int32_t n = static_cast<int32_t>((1.0f - r * r * r) * 1000.0f);
    if (n < chanceCounter_) {
      Voice();
    } else {
      s_->OfferGuidance(kSpookyOneOff);
      ++chanceCounter_;
    }
  }
  countdown_ = kSpookyCheckTurns - 1;
}

void GSpookyVoices::Voice() {
  const float r1 = s_->QuickFloat(0.65f);
  float pitch = 1.0f + r1 * r1 * r1;
  if (s_->QuickRand(2) == 0) pitch = 1.0f / pitch;
  const int32_t pan = static_cast<int32_t>(s_->QuickRand(180));
  const float r2 = s_->QuickFloat(0.8f);
  float volume = 1.0f + r2 * r2 * r2;
  if (s_->QuickRand(2) == 0) volume = 1.0f / volume;
  request_.sample = nameSample_;
  request_.pitch = static_cast<int32_t>(pitch * 100.0f);
  // Each voice starts from the volume the last one left, kept inside the
  // request's range: a walk of factors would otherwise leave it silent (or
  // beyond the loudest) after enough nights.
  request_.volume = std::clamp(static_cast<int32_t>(static_cast<float>(request_.volume) * volume), 1, 127);
  request_.pan = pan;
  s_->PlayVoice(request_);
  chanceCounter_ = 0;
}
