#include "game/boot/adviserbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/help/helpdude.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/matrix.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// The mouth rows and the looping rows of the hover layer.
constexpr int32_t kHoverRow = 1, kWingRow = 4, kFirstMouthRow = 7;
// The rows that raise the left and the right arm to point, the eyes' lids,
// the point at the camera and the moods.
constexpr int32_t kLeftArmRow = 27, kRightArmRow = 29;
constexpr int32_t kLeftLidRow = 5, kRightLidRow = 6, kPointAtCameraRow = 42;
// The first of the eight moods' rows (mood 0, "Normal").
constexpr int32_t kFirstMoodRow = 10;
// The first of the four avoid gestures' rows (left, right, up, down).
constexpr int32_t kFirstAvoidRow = 32;

// The bone matrix `mix` of the way from `a` to `b`, its turn made upright
// again (its rows orthonormal, as long as the two's rows mixed).
TW3DMatrix Mixed(const TW3DMatrix& a, const TW3DMatrix& b, float mix) {
  TW3DMatrix m;
  for (int i = 0; i < 12; ++i) m.m[i] = a.m[i] + (b.m[i] - a.m[i]) * mix;
  float* r[3] = {m.m, m.m + 3, m.m + 6};
  const auto length = [](const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  float lengths[3];
  for (int i = 0; i < 3; ++i) {
    const float la = length(a.m + 3 * i), lb = length(b.m + 3 * i);
    lengths[i] = la + (lb - la) * mix;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < i; ++j) {
      const float d = (r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2]);
      for (int k = 0; k < 3; ++k) r[i][k] -= d * r[j][k];
    }
    const float n = std::sqrt(r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2]);
    if (n <= 1e-6f) return a;
    for (int k = 0; k < 3; ++k) r[i][k] /= n;
  }
  // Orthonormal rows first, their mixed lengths back after.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i][k] *= lengths[i];
  return m;
}

// The arm row the character's action raises, holds or lowers (-1: none).
int32_t ArmRow(uint32_t action) {
  switch (action) {
    case 25: case 9: case 41: return kLeftArmRow;
    case 26: case 10: case 42: return kRightArmRow;
    default: return -1;
  }
}

// The rows the pose draws by rules of their own, not as slot rows: the
// hover layer, the eyes' lids, the mouth, the moods, the look-around, the
// pointing arms and the point at the camera.
bool DrawnApart(int32_t row, const HelpDude& dude) {
  if (row == kHoverRow || row == kWingRow || row == kLeftLidRow || row == kRightLidRow) return true;
  if (row >= kFirstMouthRow && row < kFirstMoodRow + 8) return true;
  if (row == dude.LookYawRow() || row == dude.LookPitchRow()) return true;
  return (row >= kLeftArmRow && row <= kRightArmRow + 1) || row == kPointAtCameraRow;
}

}  // namespace

bool AdviserBody::Take(const HelpDude& dude) {
  const std::vector<uint8_t>& mesh = dude.MeshImage();
  if (mesh.empty()) return false;
  if (body_.Loaded() && mesh == taken_) return true;
  taken_.clear();
  // The mesh alone first, for its bone count.
  std::vector<uint8_t> image;
  Put32(image, static_cast<uint32_t>(mesh.size()));
  image.insert(image.end(), mesh.begin(), mesh.end());
  std::vector<uint8_t> bare = image;
  Put32(bare, 0);
  if (!body_.LoadBody(bare.data(), static_cast<uint32_t>(bare.size()))) return false;
  const uint32_t bones = static_cast<uint32_t>(body_.BoneCount());
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < kHelpDudeRows; ++r) {
    const std::vector<uint8_t>& row = dude.RowImage(r);
    if (row.size() < 8 || Word(row, 4) != bones) continue;
    const uint64_t frames = Word(row, 0);
    if (frames == 0 || 8 + frames * bones * 48u != row.size()) continue;
    rows.push_back(r);
  }
  Put32(image, static_cast<uint32_t>(rows.size()));
  for (int32_t r : rows) {
    Put32(image, static_cast<uint32_t>(r));
    image.insert(image.end(), dude.RowImage(r).begin(), dude.RowImage(r).end());
  }
  if (!body_.LoadBody(image.data(), static_cast<uint32_t>(image.size()))) return false;
  taken_ = mesh;
  return true;
}

void AdviserBody::Pose(const HelpDude& dude, const float* mouth, std::vector<TW3DMatrix>* bones) {
  const size_t count = static_cast<size_t>(std::max(0, body_.BoneCount()));
  bones->resize(count);
  rest_.resize(count);
  row_.resize(count);
  if (count == 0) return;
  if (body_.FrameCount(0) > 0) body_.Sample(0, 0, rest_.data());
  else body_.Rest(rest_.data());
  *bones = rest_;
  // A row moves the bones it turns away from the rest pose (wholly, or
  // `mix` of the way from what the rows before gave them); the others keep
  // what the rows before gave them.
  const auto layer = [&](int32_t row, int32_t frame, float mix = 1.0f) {
    if (body_.FrameCount(row) <= 0) return;
    body_.Sample(row, frame, row_.data());
    for (size_t b = 0; b < count; ++b)
      if (std::memcmp(&row_[b], &rest_[b], sizeof(TW3DMatrix)) != 0)
        (*bones)[b] = mix >= 1.0f ? row_[b] : Mixed((*bones)[b], row_[b], mix);
  };
  // A row's turns laid onto what the rows before gave the bones it moves,
  // rather than in their place: the head's pitch after its yaw. A bone's
  // turn from its rest (rest turn transposed, then the row's) goes first.
  const auto turnOnto = [&](int32_t row, int32_t frame) {
    if (body_.FrameCount(row) <= 0) return;
    body_.Sample(row, frame, row_.data());
    for (size_t b = 0; b < count; ++b) {
      if (std::memcmp(&row_[b], &rest_[b], sizeof(TW3DMatrix)) == 0) continue;
      const float* r = row_[b].m;
      const float* q = rest_[b].m;
      float delta[9], turned[9];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) delta[i * 3 + j] = r[i * 3] * q[j * 3] + r[i * 3 + 1] * q[j * 3 + 1] + r[i * 3 + 2] * q[j * 3 + 2];
      const float* m = (*bones)[b].m;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          turned[i * 3 + j] = delta[i * 3] * m[j] + delta[i * 3 + 1] * m[3 + j] + delta[i * 3 + 2] * m[6 + j];
      std::copy(turned, turned + 9, (*bones)[b].m);
    }
  };
  // A row at a phase or weight of 0..1 (nothing at or below 0 but for the
  // rows whose phase 0 is a pose of its own).
  const auto at = [&](int32_t row, float w, bool zeroPlays, float mix = 1.0f) {
    const int32_t frames = body_.FrameCount(row);
    if (frames <= 0 || (!zeroPlays && w <= 0.0f)) return;
    w = std::clamp(w, 0.0f, 1.0f);
    layer(row, static_cast<int32_t>(std::lround(w * static_cast<float>(frames - 1))), mix);
  };
  const auto loopFrame = [&](int32_t row) {
    const int32_t frames = body_.FrameCount(row);
    if (frames <= 0) return 0;
    return static_cast<int32_t>(std::fmod(dude.HoverClock() * 1000.0f, static_cast<float>(frames)));
  };
  layer(kHoverRow, loopFrame(kHoverRow));
  layer(kWingRow, loopFrame(kWingRow));
  // The frame of a row at a phase or weight of 0..1.
  const auto frameAt = [&](int32_t row, float w) {
    const float frames = static_cast<float>(std::max(1, body_.FrameCount(row)));
    return static_cast<int32_t>(std::lround(std::clamp(w, 0.0f, 1.0f) * (frames - 1.0f)));
  };
  // Leaning into its drift, over the sway.
  if (const int32_t lean = dude.LeanRow(); lean >= 0) turnOnto(lean, frameAt(lean, dude.Row(lean).weight));
  // The action's own row at its phase: the avoid gesture (its root
  // carrying the figure aside) or the gesture of a glide-and-gesture.
  if (dude.Action() == kDudeAvoid) {
    const int32_t row = kFirstAvoidRow + dude.AvoidDirection();
    at(row, dude.Row(row).phase, true);
  } else if (dude.Action() == kDudeGesture && dude.GestureRow() > 0) {
    at(dude.GestureRow(), dude.Row(dude.GestureRow()).phase, true);
  }
  // The head looking around (its rows' middle is straight ahead): aside,
  // then up or down from there.
  if (const int32_t row = dude.LookYawRow(); row >= 0) at(row, dude.Row(row).weight, true);
  if (const int32_t row = dude.LookPitchRow(); row >= 0) turnOnto(row, frameAt(row, dude.Row(row).weight));
  // The mood's face at its level.
  if (dude.MoodFaceShown()) at(kFirstMoodRow + dude.Mood(), dude.MoodLevel(), false);
  // The rows playing in their slots (started by the speech's tags or by
  // `HelpDude::PlayRow`) at their phases, over the face; the rows this pose
  // draws by their own rules are left to them.
  for (int32_t r = 0; r < kHelpDudeRows; ++r) {
    if (dude.Row(r).state == 0 || DrawnApart(r, dude) || !dude.RowApplied(r)) continue;
    at(r, dude.Row(r).phase, true);
  }
  // The lids, shut by the mood and the blink.
  for (int32_t row : {kLeftLidRow, kRightLidRow}) at(row, dude.Row(row).weight, false);
  // The pointing arm at the weight the action gives it this frame, then the
  // aimed arm over it at a half, and the point at the camera.
  if (const int32_t arm = ArmRow(dude.Action()); arm >= 0) at(arm, dude.Row(arm).weight, false);
  if (const int32_t aim = dude.AimRow(); aim >= 0) at(aim, dude.Row(aim).phase, true, dude.Row(aim).mix);
  at(kPointAtCameraRow, dude.Row(kPointAtCameraRow).weight, false);
  // The mouth: the shapes at their weights, the strongest last so that it
  // has the jaw.
  int32_t order[3] = {0, 1, 2};
  std::sort(order, order + 3, [mouth](int32_t a, int32_t b) { return mouth[a] < mouth[b]; });
  for (int32_t k : order) {
    const float w = std::clamp(mouth[k], 0.0f, 1.0f);
    const int32_t frames = body_.FrameCount(kFirstMouthRow + k);
    if (w <= 0.0f || frames <= 0) continue;
    layer(kFirstMouthRow + k, static_cast<int32_t>(std::lround(w * static_cast<float>(frames - 1))));
  }
  // The eyes: the three bones of each scaled by its size, the second (the
  // pupil) turned by the eyes' aim. Bone 0 is the figure's root and never
  // one of an eye's; numbers beyond the skeleton are skipped.
  const std::array<int32_t, 7>& eyeBones = dude.Bones();
  constexpr float kEyeAimToRadians = 3.14159265358979f / 1.5f;
  const float yaw = dude.EyeYaw() * kEyeAimToRadians, pitch = dude.EyePitch() * kEyeAimToRadians;
  const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
  // Yawed about its up axis, then pitched about its side axis.
  const float turn[9] = {cy, 0.0f, -sy, sy * sp, cp, cy * sp, sy * cp, -sp, cy * cp};
  for (int32_t eye = 0; eye < 2; ++eye) {
    const float size = dude.EyeSize(eye);
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t b = eyeBones[static_cast<size_t>(3 * eye + k)];
      if (b <= 0 || static_cast<size_t>(b) >= count) continue;
      TW3DMatrix& m = (*bones)[static_cast<size_t>(b)];
      if (k == 1 && (yaw != 0.0f || pitch != 0.0f)) {
        float r[9];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = turn[i * 3] * m.m[j] + turn[i * 3 + 1] * m.m[3 + j] + turn[i * 3 + 2] * m.m[6 + j];
        std::copy(r, r + 9, m.m);
      }
      if (size != 1.0f)
        for (int i = 0; i < 9; ++i) m.m[i] *= size;
    }
  }
}

void AdviserBody::OverlayMatrix(const HelpDude& dude, TW3DMatrix* out) {
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DVector at{};
  TW3DCamera::ScreenToWorldRay(static_cast<int32_t>(std::lround(dude.PixelX())),
                               static_cast<int32_t>(std::lround(dude.PixelY())), at, dude.ViewDistance());
  const float s = dude.SizeFactor() * dude.Scale() * dude.ModelSize();
  // The figure faces the viewer: its right on the screen's left, its up the
  // camera's, its front towards the eye.
  const float* v = camera.view.m;
  const TW3DVector right{v[0], v[3], v[6]}, up{v[1], v[4], v[7]}, forward{v[2], v[5], v[8]};
  const float axes[3][3] = {{-right.x * s, -right.y * s, -right.z * s},
                            {up.x * s, up.y * s, up.z * s},
                            {-forward.x * s, -forward.y * s, -forward.z * s}};
  // Turned in its own space first: pitched, yawed, then rolled.
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  dude.FacingAngles(&pitch, &yaw, &roll);
  const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
  const float cr = std::cos(roll), sr = std::sin(roll);
  const float rx[3][3] = {{1, 0, 0}, {0, cp, sp}, {0, -sp, cp}};
  const float ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
  const float rz[3][3] = {{cr, sr, 0}, {-sr, cr, 0}, {0, 0, 1}};
  const auto times = [](const float (&a)[3][3], const float (&b)[3][3], float (&c)[3][3]) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  };
  float turned[3][3], turn[3][3], rows[3][3];
  times(rx, ry, turned);
  times(turned, rz, turn);
  times(turn, axes, rows);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out->m[i * 3 + j] = rows[i][j];
  out->m[9] = at.x;
  out->m[10] = at.y;
  out->m[11] = at.z;
}

void AdviserBody::PlacedMatrix(const HelpDude& dude, GroundHeight ground, TW3DMatrix* out) {
  OverlayMatrix(dude, out);
  const float w = std::clamp(dude.WorldBlend(), 0.0f, 1.0f);
  if (w <= 0.0f) return;
  const float blend = (1.0f - std::cos(3.14159265358979f * w)) * 0.5f;
  const TW3DCamera& camera = TW3DCamera::Get();
  const float* v = camera.view.m;
  const TW3DVector right{v[0], v[3], v[6]}, up{v[1], v[4], v[7]}, forward{v[2], v[5], v[8]};
  // In the world it faces the camera square, without the overlay's turns.
  const float facing[3][3] = {{-right.x, -right.y, -right.z}, {up.x, up.y, up.z}, {-forward.x, -forward.y, -forward.z}};
  TW3DVector place = dude.InWorldPlace(forward);
  if (ground != nullptr) place.y = std::max(place.y, ground(place.x, place.z) + 3.0f);
  const float s = dude.SizeFactor() * dude.Scale() * dude.ModelSize();
  const float size = (3.0f * blend + 1.0f) * s;
  for (int i = 0; i < 3; ++i) {
    float row[3];
    for (int j = 0; j < 3; ++j) row[j] = out->m[i * 3 + j] / s + (facing[i][j] - out->m[i * 3 + j] / s) * blend;
    const float n = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    for (int j = 0; j < 3; ++j) out->m[i * 3 + j] = (n > 1e-6f ? row[j] / n : facing[i][j]) * size;
  }
  out->m[9] += (place.x - out->m[9]) * blend;
  out->m[10] += (place.y - out->m[10]) * blend;
  out->m[11] += (place.z - out->m[11]) * blend;
}

void AdviserBody::Draw(const HelpDude& dude, uint32_t colour, GroundHeight ground) {
  drawn_ = false;
  const uint32_t alpha = colour >> 24;
  if (alpha == 0 || !Take(dude)) return;
  Pose(dude, dude.Mouth(), &bones_);
  if (bones_.empty()) return;
  TW3DMatrix world;
  PlacedMatrix(dude, ground, &world);
  body_.Compose(bones_.data(), world);
  body_.Draw(bones_.data(), colour & 0x00FFFFFFu, alpha);
  drawn_ = true;
}

bool AdviserBody::EyeBall(const HelpDude& dude, int32_t eye, TW3DVector* middle, TW3DVector axes[3]) const {
  const int32_t b = dude.Bones()[eye == 0 ? 0u : 3u];
  if (!drawn_ || b <= 0 || static_cast<size_t>(b) >= bones_.size()) return false;
  const float* m = bones_[static_cast<size_t>(b)].m;
  *middle = TW3DVector{m[9], m[10], m[11]};
  for (int i = 0; i < 3; ++i) axes[i] = TW3DVector{m[3 * i], m[3 * i + 1], m[3 * i + 2]};
  return true;
}
