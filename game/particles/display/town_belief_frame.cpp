/*
 * Keeps a belief effect over each town centre that qualifies, with a marker while the owner's flag
 * allows it. A frame first releases displays whose centre no longer qualifies, then creates the
 * missing ones, and last steps and draws what remains. Function-local statics hold the displays,
 * the markers awaiting destruction and the marker statistics. Entries are matched to centres by
 * address, and a null effect marks an entry as ready to be erased.
 */
#include "game/particles/display/town_belief_frame.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/particles/display/caches.h"
#include "game/particles/display/display_object.h"
#include "game/particles/display/drawing.h"
#include "game/particles/display/local_link.h"
#include "game/particles/game_link.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/rules/town_belief_rules.h"
#include "game/player/player.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/globallists.h"
#include "tw3dlib/engine/player_flags.h"
#include "tw3dlib/mesh/mesh.h"

namespace {

// The centre is borrowed, but the effect is owned through a raw pointer. An entry must go through
// Release before it is erased, or its effect leaks.
struct Display {
  TownCentre* centre = nullptr;
  RZPSysInterface* effect = nullptr;
  // Held apart from the list: the depth-sorted queue keeps its address
  // until the frame is drawn.
  std::unique_ptr<PSysDisplayObject> marker;
};

BeliefMarkerStats& MarkerStats() {
  static BeliefMarkerStats stats;
  return stats;
}

// The marker over the centre, when its owner's word is set.
void DrawMarker(Display& d, const TW3DVector* eye) {
  if (eye == nullptr || !BeliefMarkerShown(d.centre)) return;
  TW3DVector p{0, 0, 0};
  if (!BeliefMarkerPoint(d.centre, &p)) return;
  // The marker object is made the first time it is shown and reused on later frames; its matrix,
  // scale and colour are set anew each time.
  if (d.marker == nullptr) {
    d.marker = std::make_unique<PSysDisplayObject>(0);
    d.marker->SetMesh(GetTableMesh(kBeliefMarkerMesh));
  }
  PSysDisplayObject& marker = *d.marker;
  marker.matrix = BeliefMarkerMatrix(p, *eye);
  marker.scale = kBeliefMarkerScale;
  marker.SetColour(BeliefMarkerColour(PSysGame().PlayerColourValue(d.centre->GetPlayer())), 0);
  marker.SetUseAlpha(true);
  marker.QueueDraw();
  BeliefMarkerStats& stats = MarkerStats();
  ++stats.queued;
  stats.lastColour = marker.colour();
  stats.lastMatrix = marker.matrix;
  stats.lastScale = marker.scale;
}

std::vector<Display>& Displays() {
  static std::vector<Display> displays;
  return displays;
}

// Markers let go wait for the next frame: one queued by this frame stays
// in the sorted queue until the frame is drawn.
std::vector<std::unique_ptr<PSysDisplayObject>>& LetGoMarkers() {
  static std::vector<std::unique_ptr<PSysDisplayObject>> markers;
  return markers;
}

// Leaves the entry in place with a null effect, so callers can release while looping over the list
// and erase afterwards.
void Release(Display& d) {
  delete d.effect;
  d.effect = nullptr;
  if (d.marker != nullptr) LetGoMarkers().push_back(std::move(d.marker));
}

// A centre that shows belief: still standing, joined to a town, with its
// statue.
bool Shows(TownCentre* centre) {
  return centre->IsActive() == 1 && (centre->flags & kThingRemoved) == 0 && centre->GetTown() != nullptr &&
         centre->statue != nullptr;
}

std::vector<TownCentre*> ListedCentres() {
  GlobalGameLists& lists = TheGlobalLists();
  // Sized from the list's count, then cut to the number Collect reports, so unfilled places are
  // not looked at.
  std::vector<GameThing*> things(static_cast<std::size_t>(lists.Count(kGlobalListTownCentre)));
  things.resize(static_cast<std::size_t>(
      lists.Collect(kGlobalListTownCentre, things.data(), static_cast<int32_t>(things.size()))));
  std::vector<TownCentre*> centres;
  for (GameThing* t : things)
    if (auto* c = dynamic_cast<TownCentre*>(t)) centres.push_back(c);
  return centres;
}

}  // namespace

TW3DMatrix BeliefMarkerMatrix(const TW3DVector& p, const TW3DVector& camera) {
  // Only x and z enter the angle, so the marker stays upright whatever the camera's height. A
  // camera straight along +x from p gives a = pi/2, c = 0 and s = 1, making the first row (0, 0,
  // 1) and the third (-1, 0, 0).
  const float a = std::atan2(camera.z - p.z, camera.x - p.x) + 1.57079632679f;
  const float c = std::cos(a), s = std::sin(a);
  return TW3DMatrix{{c, 0.0f, s, 0.0f, 3.0f, 0.0f, -s, 0.0f, c, p.x, p.y, p.z}};
}

// The shift binds tighter than the or: 0xFF3366CC becomes 0x143366CC.
uint32_t BeliefMarkerColour(uint32_t ownerColour) { return (ownerColour & 0x00FFFFFFu) | kBeliefMarkerAlpha << 24; }

bool BeliefMarkerShown(TownCentre* centre) {
  GPlayer* owner = centre != nullptr ? centre->GetPlayer() : nullptr;
  return owner != nullptr && TW3DPlayerFlags::Get(owner->GetPlayerNumber()) != 0;
}

bool BeliefMarkerPoint(TownCentre* centre, TW3DVector* out) {
  DisplayObject* display = centre != nullptr ? centre->display : nullptr;
  if (display == nullptr) return false;
  // The mesh the engine shows for the centre, else the mesh list's bounds.
  const int32_t index = display->meshIndex != 0 ? display->meshIndex : centre->GetMeshIndex();
  const TW3DMesh* mesh = GetTableMesh(index);
  const float* bounds = display->Mesh().centre;
  const TW3DVector local = mesh != nullptr ? mesh->boxCentre : TW3DVector{bounds[0], bounds[1], bounds[2]};
  display->DrawnMatrix().Transform(local.x, local.y, local.z, &out->x, &out->y, &out->z);
  return true;
}

const BeliefMarkerStats& LastBeliefMarkerStats() { return MarkerStats(); }

void UpdateTownBeliefDisplaysFrame() {
  LetGoMarkers().clear();
  std::vector<Display>& displays = Displays();
  const std::vector<TownCentre*> centres = ListedCentres();
  // A display whose centre left the list is let go without asking the
  // centre anything: it may be gone.
  for (Display& d : displays) {
    const bool listed = std::find(centres.begin(), centres.end(), d.centre) != centres.end();
    if (!listed || !Shows(d.centre)) Release(d);
  }
  // Erased before the loops below, which call through each effect without testing it for null.
  displays.erase(std::remove_if(displays.begin(), displays.end(), [](const Display& d) { return d.effect == nullptr; }),
                 displays.end());
  // The list's order (newest first) for the new ones.
  for (TownCentre* centre : centres) {
    // The lookup also sees entries added in this loop, so a centre cannot get a second display.
    if (!Shows(centre) || TownBeliefDisplayOf(centre) != nullptr) continue;
    const TW3DVector origin{0, 0, 0};
    RZPSysInterface* effect = RZPSysInterface::Create(nullptr, kTownBeliefEffect, &origin, &origin, 1.0f, 0);
    // Nothing is stored on failure, so creation is tried again on the next frame.
    if (effect == nullptr) continue;
    effect->AddTargetObject(centre);
    displays.push_back({centre, effect, nullptr});
  }

  // Zero milliseconds skips the update below, yet the marker and effect are still drawn while
  // paused.
  const int32_t ms = PSysGame().IsPaused() ? 0 : PSysLocal().FrameMilliseconds();
  TW3DVector eye{0, 0, 0};
  const bool hasEye = PSysLocal().CameraPosition(&eye);
  SetTownBeliefEye(hasEye ? &eye : nullptr);
  MarkerStats() = BeliefMarkerStats{};
  for (Display& d : displays) {
    if (ms > 0) {
      PSysUpdateParams params;
      // A finished effect is not drawn this frame. If its centre still qualifies, the next frame
      // finds no display for it and makes a new one.
      if (d.effect->Update(&params, static_cast<uint32_t>(ms)) == kPSysFinished) {
        Release(d);
        continue;
      }
    }
    DrawMarker(d, hasEye ? &eye : nullptr);
    DrawEffectCurrent(d.effect, true);
  }
  // The eye set above is a local variable, so its pointer is withdrawn before this function
  // returns.
  SetTownBeliefEye(nullptr);
  displays.erase(std::remove_if(displays.begin(), displays.end(), [](const Display& d) { return d.effect == nullptr; }),
                 displays.end());
}

// Effects are deleted at once, but markers only move to the let-go list and are destroyed by the
// next frame update.
void DeleteTownBeliefDisplays() {
  for (Display& d : Displays()) Release(d);
  Displays().clear();
}

int32_t TownBeliefDisplayCount() { return static_cast<int32_t>(Displays().size()); }

// Compares addresses only and does not look inside the centre.
RZPSysInterface* TownBeliefDisplayOf(const TownCentre* centre) {
  for (const Display& d : Displays())
    if (d.centre == centre) return d.effect;
  return nullptr;
}
