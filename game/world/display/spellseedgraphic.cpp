// Local drawing only: the transcendental maths of the standard library is
// fine here, nothing computed feeds the game turn.
#include "game/world/display/spellseedgraphic.h"

#include <cmath>

#include "tw3dlib/maths/vector.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Brings an angle back to one turn from 0, so the ever-growing spin and orbit keep their float
// precision; -1 becomes about 5.28.
float WrapAngle(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

float WrapRange(float v, float range) {
  v = std::fmod(v, range);
  if (v < 0.0f) v += range;
  return v >= range ? 0.0f : v;  // a tiny negative plus the range may round up to it
}

// The view direction from the camera to `to`, normalised; straight down
// (x and z both near 0) gets a tiny x so the up vector has a part across it.
void ViewDirection(const float camera[3], const float to[3], float d[3]) {
  d[0] = to[0] - camera[0];
  d[1] = to[1] - camera[1];
  d[2] = to[2] - camera[2];
  // Without this nudge a vertical view would leave UpAcross with a zero vector to normalise. It
  // also keeps the length above zero when the two points coincide.
  if (std::fabs(d[0]) < 0.0001f && std::fabs(d[2]) < 0.0001f) d[0] = d[0] < 0.0f ? -0.0001f : 0.0001f;
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int i = 0; i < 3; ++i) d[i] /= len;
}

// World up minus its part along d, normalised.
void UpAcross(const float d[3], float u[3]) {
  // This is (0, 1, 0) minus d.y times d, which is at right angles to d as long as d has unit
  // length.
  u[0] = -d[1] * d[0];
  u[1] = 1.0f - d[1] * d[1];
  u[2] = -d[1] * d[2];
  const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (int i = 0; i < 3; ++i) u[i] /= len;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Every row and the translation turned in the x/z plane (about the vertical).
void TurnXZ(SpellSeedMatrix& mt, float a) {
  const float c = std::cos(a), s = std::sin(a);
  auto turn = [c, s](float* v) {
    const float x = v[0], z = v[2];
    v[0] = x * c - z * s;
    v[2] = x * s + z * c;
  };
  for (int r = 0; r < 3; ++r) turn(&mt.m[3 * r]);
  turn(mt.t);
}

// Every row and the translation turned in the x/y plane.
void TurnXY(SpellSeedMatrix& mt, float a) {
  const float c = std::cos(a), s = std::sin(a);
  auto turn = [c, s](float* v) {
    const float x = v[0], y = v[1];
    v[0] = x * c + y * s;
    v[1] = y * c - x * s;
  };
  for (int r = 0; r < 3; ++r) turn(&mt.m[3 * r]);
  turn(mt.t);
}

int32_t ClampAlpha(int32_t a) { return a < 0 ? 0 : (a > 255 ? 255 : a); }

}  // namespace

// Multiplies the existing rows by a camera-facing frame, so the turns and scale already in them
// survive: what pointed along x now points at the camera, y along the screen's up and z across.
// The translation must be set beforehand, since the view direction is measured to it.
void SpellSeedGraphicView::FaceCamera(SpellSeedMatrix& matrix, const float camera[3]) {
  float d[3], u[3], w[3];
  ViewDirection(camera, matrix.t, d);
  UpAcross(d, u);
  Cross(u, d, w);
  const float f[9] = {-d[0], -d[1], -d[2], u[0], u[1], u[2], w[0], w[1], w[2]};
  float r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[3 * i + j] = matrix.m[3 * i] * f[j] + matrix.m[3 * i + 1] * f[3 + j] + matrix.m[3 * i + 2] * f[6 + j];
    }
  }
  for (int i = 0; i < 9; ++i) matrix.m[i] = r[i];
}

void OneOffSeedFaceCamera(SpellSeedMatrix& matrix, const float centre[3], const float meshCentre[3],
                          const float camera[3], float scale) {
  float d[3], u[3], w[3];
  ViewDirection(camera, centre, d);
  UpAcross(d, u);
  Cross(u, d, w);
  // Here the mesh's y axis faces the camera and its z axis points up the screen, unlike
  // FaceCamera, and the old rows are replaced rather than turned.
  const float rows[9] = {w[0], w[1], w[2], -d[0], -d[1], -d[2], u[0], u[1], u[2]};
  for (int i = 0; i < 9; ++i) matrix.m[i] = rows[i] * scale;
  matrix.scale = scale;
  for (int j = 0; j < 3; ++j) {
    // Places the mesh so that its own centre, not its origin, lands on the given centre. The rows
    // already hold the scale, so the offset is scaled too: a mesh centre of (0, 1, 0) at scale 2
    // shifts it by 2 units away from the camera.
    matrix.t[j] = centre[j] - (meshCentre[0] * matrix.m[j] + meshCentre[1] * matrix.m[3 + j] +
                               meshCentre[2] * matrix.m[6 + j]);
  }
}

// Overwrites the rows and translation from the current spin, so any stretching by display kind has
// to come after this call.
void SpellSeedGraphicView::Place(SpellSeedPainter& painter, SpellSeedMatrix& matrix, float s) const {
  TW3DVector w;
  position.ToWorldFlat(&w);
  const float c = std::cos(spin), sn = std::sin(spin);
  const float rows[9] = {c, 0.0f, -sn, 0.0f, 1.0f, 0.0f, sn, 0.0f, c};
  for (int i = 0; i < 9; ++i) matrix.m[i] = rows[i] * s;
  matrix.scale = s;
  matrix.t[0] = w.x;
  matrix.t[1] = painter.GroundHeight(w.x, w.z) + position.height;
  matrix.t[2] = w.z;
}

void SpellSeedGraphicView::UpdateDisplay(SpellSeedPainter& painter, Object* object, bool drawNow, int32_t alpha,
                                     int32_t value, int32_t frameMs) {
  // The clamp keeps the later casts to a byte from wrapping round. An alpha of 0 skips the
  // on-screen report but not the drawing calls or the effect.
  alpha = ClampAlpha(alpha);
  const float dt = static_cast<float>(frameMs) * 0.001f;
  if (hasDisplay) DrawMain(painter, drawNow, alpha, dt);

  if (object != nullptr && alpha != 0) {
    TW3DVector w;
    position.ToWorldFlat(&w);
    float at[3] = {w.x, painter.GroundHeight(w.x, w.z) + position.height, w.z};
    float centre = 0.0f;
    if (painter.MeshCentreHeight(&centre)) at[1] += centre;
    painter.ReportOnScreen(object, at, 2.0f * size);
  }
  // The effect advances even when there is no main display; without smoothing it gets the full
  // turn, 1.0.
  if (effect >= 0) painter.AdvanceAndDrawEffect(effect, value, smooth ? painter.TurnFraction() : 1.0f);
  DrawCopies(painter, drawNow, alpha, dt);
}

void SpellSeedGraphicView::DrawMain(SpellSeedPainter& painter, bool drawNow, int32_t alpha, float dt) {
  const SpellSeedLook look = painter.Look(seedKind);
  if (!look.graphic) return;
  const float s = look.sizeFactor * size;
  // Two radians a second, a full turn in about 3.14 seconds. The early return above leaves the
  // spin where it was for a seed without a graphic.
  spin = WrapAngle(spin + 2.0f * dt);

  SpellSeedDraw draw;
  draw.alpha = static_cast<uint8_t>(alpha);
  if (look.displayKind < 0 || look.displayKind > 7) {
    // Plain: no atlas, no pulse.
    draw.transparent = alpha != 255;
    Place(painter, draw.matrix, s);
    if (drawNow) {
      draw.way = SpellSeedDraw::Way::kNow;
    } else {
      draw.groundLight = true;
      draw.way = SpellSeedDraw::Way::kSubmit;
      draw.offered = nullptr;
    }
    painter.Draw(draw);
    return;
  }

  const int32_t kind = look.displayKind;
  painter.DisplayHook59(1);
  scroll = WrapRange(scroll - 15.0f * dt, 32.0f);
  // The scroll picks one of 32 cells, eight to a row: 13.6 gives cell 13, so U = 5/8 and V = 1/8.
  const int32_t n = static_cast<int32_t>(scroll);
  draw.texU = static_cast<float>(n % 8) / 8.0f;
  draw.texV = static_cast<float>(n / 8) / 8.0f;
  pulse = WrapRange(pulse + (kind == 0 ? 0.35f : 0.5f) * dt, 1.0f);
  // Turns the pulse into a smooth 0..1 wave: 0.5 at pulse 0, 1 at 0.25 and 0 at 0.75.
  const float p = (std::sin(kTwoPi * pulse) + 1.0f) / 2.0f;
  Place(painter, draw.matrix, s);
  if (kind == 5) {
    for (int r = 0; r <= 2; r += 2) {
      // Only rows 0 and 2 swell, up to 2.5 times, so the mesh widens while its height stays.
      for (int j = 0; j < 3; ++j) draw.matrix.m[3 * r + j] *= 1.0f + 1.5f * p;
    }
  } else if (kind == 6) {
    for (int j = 0; j < 3; ++j) {
      // The two level axes shrink by different amounts, down to 0.2 and 0.3 of their size, again
      // leaving the height alone.
      draw.matrix.m[j] *= 1.0f - 0.8f * p;
      draw.matrix.m[6 + j] *= 1.0f - 0.7f * p;
    }
  }

  // Makes the closing draw of most kinds: at once when drawNow is set, otherwise submitted. No
  // object is offered with it, as UpdateDisplay reports the object itself.
  auto last = [&](SpellSeedDraw& d) {
    d.way = drawNow ? SpellSeedDraw::Way::kNow : SpellSeedDraw::Way::kSubmit;
    d.offered = nullptr;
    painter.Draw(d);
  };

  switch (kind) {
    case 0:
      draw.groundLight = true;
      draw.fog = true;
      draw.way = SpellSeedDraw::Way::kGlow;
      draw.glowSize = s;
      draw.glowArgb = (0u << 24) | (53u << 16) | (79u << 8) | 141u;
      draw.glowMaterial = 0;
      painter.Draw(draw);
      return;
    case 1: {
      SpellSeedDraw first = draw;
      // The first draw shrinks from full size to nothing over a pulse, while the second stays full
      // size at 5/16 of the alpha, 79 for 255.
      const float shrink = 1.0f - pulse;
      for (float& e : first.matrix.m) e *= shrink;
      first.matrix.scale = shrink * s;
      first.transparent = alpha != 255;
      first.way = SpellSeedDraw::Way::kIfVisible;
      painter.Draw(first);
      draw.alpha = static_cast<uint8_t>(alpha * 5 / 16);
      draw.transparent = true;
      last(draw);
      return;
    }
    case 2: {
      SpellSeedDraw first = draw;
      first.transparent = alpha != 255;
      first.way = SpellSeedDraw::Way::kIfVisible;
      painter.Draw(first);
      // Fades out as the pulse runs: at 0.25 and full alpha this is 191, which the division by 256
      // turns into 190.
      const int32_t fade = TWFloatToInt(255.0f * (1.0f - pulse));
      draw.alpha = static_cast<uint8_t>(ClampAlpha(fade * alpha / 256));
      draw.transparent = true;
      for (float& e : draw.matrix.m) e *= 1.0f + pulse;
      draw.matrix.scale *= 1.0f + p;
      last(draw);
      return;
    }
    case 7:
      draw.groundLight = true;
      draw.fog = true;
      draw.alpha = static_cast<uint8_t>(ClampAlpha(static_cast<int32_t>(static_cast<float>(alpha) * p)));
      draw.transparent = true;
      last(draw);
      return;
    default:  // 3..6
      draw.transparent = alpha != 255;
      // Ground light and fog are asked for only when the draw is submitted, not when it is made at
      // once.
      draw.groundLight = !drawNow;
      draw.fog = !drawNow;
      last(draw);
      return;
  }
}

void SpellSeedGraphicView::DrawCopies(SpellSeedPainter& painter, bool drawNow, int32_t alpha, float dt) {
  // A count of -1 means no copies. The loop below includes its end, so a count of 0 draws one copy
  // and 2 draws three.
  if (copyCount == -1 || !hasCopyDisplay) return;
  const bool offer = painter.OfferSwitch();
  // Switched off for the copies and put back at the end; a return added in between would leave it
  // off for later drawing.
  painter.SetOfferSwitch(false);
  orbit = WrapAngle(orbit + 10.3f * dt);
  float camera[3];
  painter.CameraPosition(camera);

  SpellSeedDraw draw;
  draw.which = SpellSeedDraw::Which::kCopy;
  draw.rgb = painter.PlayerColour(player) & 0xffffffu;
  draw.alpha = static_cast<uint8_t>(copyAlpha * alpha / 256);
  draw.transparent = true;
  const float scale = 0.2f * copyFactor * size;
  for (int32_t k = 0; k <= copyCount; ++k) {
    const float a = k == 0 ? 0.0f : 0.5f;
    const float b = k == 0 ? -1.0f : 1.0f;
    SpellSeedMatrix& mt = draw.matrix;
    // The matrix is reused between copies, so it is reset here; the zero translation also lets the
    // turns below act on the rows alone.
    mt = SpellSeedMatrix{};
    const float quarter[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    for (int i = 0; i < 9; ++i) mt.m[i] = quarter[i];
    TurnXZ(mt, orbit + a);
    TurnXY(mt, 0.3f);
    TurnXZ(mt, b);
    TurnXY(mt, 0.2f);
    // Set after the turns, which would swing it away, and before FaceCamera, which reads it.
    for (int i = 0; i < 3; ++i) mt.t[i] = orbitCentre[i];
    mt.scale = scale;
    for (float& e : mt.m) e *= scale;
    FaceCamera(mt, camera);
    draw.way = SpellSeedDraw::Way::kIfVisible;
    painter.Draw(draw);
    // Only the second draw of the last copy can be submitted; all the others go out as
    // visible-only draws.
    draw.way = (k == copyCount && !drawNow) ? SpellSeedDraw::Way::kSubmit : SpellSeedDraw::Way::kIfVisible;
    draw.offered = nullptr;
    painter.Draw(draw);
  }
  painter.SetOfferSwitch(offer);
}

void OneOffSeedUpdateDisplay(SpellSeedPainter& painter, const OneOffSeedView& view, Object* seed, bool offer,
                             SpellSeedGraphicView* graphic, int32_t alpha, int32_t value, int32_t frameMs) {
  // Without a graphic nothing is drawn at all, not even the seed's own mesh.
  if (graphic == nullptr) return;
  float camera[3];
  painter.CameraPosition(camera);
  SpellSeedDraw draw;
  OneOffSeedFaceCamera(draw.matrix, view.centre, view.meshCentre, camera, view.scale);
  // Drawn nearer the camera by the seed's radius, so that it is not cut by
  // the ground it sits on; the translation is put back afterwards.
  float toCamera[3] = {camera[0] - view.centre[0], camera[1] - view.centre[1], camera[2] - view.centre[2]};
  const float len = std::sqrt(toCamera[0] * toCamera[0] + toCamera[1] * toCamera[1] + toCamera[2] * toCamera[2]);
  const float kept[3] = {draw.matrix.t[0], draw.matrix.t[1], draw.matrix.t[2]};
  // With a radius of 5 the mesh moves 5 units along the line to the camera. The test avoids
  // dividing by zero when the camera is at the centre.
  if (len > 0.0f)
    for (int i = 0; i < 3; ++i) draw.matrix.t[i] += toCamera[i] / len * view.radius;
  draw.transparent = true;
  draw.tint = 0x96FFFFFFu;  // white at alpha 150, no extra light
  draw.way = SpellSeedDraw::Way::kSubmit;
  draw.offered = offer ? seed : nullptr;
  painter.Draw(draw);
  for (int i = 0; i < 3; ++i) draw.matrix.t[i] = kept[i];
  if (painter.OfferSwitch()) {
    // The graphic places itself from its own position, so it must be given the seed's before it
    // updates.
    graphic->position = view.position;
    graphic->UpdateDisplay(painter, seed, false, alpha, value, frameMs);
  }
}
