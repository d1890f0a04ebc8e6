/*
 * Moves two advisers between being away, leaving, shown and clinging, and hands their targets and
 * lines to the HelpDude characters. Requests such as pointing and looking are only stored in a
 * Presence record, and Update reads both records to choose the active adviser and feed the
 * characters. Leaving is spread over frames: FlyHome or Vanish sets state 1, and Update sets state
 * 0 once more than a second has passed and no puff is running. Create loads both characters and
 * resets their records, so it belongs before the first Update.
 */
#include "game/help/helpdudecontrol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "twfile/tw_file.h"

bool ReadHelpDudeFile(const char* path, HelpDudeFile* out, std::string* error) {
  TWReleasedFile file;
  if (file.SetName(path) != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    if (error != nullptr) *error = std::string("adviser file cannot be opened: ") + path;
    return false;
  }
  TWFileSegmentInfo info;
  if (file.GetSegment("helpdude", &info, 1) != TW_OK) {
    if (error != nullptr) *error = std::string("adviser file has no helpdude segment: ") + path;
    file.Close();
    return false;
  }
  // The parse has to finish before the segment buffer is freed, because info.Data points at memory
  // the file object manages. The file is closed whether or not the parse succeeds.
  const bool ok = out->Read(static_cast<const uint8_t*>(info.Data), info.Size, error);
  file.FreeSegmentBuffer();
  file.Close();
  return ok;
}

bool WriteHelpDudeFile(const char* path, const HelpDudeFile& f) {
  std::vector<uint8_t> bytes = f.Write();
  TWFile file;
  if (file.SetName(path) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) return false;
  TWFileSegmentInfo info;
  std::snprintf(info.Name, sizeof info.Name, "%s", "helpdude");
  info.Size = static_cast<uint32_t>(bytes.size());
  // The segment borrows the vector's memory, so bytes must stay alive and unchanged until
  // WriteSegment returns.
  info.Data = bytes.data();
  const bool ok = file.WriteSegment(&info) == TW_OK;
  // Close stands first in the test so that it runs even after a failed write; success needs both.
  return file.Close() == TW_OK && ok;
}

// Both characters receive the address of the same speaker_ member, so they share one speaker slot
// and this object must stay at one address while they live. They are linked to each other only
// after both exist.
HelpDudeControl::HelpDudeControl(AdviserVoice* voice) : voice_(voice) {
  dudes_[0] = std::make_unique<HelpDude>(0, voice, &speaker_);
  dudes_[1] = std::make_unique<HelpDude>(1, voice, &speaker_);
  dudes_[0]->SetOther(dudes_[1].get());
  dudes_[1]->SetOther(dudes_[0].get());
}

HelpDudeControl::~HelpDudeControl() { Destroy(); }

int32_t HelpDudeControl::Create(const char* goodFile, const char* evilFile) {
  HelpDudeFile good, evil;
  // Both files are read into locals before either character is touched, so a failure leaves the
  // present pair as it was.
  if (!ReadHelpDudeFile(goodFile, &good, nullptr) || !ReadHelpDudeFile(evilFile, &evil, nullptr)) return -1;
  return Create(good, evil);
}

int32_t HelpDudeControl::Create(const HelpDudeFile& good, const HelpDudeFile& evil) {
  for (int32_t c = 0; c < 2; ++c) {
    HelpDude& d = Dude(c);
    d.Load(c == 0 ? good : evil);
    // The 1.2 factor is applied to the distance the character reports after loading, so it has to
    // follow Load.
    d.SetNearDistance(d.NearDistance() * 1.2f);
    presence_[c] = Presence{};
    float px = 0.0f, py = 0.0f;
    HomePoint(c, &px, &py);
    d.JumpToScreenPoint(px, py);
  }
  active_ = 0;
  return 0;
}

void HelpDudeControl::Destroy() {
  for (int32_t c = 0; c < 2; ++c)
    if (dudes_[c] != nullptr) dudes_[c]->StopSpeech();
}

// Picks the nearest of the character's four edge points by squared pixel distance. The answer
// depends on where the adviser is now, so callers ask again instead of keeping an old point.
void HelpDudeControl::HomePoint(int32_t c, float* px, float* py) const {
  const HelpDude& d = Dude(c);
  const float x = d.PixelX(), y = d.PixelY();
  float best = 0.0f;
  for (int32_t e = 0; e < 4; ++e) {
    float ex = 0.0f, ey = 0.0f;
    d.EdgePointPixels(e, &ex, &ey);
    const float dist = (ex - x) * (ex - x) + (ey - y) * (ey - y);
    if (e == 0 || dist < best) {
      best = dist;
      *px = ex;
      *py = ey;
    }
  }
  // The limit is a squared distance, so it means within about 7.9 pixels of an edge point. The
  // home then becomes a fixed point outside the screen: at 800 by 600, (1200, -300) for adviser 0
  // and (-400, -300) for adviser 1.
  if (best <= 63.0f) {
    const float w = static_cast<float>(voice_->ScreenWidth()), h = static_cast<float>(voice_->ScreenHeight());
    *px = c == 0 ? 1.5f * w : -w / 2.0f;
    *py = -h / 2.0f;
  }
}

void HelpDudeControl::SetHome(int32_t c) {
  float px = 0.0f, py = 0.0f;
  HomePoint(c, &px, &py);
  Dude(c).JumpToScreenPoint(px, py);
}

// An adviser that is away or leaving is first put at its home point and then flies in; one
// clinging to an edge flies from where it is. One already shown only has its trail cleared and
// keeps its mood and place.
void HelpDudeControl::Appear(int32_t c) {
  Presence& p = Of(c);
  HelpDude& d = Dude(c);
  d.SetVisibilityTarget(1.0f);
  const int32_t w = std::max(1, voice_->ScreenWidth()), h = std::max(1, voice_->ScreenHeight());
  if (p.state == 0 || p.state == 1) {
    p.state = 2;
    p.leaveTimer = 0.0f;
    SetHome(c);
    // The target lies around the middle of the screen: at 800 wide it starts from 200 and adds a
    // draw with limit 400. The inner max keeps that limit above zero on a tiny screen.
    const float x = static_cast<float>(w / 4 + static_cast<int32_t>(d.Draw(static_cast<uint32_t>(std::max(1, w / 2)))));
    const float y = static_cast<float>(h / 4 + static_cast<int32_t>(d.Draw(static_cast<uint32_t>(std::max(1, h / 2)))));
    d.MoveToScreenPoint(x, y, 1.0f, true);
  } else if (p.state == 3) {
    const float x = static_cast<float>(w / 3 + static_cast<int32_t>(d.Draw(static_cast<uint32_t>(std::max(1, w / 3)))));
    const float y = static_cast<float>(h / 3 + static_cast<int32_t>(d.Draw(static_cast<uint32_t>(std::max(1, h / 3)))));
    d.MoveToScreenPoint(x, y, 1.0f, true);
  } else {
    d.ClearTrail();
    return;
  }
  d.SetMood(0, 1.0f);
  d.ClearTrail();
}

void HelpDudeControl::AppearInPlace(int32_t c) {
  Presence& p = Of(c);
  HelpDude& d = Dude(c);
  const float w = static_cast<float>(voice_->ScreenWidth()), h = static_cast<float>(voice_->ScreenHeight());
  const float x = c == 0 ? w / 4.0f : 3.0f * w / 4.0f, y = h / 2.0f;
  const int32_t was = p.state;
  if (was == 0 || was == 1) {
    p.state = 2;
    p.leaveTimer = 0.0f;
    // The jump and zero visibility come before the new visibility target, so the adviser fades in
    // at its spot instead of flying there.
    d.JumpToScreenPoint(x, y);
    d.SetVisibility(0.0f);
    d.StartPuff();
    d.SetVisibilityTarget(1.0f);
  } else if (was == 3) {
    d.MoveToScreenPoint(x, y, 1.0f, true);
  }
  if (was != 2) {
    d.SetMood(0, 1.0f);
    d.SetWorldBlend(0.0f);
  }
  d.ClearTrail();
}

void HelpDudeControl::FlyHome(int32_t c) {
  Presence& p = Of(c);
  if (p.state <= 1) return;
  // Targets are dropped here because Update would otherwise go on pointing during the flight home.
  p.pointing = 0;
  p.looking = false;
  float px = 0.0f, py = 0.0f;
  HomePoint(c, &px, &py);
  Dude(c).MoveToScreenPoint(px, py, 1.0f, false);
  p.state = 1;
  // Update measures the one-second wait from this reset.
  p.leaveTimer = 0.0f;
}

void HelpDudeControl::Vanish(int32_t c) {
  Presence& p = Of(c);
  if (p.state <= 1) return;
  p.pointing = 0;
  p.looking = false;
  HelpDude& d = Dude(c);
  d.StartPuff();
  d.SetVisibilityTarget(0.0f);
  p.state = 1;
  p.leaveTimer = 0.0f;
}

void HelpDudeControl::ClingNear(int32_t c, float px, float py) {
  Presence& p = Of(c);
  HelpDude& d = Dude(c);
  d.SetVisibilityTarget(1.0f);
  const float w = static_cast<float>(std::max(1, voice_->ScreenWidth()));
  const float h = static_cast<float>(voice_->ScreenHeight());
  float x = c == 0 ? 1.0f : -1.0f, y = 0.0f;
  // The point (0, 0) stands for no point given, which leaves adviser 0 at x = 1 and adviser 1 at x
  // = -1.
  if (px != 0.0f || py != 0.0f) {
    // Pixels become offsets from the screen centre, with half the width as the unit on both axes.
    // At 800 by 600, (600, 450) gives x = 0.5 and y = 0.375.
    x = px / (w / 2.0f) - 1.0f;
    y = (py - h / 2.0f) / (w / 2.0f);
  }
  bool jump = false;
  if (p.state != 3) {
    // Only an adviser that was fully away jumps to the edge; one that is leaving or shown travels
    // there.
    jump = p.state == 0;
    p.state = 3;
    p.leaveTimer = 0.0f;
    d.SetMood(0, 1.0f);
  }
  d.ClingToEdge(x, y, jump);
}

void HelpDudeControl::GlideNear(int32_t c, float px, float py, int32_t row, float speed) {
  if (Of(c).state == 0) return;
  HelpDude& d = Dude(c);
  const float w = static_cast<float>(std::max(1, voice_->ScreenWidth()));
  const float h = static_cast<float>(voice_->ScreenHeight());
  // Row 0 ends a gesture in progress and moves nothing; other rows glide to the point, converted
  // as in ClingNear.
  if (row != 0) {
    d.GlideAndGesture((px - w / 2.0f) / (w / 2.0f), (py - h / 2.0f) / (w / 2.0f), row, speed);
  } else if (d.IsGesturing()) {
    d.RequestAction(kDudeHover, false);
  }
}

void HelpDudeControl::MoveNear(int32_t c, int32_t x, int32_t y) {
  if (Of(c).state == 0) return;
  Dude(c).MoveToScreenPoint(static_cast<float>(x), static_cast<float>(y), 1.0f, false);
}

void HelpDudeControl::LookAtWorldPoint(int32_t c, const TW3DVector& at) {
  Of(c).looking = true;
  Of(c).lookAt = at;
}

void HelpDudeControl::PointAtWorldPoint(int32_t c, const TW3DVector& at, int32_t kind, float size, float height) {
  Presence& p = Of(c);
  p.pointing = 1;
  p.worldPoint = at;
  p.intoWorld = kind == 1;
  p.inWorldSize = size;
  p.inWorldHeight = height;
}

void HelpDudeControl::PointAtScreenPoint(int32_t c, int32_t x, int32_t y) {
  Presence& p = Of(c);
  p.pointing = 2;
  p.screenX = static_cast<float>(x);
  p.screenY = static_cast<float>(y);
  p.intoWorld = false;
}

void HelpDudeControl::Speak(int32_t c, int32_t sample, bool keepCurrent) {
  HelpDude& d = Dude(c);
  const float over = std::fabs(d.X()) - 0.95f;
  // An adviser within 0.95 of the centre speaks at once. Further out the delay starts at 250 and
  // grows with distance up to 500: at |X| = 1.45, over is 0.5 and the delay 375.
  const int32_t delay = over < 0.0f ? 0 : static_cast<int32_t>(std::lround(std::min((over + 1.0f) * 250.0f, 500.0f)));
  d.Speak(sample, keepCurrent, delay);
  Of(c).speaking = true;
}

void HelpDudeControl::StopSpeech(int32_t c) {
  Dude(c).StopSpeech();
  Of(c).speaking = false;
  Of(c).interjected = false;
}

// Breaks off the current line and, if less than nine tenths of it has been spoken, replaces it
// with a remark. Each adviser has two blocks of remark ids; an unforced call draws which block to
// use.
void HelpDudeControl::Interject(int32_t c, bool forced) {
  Presence& p = Of(c);
  HelpDude& d = Dude(c);
  if (!p.speaking || p.interjected || !d.IsSpeaking()) return;
  const bool counts = forced || d.Draw(2) == 1;
  int32_t text = 0;
  if (counts) text = (c == 0 ? 3647 : 3660) + static_cast<int32_t>(d.Draw(5));
  else text = (c == 0 ? 3652 : 3665) + static_cast<int32_t>(d.Draw(8));
  if (text >= 6974) text = 0;
  const int32_t sample = voice_->SpokenSample(text);
  // Progress has to be read before StopSpeech ends the line it measures.
  const float progress = d.SpeechProgress();
  StopSpeech(c);
  if (!voice_->InTempleInterior() && progress < 0.9f) {
    Speak(c, sample, false);
    // Set after StopSpeech, which clears the flag. A remark that does not count leaves it false,
    // so that remark can itself be interrupted.
    p.interjected = counts;
    voice_->Interjected(c, text);
  }
}

void HelpDudeControl::Update(float dt, float balance) {
  // The active adviser: the one pointing or speaking, else by the balance.
  int32_t bits = 0;
  for (int32_t c = 0; c < 2; ++c)
    if (Of(c).pointing != 0 || Dude(c).IsSpeakingOrJustSpoke()) bits |= 1 << c;
  if (bits == 1) active_ = 0;
  else if (bits == 2) active_ = 1;
  else active_ = balance >= 0.5f ? 1 : 0;
  // The two sizes change in opposite directions and are equal at 0.8 when balance is 0.5. At
  // balance 0 adviser 0 is about 1.03 and adviser 1 about 0.62; at 1 they swap.
  Dude(0).SetScale(0.8f * std::exp(-(balance - 0.5f) / 2.0f));
  Dude(1).SetScale(0.8f * std::exp((balance - 0.5f) / 2.0f));
  for (int32_t c = 0; c < 2; ++c) {
    Presence& p = Of(c);
    HelpDude& d = Dude(c);
    const bool active = c == active_;
    p.leaveTimer += dt;
    // A leaving adviser is sent towards a freshly computed home point each frame unless a puff is
    // running.
    if (p.state == 1) {
      if (p.leaveTimer > 1.0f && !d.PuffActive()) {
        p.state = 0;
        SetHome(c);
        d.ClearAnimationSlots();
      } else if (!d.PuffActive()) {
        float px = 0.0f, py = 0.0f;
        HomePoint(c, &px, &py);
        d.MoveToScreenPoint(px, py, 1.0f, false);
      }
    }
    // This also catches an adviser that became away just above. While away it skips pointing and
    // head work, but speech that is due is still started.
    if (p.state == 0) {
      if (d.Action() == kDudeHover) d.StartDueSpeech();
      else d.UpdateFrame(dt, active, true);
      continue;
    }
    if (p.pointing == 1) d.PointAtWorldPoint(p.worldPoint, p.intoWorld, p.inWorldSize, p.inWorldHeight);
    else if (p.pointing == 2) d.PointAtScreenPoint(std::round(p.screenX), std::round(p.screenY));
    else if ((d.Action() & kDudePointing) != 0 && (d.PendingAction() & kDudeCling) == 0)
      d.RequestAction(kDudeHover, false);
    d.SetInfluence(0, HelpDudeInfluence{2.0f, c == 0 ? 0.66f : -0.66f, 0.0f, 0.4f, 0.6f});
    if (p.speaking) (void)d.IsSpeaking();
    d.Update(dt, active, true);
  }
  // A second pass, so that both characters have been updated for this frame before either chooses
  // where to look.
  for (int32_t c = 0; c < 2; ++c) {
    Presence& p = Of(c);
    if (p.state == 0) continue;
    HelpDude& d = Dude(c);
    const bool speaking = (p.speaking && d.IsSpeaking()) || (c == active_ && p.pointing != 0);
    d.ChooseLookTarget(dt, speaking, Of(1 - c).state != 0, speaking || p.pointing != 0,
                       p.looking ? &p.lookAt : nullptr);
    d.UpdateHead(dt, c == active_);
  }
}

void HelpDudeControl::UpdateTrails(float dt) {
  for (int32_t c = 0; c < 2; ++c) Dude(c).UpdateTrail(dt);
}
