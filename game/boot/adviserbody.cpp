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
// The rows that raise the left and the right arm to point.
constexpr int32_t kLeftArmRow = 27, kRightArmRow = 29;

// The arm row the character's action raises, holds or lowers (-1: none).
int32_t ArmRow(uint32_t action) {
  switch (action) {
    case 25: case 9: case 41: return kLeftArmRow;
    case 26: case 10: case 42: return kRightArmRow;
    default: return -1;
  }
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
  // A row moves the bones it turns away from the rest pose; the others keep
  // what the rows before gave them.
  const auto layer = [&](int32_t row, int32_t frame) {
    if (body_.FrameCount(row) <= 0) return;
    body_.Sample(row, frame, row_.data());
    for (size_t b = 0; b < count; ++b)
      if (std::memcmp(&row_[b], &rest_[b], sizeof(TW3DMatrix)) != 0) (*bones)[b] = row_[b];
  };
  const auto loopFrame = [&](int32_t row) {
    const int32_t frames = body_.FrameCount(row);
    if (frames <= 0) return 0;
    return static_cast<int32_t>(std::fmod(dude.HoverClock() * 1000.0f, static_cast<float>(frames)));
  };
  layer(kHoverRow, loopFrame(kHoverRow));
  layer(kWingRow, loopFrame(kWingRow));
  // The pointing arm at the weight the action gives it this frame.
  if (const int32_t arm = ArmRow(dude.Action()); arm >= 0 && body_.FrameCount(arm) > 0) {
    const float w = std::clamp(dude.Row(arm).weight, 0.0f, 1.0f);
    if (w > 0.0f) layer(arm, static_cast<int32_t>(std::lround(w * static_cast<float>(body_.FrameCount(arm) - 1))));
  }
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

void AdviserBody::Draw(const HelpDude& dude, uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  if (alpha == 0 || !Take(dude)) return;
  Pose(dude, dude.Mouth(), &bones_);
  if (bones_.empty()) return;
  TW3DMatrix world;
  OverlayMatrix(dude, &world);
  body_.Compose(bones_.data(), world);
  body_.Draw(bones_.data(), colour & 0x00FFFFFFu, alpha);
}
