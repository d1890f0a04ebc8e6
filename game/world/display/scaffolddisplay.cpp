/*
 * Draws see-through building models for scaffolds in two ways: DrawGhost beside the logs,
 * DrawHeldGhost at the ground under the hand. Both take their engine object from one map keyed by
 * the scaffold's display object and set its matrix and scale anew at each draw. The held path also
 * keeps one clock and one set of sound marks, which start over when another scaffold is held.
 * Released must run before a display object's address can be used again, or the old entry would
 * answer for the new object.
 */
#include "game/world/display/scaffolddisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/scaffold.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace {

struct Ghost {
  TW3DObject* object = nullptr;
  int32_t mesh = -1;
};
// Keyed by the scaffold's display object; looked up only, never walked in
// an order that matters.
std::map<const DisplayObject*, Ghost> g_ghosts;
// The held scaffold's played-sound marks (one scaffold is held at a time:
// a new one starts with none played).
const Scaffold* g_heldScaffold = nullptr;
ScaffoldDisplay::HeldGhostMarks g_heldMarks;
int32_t g_heldClock = 0;

// Answers the cached object while the mesh is the same, else releases it and builds another. On
// failure the entry stays with a null object and mesh -1, so the next call tries again.
TW3DObject* GhostFor(const DisplayObject* display, int32_t mesh) {
  Ghost& g = g_ghosts[display];
  if (g.object != nullptr && g.mesh == mesh) return g.object;
  if (g.object != nullptr) g.object->Release();
  g = Ghost{};
  TW3DMesh* m = TW3DMesh::PackCount() > 0 ? TW3DMesh::PackMesh(mesh) : nullptr;
  if (m == nullptr) return nullptr;
  g.object = TW3DObject::Create(0);
  if (g.object == nullptr) return nullptr;
  g.object->SetMesh(m);
  // Set once here, since the object is only ever drawn as a ghost.
  g.object->SetFaded(true);
  g.mesh = mesh;
  return g.object;
}

}  // namespace

namespace ScaffoldDisplay {

bool DrawGhost(Scaffold& scaffold, const TW3DObject& logs) {
  DisplayObject* display = scaffold.GetDisplayObject();
  if (display == nullptr) return false;
  // Stays -1 when there is neither a site nor a plan, and then nothing is drawn. A site is asked
  // first, so its building wins over a plan.
  int32_t mesh = -1;
  float scale = scaffold.planScale;
  if (scaffold.buildingSite != nullptr) {
    MultiMapFixed* building = scaffold.buildingSite->GetBuilding();
    if (building == nullptr) return false;
    mesh = building->GetMeshIndex();
    // With plan scale 1, progress 0.4 gives 0.4. From progress 2/3 on the product is zero or less
    // and the floor of 0.01 holds, so the scale never turns negative.
    scale = std::max((1.0f - 1.5f * building->GetBuildProgress()) * scaffold.planScale, 0.01f);
  } else if (scaffold.HasPlan(0)) {
    mesh = scaffold.plan->info->GetMeshIndex();
  }
  if (mesh < 0) return false;
  TW3DObject* ghost = GhostFor(display, mesh);
  if (ghost == nullptr) return false;
  const float s = std::sin(scaffold.ghostAngle), c = std::cos(scaffold.ghostAngle);
  // A turn about the vertical axis, at the place the logs have this frame.
  ghost->matrix = TW3DMatrix{{c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c, logs.matrix.m[9], logs.matrix.m[10],
                              logs.matrix.m[11]}};
  ghost->scale = scale;
  ObjectDisplay::LightByGround(ghost, display);
  return ObjectDisplay::DrawAndOffer(ghost, &scaffold);
}

// Works out one frame's scale and sound without drawing or playing anything; only the marks
// change. Countdown 300 at clock 1250 leaves 300 - 50 = 250: a growing ghost stands at 0.375 of
// its scale, a shrinking one at 0.625.
HeldGhostStep StepHeldGhost(int32_t countdown, bool growing, float scale, int32_t clockMs, HeldGhostMarks* marks) {
  HeldGhostStep step;
  const int32_t amount = std::max(countdown, 0);
  // The double modulo keeps the share in 0..99 even for a negative clock, and the min stops it
  // passing the countdown: 30 left at clock 70 gives 0, not -40.
  const int32_t remaining = amount - std::min(((clockMs % 100) + 100) % 100, amount);
  if (remaining <= 0 && !growing) return step;
  step.shown = true;
  if (growing) {
    step.scale = (1.0f - static_cast<float>(remaining) * 0.0025f) * scale;
    // A plan already at full size when first seen makes no growing sound.
    if (remaining > 0 && !marks->grew) {
      step.sound = 51;
      marks->grew = true;
      marks->shrank = false;
    }
  } else {
    step.scale = static_cast<float>(remaining) * 0.0025f * scale;
    if (!marks->shrank) {
      step.sound = 50;
      marks->shrank = true;
      marks->grew = false;
    }
  }
  return step;
}

// Size 10 gives 80, size 36 gives 2.
int32_t HeldGhostVolume(int32_t sizeValue) {
  if (sizeValue < 0) return 100;
  // (A size past 36 would go below silence.)
  return sizeValue > 36 ? 0 : 110 - 3 * sizeValue;
}

int32_t PlannedSizeValue(const Scaffold& /*scaffold*/) { return -1; }

bool DrawHeldGhost(Scaffold& scaffold, const TW3DVector& ground, int32_t frameMs) {
  DisplayObject* display = scaffold.GetDisplayObject();
  if (display == nullptr || !scaffold.HasPlan(0)) return false;
  // Without this reset a newly held scaffold would inherit the last one's marks and could stay
  // silent.
  if (g_heldScaffold != &scaffold) {
    g_heldScaffold = &scaffold;
    g_heldMarks = HeldGhostMarks{};
    g_heldClock = 0;
  }
  // The wrap is a multiple of 100, so the clock's share of a turn does not jump there. Negative
  // frame times count as zero.
  g_heldClock = (g_heldClock + std::max(frameMs, 0)) % 100000;
  const int32_t clockMs = g_heldClock;
  const HeldGhostStep step = StepHeldGhost(scaffold.planCountdown, (scaffold.scaffoldFlags & Scaffold::kKeepPlan) != 0,
                                           scaffold.planScale, clockMs, &g_heldMarks);
  // Sounds go out before the ghost is fetched, so they play even when its mesh cannot be had.
  if (step.sound == 51)
    CurrentGame().Sound().PlaySampleAtVolume(1, 51, &ground, HeldGhostVolume(PlannedSizeValue(scaffold)));
  if (step.sound == 50) CurrentGame().Sound().PlaySampleAtThing(1, 50, &scaffold);
  if (!step.shown) return false;
  TW3DObject* ghost = GhostFor(display, scaffold.plan->info->GetMeshIndex());
  if (ghost == nullptr) return false;
  GScaffoldInfo* kind = scaffold.Kind();
  const float turn = kind != nullptr ? kind->GhostTurnRate() : 0.0f;
  // Turns smoothly between game turns: at clock 50 half the turn rate is added to the stored
  // angle, which is not changed.
  const float angle = scaffold.ghostAngle + static_cast<float>(((clockMs % 100) + 100) % 100) * 0.01f * turn;
  const float s = std::sin(angle), c = std::cos(angle);
  ghost->matrix = TW3DMatrix{{c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c, ground.x, ground.y, ground.z}};
  ghost->scale = step.scale;
  ghost->SetFaded(true);
  ObjectDisplay::LightByGround(ghost, nullptr);
  // Must follow the lighting, whose alpha it cuts: 255 becomes 170. The colour bits are kept.
  ghost->colour = (ghost->colour & 0x00FFFFFFu) | (((ghost->colour >> 24) * 2 / 3) << 24);
  return ObjectDisplay::DrawAndOffer(ghost, nullptr);
}

const TW3DObject* GhostObject(const DisplayObject* display) {
  const auto it = g_ghosts.find(display);
  return it != g_ghosts.end() ? it->second.object : nullptr;
}

void Released(const DisplayObject* display) {
  auto it = g_ghosts.find(display);
  if (it == g_ghosts.end()) return;
  if (it->second.object != nullptr) it->second.object->Release();
  g_ghosts.erase(it);
}

// The held scaffold is forgotten too, so its pointer is not compared after the world goes.
void Close() {
  g_heldScaffold = nullptr;
  g_heldMarks = HeldGhostMarks{};
  g_heldClock = 0;
  for (auto& [display, ghost] : g_ghosts)
    if (ghost.object != nullptr) ghost.object->Release();
  g_ghosts.clear();
}

}  // namespace ScaffoldDisplay
