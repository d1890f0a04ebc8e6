/*
 * Drives an adviser character on the screen: where it drifts, what it gestures, how it speaks, and
 * the weights its animation rows get for each frame. Requests from outside pass through one action
 * state machine, which may first finish or undo the present pose and keep the new request pending;
 * the frame step then advances the action and takes the pending one up. The frame step also moves
 * the eased values, refreshes the influences that score screen places for the next frame, and runs
 * mood, speech and sound cues. Characters share one speaker pointer, so at most one holds the
 * speech at a time. Screen places are measured from the centre in half screen widths on both axes,
 * with y growing downwards. The adviser file is written and read here in one fixed field order.
 */
#include "game/help/helpdude.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr uint32_t kJustSpokeMs = 200;
// The puff's sprites rise and fade out over this long.
constexpr float kPuffSeconds = 1.0f;
// The frame whose length the drift's chance to move is given for (30 frames
// a second).
constexpr float kDriftReferenceFrameSeconds = 1.0f / 30.0f;
// The cursor's pull eases back towards its speed's by this share of the way
// in a frame of that reference length.
constexpr float kCursorEaseShare = 0.3f;
// The avoid gestures' rows (left, right, up, down) and how long one runs.
constexpr int32_t kFirstAvoidRow = 32;
// The avoid action runs its row at 1.5 phases a second, so the row reaches its end just as this
// time is up. The two must change together.
constexpr float kAvoidSeconds = 2.0f / 3.0f;

// A cosine ease with no speed at either end: 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 about
// 0.85. Input outside 0..1 is held at the ends.
float Smooth(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return (1.0f - std::cos(kPi * t)) * 0.5f;
}

// Little-endian field writer and reader of the adviser file.
struct Out {
  std::vector<uint8_t> b;
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F(float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Name(const std::string& s) {
    // A name fills exactly 128 bytes. At most 127 characters are kept and the rest is zero, so a
    // terminator is present whatever the length.
    for (size_t i = 0; i < 128; ++i) b.push_back(i < s.size() && i < 127 ? static_cast<uint8_t>(s[i]) : 0);
  }
};

// Failure sticks: after one read past the end, later reads give zeros and leave the position
// alone. This lets the file reader check once after a run of fields, as long as it checks before
// trusting a count.
struct In {
  const uint8_t* p;
  uint32_t left;
  bool ok = true;
  bool Take(void* out, uint32_t n) {
    if (!ok || left < n) return ok = false;
    if (out != nullptr) std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  uint32_t U32() {
    uint8_t v[4] = {};
    Take(v, 4);
    return static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 | static_cast<uint32_t>(v[2]) << 16 |
           static_cast<uint32_t>(v[3]) << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F() {
    const uint32_t v = U32();
    float f = 0.0f;
    std::memcpy(&f, &v, 4);
    // Infinities and NaN become 0 here, so the clamps and comparisons made on file values later
    // see finite numbers.
    return std::isfinite(f) ? f : 0.0f;
  }
  std::string Name() {
    char n[128] = {};
    Take(n, 128);
    n[127] = 0;
    return n;
  }
};

}  // namespace

// ---- the adviser file ----

std::vector<uint8_t> HelpDudeFile::Write() const {
  // The reader takes the fields back in exactly this order, without tags or offsets. A field added
  // or moved here must be added or moved there too.
  Out o;
  o.U32(modelWord);
  o.U32(kHelpDudeRows);
  o.F(modelSize);
  o.Name(mesh);
  for (const std::string& a : animations) o.Name(a);
  o.U32(meshImage.empty() ? 0u : 1u);
  if (!meshImage.empty()) {
    o.U32(static_cast<uint32_t>(meshImage.size()));
    o.b.insert(o.b.end(), meshImage.begin(), meshImage.end());
    o.U32(kHelpDudeRows);
    for (const std::vector<uint8_t>& row : rowImages) {
      o.U32(static_cast<uint32_t>(row.size()));
      o.b.insert(o.b.end(), row.begin(), row.end());
    }
  }
  for (int32_t b : bones) o.I32(b);
  for (float e : eyeValues) o.F(e);
  o.I32(mood);
  // The byte count goes ahead of the moods so that a reader expecting another size can step over
  // the block.
  o.U32(kHelpDudeMoodBytes);
  for (const auto& m : moods)
    for (float v : m) o.F(v);
  o.F(screenDistance);
  o.F(sizeFactor);
  o.F(tiltOffset);
  o.U32(kHelpDudeRows);
  for (size_t r = 0; r < kHelpDudeRows; ++r) {
    // Each cue takes 12 bytes, two integers and a float, which is the figure the reader's bounds
    // test divides by.
    o.U32(static_cast<uint32_t>(cueRows[r].cues.size()));
    for (const HelpDudeCue& c : cueRows[r].cues) {
      o.I32(c.sample);
      o.I32(c.flat);
      o.F(c.time);
    }
    o.F(cueRows[r].loopStart);
    o.F(cueRows[r].loopEnd);
  }
  o.F(pointingReach);
  o.F(pointingLift);
  o.F(nearDistance);
  for (uint8_t f : flags) o.b.push_back(f);
  o.F(glowSize);
  o.F(glowOffset.x);
  o.F(glowOffset.y);
  o.F(glowOffset.z);
  // The rows' frame counts, after the fields a reader of the bare segment
  // expects (the animations' own length when they are not on this machine).
  for (int32_t f : frames) o.I32(f);
  return o.b;
}

bool HelpDudeFile::Read(const uint8_t* data, uint32_t size, std::string* error) {
  const auto fail = [error](const char* why) {
    if (error != nullptr) *error = std::string("adviser file refused: ") + why;
    return false;
  };
  // Everything is read into a local file and moved into this object at the very end, so a refused
  // file leaves the object as it was.
  HelpDudeFile f;
  In in{data, size};
  f.modelWord = in.U32();
  const uint32_t names = in.U32();
  // The count bounds the writes into the fixed row array, so it is tested before the loop. Fewer
  // names than rows leave the remaining ones empty.
  if (in.ok && names > kHelpDudeRows) return fail("more than 80 animation names");
  f.modelSize = in.F();
  f.mesh = in.Name();
  for (uint32_t i = 0; i < names && in.ok; ++i) f.animations[i] = in.Name();
  if (in.U32() != 0 && in.ok) {
    const uint32_t meshBytes = in.U32();
    // The size is held against the bytes left before anything is copied, so a wild count neither
    // reads past the data nor asks for a huge buffer.
    if (!in.ok || meshBytes == 0 || meshBytes > in.left) return fail("the embedded mesh runs past the end");
    f.meshImage.assign(in.p, in.p + meshBytes);
    in.Take(nullptr, meshBytes);
    const uint32_t rows = in.U32();
    if (in.ok && rows > kHelpDudeRows) return fail("more than 80 embedded animation rows");
    for (uint32_t r = 0; r < rows && in.ok; ++r) {
      const uint32_t n = in.U32();
      if (!in.ok || n > in.left) return fail(("embedded animation row " + std::to_string(r) + " runs past the end").c_str());
      // Zero bytes mean that the row is not embedded. Any other row must hold its 8-byte header,
      // whose first word is read further down as the row's length.
      if (n != 0 && n < 8) return fail(("embedded animation row " + std::to_string(r) + " is shorter than its header").c_str());
      f.rowImages[r].assign(in.p, in.p + n);
      in.Take(nullptr, n);
    }
  }
  for (int32_t& b : f.bones) b = in.I32();
  for (float& e : f.eyeValues) e = in.F();
  f.mood = std::clamp(in.I32(), 0, 7);
  const uint32_t moodBytes = in.U32();
  // A mood block of another size is stepped over, and the moods stay as a new file object has
  // them.
  if (moodBytes == kHelpDudeMoodBytes) {
    for (auto& m : f.moods)
      for (float& v : m) v = in.F();
  } else if (!in.Take(nullptr, moodBytes)) {
    return fail("truncated mood block");
  }
  f.screenDistance = in.F();
  f.sizeFactor = in.F();
  f.tiltOffset = in.F();
  const uint32_t rowCount = in.U32();
  if (in.ok && rowCount > kHelpDudeRows) return fail("more than 80 cue rows");
  for (uint32_t r = 0; r < rowCount && in.ok; ++r) {
    const uint32_t n = in.U32();
    // Dividing what is left, instead of multiplying the count, cannot overflow. With 100 bytes
    // left at most 8 cues are accepted.
    if (!in.ok || n > in.left / 12) return fail("a cue row runs past the end");
    for (uint32_t c = 0; c < n; ++c) {
      HelpDudeCue cue;
      cue.sample = in.I32();
      cue.flat = in.I32();
      cue.time = in.F();
      f.cueRows[r].cues.push_back(cue);
    }
    f.cueRows[r].loopStart = std::clamp(in.F(), 0.0f, 1.0f);
    f.cueRows[r].loopEnd = std::clamp(in.F(), 0.0f, 1.0f);
  }
  f.pointingReach = in.F();
  f.pointingLift = in.F();
  f.nearDistance = in.F();
  in.Take(f.flags.data(), kHelpDudeRows);
  f.glowSize = in.F();
  f.glowOffset.x = in.F();
  f.glowOffset.y = in.F();
  f.glowOffset.z = in.F();
  // One test covers the reads since the last check, thanks to the reader's sticky failure.
  if (!in.ok) return fail("the segment is truncated");
  // Frame counts are optional.
  if (in.left >= 4 * kHelpDudeRows)
    for (int32_t& fr : f.frames) fr = std::clamp(in.I32(), 0, 100000);
  // An embedded row's length is its record's.
  for (size_t r = 0; r < kHelpDudeRows; ++r) {
    // This runs after the optional counts, so an embedded row's own header wins over them. The
    // first four bytes are little-endian: 44, 1, 0, 0 make 300.
    const std::vector<uint8_t>& row = f.rowImages[r];
    if (row.size() >= 8)
      f.frames[r] = std::clamp(static_cast<int32_t>(row[0] | row[1] << 8 | row[2] << 16 | static_cast<uint32_t>(row[3]) << 24),
                               0, 100000);
  }
  // Zero is refused along with negatives, because the screen distance and the size factor are
  // divided by during the frame step.
  if (!(f.screenDistance > 0.0f) || !(f.nearDistance > 0.0f) || !(f.sizeFactor > 0.0f))
    return fail("distances and size must be positive");
  *this = std::move(f);
  return true;
}

HelpDudeFile DefaultHelpDudeFile(int32_t index) {
  HelpDudeFile f;
  f.modelWord = 0x48445544u;  // "DUDH"
  const char* kNames[] = {"Stand", "Hover", "", "", "Wingflap", "LEyeShut", "REyeShut", "VowelE", "VowelO", "VowelS"};
  for (int32_t r = 0; r < 10; ++r) f.animations[static_cast<size_t>(r)] = kNames[r];
  for (int32_t r = 10; r < 18; ++r) f.animations[static_cast<size_t>(r)] = "Mood" + std::to_string(r - 10);
  for (int32_t r : {27, 28, 29, 30, 65, 66, 67, 68}) f.animations[static_cast<size_t>(r)] = "Row" + std::to_string(r);
  for (size_t r = 0; r < kHelpDudeRows; ++r)
    if (!f.animations[r].empty()) f.frames[r] = 300;
  for (int32_t r : {2, 3, 18, 19, 20, 24, 38, 70, 71}) f.frames[static_cast<size_t>(r)] = 500;
  f.cueRows[1].loopEnd = f.cueRows[4].loopEnd = 1.0f;
  f.cueRows[65].loopEnd = f.cueRows[66].loopEnd = f.cueRows[67].loopEnd = f.cueRows[68].loopEnd = 0.5f;
  for (auto& m : f.moods) {
    m = {5.0f, 10.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  }
  f.flags[23] = 0x01;  // head in hands: no look targets
  (void)index;
  return f;
}

// ---- the character ----

HelpDude::HelpDude(int32_t index, AdviserVoice* voice, HelpDude** speaker)
    : index_(index), voice_(voice), speaker_(speaker), seed_(index == 0 ? 0x9E3779B9u : 0x7F4A7C15u) {
  // The reset looks through the shared speaker pointer, so that pointer must be valid and hold a
  // character or null before a character is built.
  Reset();
}

// A shift-and-xor generator. Both starting seeds are non-zero and a step never turns a non-zero
// state into zero, so it does not get stuck. The result lies in 0..n-1; n = 0 gives 0 but still
// advances the state.
uint32_t HelpDude::Draw(uint32_t n) {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return n == 0 ? 0 : seed_ % n;
}

// A width or height of at least 1 keeps the many divisions by half the width finite, even when the
// screen reports no size.
float HelpDude::W() const { return static_cast<float>(std::max(1, voice_->ScreenWidth())); }
float HelpDude::H() const { return static_cast<float>(std::max(1, voice_->ScreenHeight())); }
// Both axes scale by half the width, so equal steps look equally long. On an 800 by 600 screen, x
// = 0.5 lands on pixel 600 and y = 0.5 on pixel 500.
float HelpDude::PixelX() const { return W() / 2.0f + x_.value * W() / 2.0f; }
float HelpDude::PixelY() const { return H() / 2.0f + y_.value * W() / 2.0f; }

void HelpDude::Reset() {
  // Speech is stopped before anything is cleared, because stopping runs the tags still waiting and
  // they act on this character. What they change among the fields below is then overwritten.
  if (*speaker_ == this) StopSpeech();
  rows_ = {};
  meshImage_.clear();
  glowSize_ = 0.0f;
  glowOffset_ = TW3DVector{0.0f, 0.0f, 0.0f};
  for (std::vector<uint8_t>& r : rowImages_) r.clear();
  flags_ = {};
  for (auto& m : moods_) m = {5.0f, 10.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  analyser_ = SpeechBandAnalyser{};
  modelSize_ = 1.0f;
  sizeFactor_ = 5.0f;
  screenDistance_ = 15.0f;
  nearDistance_ = 10.0f;
  tilt_ = 0.0f;
  x_.Reset(0.0f);
  y_.Reset(0.0f);
  depth_.Reset(0.0f);
  worldX_.Reset(0.0f);
  worldHeight_.Reset(0.0f);
  worldZ_.Reset(0.0f);
  worldClock_ = 0.0f;
  worldBlend_ = worldBlendTarget_ = storedBlendTarget_ = 0.0f;
  closeness_ = closenessTarget_ = closenessRate_ = 0.0f;
  visibility_ = visibilityTarget_ = 0.0f;
  action_ = pending_ = 0;
  actionTime_ = clock_ = 0.0f;
  arm_ = -1;
  highFive_ = pointAtCamera_ = false;
  cameraBlend_ = 0.0f;
  sample_ = 0;
  startAt_ = 0;
  playing_ = false;
  hasSpoken_ = false;
  std::fill(std::begin(mouth_), std::end(mouth_), 0.0f);
  mood_ = targetMood_ = 0;
  moodLevel_ = moodAsked_ = moodTime_ = blink_ = 0.0f;
  puffTime_ = 0.0f;
  // Far above the 0.9 at which advisers make way for each other, so no avoiding starts before the
  // distance has been measured.
  pairDistance_ = 100.0f;
  influences_ = {};
  cursorSeen_ = false;
  cursorX_ = cursorY_ = cursorSpeed_ = 0.0f;
  attention_ = 0.0f;
  // The push of a cursor at rest, as the cursor step computes it for speed 0.
  cursorStrength_ = -2.0f;
  widescreen_ = false;
  pointingReach_ = 0.12f;
  pointingLift_ = 0.0f;
  flicker_ = flickerOut_ = false;
  flickerNext_ = 0.0f;
  aimRow_ = lookYawRow_ = lookPitchRow_ = leanRow_ = -1;
  bones_ = {};
  eyeValues_ = {0.07421875f, 0.9296875f, 0.07421875f, 0.0f};
  eyeYaw_ = eyePitch_ = 0.0f;
  headYaw_ = headPitch_ = yawTarget_ = pitchTarget_ = 0.0f;
  // This comes last, since entering hover reads the position and the world blend set above. The
  // request is forced so that no earlier state can hold it back.
  RequestAction(kDudeHover, true);
}

void HelpDude::Load(const HelpDudeFile& f) {
  Reset();
  modelSize_ = f.modelSize;
  sizeFactor_ = f.sizeFactor;
  screenDistance_ = f.screenDistance;
  nearDistance_ = f.nearDistance;
  tilt_ = f.tiltOffset;
  flags_ = f.flags;
  moods_ = f.moods;
  for (size_t r = 0; r < kHelpDudeRows; ++r) {
    HelpDudeRow& row = rows_[r];
    // A length of 0 marks the row as not playable; the code that starts, advances or weights rows
    // tests for it.
    row.file = f.animations[r];
    // A named row without frames on this machine stays empty.
    row.frames = f.animations[r].empty() ? 0 : f.frames[r];
    row.loopStart = f.cueRows[r].loopStart;
    row.loopEnd = f.cueRows[r].loopEnd;
    row.cues = f.cueRows[r].cues;
  }
  mood_ = targetMood_ = f.mood;
  meshImage_ = f.meshImage;
  rowImages_ = f.rowImages;
  glowSize_ = std::max(0.0f, f.glowSize);
  glowOffset_ = f.glowOffset;
  pointingReach_ = f.pointingReach;
  pointingLift_ = f.pointingLift;
  bones_ = f.bones;
  eyeValues_ = f.eyeValues;
}

// Blends from mood 0 towards the present mood. Used from the result are 0 and 1 (shortest and
// longest wait between blinks), 2 (blink length), 3 and 7 (eye sizes), 4, 5, 8 and 9 (eye
// texture), 6 and 10 (lid closure), 11 (hover speed), 14 and 15 (how far it looks around). The
// level is clamped here because a mood may be asked for above 1.
std::array<float, 16> HelpDude::BlendedMood() const {
  const auto& base = moods_[0];
  const auto& now = moods_[static_cast<size_t>(std::clamp(mood_, 0, 7))];
  const float level = std::clamp(moodLevel_, 0.0f, 1.0f);
  std::array<float, 16> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = base[i] + (now[i] - base[i]) * level;
  return out;
}

float HelpDude::EyeSize(int32_t eye) const {
  if ((displayFlags_ & 0x08u) != 0) return 1.0f;
  return BlendedMood()[eye == 0 ? 3u : 7u];
}

void HelpDude::EyeTexture(int32_t eye, float* u, float* v) const {
  const std::array<float, 16> m = BlendedMood();
  const size_t at = eye == 0 ? 4u : 8u;
  const float sum = std::clamp(m[at] + m[at + 1], 0.0f, 2.0f);
  // The difference stops at 0, so a second value larger than the first shows in the sum alone.
  // With the reset eye values, 1 and 0 give a = 0.148 and b = 0.855.
  const float difference = std::clamp(m[at] - m[at + 1], 0.0f, 2.0f);
  // The first eye value scales both, the other two are the offsets.
  const float a = eyeValues_[2] + eyeValues_[0] * sum;
  const float b = eyeValues_[1] - eyeValues_[0] * difference;
  *u = index_ == 1 ? b : a;
  *v = index_ == 1 ? a : b;
}

float HelpDude::DrawAlpha() const {
  if (flicker_ && flickerOut_) return 0.0f;
  return std::clamp(visibility_, 0.0f, 1.0f) * 255.0f;
}

void HelpDude::FacingAngles(float* pitch, float* yaw, float* roll) const {
  // The hold on an edge: 1 while holding, rising over the reach, falling
  // over the letting go.
  float hold = 0.0f;
  if (action_ == kDudeCling) hold = 1.0f;
  else if (action_ == kDudeClingReach) hold = actionTime_;
  else if (action_ == kDudeClingLetGo) hold = 1.0f - actionTime_;
  // The share of its free pose left while holding an edge: 1 away from it, 0 in full hold, so
  // pitch and yaw straighten out as it takes the edge.
  const float free = 1.0f - Smooth(hold);
  *pitch = free * (depth_.rate * 0.3f + tilt_);
  *yaw = free * (-0.8f * x_.value);
  *roll = roll_;
}

// Runs from 0 at the start of a puff to 1 at its end. With no puff running it is 1, which reads as
// finished.
float HelpDude::PuffAge() const { return puffTime_ > 0.0f ? 1.0f - puffTime_ / kPuffSeconds : 1.0f; }

// Speaking eases the distance from far to near, and a depth of 1 takes another 30 percent off.
// With a near distance of 10, full closeness and depth 0.5 give 8.5.
float HelpDude::ViewDistance() const {
  const float near = screenDistance_ + (nearDistance_ - screenDistance_) * Smooth(closeness_);
  return near * (1.0f - 0.3f * depth_.value);
}

void HelpDude::ClearAnimationSlots() {
  for (HelpDudeRow& r : rows_) {
    r.state = 0;
    r.phase = r.weight = 0.0f;
    // Below any phase, so that a cue at time 0 still counts as newly passed when the row next
    // plays.
    r.cueTime = -1.0f;
  }
}

void HelpDude::PlayRow(int32_t r, int32_t state) {
  if (r < 0 || r >= kHelpDudeRows) return;
  HelpDudeRow& row = rows_[static_cast<size_t>(r)];
  // Leaving here matters for the high five as well: its flag is cleared when row 69 ends, and a
  // row without frames would not be advanced to an end.
  if (row.frames == 0) return;
  row.state = state;
  row.phase = 0.0f;
  row.cueTime = -1.0f;
  if (r == 69) {  // the high five
    SetTargetX(index_ == 1 ? 0.15f : -0.15f, 0.4f, true);
    SetTargetY(index_ == 1 ? 0.0f : 0.1f, 0.4f, true);
    highFive_ = true;
  }
}

void HelpDude::ReleaseRow(int32_t r) {
  if (r < 0 || r >= kHelpDudeRows) return;
  HelpDudeRow& row = rows_[static_cast<size_t>(r)];
  // The row is not cut off. State 4 no longer loops, so it plays on from its present phase to the
  // end and then stops.
  if (row.state == 2 || row.state == 3) row.state = 4;
}

void HelpDude::SetLookMode(int32_t mode, bool /*remember*/) {
  // One earlier mode is remembered. Looking back restores it and empties the memory, so a second
  // look back gives 0, which means that no mode is imposed.
  tagLookBefore_ = tagLook_;
  tagLook_ = mode;
}

void HelpDude::LookBack() {
  tagLook_ = tagLookBefore_;
  tagLookBefore_ = 0;
}

void HelpDude::RunTags(float upTo) {
  // Stops at the first tag still ahead, so the tags have to be in order of time. Each is copied
  // and the cursor moved on before it acts, so a tag that changes the speech is neither run twice
  // nor read from a replaced list.
  while (tagCursor_ < tags_.size() && tags_[tagCursor_].time <= upTo) {
    AudioTag tag = tags_[tagCursor_++];
    ApplyAudioTag(&tag, this, true, true);
  }
}

// ---- motion ----

void HelpDude::SetTargetX(float v, float seconds, bool clamp) {
  // While a puff is active the character keeps its place, and the request is dropped, not stored.
  if (PuffActive()) return;
  if (clamp) v = std::clamp(v, -0.75f, 0.75f);
  if (seconds < SmoothFloat::kMinimumDuration) x_.Reset(v);
  else x_.SetTarget(v, 0.0f, seconds);
}

void HelpDude::SetTargetY(float v, float seconds, bool clamp) {
  if (PuffActive()) return;
  if (clamp) v = std::clamp(v, -0.6f, 0.6f);
  if (seconds < SmoothFloat::kMinimumDuration) y_.Reset(v);
  else y_.SetTarget(v, 0.0f, seconds);
}

void HelpDude::JumpToScreenPoint(float px, float py) {
  x_.Reset((px - W() / 2.0f) / (W() / 2.0f));
  y_.Reset((py - H() / 2.0f) / (W() / 2.0f));
  // After the jump, so that the trail is filled with the new place and shows no streak from the
  // old one.
  ClearTrail();
  RequestAction(kDudeHover, false);
}

void HelpDude::MoveToScreenPoint(float px, float py, float seconds, bool clamp) {
  const float x = (px - W() / 2.0f) / (W() / 2.0f), y = (py - H() / 2.0f) / (W() / 2.0f);
  SetTargetX(x, seconds, clamp);
  SetTargetY(y, seconds, clamp);
  edgeX_ = x;
  edgeY_ = y;
  // The edge number is the point of this call. Choosing an edge also moves the point it is handed
  // onto that edge, so the asked-for place is written back afterwards.
  edge_ = PickEdge(&edgeX_, &edgeY_);
  edgeX_ = x;
  edgeY_ = y;
  RequestAction(kDudeHover, false);
}

int32_t HelpDude::PickEdge(float* x, float* y) {
  // The factor is 1 / 0.78 and weighs height against width. The point (0.5, 0.4) compares 0.513
  // with 0.5 and goes to the bottom at (0.5, 0.78). Edges are numbered 0 bottom, 1 left, 2 top and
  // 3 right; the exact centre goes to the top.
  if (std::fabs(*y) * 1.2820513f >= std::fabs(*x)) {
    const bool bottom = *y > 0.0f;
    *y = bottom ? 0.78f : -0.78f;
    return bottom ? 0 : 2;
  }
  const bool right = *x > 0.0f;
  *x = right ? 1.04f : -1.04f;
  return right ? 3 : 1;
}

// The point lies half a screen beyond the middle of the edge, well out of sight, so that a
// character placed there comes in from outside.
void HelpDude::EdgePointPixels(int32_t edge, float* px, float* py) const {
  const float w = W(), h = H();
  switch (edge) {
    case 0: *px = w / 2.0f; *py = 1.5f * h; break;
    case 1: *px = -w / 2.0f; *py = h / 2.0f; break;
    case 2: *px = w / 2.0f; *py = -h / 2.0f; break;
    default: *px = 1.5f * w; *py = h / 2.0f; break;
  }
}

void HelpDude::ClingToEdge(float x, float y, bool jumpFirst) {
  edge_ = PickEdge(&x, &y);
  edgeX_ = x;
  edgeY_ = y;
  if (jumpFirst) {
    float px = 0.0f, py = 0.0f;
    EdgePointPixels(edge_, &px, &py);
    x_.Reset((px - W() / 2.0f) / (W() / 2.0f));
    y_.Reset((py - H() / 2.0f) / (W() / 2.0f));
    ClearTrail();
  }
  RequestAction(kDudeCling, false);
}

void HelpDude::GlideAndGesture(float x, float y, int32_t row, float speed) {
  if (row == 0) {
    // Row 0 cancels a gesture, including one whose glide has not ended yet, and leaves other
    // actions alone.
    if (IsGesturing()) RequestAction(kDudeHover, false);
    return;
  }
  glideX_ = x;
  glideY_ = y;
  gestureRow_ = std::clamp(row, 0, kHelpDudeRows - 1);
  gestureSpeed_ = speed;
  afterGlide_ = kDudeGesture;
  RequestAction(kDudeGlide, false);
}

bool HelpDude::IsGesturing() const {
  // A glide on its way to a gesture counts already, so the answer does not drop to false between
  // the request and the first frame of the gesture.
  return action_ == kDudeGesture || pending_ == kDudeGesture ||
         ((action_ == kDudeGlide || pending_ == kDudeGlide) && afterGlide_ == kDudeGesture);
}

void HelpDude::PointAtScreenPoint(float px, float py) {
  pointAtCamera_ = false;
  // The target is stored before the request because the request chooses the arm and the place to
  // stand from it.
  targetX_ = (px - W() / 2.0f) / (W() / 2.0f);
  targetY_ = (py - H() / 2.0f) / (W() / 2.0f);
  RequestAction(kDudePointing, false);
}

bool HelpDude::WorldPosition(TW3DVector* out) const {
  TW3DVector at{};
  // The overlay place serves as the start of the blend; without it there is no answer and the
  // output is left unwritten.
  if (!voice_->ScreenToWorld(PixelX(), PixelY(), ViewDistance(), &at)) return false;
  const float w = std::clamp(worldBlend_, 0.0f, 1.0f);
  TW3DVector forward{};
  if (w > 0.0f && voice_->CameraForward(&forward)) {
    TW3DVector place = InWorldPlace(forward);
    float ground = 0.0f;
    // At least 3 units above the ground, so that sloping land does not swallow the figure.
    if (voice_->GroundHeightAt(place.x, place.z, &ground)) place.y = std::max(place.y, ground + 3.0f);
    const float blend = Smooth(w);
    at.x += (place.x - at.x) * blend;
    at.y += (place.y - at.y) * blend;
    at.z += (place.z - at.z) * blend;
  }
  *out = at;
  return true;
}

TW3DVector HelpDude::InWorldPlace(const TW3DVector& forward) const {
  // The place is drawn back from the point against the camera's forward direction, towards the
  // viewer. It bobs by one unit either way, and with the world clock at 0.8 speed a full bob takes
  // about 3.4 seconds.
  const TW3DVector p = WorldPoint();
  return TW3DVector{p.x - forward.x * inWorldSize_,
                    p.y + std::sin(2.3f * worldClock_) + inWorldHeight_ - forward.y * inWorldSize_,
                    p.z - forward.z * inWorldSize_};
}

void HelpDude::PointAtWorldPoint(const TW3DVector& p, bool intoWorld, float size, float height) {
  // Already partly in the world it glides on to the new point; else it is
  // there at once.
  // (the control asks again every frame: a point already aimed at keeps
  // its glide).
  if (worldBlend_ > 0.0f) {
    if (worldX_.target != p.x || worldHeight_.target != p.y || worldZ_.target != p.z) {
      worldX_.SetTarget(p.x, 0.0f, 0.5f);
      worldHeight_.SetTarget(p.y, 0.0f, 0.5f);
      worldZ_.SetTarget(p.z, 0.0f, 0.5f);
    }
  } else {
    worldX_.Reset(p.x);
    worldHeight_.Reset(p.y);
    worldZ_.Reset(p.z);
  }
  storedBlendTarget_ = intoWorld ? 1.0f : 0.0f;
  inWorldSize_ = size;
  inWorldHeight_ = height;
  float px = 0.0f, py = 0.0f;
  // A point that does not project, or lies below the screen, cannot be aimed at on the overlay.
  // The camera pose is used for it, with a target low in the middle.
  if (!voice_->Project(p, &px, &py) || py > H()) {
    pointAtCamera_ = true;
    targetX_ = 0.0f;
    targetY_ = 1.0f;
  } else {
    pointAtCamera_ = false;
    targetX_ = (px - W() / 2.0f) / (W() / 2.0f);
    targetY_ = (py - H() / 2.0f) / (W() / 2.0f);
  }
  RequestAction(kDudePointing, false);
}

void HelpDude::SetMood(int32_t mood, float level) {
  targetMood_ = std::clamp(mood, 0, 7);
  // There is no upper limit here. A level above 1 looks no stronger in the blended values but
  // takes longer to fade below 1.
  moodAsked_ = std::max(0.0f, level);
  moodTime_ = 0.0f;
}

void HelpDude::StartPuff() {
  puffTime_ = kPuffSeconds;
  for (HelpDudePuff& p : puffs_) {
    p.grey = static_cast<uint8_t>(116 + Draw(135));
    p.offset = TW3DVector{-0.8f + DrawFloat(1.6f), -1.9f + DrawFloat(3.4f), -1.0f + DrawFloat(2.0f)};
    p.size = 4.0f + DrawFloat(4.0f);
    p.spin = -2.0f + DrawFloat(4.0f);
  }
  // The same puff serves both ways: a mostly visible character vanishes in it, a mostly hidden one
  // appears.
  visibilityTarget_ = visibility_ <= 0.5f ? 1.0f : 0.0f;
}

void HelpDude::HoverInPlace() {
  // Where it is now, rates zero: partly in the world, the screen point of
  // where it stands there (the middle when that does not project), so that
  // it does not slide back to its old screen point as it leaves.
  float x = x_.value, y = y_.value;
  TW3DVector at{};
  if (worldBlend_ > 0.0f && WorldPosition(&at)) {
    float px = 0.0f, py = 0.0f;
    if (voice_->Project(at, &px, &py)) {
      x = (px - W() / 2.0f) / (W() / 2.0f);
      y = (py - H() / 2.0f) / (W() / 2.0f);
    } else {
      x = y = 0.0f;
    }
  }
  x_.Reset(x);
  y_.Reset(y);
}

uint32_t HelpDude::RequestAction(uint32_t a, bool force) {
  // Moves to an action, directly or by way of a step that must come first, and answers the action
  // held before the call. A request of 0 resumes the pending one, or hover. Arm actions come in
  // threes, left then right: 25 and 26 raise, 9 and 10 hold, 41 and 42 lower.
  const uint32_t previous = action_;
  if (a == 0) a = pending_ != 0 ? pending_ : kDudeHover;
  if (a == action_) return previous;
  // An arm on its way up or down is not interrupted. The request waits, and a later one replaces
  // it, so the newest wins.
  if (!force && (action_ & (kDudeArmEntering | kDudeArmLeaving)) != 0) {
    pending_ = a;
    return previous;
  }
  pending_ = 0;
  uint32_t from = action_;
  if ((from == 9 || from == 10) && (a & kDudePointing) == 0 && (a & kDudeCling) == 0) {
    // Lower the arm first.
    pending_ = a;
    a = from + 32;
  } else if (from == 41 || from == 42 || from == kDudeClingLetGo) {
    // From here on a lowered arm or a released edge is treated as hover, which the avoid branch
    // demands.
    from = kDudeHover;
  } else if (from == kDudeCling && (a & kDudeCling) == 0) {
    // The edge is let go first, and the request is taken up when that step ends.
    pending_ = a;
    a = kDudeClingLetGo;
  }
  if (a == kDudeHover) {
    HoverInPlace();
  } else if (a == kDudePointing) {
    int32_t arm = arm_;
    // A free arm is drawn at random, then the tests override it, the last one winning. Arm 0
    // serves a target to the character's right on the screen, arm 1 one to its left: standing at
    // 0.4 with a target at 0.3 gives arm 1. Pointing inside the world uses arm 0.
    if (arm < 0) arm = static_cast<int32_t>(Draw(2));
    if (x_.value < targetX_ || targetX_ > 0.25f) arm = 0;
    if (x_.value > targetX_ || targetX_ < -0.25f) arm = 1;
    if (storedBlendTarget_ != 0.0f) arm = 0;
    // The right arm is already up. It keeps its action, and the arm aiming of the next frames
    // follows the new target.
    if ((from == 9 || from == 10) && from - 9 == static_cast<uint32_t>(arm)) return previous;
    if (from == 9 || from == 10) {
      pending_ = kDudePointing;
      a = from + 32;
    } else {
      // It stands 0.2 to the side of the target, leaving room for the arm: for a target at 0.5,
      // arm 0 stands at 0.3.
      SetTargetX(targetX_ + (arm == 0 ? -0.2f : 0.2f), 1.0f, true);
      SetTargetY(targetY_, 1.0f, true);
      arm_ = arm;
      a = 25u + static_cast<uint32_t>(arm);
    }
  } else if (a >= kDudeAvoid && a < kDudeAvoid + 4) {
    if (from != kDudeHover) return previous;
    // The low two bits carry the direction (0 left, 1 right, 2 up, 3 down) and are stripped from
    // the stored action. This needs the action's own number to be a multiple of 4.
    avoidDirection_ = static_cast<int32_t>(a & 3u);
    a = kDudeAvoid;
    worldBlendTarget_ = storedBlendTarget_ = 0.0f;
    // Any glide ends here, since the gesture's root motion is later added to the place where it
    // began.
    x_.Reset(x_.value);
    y_.Reset(y_.value);
  } else if (a == kDudeGlide) {
    worldBlendTarget_ = storedBlendTarget_ = 0.0f;
    const float dx = glideX_ - x_.value, dy = glideY_ - y_.value;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The distance doubles as the duration, held to 0.5 to 1.5 seconds: 0.3 takes half a second
    // and 2 takes one and a half. A step of 0.05 or less is left as short as it is.
    const float t = d <= 0.05f ? d : std::clamp(d, 0.5f, 1.5f);
    SetTargetX(glideX_, t, true);
    SetTargetY(glideY_, t, true);
  } else if (a == kDudeCling && (from & kDudeCling) == 0) {
    // Not clamped, because the edge places at 0.78 and 1.04 lie outside the limits for ordinary
    // moves.
    SetTargetX(edgeX_, 1.0f, false);
    SetTargetY(edgeY_, 1.0f, false);
    a = kDudeClingReach;
  }
  if (a != action_) actionTime_ = 0.0f;
  action_ = a;
  return previous;
}

float HelpDude::PlacementScore(float x, float y) const {
  // A scripted scene's bars take the screen's top and bottom.
  const float b = widescreen_ ? 0.45f : 0.6f;
  // Zero inside the comfortable area, growing beyond it, with height counted double. At (0.85, 0)
  // e is 0.1 and the score -2.5; at (0, 0.525) without bars e is 0.2 and the score -10.
  const float e = std::max(std::fabs(x) - 0.75f, 0.0f) + 2.0f * std::max(std::fabs(y) * 4.0f / 3.0f - b, 0.0f);
  float score = -250.0f * e * e;
  for (const HelpDudeInfluence& f : influences_) {
    if (f.strength == 0.0f) continue;
    const float dx = x - f.cx, dy = y - f.cy;
    if (std::fabs(dx) > f.outer || std::fabs(dy) > f.outer) continue;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > f.outer) continue;
    // Full strength inside the inner radius, falling in a straight line to nothing at the outer
    // one. Negative strengths push away, positive ones attract.
    if (d < f.inner) score += f.strength;
    else score += f.strength * (1.0f - (d - f.inner) / (f.outer - f.inner));
  }
  return score;
}

void HelpDude::ChoosePosition(float factor, float dt) {
  if (action_ == kDudeAvoid || action_ == kDudeGlide || action_ == kDudeGesture || Clinging() || Moving() ||
      PuffActive())
    return;
  const float s0 = PlacementScore(x_.value, y_.value);
  // The worse the present place, the wider the search: a score of -0.5 looks within 0.45 of it.
  float r = (std::fabs(s0) + 1.0f) * 0.3f;
  int32_t samples = 1;
  // Below -1 the place counts as unacceptable. It then tries 25 places across the screen and moves
  // to the best without leaving it to chance.
  const bool forced = s0 < -1.0f;
  if (forced) {
    r = 2.0f;
    samples = 25;
  }
  float best = -1e30f, bx = x_.value, by = y_.value;
  // Close to the other adviser: the avoid gesture away from it, on the
  // axis of the larger offset, scored where its root motion would take
  // this one (the gain exaggerated six times).
  if (other_ != nullptr && pairDistance_ < 0.9f) {
    const float ox = x_.value - other_->x_.value, oy = y_.value - other_->y_.value;
    const int32_t direction = std::fabs(ox) >= std::fabs(oy) ? (ox < 0.0f ? 0 : 1) : (oy < 0.0f ? 2 : 3);
    TW3DVector motion{};
    if (RootMotion(kFirstAvoidRow + direction, &motion)) {
      float dx = 0.0f, dy = 0.0f;
      AvoidShift(direction, &dx, &dy);
      const float s1 = PlacementScore(x_.value + dx, y_.value + dy);
      // A step from -2 to -1.5 counts as +1. The boost makes a small gain from stepping aside beat
      // most random places.
      const float exaggerated = s0 + 6.0f * (s1 - s0);
      if (exaggerated > s0) {
        best = exaggerated;
        bx = x_.value + dx;
        by = y_.value + dy;
        // Half the time the gesture is played; otherwise its end point stays the candidate to
        // beat, and may be reached by a plain glide.
        if (Draw(10) >= 5) {
          RequestAction(kDudeAvoid + static_cast<uint32_t>(direction), false);
          return;
        }
      }
    }
  }
  for (int32_t i = 0; i < samples; ++i) {
    const float sx = std::clamp(x_.value - r + DrawFloat(2.0f * r), -1.0f, 1.0f);
    const float sy = std::clamp(y_.value - r + DrawFloat(2.0f * r), -0.75f, 0.75f);
    const float s = PlacementScore(sx, sy);
    if (s > best) {
      best = s;
      bx = sx;
      by = sy;
    }
  }
  if (!forced) {
    // The chance is a frame's at the reference rate, scaled by this frame's
    // length: a chance taken whole every frame would set the adviser
    // wandering ever more restlessly the faster the machine draws.
    const float chance = best > s0 ? (best - s0) * factor * (dt / kDriftReferenceFrameSeconds) : 0.0f;
    // A gain of 0.5 at factor 1 in a frame of 1/60 second gives a chance of 0.25.
    if (DrawFloat(1.0f) > chance) return;
  }
  SetTargetX(bx, 1.0f, true);
  SetTargetY(by, 1.0f, true);
}

void HelpDude::KeepApart() {
  if (highFive_ || (displayFlags_ & 0x40u) != 0) {
    if (depth_.target != 0.0f || Running(depth_)) depth_.SetTarget(0.0f, 0.0f, 0.5f);
    return;
  }
  if (other_ != nullptr) {
    const float dx = other_->x_.value - x_.value, dy = other_->y_.value - y_.value;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The distance is written to both characters, because the frame step calls this for the active
    // one alone and the other needs it for making way.
    pairDistance_ = other_->pairDistance_ = d;
    if (d < 0.9f) {
      // At half the limit, 0.45, e is 0.75: this one comes forward by that much and the other goes
      // back by 0.375. Targets are compared before being set so that a running ease is not
      // restarted every frame.
      const float e = 1.0f - (d / 0.9f) * (d / 0.9f);
      if (other_->depth_.target != -e / 2.0f) other_->depth_.SetTarget(-e / 2.0f, 0.0f, 1.0f);
      if (depth_.target != e) depth_.SetTarget(e, 0.0f, 1.0f);
      return;
    }
  }
  if (depth_.target != 0.0f) depth_.SetTarget(0.0f, 0.0f, 1.0f);
}

void HelpDude::AdvanceMood(float dt) {
  if (mood_ == targetMood_) {
    moodLevel_ = std::min(moodLevel_ + 3.0f * dt, moodAsked_);
  } else {
    // A change of mood goes down through zero before the new one rises. What overshoots is kept:
    // 0.02 minus a step of 0.06 starts the new mood at 0.04, so the speed does not depend on the
    // frame length.
    moodLevel_ -= 3.0f * dt;
    if (moodLevel_ < 0.0f) {
      mood_ = targetMood_;
      moodLevel_ = std::min(-moodLevel_, moodAsked_);
    }
  }
  if (moodLevel_ <= 0.0f) mood_ = 0;
  moodTime_ += dt;
  // After 1.5 seconds the asked level fades by 0.3 a second, so a mood asked for at 1 is gone
  // about 4.8 seconds after the request.
  if (mood_ != 0 && moodTime_ > 1.5f) moodAsked_ = std::max(0.0f, moodAsked_ - 0.3f * dt);
  // Blinking, by the blended mood's intervals and length.
  const std::array<float, 16> m = BlendedMood();
  blink_ += dt;
  if (blink_ > m[2]) {
    // The timer is set below zero and counts up; the blink starts as it passes zero. Four times in
    // five it waits for a time between the mood's two limits, otherwise a second blink follows
    // almost at once.
    if (Draw(5) >= 1) blink_ = -(m[0] + DrawFloat(std::max(0.0f, m[1] - m[0])));
    else blink_ = -0.01f;
  }
  // The lids: shut by the mood's closure and, while the timer runs
  // positive, by the blink (up and down again over its length).
  float closure = 0.0f;
  if (blink_ > 0.0f && m[2] > 0.0f) {
    closure = 2.0f * blink_ / m[2];
    if (closure > 1.0f) closure = 2.0f - closure;
    // The gain of 1.2 makes the peak overshoot 1, so the clamp keeps the lid fully shut for a
    // moment in mid-blink.
    closure = std::clamp(closure * 1.2f, 0.0f, 1.0f);
  }
  for (int32_t eye = 0; eye < 2; ++eye) {
    HelpDudeRow& lid = rows_[static_cast<size_t>(5 + eye)];
    const float shut = m[eye == 0 ? 6u : 10u];
    // The blink closes what the mood leaves open: a lid shut by 0.4 with a blink at 0.5 gives 0.7.
    if (lid.frames != 0) lid.weight = std::clamp(shut + closure * (1.0f - shut), 0.0f, 1.0f);
  }
  if (moodLevel_ > 0.0f) {
    HelpDudeRow& row = rows_[static_cast<size_t>(10 + mood_)];
    if (row.frames != 0) row.weight = moodLevel_;
  }
}

void HelpDude::AdvanceSlots(float dt) {
  for (int32_t r = 0; r < kHelpDudeRows; ++r) {
    HelpDudeRow& row = rows_[static_cast<size_t>(r)];
    if (row.state == 0 || row.frames == 0) continue;
    // The row's frame count works as a length in milliseconds: a row of 300 gains 0.1 of its phase
    // in 0.03 seconds.
    row.phase += dt / (static_cast<float>(row.frames) * 0.001f);
    bool wrapped = false;
    const bool loops = (row.state == 2 || row.state == 3) && row.loopEnd > row.loopStart;
    if (loops && row.phase > row.loopEnd) {
      // What ran past the loop's end is carried into the next round, so the rhythm does not slip
      // with the frame rate.
      row.phase = row.loopStart + (row.phase - row.loopEnd);
      wrapped = true;
    }
    PlayCues(r, std::min(row.phase, 1.0f), wrapped);
    if (row.state == 1 || row.state == 4) {
      if (row.phase > 1.0f) {
        row.state = 0;
        row.cueTime = -1.0f;
        // The end of the high-five row releases the pose that holds both the depth and the
        // closeness.
        if (r == 69) highFive_ = false;
      }
    } else if (!loops && row.phase > 1.0f) {
      row.state = 0;
      row.cueTime = -1.0f;
    }
    row.weight = row.phase;
  }
}

void HelpDude::PlayCues(int32_t r, float phase, bool wrapped) {
  HelpDudeRow& row = rows_[static_cast<size_t>(r)];
  const float last = row.cueTime;
  // Remembered even while cues are silent, so that switching them on does not sound all the cues
  // passed in the meantime.
  row.cueTime = phase;
  if (!soundCues_ || row.cues.empty()) return;
  const bool looped = row.loopEnd > row.loopStart;
  const float start = looped ? row.loopStart : 0.0f, end = looped ? row.loopEnd : 1.0f;
  TW3DVector at{};
  const bool placed = WorldPosition(&at);
  for (const HelpDudeCue& cue : row.cues) {
    // A cue sounds when its time lies after the last phase and up to this one, so once a pass.
    // Around a loop two spans count: with a loop of 0.2 to 0.8, last 0.75 and now 0.25, cues at
    // 0.78 and 0.2 sound and one at 0.5 does not.
    const bool due = wrapped ? (cue.time > last && cue.time <= end) || (cue.time >= start && cue.time <= phase)
                             : cue.time > last && cue.time <= phase;
    if (due) voice_->PlayCue(index_, cue.sample, cue.flat != 0, placed ? &at : nullptr);
  }
}

bool HelpDude::RootMotion(int32_t r, TW3DVector* motion) const {
  if (r < 0 || r >= kHelpDudeRows || rows_[static_cast<size_t>(r)].frames == 0) return false;
  const std::vector<uint8_t>& b = rowImages_[static_cast<size_t>(r)];
  if (b.size() < 8) return false;
  const auto word = [&b](size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
  };
  const uint64_t frames = word(0), bones = word(4);
  // The image is an 8-byte header of frame and bone counts, then 48 bytes for each bone of each
  // frame. Any other size is refused: 10 frames of 20 bones must make 9608 bytes.
  if (frames == 0 || bones == 0 || b.size() != 8 + frames * bones * 48u) return false;
  // The root is bone 0; its place is the last three of its twelve floats.
  const auto place = [&](uint64_t frame, int k) {
    // Floats 9 to 11 of the root are its place, so they start 36 bytes into a frame. With 20
    // bones, frame 2 has its x at byte 1964.
    const size_t at = static_cast<size_t>(8 + frame * bones * 48u + (9u + static_cast<uint64_t>(k)) * 4u);
    const uint32_t v = word(at);
    float f = 0.0f;
    std::memcpy(&f, &v, 4);
    return std::isfinite(f) ? f : 0.0f;
  };
  *motion = TW3DVector{place(frames - 1, 0) - place(0, 0), place(frames - 1, 1) - place(0, 1),
                       place(frames - 1, 2) - place(0, 2)};
  return true;
}

void HelpDude::AvoidShift(int32_t direction, float* dx, float* dy) const {
  *dx = *dy = 0.0f;
  TW3DVector motion{};
  if (!RootMotion(kFirstAvoidRow + (direction & 3), &motion)) return;
  // The figure faces the viewer square on: its right is the screen's left,
  // its up the screen's up; a body length of 1 spans the size factor x the
  // scale x the model size in the world, seen from its view distance.
  const float k = sizeFactor_ * scale_ * modelSize_ * voice_->ViewScale() / std::max(0.1f, ViewDistance());
  *dx = -motion.x * k;
  *dy = -motion.y * k;
}

void HelpDude::FollowCursor(float dt) {
  float px = 0.0f, py = 0.0f;
  if (!voice_->CursorPixels(&px, &py)) {
    // Forgetting the cursor makes its next appearance count as speed 0, not as one great leap from
    // where it was last seen.
    cursorSeen_ = false;
    influences_[4] = HelpDudeInfluence{};
    return;
  }
  const float cx = (px - W() / 2.0f) / (W() / 2.0f), cy = (py - H() / 2.0f) / (W() / 2.0f);
  const float moved = cursorSeen_ ? std::hypot(cx - cursorX_, cy - cursorY_) : 0.0f;
  const float speed = dt > 0.0f ? moved / dt : 0.0f;
  cursorSeen_ = true;
  cursorSpeed_ = speed;
  cursorX_ = cx;
  cursorY_ = cy;
  // A faster cursor pushes harder at once; the push eases back as it
  // slows, by a share of the way a reference frame (so alike at any frame
  // rate).
  const float raw = -1.5f * speed - 2.0f;
  if (raw < cursorStrength_) {
    cursorStrength_ = raw;
  } else {
    // One reference frame eases by 0.3, a frame half as long by about 0.163, and two of those
    // together make the same 0.3.
    const float share = 1.0f - std::pow(1.0f - kCursorEaseShare, dt / kDriftReferenceFrameSeconds);
    cursorStrength_ += (raw - cursorStrength_) * share;
  }
  // No pull while a scripted scene's bars are up.
  influences_[4] = HelpDudeInfluence{widescreen_ ? 0.0f : cursorStrength_, cx, cy, 0.16f, 0.6f};
}

// ---- speech ----

int32_t HelpDude::Speak(int32_t sample, bool keepCurrent, int32_t delayMs) {
  HelpDude* previous = *speaker_;
  *speaker_ = this;
  // Answers 0 when there are no lines, 1 when a line is scheduled, started or kept running, and
  // the number of lines when the sample lies outside 1 to that number. The speaker pointer has
  // already moved to this character in each case.
  const int32_t count = voice_->LineCount();
  if (count <= 0) return 0;
  if (previous != nullptr && previous->playing_) {
    if (keepCurrent && voice_->LinePlaying(previous->index_)) {
      if (previous != this) {
        // The line keeps playing as this character's.
        sample_ = previous->sample_;
        playing_ = true;
        startedAt_ = previous->startedAt_;
        previous->playing_ = false;
      }
      return 1;
    }
    voice_->StopLine(previous->index_);
    previous->playing_ = false;
    previous->startAt_ = 0;
  }
  if (sample <= 0 || sample > count) return count;
  sample_ = sample;
  startAt_ = voice_->ClockMs() + static_cast<uint32_t>(std::max(0, delayMs));
  // Zero means that nothing is scheduled, so a start time that happens to be zero is moved to 1.
  if (startAt_ == 0) startAt_ = 1;
  StartDueSpeech();
  return 1;
}

void HelpDude::StartDueSpeech() {
  if (startAt_ == 0 || *speaker_ != this) return;
  const uint32_t now = voice_->ClockMs();
  // The signed difference survives the clock's wrap: a start at 0xFFFFFFF0 seen at 5 is 21 ms past
  // due.
  if (static_cast<int32_t>(now - startAt_) < 0) return;
  startAt_ = 0;
  voice_->PlayLine(index_, sample_);
  playing_ = voice_->LinePlaying(index_);
  startedAt_ = now;
  tags_.clear();
  tagCursor_ = 0;
  if (playing_) {
    spokeAt_ = now;
    hasSpoken_ = true;
    uint32_t size = 0;
    const uint8_t* image = voice_->LineImage(index_, &size);
    tags_ = ReadAudioTags(image, size);
  }
}

void HelpDude::StopSpeech() {
  // Cancels a delayed line even when another character holds the speech; the rest applies to the
  // speaker alone.
  startAt_ = 0;
  if (*speaker_ == this && playing_) {
    voice_->StopLine(index_);
    playing_ = false;
    *speaker_ = nullptr;
    // The line's tags not reached yet run all at once.
    RunTags(1e30f);
  }
}

// More than a query: on finding the line at its end it also frees the shared speaker pointer. A
// line still waiting out its delay counts as speaking.
bool HelpDude::IsSpeaking() {
  if (*speaker_ != this) return false;
  bool speaking = startAt_ != 0;
  if (!speaking && playing_) {
    if (voice_->LinePlaying(index_)) {
      speaking = true;
    } else {
      playing_ = false;
      *speaker_ = nullptr;
    }
  }
  if (speaking) {
    spokeAt_ = voice_->ClockMs();
    hasSpoken_ = true;
  }
  return speaking;
}

bool HelpDude::IsSpeakingOrJustSpoke() {
  if (IsSpeaking()) return true;
  // The 200 ms run from the last moment a call found it speaking. The flag keeps a character that
  // has not spoken yet from matching by accident.
  return hasSpoken_ && voice_->ClockMs() - spokeAt_ < kJustSpokeMs;
}

float HelpDude::SpeechProgress() {
  if (*speaker_ != this) return 1.0f;
  if (startAt_ != 0) return 0.0f;
  if (!playing_) return 1.0f;
  return std::clamp(voice_->LineProgress(index_), 0.0f, 1.0f);
}

void HelpDude::AdvanceSpeech(float dt) {
  if (*speaker_ != this || !playing_) {
    // Silence: the mouth closes at the analyser's pace.
    const float s = dt * analyser_.speed * 0.18f;
    for (int i = 1; i < 4; ++i) mouth_[i] = std::max(0.0f, mouth_[i] - s);
  } else {
    float p = 0.0f;
    if (!voice_->LinePosition(index_, &p)) {
      // A line that still reports no position after half a second is given up, so that it does not
      // hold the speaker for good.
      if (voice_->ClockMs() - startedAt_ > 500) StopSpeech();
      const float s = dt * analyser_.speed * 0.18f;
      for (int i = 1; i < 4; ++i) mouth_[i] = std::max(0.0f, mouth_[i] - s);
    } else {
      RunTags(p);
      int32_t count = 0, rate = 0;
      const int16_t* data = voice_->LineSamples(index_, &count, &rate);
      constexpr int32_t kWindow = 512;
      // The analysis works on 512 samples at a time and gets a buffer of twice that. Lines with
      // fewer samples let the mouth close instead.
      work_.resize(2 * kWindow);
      if (data != nullptr && count >= kWindow && rate > 0) {
        analyser_.Analyse(mouth_, dt, p, data, count, rate, work_.data(), kWindow);
      } else {
        const float s = dt * analyser_.speed * 0.18f;
        for (int i = 1; i < 4; ++i) mouth_[i] = std::max(0.0f, mouth_[i] - s);
      }
    }
  }
  // Mouth values 1 to 3 drive rows 7 to 9, the three vowel shapes.
  for (int k = 0; k < 3; ++k) {
    HelpDudeRow& row = rows_[static_cast<size_t>(7 + k)];
    if (row.frames != 0 && mouth_[1 + k] > 0.0f) row.weight = mouth_[1 + k];
  }
}

// ---- the frame ----

void HelpDude::AimArm(float dt) {
  const bool pointing = (action_ & kDudePointing) != 0;
  // The turn towards the camera takes two seconds in either direction. Where the arm rows are
  // weighted by what is left of it, they fade as it grows.
  if (pointing && pointAtCamera_) cameraBlend_ = std::min(1.0f, cameraBlend_ + 0.5f * dt);
  else cameraBlend_ = std::max(0.0f, cameraBlend_ - 0.5f * dt);
  HelpDudeRow& camera = rows_[42];
  if (camera.frames != 0) camera.weight = cameraBlend_ * 0.5f;
  aimRow_ = -1;
  if (!pointing || arm_ < 0 || (displayFlags_ & 0x10u) != 0) return;
  int32_t row = 28;
  float phase = 0.2f;
  if (worldBlend_ <= 0.0f) {
    // The hand: the figure's root offset by the reach (to the arm's side;
    // the figure faces the viewer, so its left hand is on the screen's
    // right) and the lift, in screen units at the figure's distance.
    const bool left = arm_ == 0;
    const float side = left ? 1.0f : -1.0f;
    row = left ? 28 : 30;
    const float k = modelSize_ * sizeFactor_ * scale_ * voice_->ViewScale() / std::max(0.1f, ViewDistance());
    const float hx = x_.value + side * pointingReach_ * k, hy = y_.value - pointingLift_ * k;
    // The angle of the hand-to-target line above the arm's way (the left
    // arm's x mirrored), in degrees.
    const float angle = std::atan2(hy - targetY_, side * (targetX_ - hx)) * (180.0f / kPi);
    // Level is 0.5, and 50 degrees up or down reach the ends of the row at 1 and 0. The camera
    // blend draws the result back to the middle.
    phase = (1.0f - cameraBlend_) * angle / 100.0f + 0.5f;
    if (phase < 0.0f || phase > 1.0f) {
      phase = std::clamp(phase, 0.0f, 1.0f);
      // The arm cannot reach beyond 50 degrees, so the whole character moves to the target's
      // height. Testing the running glide first keeps it from being restarted every frame.
      if (!Running(y_) || std::fabs(y_.target - std::clamp(targetY_, -0.6f, 0.6f)) > 1e-4f) SetTargetY(targetY_, 1.0f, true);
    }
    const float off = std::fabs(x_.value - targetX_);
    const float want = std::clamp(targetX_ - side * 0.2f, -0.75f, 0.75f);
    // It keeps between 0.16 and 0.3 to the side of the target. Outside that band it glides to 0.2,
    // so small movements of the target do not make it shuffle.
    if ((off < 0.16f || off > 0.3f) && (!Running(x_) || std::fabs(x_.target - want) > 1e-4f)) SetTargetX(want, 1.0f, true);
  }
  HelpDudeRow& aimed = rows_[static_cast<size_t>(row)];
  if (aimed.frames == 0) return;
  aimed.phase = aimed.weight = phase;
  aimed.mix = 0.5f;
  aimRow_ = row;
}

void HelpDude::UpdateFlicker() {
  // The go-invisible gesture flickers over parts of its run, as a row or as
  // the gesture of a glide-and-gesture.
  const HelpDudeRow& row = rows_[46];
  const bool playing = row.frames != 0 && (row.state != 0 || (action_ == kDudeGesture && gestureRow_ == 46));
  const float p = row.phase;
  flicker_ = playing && (index_ == 0 ? (p > 0.16f && p < 0.25f) : ((p > 0.13f && p < 0.25f) || (p > 0.55f && p < 0.7f)));
  if (!flicker_) {
    // Clearing both values makes it visible outside the flicker spans and lets the next span
    // choose at once.
    flickerOut_ = false;
    flickerNext_ = 0.0f;
    return;
  }
  // Out with a chance of 64 in 255, chosen again every 10 to 60 ms.
  if (clock_ >= flickerNext_) {
    flickerOut_ = Draw(255) < 64;
    flickerNext_ = clock_ + 0.01f + DrawFloat(0.05f);
  }
}

void HelpDude::RunAction(float dt) {
  uint32_t next = 0;
  bool change = false;
  const float c = 1.0f - cameraBlend_;
  switch (action_) {
    case kDudeAvoid: {
      const int32_t r = kFirstAvoidRow + avoidDirection_;
      HelpDudeRow& row = rows_[static_cast<size_t>(r)];
      if (row.frames != 0) {
        row.weight = row.phase = 1.5f * actionTime_;
        PlayCues(r, std::min(row.phase, 1.0f), false);
      }
      if (actionTime_ > kAvoidSeconds) {
        row.cueTime = -1.0f;
        // The root motion has carried the figure aside: it stands there now.
        float dx = 0.0f, dy = 0.0f;
        AvoidShift(avoidDirection_, &dx, &dy);
        x_.Reset(x_.value + dx);
        y_.Reset(y_.value + dy);
        change = true;
      }
      break;
    }
    case kDudeGlide:
      if (!Moving()) {
        // The follow-up is taken and cleared, so that a later plain glide does not inherit it.
        next = afterGlide_;
        afterGlide_ = 0;
        if (next == kDudeGesture) {
          rows_[static_cast<size_t>(gestureRow_)].phase = 0.0f;
        }
        change = true;
      }
      break;
    case kDudeClingReach:
      SetTargetX(edgeX_, 1.0f, false);
      SetTargetY(edgeY_, 1.0f, false);
      if (actionTime_ > 1.0f) {
        next = kDudeCling;
        action_ = kDudeCling;
        actionTime_ = 0.0f;
      }
      break;
    case kDudeCling:
      x_.Reset(edgeX_);
      y_.Reset(edgeY_);
      break;
    case kDudeClingLetGo:
      if (actionTime_ > 1.0f) change = true;
      break;
    case kDudeGesture: {
      HelpDudeRow& row = rows_[static_cast<size_t>(gestureRow_)];
      const float frames = static_cast<float>(std::max(1, row.frames));
      // Measured from the action's time, not added up frame by frame: a 500 ms row at speed 2
      // stands at 0.4 after 0.1 seconds.
      row.phase = gestureSpeed_ * actionTime_ * 1000.0f / frames;
      row.weight = row.phase;
      if (row.frames != 0) PlayCues(gestureRow_, std::min(row.phase, 1.0f), false);
      // A row without frames ends the gesture at once; otherwise the action would have nothing to
      // wait for.
      if (row.frames == 0 || row.phase > 1.0f) {
        row.cueTime = -1.0f;
        change = true;
      }
      break;
    }
    case 25:
    case 26: {
      HelpDudeRow& row = rows_[action_ == 25 ? 27u : 29u];
      if ((displayFlags_ & 0x10u) == 0 && row.frames != 0) row.weight = c * 4.0f * actionTime_;
      if (actionTime_ > 0.25f) {
        // Takes 25 to 9 and 26 to 10, from raising to holding. A request that arrived while the
        // arm went up is resumed right after.
        action_ -= 16;
        actionTime_ = 0.0f;
        if (pending_ != 0) RequestAction(0, false);
      }
      break;
    }
    case 9:
    case 10: {
      HelpDudeRow& row = rows_[action_ == 9 ? 27u : 29u];
      if ((displayFlags_ & 0x10u) == 0 && row.frames != 0) row.weight = c;
      break;
    }
    case 41:
    case 42: {
      HelpDudeRow& row = rows_[action_ == 41 ? 27u : 29u];
      if ((displayFlags_ & 0x10u) == 0 && row.frames != 0) row.weight = c * (1.0f - 4.0f * actionTime_);
      if (actionTime_ > 0.25f) {
        // The arm is forgotten once lowered, so the next pointing may choose the other one.
        // Switching arms works by this route.
        arm_ = -1;
        change = true;
      }
      break;
    }
    default:
      break;
  }
  // Leaning while drifting on the overlay: this frame's lean row, if any.
  leanRow_ = -1;
  if (worldBlend_ == 0.0f) {
    // The sideways speed, less so when the hover layer is stable. With size factor 5, scale 1 and
    // no stable blend, a rate of 4 gives 0.02, just above the threshold for leaning.
    const float j = (x_.rate / (sizeFactor_ * scale_)) * 0.025f * (1.0f - 0.8f * hoverBlend_);
    if (std::fabs(j) > 0.01f) {
      const int32_t r = j > 0.0f ? 3 : 2;
      HelpDudeRow& row = rows_[static_cast<size_t>(r)];
      if (row.frames != 0) {
        row.weight = std::fabs(j);
        leanRow_ = r;
      }
    }
  }
  AimArm(dt);
  if (change) {
    // The action's own follow-up goes before a pending request, and that before hover.
    const uint32_t a = next != 0 ? next : (pending_ != 0 ? pending_ : kDudeHover);
    pending_ = 0;
    if (action_ == kDudeGlide && a == kDudeGesture) {
      // Set directly, since the glide has already brought the character to its place and no entry
      // step is needed.
      action_ = a;
      actionTime_ = 0.0f;
    } else {
      action_ = kDudeHover;  // the ended action counts as hover
      actionTime_ = 0.0f;
      if (a != kDudeHover) RequestAction(a, true);
      else HoverInPlace();  // as a request of 4 would
    }
  }
}

void HelpDude::Update(float dt, bool isActive, bool soundCues) {
  soundCues_ = soundCues;
  clock_ += dt;
  actionTime_ += dt;
  // The world blend follows its target while pointing.
  const float wt = (action_ & kDudePointing) != 0 ? storedBlendTarget_ : 0.0f;
  worldBlendTarget_ = wt;
  if (worldBlend_ < wt) worldBlend_ = std::min(wt, worldBlend_ + dt);
  else worldBlend_ = std::max(wt, worldBlend_ - dt);
  // Before the speaking test below, so that a line due now already draws the character closer in
  // this frame.
  StartDueSpeech();
  // Coming closer while speaking.
  if (IsSpeakingOrJustSpoke()) {
    closenessTarget_ = 1.0f;
    closenessRate_ = 2.0f;
  } else {
    closenessTarget_ = 0.0f;
    closenessRate_ = 1.5f;
  }
  // These flags are the ones gathered at the end of the last frame; this frame's are rebuilt
  // further down.
  if ((displayFlags_ & 0x40u) != 0) {
    closenessTarget_ = 0.0f;
    closenessRate_ = 2.5f;
  }
  if (highFive_) {
    closenessTarget_ = 1.0f;
    closenessRate_ = 0.5f;
  }
  if (closeness_ < closenessTarget_) closeness_ = std::min(closenessTarget_, closeness_ + closenessRate_ * dt);
  else closeness_ = std::max(closenessTarget_, closeness_ - closenessRate_ * dt);
  ChoosePosition(action_ == kDudeHover ? 1.0f : 1.0f / 3.0f, dt);
  // The active character sets the depths of both, so the two do not overwrite each other's.
  if (isActive) KeepApart();
  x_.Update(dt);
  y_.Update(dt);
  depth_.Update(dt);
  worldX_.Update(dt);
  worldHeight_.Update(dt);
  worldZ_.Update(dt);
  worldClock_ += 0.8f * dt;
  // The influences of the other adviser, the pointing target and the centre.
  HelpDudeInfluence o;
  if (other_ != nullptr && other_->worldBlend_ == 0.0f && other_->visibility_ > 0.0f) {
    // The inactive character is pushed ten times harder, so it is the one that makes way. These
    // influences are set after the position was chosen and take effect in the next frame.
    o.strength = isActive ? -0.5f : -5.0f;
    o.cx = other_->x_.value;
    o.cy = other_->y_.value;
    o.outer = 2.0f * other_->scale_ * sizeFactor_ * modelSize_ / screenDistance_;
    o.inner = o.outer / 10.0f;
  }
  influences_[1] = o;
  const bool pointing = (action_ & kDudePointing) != 0;
  // The two pointing influences add up to a ring: the pull is 3 right at the target but 4 between
  // 0.16 and 0.2 from it, so the character stays close without covering it.
  influences_[2] = pointing ? HelpDudeInfluence{4.0f, targetX_, targetY_, 0.2f, 0.6f} : HelpDudeInfluence{};
  influences_[3] = pointing ? HelpDudeInfluence{-1.0f, targetX_, targetY_, 0.08f, 0.16f} : HelpDudeInfluence{};
  widescreen_ = voice_->Widescreen();
  FollowCursor(dt);
  influences_[5] = HelpDudeInfluence{-4.0f, 0.0f, 0.0f, 0.0f, 0.6f};
  AdvanceMood(dt);
  // The roll towards the edge it clings to.
  if (Clinging()) {
    float cb = 1.0f;
    if (action_ == kDudeClingReach) cb = std::min(1.0f, actionTime_);
    if (action_ == kDudeClingLetGo) cb = std::max(0.0f, 1.0f - actionTime_);
    // In edge order: upright at the bottom, a quarter turn at the left, a half turn at the top, a
    // quarter turn the other way at the right. The roll follows at no more than 3 radians a
    // second.
    const float angles[4] = {0.0f, kPi / 2.0f, -kPi, -kPi / 2.0f};
    const float target = Smooth(cb) * angles[edge_ & 3];
    const float step = 3.0f * dt;
    roll_ += std::clamp(target - roll_, -step, step);
  } else {
    roll_ += std::clamp(-roll_, -3.0f * dt, 3.0f * dt);
  }
  // The hover layer.
  const bool busy = action_ != kDudeHover || (displayFlags_ & 0x02u) != 0;
  hoverBlend_ = std::clamp(hoverBlend_ + (busy ? dt : -dt), 0.0f, 1.0f);
  // The slightly different speeds keep two characters from hovering in step.
  hoverClock_ += dt * BlendedMood()[11] * (index_ == 1 ? 1.01f : 0.99981135f);
  // The hover layer's looping rows sound their cues as they come round:
  // "Hover" while the layer is not wholly stable, "HoverStable" while it is
  // partly, the wing beat always; none while holding an edge.
  if (action_ != kDudeCling) {
    for (int32_t r : {1, 31, 4}) {
      HelpDudeRow& row = rows_[static_cast<size_t>(r)];
      if (row.frames == 0 || (r == 1 && hoverBlend_ >= 1.0f) || (r == 31 && hoverBlend_ <= 0.0f)) {
        row.cueTime = -1.0f;
        continue;
      }
      const float phase = std::fmod(hoverClock_ * 1000.0f, static_cast<float>(row.frames)) / static_cast<float>(row.frames);
      // A phase smaller than the last one means that the clock has come round, which the cue test
      // must know to cover both ends.
      PlayCues(r, phase, row.cueTime >= 0.0f && phase < row.cueTime);
    }
  }
  AdvanceSlots(dt);
  AdvanceSpeech(dt);
  RunAction(dt);
  UpdateFlicker();
  displayFlags_ = 0;
  for (int32_t r = 0; r < kHelpDudeRows; ++r)
    if (rows_[static_cast<size_t>(r)].state != 0) displayFlags_ |= flags_[static_cast<size_t>(r)];
  // Visibility and the puff.
  if (visibility_ < visibilityTarget_) visibility_ = std::min(visibilityTarget_, visibility_ + 3.0f * dt);
  else visibility_ = std::max(visibilityTarget_, visibility_ - 2.0f * dt);
  if (puffTime_ > 0.0f) puffTime_ = std::max(0.0f, puffTime_ - dt);
}

void HelpDude::ChooseLookTarget(float dt, bool speaking, bool otherPresent, bool /*lookAtCamera*/,
                                const TW3DVector* worldPoint) {
  // Later choices override earlier ones. Mode 1 is the other adviser, 2 the viewer, 3 the pointing
  // target, 4 the cursor and 5 a given world point.
  int32_t primary = speaking ? 2 : 1;
  if ((action_ & kDudePointing) != 0) primary = 3;
  if (tagLook_ != 0) primary = tagLook_;
  if (worldPoint != nullptr) primary = 5;
  // A cursor darting close by catches its attention now and then; while
  // it holds, and nothing is said, the character watches the cursor.
  const bool near = cursorSeen_ && std::hypot(cursorX_ - x_.value, cursorY_ - y_.value) < 0.3f;
  // A speed of 6 sets the attention to 2.4. It falls by 0.5 a second and holds the gaze above 1,
  // so for about 2.8 seconds.
  if (near && cursorSpeed_ > 4.0f && attention_ < 1.0f && DrawFloat(1.0f) < 0.3f)
    attention_ = (cursorSpeed_ - 4.0f) * 0.2f + 2.0f;
  else
    attention_ -= 0.5f * dt;
  attention_ = std::clamp(attention_, 0.0f, 3.0f);
  if (!speaking && attention_ > 1.0f && !IsSpeakingOrJustSpoke()) primary = 4;
  glanceTimer_ -= dt;
  if (glanceTimer_ <= 0.0f) {
    glance_ = !glance_;
    glanceTimer_ += glance_ ? 2.0f + DrawFloat(2.0f) : 3.0f + DrawFloat(3.0f);
  }
  // With nobody to look at it faces the viewer.
  if (primary == 1 && !otherPresent) primary = 2;
  lookMode_ = primary;
  // The head turns towards the other adviser, the pointing target or the
  // cursor, up or down as well as aside, or faces the camera.
  yawTarget_ = pitchTarget_ = 0.0f;
  // The figure faces the viewer, so a turn to its right (a positive yaw)
  // looks to the screen's left, and a positive pitch looks down.
  const auto towards = [this](float px, float py) {
    yawTarget_ = std::clamp(x_.value - px, -1.0f, 1.0f) * 0.5f;
    pitchTarget_ = std::clamp(py - y_.value, -1.0f, 1.0f) * 0.5f;
  };
  if (lookMode_ == 1 && other_ != nullptr) towards(other_->x_.value, other_->y_.value);
  if (lookMode_ == 3) towards(targetX_, targetY_);
  if (lookMode_ == 4) towards(cursorX_, cursorY_);
}

void HelpDude::UpdateHead(float dt, bool isActive) {
  const float limit = dt * (index_ == 1 ? 4.5f : 1.35f);
  const bool still = (displayFlags_ & 0x01u) != 0;
  const float yt = still ? 0.0f : yawTarget_, pt = still ? 0.0f : pitchTarget_;
  // The head covers most of the remaining angle but is held to a top speed, 4.5 a second for
  // character 1 and 1.35 for the other.
  headYaw_ += std::clamp((yt - headYaw_) * 0.95f, -limit, limit);
  headPitch_ += std::clamp((pt - headPitch_) * 0.95f, -limit, limit);
  // The eyes turn to the target in the head's frame, within 60 degrees.
  constexpr float kEyeLimit = kPi / 3.0f, kEyeScale = 1.5f / kPi;
  // The eyes take the part of the turn the head has not made yet. They lead at first and come back
  // to the middle as the head catches up; the scale maps 60 degrees to 0.5.
  eyeYaw_ = still ? 0.0f : std::clamp(yawTarget_ - headYaw_, -kEyeLimit, kEyeLimit) * kEyeScale;
  eyePitch_ = still ? 0.0f : std::clamp(pitchTarget_ - headPitch_, -kEyeLimit, kEyeLimit) * kEyeScale;
  // Looking around on the overlay: smooth noise of the hover clock at the
  // mood's amplitudes, about the head's angles.
  lookYawRow_ = lookPitchRow_ = -1;
  if (worldBlend_ > 0.0f) return;
  const std::array<float, 16> m = BlendedMood();
  const float t = hoverClock_;
  // The three weights add up to 1, so the noise stays within -1 to 1 and the mood's amplitude sets
  // the real range. A phase of 0.5 is straight ahead.
  const float yawNoise = 0.5f * std::sin(0.95325f * t) + 0.3f * std::sin(2.2335f * t + 1.3f) + 0.2f * std::sin(0.41f * t + 2.9f);
  const float pitchNoise = 0.5f * std::sin(0.7647f * t + 0.4f) + 0.3f * std::sin(0.13f * t + 2.1f) + 0.2f * std::sin(1.618f * t);
  const float phases[2] = {std::clamp(yawNoise * m[14] + headYaw_ + 0.5f, 0.0f, 1.0f),
                           std::clamp(pitchNoise * m[15] + headPitch_ + 0.5f, 0.0f, 1.0f)};
  const int32_t rows[2] = {isActive ? 70 : 18, isActive ? 71 : 19};
  int32_t* out[2] = {&lookYawRow_, &lookPitchRow_};
  for (int k = 0; k < 2; ++k) {
    HelpDudeRow& row = rows_[static_cast<size_t>(rows[k])];
    if (row.frames == 0) continue;
    row.weight = row.phase = phases[k];
    *out[k] = rows[k];
  }
}

void HelpDude::UpdateTrail(float dt) {
  trailTimer_ += dt;
  // Fifty points a second whatever the frame rate, so the 32 places cover the last 0.64 seconds. A
  // long frame writes the same point several times.
  while (trailTimer_ >= 0.02f) {
    trailTimer_ -= 0.02f;
    trail_[static_cast<size_t>(trailWrite_)] = TW3DVector{x_.value, y_.value, depth_.value};
    trailWrite_ = (trailWrite_ + 1) % 32;
  }
}

void HelpDude::ClearTrail() {
  trail_.fill(TW3DVector{x_.value, y_.value, depth_.value});
  trailWrite_ = 0;
  trailTimer_ = 0.0f;
}
