// HelpDude: one of the two advisor characters that float over the world
// view. It hovers and drifts to an uncluttered place on the screen (a score
// of six influences: its home side, the other adviser, what it points at,
// the cursor and the screen centre), clings to an edge, glides to a point and
// gestures there, points at a screen or world point, changes its mood and
// blinks, speaks lines of the advisers' bank with a delay and mouth weights
// from the speech band analyser, fades in and out with a puff and keeps a
// 32-point trail. Positions are normalised screen coordinates: x = (px -
// W/2) / (W/2), y = (py - H/2) / (W/2), y downwards.
//
// Contract: main thread, once per rendered frame with the frame time; owned
// by the advisor control (HelpDudeControl), which shares one "current
// speaker" slot between the pair. Not a game object: not saved, no part of
// the turn. LOCAL-ONLY: its draws come from its own generator, never the
// synchronised one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/smoothfloat.h"
#include "game/help/audiotags.h"
#include "game/help/helpspirit.h"
#include "game/help/speechbands.h"
#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kHelpDudeRows = 80;
inline constexpr int32_t kHelpDudeMoodBytes = 512;
// The owner value of adviser speech.
inline constexpr uint32_t kHelpDudeSpeechOwner = 9996;

// Action words.
enum HelpDudeAction : uint32_t {
  kDudeHover = 4,
  kDudePointing = 8,
  kDudeArmEntering = 16,
  kDudeArmLeaving = 32,
  kDudeAvoid = 64,
  kDudeGlide = 128,
  kDudeCling = 256,
  kDudeClingReach = 272,
  kDudeClingLetGo = 288,
  kDudeGesture = 512,
};

struct HelpDudeCue {
  int32_t sample = 0;
  int32_t flat = 0;
  float time = 0.0f;
};

// One animation row: its length and loop range, and how it plays now.
struct HelpDudeRow {
  std::string file;
  int32_t frames = 0;  // 0: an empty slot
  float loopStart = 0.0f, loopEnd = 0.0f;
  std::vector<HelpDudeCue> cues;
  int32_t state = 0;  // 0 off, 1 once, 2 and 3 loop, 4 play out
  float phase = 0.0f;
  float weight = 0.0f;  // the phase or weight it was applied at this frame
  float cueTime = -1.0f;
  // The share it is laid over the rows before it at (1: wholly; the aimed
  // arm rows lie at a half over the raised arm).
  float mix = 1.0f;
};

// One sprite of the puff an adviser appears or vanishes in: its place in
// the character's model space, size, spin and grey.
struct HelpDudePuff {
  TW3DVector offset{0.0f, 0.0f, 0.0f};
  float size = 0.0f, spin = 0.0f;
  uint8_t grey = 0;
};

struct HelpDudeInfluence {
  float strength = 0.0f, cx = 0.0f, cy = 0.0f, inner = 0.0f, outer = 0.0f;
};

// The adviser file's "helpdude" segment, field by field.
struct HelpDudeFile {
  uint32_t modelWord = 0;
  float modelSize = 1.0f;
  std::string mesh;
  std::array<std::string, kHelpDudeRows> animations;
  std::array<int32_t, 7> bones{};
  std::array<float, 4> eyeValues{0.07421875f, 0.9296875f, 0.07421875f, 0.0f};
  int32_t mood = 0;
  std::array<std::array<float, 16>, 8> moods{};
  float screenDistance = 15.0f, sizeFactor = 5.0f, tiltOffset = 0.0f;
  struct CueRow {
    std::vector<HelpDudeCue> cues;
    float loopStart = 0.0f, loopEnd = 0.0f;
  };
  std::array<CueRow, kHelpDudeRows> cueRows;
  float pointingReach = 0.12f, pointingLift = 0.0f, nearDistance = 10.0f;
  std::array<uint8_t, kHelpDudeRows> flags{};
  float glowSize = 0.0f;
  TW3DVector glowOffset{0.0f, 0.0f, 0.0f};
  // Frame counts of the rows (not in the segment: the animations' own).
  std::array<int32_t, kHelpDudeRows> frames{};
  // The embedded body: the skinned mesh's image and per row its animation
  // record (i32 frames, i32 bones, frames x bones matrices of twelve
  // floats; empty for an empty slot). No mesh: the names stand instead.
  std::vector<uint8_t> meshImage;
  std::array<std::vector<uint8_t>, kHelpDudeRows> rowImages;

  // The segment's bytes (the mesh and animations embedded when there is a
  // mesh image, else named).
  std::vector<uint8_t> Write() const;
  // False with a message on a short or damaged segment.
  bool Read(const uint8_t* data, uint32_t size, std::string* error);
};
HelpDudeFile DefaultHelpDudeFile(int32_t index);

class HelpDude {
 public:
  // `speaker` is the pair's shared current-speaker slot.
  HelpDude(int32_t index, AdviserVoice* voice, HelpDude** speaker);

  int32_t Index() const { return index_; }
  void SetOther(HelpDude* other) { other_ = other; }
  HelpDude* Other() const { return other_; }
  // Takes a loaded file: every state reset, action 4 requested.
  void Load(const HelpDudeFile& file);
  void Reset();
  void ClearAnimationSlots();

  // ---- motion ----
  void JumpToScreenPoint(float px, float py);
  void MoveToScreenPoint(float px, float py, float seconds, bool clamp);
  void ClingToEdge(float x, float y, bool jumpFirst);
  void GlideAndGesture(float x, float y, int32_t row, float speed);
  bool IsGesturing() const;
  void PointAtScreenPoint(float px, float py);
  void PointAtWorldPoint(const TW3DVector& p, bool intoWorld, float size, float height);
  void SetMood(int32_t mood, float level);
  void StartPuff();
  uint32_t RequestAction(uint32_t action, bool force);
  float PlacementScore(float x, float y) const;
  void SetInfluence(int32_t i, const HelpDudeInfluence& f) { influences_[static_cast<size_t>(i)] = f; }
  const HelpDudeInfluence& Influence(int32_t i) const { return influences_[static_cast<size_t>(i)]; }
  // Where the avoid gesture of a direction (0 left, 1 right, 2 up, 3 down)
  // takes the character on the screen by its row's root motion, in screen
  // units from where it stands (0, 0 without the row or a root that moves).
  void AvoidShift(int32_t direction, float* dx, float* dy) const;
  int32_t AvoidDirection() const { return avoidDirection_; }
  // The row of the glide-and-gesture's gesture.
  int32_t GestureRow() const { return gestureRow_; }
  // Edge from a point: 0 bottom, 1 left, 2 top, 3 right; the point moved onto it.
  static int32_t PickEdge(float* x, float* y);
  // An edge's off-screen point in pixels.
  void EdgePointPixels(int32_t edge, float* px, float* py) const;

  // ---- speech ----
  int32_t Speak(int32_t sample, bool keepCurrent, int32_t delayMs);
  void StopSpeech();
  bool IsSpeaking();
  bool IsSpeakingOrJustSpoke();
  float SpeechProgress();
  bool DelayedStartPending() const { return startAt_ != 0; }
  void StartDueSpeech();
  int32_t Sample() const { return sample_; }

  // ---- the frame ----
  void Update(float dt, bool isActive, bool soundCues);
  void UpdateFrame(float dt, bool isActive, bool soundCues) {
    Update(dt, isActive, soundCues);
    UpdateHead(dt, isActive);
  }
  void ChooseLookTarget(float dt, bool speaking, bool otherPresent, bool lookAtCamera, const TW3DVector* worldPoint);
  void UpdateHead(float dt, bool isActive);
  void UpdateTrail(float dt);
  void ClearTrail();

  // ---- read by the control, the drawing and tests ----
  float X() const { return x_.value; }
  float Y() const { return y_.value; }
  float PixelX() const;
  float PixelY() const;
  float Depth() const { return depth_.value; }
  bool Moving() const { return Running(x_) || Running(y_); }
  uint32_t Action() const { return action_; }
  uint32_t PendingAction() const { return pending_; }
  float Visibility() const { return visibility_; }
  float VisibilityTarget() const { return visibilityTarget_; }
  void SetVisibility(float v) { visibility_ = v; }
  void SetVisibilityTarget(float v) { visibilityTarget_ = v; }
  bool PuffActive() const { return puffTime_ > 0.0f; }
  // The puff's sprites and how far it has run (0 at its start, 1 at its end).
  const std::array<HelpDudePuff, 16>& Puffs() const { return puffs_; }
  float PuffAge() const;
  float WorldBlend() const { return worldBlend_; }
  // The world point it points at from the world (eased), the in-world size
  // and height it was given, and the clock of its bobbing there.
  TW3DVector WorldPoint() const { return TW3DVector{worldX_.value, worldHeight_.value, worldZ_.value}; }
  float InWorldSize() const { return inWorldSize_; }
  float InWorldHeight() const { return inWorldHeight_; }
  float WorldClock() const { return worldClock_; }
  // Where it stands in the world at world blend 1, before the ground's
  // floor: over the point by the bob (a sine of 2.3 x its clock) and the
  // in-world height, the in-world size nearer the camera along `forward`
  // (the camera's unit forward axis).
  TW3DVector InWorldPlace(const TW3DVector& forward) const;
  // Where the character stands in the world now: its screen point taken
  // into the world at its view distance, mixed by smooth(world blend)
  // towards its in-world place (never lower than 3 over the ground there);
  // false when the voice cannot take screen points into the world.
  bool WorldPosition(TW3DVector* out) const;
  void SetWorldBlend(float v) {
    worldBlend_ = v;
    worldBlendTarget_ = v;
  }
  float NearDistance() const { return nearDistance_; }
  void SetNearDistance(float d) { nearDistance_ = d; }
  void SetScale(float s) { scale_ = s; }
  float Scale() const { return scale_; }
  int32_t Mood() const { return mood_; }
  float MoodLevel() const { return moodLevel_; }
  int32_t Edge() const { return edge_; }
  const HelpDudeRow& Row(int32_t r) const { return rows_[static_cast<size_t>(r)]; }
  void PlayRow(int32_t r, int32_t state);
  // A looping or held row plays out.
  void ReleaseRow(int32_t r);
  // The look mode speech tags set (0 none, 1 other adviser, 2 camera, 3
  // pointing target, 4 cursor); `remember` keeps the old one to look back to.
  void SetLookMode(int32_t mode, bool remember);
  void LookBack();
  int32_t TagLookMode() const { return tagLook_; }
  // What the head looks at this frame (1 other adviser, 2 camera, 3
  // pointing target, 4 cursor, 5 a world point) and the attention a darting
  // cursor caught (0 .. 3).
  int32_t LookMode() const { return lookMode_; }
  float Attention() const { return attention_; }
  // The tags of the line speaking now, and how many have run.
  const std::vector<AudioTag>& Tags() const { return tags_; }
  size_t TagsRun() const { return tagCursor_; }
  // The three mouth weights (rows 7, 8 and 9).
  const float* Mouth() const { return mouth_ + 1; }
  SpeechBandAnalyser& Analyser() { return analyser_; }
  const std::array<TW3DVector, 32>& Trail() const { return trail_; }
  // The ring index of the trail's oldest point.
  int32_t TrailOldest() const { return trailWrite_; }
  uint32_t Draw(uint32_t n);
  float DrawFloat(float x) { return static_cast<float>(Draw(65536)) / 65535.0f * x; }
  float Closeness() const { return closeness_; }
  float HeadYaw() const { return headYaw_; }
  float HoverClock() const { return hoverClock_; }
  // The running clock (seconds of its frames since it was reset).
  float Clock() const { return clock_; }
  float ScreenDistance() const { return screenDistance_; }
  float SizeFactor() const { return sizeFactor_; }
  float ModelSize() const { return modelSize_; }
  // The embedded body as the file gave it (empty: none on this machine).
  const std::vector<uint8_t>& MeshImage() const { return meshImage_; }
  const std::vector<uint8_t>& RowImage(int32_t r) const { return rowImages_[static_cast<size_t>(r)]; }
  // Screen units from the camera at which the character stands now: the
  // screen distance, nearer while it speaks, nearer or farther by depth.
  float ViewDistance() const;
  // How the figure turns from facing the camera (radians): pitched by its
  // depth's rate and its tilt, yawed against its screen x, both fading out
  // as it takes hold of an edge, and rolled by its roll angle.
  void FacingAngles(float* pitch, float* yaw, float* roll) const;
  // The glow sprite's size (0: none) and place in model space.
  float GlowSize() const { return glowSize_; }
  const TW3DVector& GlowOffset() const { return glowOffset_; }

  // ---- the pose's rows beside the action's ----
  // The aimed arm row this frame (28 "Point L", 30 "Point R"; -1: none): its
  // phase is the hand-to-target angle's, its mix a half.
  int32_t AimRow() const { return aimRow_; }
  // The lean row this frame (2 "Hover left", 3 "Hover right"; -1: none),
  // its weight the lean.
  int32_t LeanRow() const { return leanRow_; }
  // The point-at-camera blend (0 .. 1); row 42 plays at half of it.
  float CameraBlend() const { return cameraBlend_; }
  // The look-around rows this frame (18 and 19, or 70 and 71 for the active
  // adviser; -1 in the world), their phases the rows' weights.
  int32_t LookYawRow() const { return lookYawRow_; }
  int32_t LookPitchRow() const { return lookPitchRow_; }
  // The alpha the figure is drawn at: its visibility x 255, put out at the
  // go-invisible gesture's flickering moments.
  float DrawAlpha() const;
  bool Flickering() const { return flicker_; }
  // A row is drawn unless its flag byte has 0x20 while the character
  // clings to an edge.
  bool RowApplied(int32_t r) const {
    return (flags_[static_cast<size_t>(r)] & 0x20u) == 0 || (action_ & kDudeCling) == 0;
  }
  // The mood's face shows (no playing row has display flag 0x04).
  bool MoodFaceShown() const { return (displayFlags_ & 0x04u) == 0; }
  // The file's seven bone numbers: three of each eye (left then right),
  // then the one more.
  const std::array<int32_t, 7>& Bones() const { return bones_; }
  // An eye's size (0 left, 1 right; 1 while a row with display flag 0x08
  // plays) and its texture coordinates from its pupils: (u, v) from the
  // pupils' sum and difference, each kept to 0 .. 2, with the three eye
  // values as scale and offsets; the evil adviser's run along the other axis.
  float EyeSize(int32_t eye) const;
  void EyeTexture(int32_t eye, float* u, float* v) const;
  // The file's eye values: the pupils' scale and the two offsets (the
  // coordinates at rest pupils), and one more.
  const std::array<float, 4>& EyeValues() const { return eyeValues_; }
  // The eyes' aim at the look target (radians, yaw and pitch, each within
  // 60 degrees), scaled by 1.5 / pi as the eyes' rows take it.
  float EyeYaw() const { return eyeYaw_; }
  float EyePitch() const { return eyePitch_; }
  // The mood record mixed from mood 0's to the current mood's by its level.
  std::array<float, 16> BlendedMood() const;
  float HeadPitch() const { return headPitch_; }
  // Sets a mood's record (tests and tools).
  void SetMoodRecord(int32_t mood, const std::array<float, 16>& record) {
    moods_[static_cast<size_t>(mood & 7)] = record;
  }

 private:
  bool Running(const SmoothFloat& f) const { return f.duration > 0.0f && f.elapsed < f.duration; }
  void SetTargetX(float v, float seconds, bool clamp);
  void SetTargetY(float v, float seconds, bool clamp);
  // dt: the frame's length, which scales the chance to move (see the .cpp).
  void ChoosePosition(float factor, float dt);
  // The cursor's influence from its point and speed this frame.
  void FollowCursor(float dt);
  // The root bone's place at the row's first and last frames, in the body's
  // space; false without a record that holds both.
  bool RootMotion(int32_t r, TW3DVector* motion) const;
  // The row's sound cues whose times lie after its last cue time and at or
  // before `phase` (through the loop's end and on from its start when the
  // phase wrapped), then `phase` the last cue time.
  void PlayCues(int32_t r, float phase, bool wrapped);
  void KeepApart();
  // Action 4's start: x and y where the character stands, rates zero.
  void HoverInPlace();
  // The aimed arm and the point-at-camera row (step 15 of the frame).
  void AimArm(float dt);
  void UpdateFlicker();
  void AdvanceMood(float dt);
  void AdvanceSlots(float dt);
  void AdvanceSpeech(float dt);
  void RunAction(float dt);
  bool Clinging() const { return (action_ & kDudeCling) != 0; }
  float W() const;
  float H() const;

  int32_t index_;
  AdviserVoice* voice_;
  HelpDude** speaker_;
  HelpDude* other_ = nullptr;
  float pairDistance_ = 100.0f;

  float modelSize_ = 1.0f, sizeFactor_ = 5.0f, screenDistance_ = 15.0f, nearDistance_ = 10.0f, tilt_ = 0.0f;
  float pointingReach_ = 0.12f, pointingLift_ = 0.0f;
  std::array<uint8_t, kHelpDudeRows> flags_{};
  std::array<HelpDudeRow, kHelpDudeRows> rows_{};
  std::vector<uint8_t> meshImage_;
  float glowSize_ = 0.0f;
  TW3DVector glowOffset_{0.0f, 0.0f, 0.0f};
  std::array<std::vector<uint8_t>, kHelpDudeRows> rowImages_;
  std::array<std::array<float, 16>, 8> moods_{};
  SpeechBandAnalyser analyser_;

  SmoothFloat x_, y_, depth_;
  float worldBlend_ = 0.0f, worldBlendTarget_ = 0.0f, storedBlendTarget_ = 0.0f;
  float inWorldSize_ = 8.0f, inWorldHeight_ = 5.0f;
  // The point in the world it flies to (x, height, z), eased when it moves
  // on while the character is partly there already.
  SmoothFloat worldX_, worldHeight_, worldZ_;
  float worldClock_ = 0.0f;
  float closeness_ = 0.0f, closenessTarget_ = 0.0f, closenessRate_ = 0.0f;
  float visibility_ = 0.0f, visibilityTarget_ = 0.0f;
  float roll_ = 0.0f;
  int32_t edge_ = 0;
  float edgeX_ = 0.0f, edgeY_ = 0.0f;
  float scale_ = 1.0f;

  uint32_t action_ = 0, pending_ = 0;
  float actionTime_ = 0.0f, clock_ = 0.0f;
  float glideX_ = 0.0f, glideY_ = 0.0f;
  int32_t gestureRow_ = 0;
  float gestureSpeed_ = 1.0f;
  uint32_t afterGlide_ = 0;
  int32_t avoidDirection_ = 0;
  float targetX_ = 0.0f, targetY_ = 0.0f;
  bool pointAtCamera_ = false;
  float cameraBlend_ = 0.0f;
  bool highFive_ = false;
  uint32_t displayFlags_ = 0;
  int32_t arm_ = -1;  // -1 none up, 0 left, 1 right

  int32_t sample_ = 0;
  uint32_t startAt_ = 0;
  uint32_t startedAt_ = 0;
  uint32_t spokeAt_ = 0;
  bool hasSpoken_ = false;
  bool playing_ = false;
  float mouth_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<float> work_;

  std::array<HelpDudeInfluence, 6> influences_{};
  // The cursor's last point (normalised) and its influence's strength.
  bool cursorSeen_ = false;
  float cursorX_ = 0.0f, cursorY_ = 0.0f, cursorSpeed_ = 0.0f, cursorStrength_ = -2.0f;
  bool widescreen_ = false;
  bool soundCues_ = false;

  int32_t mood_ = 0, targetMood_ = 0;
  float moodLevel_ = 0.0f, moodAsked_ = 0.0f, moodTime_ = 0.0f, blink_ = 0.0f;
  int32_t lookMode_ = 0, tagLook_ = 0, tagLookBefore_ = 0;
  std::vector<AudioTag> tags_;
  size_t tagCursor_ = 0;
  void RunTags(float upTo);
  float headYaw_ = 0.0f, headPitch_ = 0.0f, yawTarget_ = 0.0f, pitchTarget_ = 0.0f;
  float attention_ = 0.0f, glanceTimer_ = 0.0f;
  bool glance_ = false;
  float hoverClock_ = 0.0f, hoverBlend_ = 0.0f;

  std::array<TW3DVector, 32> trail_{};
  int32_t trailWrite_ = 0;
  float trailTimer_ = 0.0f;
  float puffTime_ = 0.0f;
  std::array<HelpDudePuff, 16> puffs_{};
  bool flicker_ = false;
  bool flickerOut_ = false;
  float flickerNext_ = 0.0f;
  int32_t aimRow_ = -1;
  int32_t leanRow_ = -1;
  int32_t lookYawRow_ = -1, lookPitchRow_ = -1;
  std::array<int32_t, 7> bones_{};
  std::array<float, 4> eyeValues_{0.07421875f, 0.9296875f, 0.07421875f, 0.0f};
  float eyeYaw_ = 0.0f, eyePitch_ = 0.0f;
  uint32_t seed_;
};
