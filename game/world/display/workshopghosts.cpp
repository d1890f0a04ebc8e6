/*
 * Draws see-through copies of a mesh at a workshop's spots, reusing one engine object that is
 * posed again for each piece. Queue hands the workshop to the depth-sorted queue, whose callback
 * runs Draw; Draw then takes a fresh list from PiecesOf and turns the shared clock into an alpha.
 * The queue is given a bare pointer, so the workshop must still exist when the callback runs.
 */
#include "game/world/display/workshopghosts.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/queue/sorted_queue.h"

namespace {

int32_t g_clock = 0;
TW3DObject* g_ghost = nullptr;
int32_t g_ghostMesh = -1;

// The mesh is set again only when its index changes. An empty pack or a missing mesh gives null
// and leaves the current ghost as it was.
TW3DObject* GhostOf(int32_t mesh) {
  const int32_t count = TW3DMesh::PackCount();
  if (count <= 0) return nullptr;
  if (mesh < 0 || mesh >= count) mesh = 0;
  if (g_ghost != nullptr && g_ghostMesh == mesh) return g_ghost;
  TW3DMesh* m = TW3DMesh::PackMesh(mesh);
  if (m == nullptr) return nullptr;
  if (g_ghost == nullptr) g_ghost = TW3DObject::Create(0);
  if (g_ghost == nullptr) return nullptr;
  g_ghost->SetMesh(m);
  g_ghostMesh = mesh;
  return g_ghost;
}

void DrawQueued(void* workshop) { WorkshopGhosts::Draw(*static_cast<Workshop*>(workshop)); }

}  // namespace

namespace WorkshopGhosts {

Pieces PiecesOf(Workshop& w) {
  Pieces p;
  GScaffoldInfo* record = ScaffoldInfoTable();
  const int32_t mesh = record != nullptr ? record->GetMeshIndex() : 0;
  for (int32_t spot = 0; spot < Workshop::kSpots; ++spot) {
    Piece piece;
    piece.kind = w.spotState[spot];
    piece.mesh = mesh;
    w.SpotPosition(spot, &piece.angle).ToWorld(&piece.at);
    p.list.push_back(piece);
  }
  // The other kinds keep their false default, so their pieces are listed but Draw skips them.
  p.kindShown[Workshop::kSpotFree] = w.buildCountdown != 0;
  return p;
}

int32_t AdvanceClock(int32_t clock, int32_t frameMs) {
  clock += std::max(frameMs, 0);
  // At 1990 a 16 ms frame gives 2006, which becomes 6; exactly 2000 stays, where the cosine equals
  // that at 0.
  if (clock > kPeriodMs) clock %= kPeriodMs;
  return clock;
}

uint32_t GhostAlpha(int32_t clock, uint32_t groundAlpha) {
  constexpr float kTwoPi = 6.28318531f;
  // The wave runs from 2 to 0: over ground alpha 255, clock 0 gives 85 and clock 1000 gives 0.
  const float wave = std::cos(kTwoPi * static_cast<float>(clock) / static_cast<float>(kPeriodMs)) + 1.0f;
  const float a = wave * (static_cast<float>(groundAlpha) / 3.0f) * 0.5f;
  return static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f));
}

bool Queue(Workshop* workshop, float depth) {
  return workshop != nullptr && TW3DRender::QueueSorted(TW3DRender::SortedQueue(), workshop, &DrawQueued, depth, 0);
}

void StepClock(int32_t frameMs) { g_clock = AdvanceClock(g_clock, frameMs); }

int32_t Draw(Workshop& w) {
  const Pieces pieces = PiecesOf(w);
  int32_t drawn = 0;
  for (const Piece& piece : pieces.list) {
    // The range test must come first, as the kind indexes kindShown.
    if (piece.kind < 0 || piece.kind >= kKinds || !pieces.kindShown[piece.kind]) continue;
    TW3DObject* ghost = GhostOf(piece.mesh);
    if (ghost == nullptr) return drawn;
    const float s = std::sin(piece.angle) * piece.scale, c = std::cos(piece.angle) * piece.scale;
    ghost->matrix = TW3DMatrix{{c, 0.0f, -s, 0.0f, piece.scale, 0.0f, s, 0.0f, c, piece.at.x, piece.at.y, piece.at.z}};
    ghost->scale = piece.scale;
    ghost->SetFaded(true);
    ObjectDisplay::LightByGround(ghost, nullptr);
    // Must follow LightByGround, since the ground's alpha is read from the colour's top byte; the
    // low 24 bits are kept.
    ghost->colour = (ghost->colour & 0x00FFFFFFu) | GhostAlpha(g_clock, ghost->colour >> 24) << 24;
    ghost->Render();
    ++drawn;
  }
  return drawn;
}

const TW3DObject* GhostObject() { return g_ghost; }
int32_t Clock() { return g_clock; }

void Close() {
  if (g_ghost != nullptr) g_ghost->Release();
  // Makes the next GhostOf create a new object instead of using the released one.
  g_ghost = nullptr;
  g_ghostMesh = -1;
  g_clock = 0;
}

}  // namespace WorkshopGhosts
