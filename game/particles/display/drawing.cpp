/*
 * Walks the particle managers, their collections and atoms, and draws each atom by its render
 * particle's kind. DrawManager sets the sorting mode and alpha that the drawing below it reads;
 * DrawCollection draws the atoms, then the chain, then the sub-collections; DrawAtom makes a
 * DrawRecord that DrawParticle hands to the function for that kind. Engine objects are made on
 * first draw and kept in the holder's drawn slot. Chain joints and light maps are only recorded
 * during the walk: the ribbon is built after the atoms, and the light map records last until
 * PSysEndFrame.
 */
#include "game/particles/display/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/creator_draw.h"
#include "game/particles/display/display_object.h"
#include "game/particles/display/lightmaps.h"
#include "game/particles/display/local_link.h"
#include "game/particles/display/player_symbol.h"
#include "game/particles/interface.h"
#include "game/particles/lightmaps.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/surface_mesh.h"
#include "game/particles/target_list.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/sprite/sprite.h"
#include "twlib/simd/float_to_int.h"

namespace {

PSysDrawStats g_stats;
// Set by DrawManager for the time of its walk: true sends drawables to the sorted queue one by
// one, false draws them at once.
bool g_sortEach = false;
// The alpha of the manager being drawn; 255 leaves the atoms' alphas as they are.
uint8_t g_managerAlpha = 255;

int32_t g_lightMapLevel = 0;

// A holder's record of type T, made on first draw. Each holder class keeps
// one record type.
template <typename T>
T& RecordOf(PSysDrawnSlot& slot) {
  // The cast is unchecked, so a slot has to be asked for the same T all its life; a second type
  // would read the first one's memory as its own.
  if (slot == nullptr) slot = std::make_unique<T>();
  return static_cast<T&>(*slot);
}

// ---------------------------------------------------------------------------
// The drawn records

struct ObjectDrawn : PSysDrawn {
  // Owns the display object. The made flag is set even when making it gave null, so a missing
  // object isn't asked for again on each draw.
  ~ObjectDrawn() override { delete object; }
  PSysDisplayObject* object = nullptr;
  bool made = false;
};

// The record sits inside this object and its address goes to AddLightMapRecord, so the destructor
// removes it before the memory goes.
struct LightMapDrawn : PSysDrawn {
  LightMapDrawn() { InitLightMapRecord(&record); }
  ~LightMapDrawn() override { RemoveLightMapRecord(&record); }
  LightMapRecord record;
};

struct MistDrawn : PSysDrawn {
  MistDrawn() { InitLightMapRecord(&record); }
  ~MistDrawn() override {
    RemoveLightMapRecord(&record);
    delete mist;
  }
  PSysDisplayObject* mist = nullptr;
  LightMapRecord record;
};

// The sprite goes back to the shared pool, not to the heap, when the particle's record dies.
struct SpriteDrawn : PSysDrawn {
  ~SpriteDrawn() override { RecycleParticleSprite(sprite); }
  TW3DSprite* sprite = nullptr;
  bool made = false;
  // The screen angle last worked out and the matrix entries it came from:
  // most atoms keep their turn from frame to frame.
  bool angleKnown = false;
  // The angle holds for exactly these two matrix entries; DrawSprite compares them and takes a new
  // arctangent only on a change.
  float angleY = 0.0f, angleX = 0.0f, angle = 0.0f;
};

struct SymbolDrawn : PSysDrawn {
  ~SymbolDrawn() override { PlayerSymbolSprite::Delete(symbol); }
  PlayerSymbolSprite* symbol = nullptr;
  bool made = false;
};

struct ShowerDrawn : PSysDrawn {
  ~ShowerDrawn() override { GoldenShowerEffect::Free(effect); }
  GoldenShowerEffect* effect = nullptr;
};

struct GeometryDrawn : PSysDrawn {
  RZMeshGeometry geometry;
  bool built = false;
};

// The meshes A and B come from the creator and aren't released here; blend and object belong to
// this record. The object goes first because it points at blend.
struct BlendDrawn : PSysDrawn {
  ~BlendDrawn() override {
    delete object;
    if (blend != nullptr) TW3DMesh::Release(blend);
  }
  TW3DMesh* meshA = nullptr;
  TW3DMesh* meshB = nullptr;
  TW3DMesh* blend = nullptr;
  PSysDisplayObject* object = nullptr;
  // A weight is an absolute value, so -1 never matches and the first draw always interpolates.
  float lastWeight = -1.0f;
  bool made = false;
};

// The joints as drawn this frame, the texture's scroll and whether any joint
// was drawn since the ribbon last was.
struct ChainDrawn : PSysDrawn {
  // One entry for each joint of the chain, at the same index.
  std::vector<Chain::Joint> joints;
  float scroll = 0.0f;
  uint8_t updated = 0;
};

// A decaying offset as drawn: it starts at the offset and fades with the
// frames drawn since its first draw.
struct DecayDrawn : PSysDrawn {
  explicit DecayDrawn(const DrawOffsetDecay& offset);
  ~DecayDrawn() override;
  void Advance(int32_t frameMilliseconds);
  TW3DVector initial{0, 0, 0};
  TW3DVector current{0, 0, 0};
  float elapsed = 0.0f;
  float rate = 0.5f;
  DecayDrawn* prev = nullptr;
  DecayDrawn* next = nullptr;
};

DecayDrawn* g_decayHead = nullptr;
int32_t g_decayCount = 0;

// Puts the record at the head of the list that UpdateDrawOffsetDecays walks. Its neighbours hold
// its address, so a record must stay where it was made.
DecayDrawn::DecayDrawn(const DrawOffsetDecay& offset)
    : initial(offset.current), current(offset.current), rate(offset.rate) {
  next = g_decayHead;
  if (g_decayHead != nullptr) g_decayHead->prev = this;
  g_decayHead = this;
  ++g_decayCount;
}

// Unlinks the record from its neighbours, moving the head on when it was first, so the next update
// doesn't walk into freed memory.
DecayDrawn::~DecayDrawn() {
  if (prev != nullptr) {
    prev->next = next;
  } else if (g_decayHead == this) {
    g_decayHead = next;
  }
  if (next != nullptr) next->prev = prev;
  --g_decayCount;
}

// Fades in a straight line from the initial offset, not from the current one, so rounding doesn't
// build up. With rate 0.5, one second leaves half and two seconds leave nothing; after that the
// clamp holds zero instead of letting the offset swing to the other side.
void DecayDrawn::Advance(int32_t frameMilliseconds) {
  elapsed += static_cast<float>(frameMilliseconds) * 0.001f;
  float c = 1.0f - elapsed * rate;
  c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
  current.Set(c * initial.x, c * initial.y, c * initial.z);
}

ChainDrawn& ChainRecord(Chain& chain) {
  ChainDrawn& d = RecordOf<ChainDrawn>(chain.drawn);
  // A change in joint count clears every drawn joint, since old entries may no longer match their
  // index. They stay at their defaults until the joints are drawn again.
  if (d.joints.size() != chain.joints.size()) d.joints.assign(chain.joints.size(), Chain::Joint{});
  return d;
}

// ---------------------------------------------------------------------------

float SquaredCameraDistance(const TW3DVector& p) {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  return (p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) + (p.z - eye.z) * (p.z - eye.z);
}

// Multiplies channel by channel and divides by 256, so 0x80 times 0x80 gives 0x40, and 255 times
// 255 gives 254. Without withAlpha the alpha of a is kept and that of b is ignored.
uint32_t MixColours(uint32_t a, uint32_t b, bool withAlpha) {
  uint32_t out = withAlpha ? 0 : (a & 0xFF000000u);
  for (int shift = 0; shift <= (withAlpha ? 24 : 16); shift += 8) {
    out |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) / 256) << shift;
  }
  return out;
}

TW3DVector DrawPosition(const DrawRecord& r) {
  const TW3DMatrix& m = r.state->matrix;
  return TW3DVector{m.m[9], m.m[10], m.m[11]};
}

// The drawn matrix turned to `angle` about the vertical, its scale kept.
void TurnDrawnMatrix(TW3DMatrix* m, float angle) {
  // The length of the middle row stands for the scale of all three, so an uneven scale becomes
  // even. The translation isn't touched.
  const float k = std::sqrt(m->m[3] * m->m[3] + m->m[4] * m->m[4] + m->m[5] * m->m[5]);
  float s, c;
  PSysSinCos(angle, &s, &c);
  const float rows[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  for (int i = 0; i < 9; ++i) m->m[i] = rows[i] * k;
}

void DrawParticle(RenderParticle* particle, const DrawRecord& r);

// Works out how the atom looks at fraction t between its previous and current states, applies the
// view-only changes to a copy and passes a DrawRecord on. The record may point at a local, so it's
// good only during the DrawParticle call.
void DrawAtom(AtomCore* atom, float t, const std::vector<const AtomCollectionModifier*>& adjusters) {
  if (atom->renderParticle == nullptr || (atom->atomFlags & kAtomInUse) == 0) return;
  const uint8_t history = atom->atomFlags & kAtomHistoryMask;
  // History 4 is drawn, and history 2 only with the flag that allows it after the first update;
  // any other value skips the atom.
  if (!(history == 4 || (history == 2 && (atom->atomFlags & kAtomDrawAfterFirstUpdate) != 0))) return;
  AtomWorldState local;
  const AtomWorldState* state = &atom->world;
  const AtomCollection* c = atom->collection;
  if (c != nullptr && (c->collectionFlags & kCollectionInterpolate) != 0) {
    // A t above 1 carries the motion on past the newest state, up to five steps. With x going from
    // 10 to 12, a t of 1.5 draws at 13.
    const float h = t > 0.0f ? (t < 5.0f ? t : 5.0f) : 0.0f;
    const AtomWorldState& p = atom->previousWorld;
    const AtomWorldState& q = atom->world;
    for (int i = 0; i < 12; ++i) local.matrix.m[i] = p.matrix.m[i] + (q.matrix.m[i] - p.matrix.m[i]) * h;
    local.scale = p.scale + (q.scale - p.scale) * h;
    // Equal alphas skip the trip through floats. Others are clamped, because carrying on past t =
    // 1 can leave the range 0 to 255.
    if (p.alpha == q.alpha) {
      local.alpha = p.alpha;
    } else {
      float a = static_cast<float>(p.alpha) + static_cast<float>(q.alpha - p.alpha) * h;
      a = a > 0.0f ? (a < 255.0f ? a : 255.0f) : 0.0f;
      local.alpha = TWFloatToInt(a);
    }
    state = &local;
  }
  int32_t frame = 0;
  // At least one frame, so the modulo below never divides by zero.
  const int32_t count = atom->frameCount > 0 ? atom->frameCount : 1;
  if (atom->looping != 0) {
    const float h = t > 0.0f ? (t < 5.0f ? t : 5.0f) : 0.0f;
    // Looping frames wrap: with 8 frames, previous 6, current 10 and t of 0.5, v is 8 and frame 0
    // is shown. fmod keeps the sign of v, so a negative result is moved up by count.
    const float v = atom->previousFrame + (atom->frame - atom->previousFrame) * h;
    float w = std::fmod(v, static_cast<float>(count));
    if (w < 0.0f) w += static_cast<float>(count);
    frame = TWFloatToInt(w);
    // A tiny negative w plus count can round to count itself, one past the last frame.
    if (frame < 0 || frame >= count) frame = 0;
  } else {
    // Frames that don't loop aren't carried past t = 1 and stop at the last one, so a finished
    // animation holds its end frame.
    const float h = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const int32_t u = TWFloatToInt(atom->previousFrame + (atom->frame - atom->previousFrame) * h);
    frame = u <= 0 ? 0 : std::min(u, count - 1);
  }
  int32_t alpha = state->alpha;
  // The atom's own state is read in place until something has to change it; then it's copied
  // first, because drawing must not write to game state. After interpolation the copy already
  // exists.
  if (state != &local && (atom->drawOffset != nullptr || !adjusters.empty())) {
    local = *state;
    state = &local;
  }
  if (atom->drawOffset != nullptr) {
    const TW3DVector offset = DrawnOffset(atom->drawOffset);
    local.matrix.m[9] += offset.x;
    local.matrix.m[10] += offset.y;
    local.matrix.m[11] += offset.z;
  }
  if (!adjusters.empty() && c != nullptr) {
    // What this machine's view changes in how the atom is drawn.
    PSysDrawView view;
    view.eye = TW3DCamera::Get().eye;
    view.view = TW3DCamera::Get().view;
    PSysDrawAdjust adjust;
    bool adjusted = false;
    // The |= doesn't short-circuit, so each rule runs even after one has reported a change, and
    // all of them write to the same adjust.
    for (const AtomCollectionModifier* rule : adjusters) adjusted |= rule->AdjustDrawnAtom(*c, *atom, view, &adjust);
    if (adjusted) {
      local.scale *= adjust.scale;
      if (adjust.turned) TurnDrawnMatrix(&local.matrix, adjust.rotationY);
    }
  }
  // 255 is skipped because 255 * 255 >> 8 is 254 and would dim a full manager. A manager alpha of
  // 128 turns an atom's 200 into 100.
  if (g_managerAlpha != 255) alpha = (g_managerAlpha * alpha) >> 8;
  DrawRecord r;
  r.atom = atom;
  r.state = state;
  // The alpha byte of atom->colour is dropped; the drawn alpha comes from the world state and the
  // manager.
  r.colour = (atom->colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
  r.specular = atom->specular;
  r.frame = frame;
  r.fraction = t;
  ++g_stats.atomsDrawn;
  g_stats.lastState = *state;
  g_stats.lastColour = r.colour;
  g_stats.lastFrame = r.frame;
  DrawParticle(atom->renderParticle, r);
}

void QueuedChainDraw(void* data) { DrawChainNow(static_cast<Chain*>(data)); }

void QueueChain(Chain* chain) {
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  const ChainDrawn& d = ChainRecord(*chain);
  // Needs at least one joint, which DrawCollection checks before calling. The middle joint gives
  // the sorting distance for the whole ribbon.
  const Chain::Joint& mid = d.joints[d.joints.size() / 2];
  if (queue == nullptr ||
      !TW3DRender::QueueSorted(queue, chain, QueuedChainDraw, SquaredCameraDistance({mid.x, mid.y, mid.z}), 0)) {
    // Without a queue, or when the queue doesn't take the ribbon, it's drawn now so that it isn't
    // lost.
    DrawChainNow(chain);
  }
}

// Asks for the lines of an atom that drawing reads (its links, flags, world
// states, frames and render particle): the atoms are apart in memory, and
// walking them one by one otherwise waits on each.
[[gnu::always_inline]] inline void PrefetchAtom(const AtomCore* a) {
  // Null is allowed, since the caller looks two atoms ahead and may run off the end of the list.
  if (a == nullptr) return;
  const char* p = reinterpret_cast<const char*>(a);
  // Six lines of 64 bytes cover 384; if AtomCore grows beyond that, the build stops until a
  // prefetch is added here.
  static_assert(sizeof(AtomCore) <= 6 * 64, "the lines asked for cover the atom");
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
  __builtin_prefetch(p + 192);
  __builtin_prefetch(p + 256);
  __builtin_prefetch(p + 320);
}

// The atoms that hold sub-collections, noted on the one walk over a
// collection's atoms and drawn after it; a collection's entries lie above
// those of the collections drawing it (each takes its own off at its end).
std::vector<AtomCore*> g_withSubCollections;

void DrawCollection(AtomCollection* c, float t) {
  // The rules that change drawn atoms are picked once for the collection, so DrawAtom needn't ask
  // every rule for every atom.
  std::vector<const AtomCollectionModifier*> adjusters;
  for (const AtomCollectionModifier* rule : c->rules) {
    if (rule != nullptr && rule->AdjustsDrawnAtoms()) adjusters.push_back(rule);
  }
  const std::size_t first = g_withSubCollections.size();
  PrefetchAtom(c->atoms);
  if (c->atoms != nullptr) PrefetchAtom(c->atoms->next);
  // The collection's sprites go in runs of one material each.
  TW3DSprite::BeginRun();
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    // Two atoms ahead, and the next one's render particle.
    if (const AtomCore* n = a->next) {
      PrefetchAtom(n->next);
      __builtin_prefetch(n->renderParticle);
    }
    DrawAtom(a, t, adjusters);
    if (a->subCollections != nullptr) g_withSubCollections.push_back(a);
  }
  // The run ends before the chain and sub-collections are drawn: they come after the sprites, and
  // each sub-collection opens a run of its own.
  TW3DSprite::EndRun();
  // This has to follow the atoms: the joints are filled in and marked as updated while those are
  // drawn, and without the mark DrawChainNow returns at once.
  if (c->chain != nullptr && !c->chain->joints.empty()) {
    if (g_sortEach) {
      QueueChain(c->chain);
    } else {
      DrawChainNow(c->chain);
    }
  }
  // Goes by index because the recursive calls push to the same vector and can move its storage. If
  // this collection noted entries 0 to 2, a child starts at 3 and cuts the vector back to 3 before
  // it returns.
  for (std::size_t i = first; i < g_withSubCollections.size(); ++i) {
    for (AtomCollection* s = g_withSubCollections[i]->subCollections; s != nullptr; s = s->next) DrawCollection(s, t);
  }
  g_withSubCollections.resize(first);
}

// A manager entered into the sorted queue and the fraction it draws at: kept
// until the next frame starts (the queue is drawn after the particles' end of
// the frame; a deque keeps the entries in place as more are queued).
struct QueuedManager {
  PSysManager* manager;
  float fraction;
};
std::deque<QueuedManager> g_queuedManagers;

void QueuedManagerDraw(void* data) {
  const auto* q = static_cast<const QueuedManager*>(data);
  // Sorting is off because the whole manager already has its place in the queue; its particles are
  // drawn directly, in list order.
  DrawManager(q->manager, q->fraction, false);
}

// ---------------------------------------------------------------------------
// Class by class

void DrawObject(Particle3DObj& p, PSysDisplayObject* o, const DrawRecord& r) {
  // The object is kept between frames, so matrix and scale are set afresh from the record;
  // otherwise the turns below would add up from draw to draw.
  o->matrix = r.state->matrix;
  o->scale = r.state->scale;
  // Flag 0x02 tints the mesh with the landscape colour at its position; the particle's own alpha
  // is kept.
  if ((p.particleFlags & 0x02) != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(DrawPosition(r), &light, &ground);
    o->SetColour(MixColours(r.colour, ground | 0xFF000000u, false), r.specular);
  } else {
    o->SetColour(r.colour, r.specular);
  }
  ParticleBaseMeshCreator* mc = p.creator;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  if (mc != nullptr && mc->faceCamera) {
    TW3DMatrix& m = o->matrix;
    const float a = PSysAtan2(m.m[8], m.m[6]);
    const float b = PSysAtan2(m.m[11] - eye.z, m.m[9] - eye.x);
    RotateMatrixAboutY(&m, b - a);
    // Only the middle row is lengthened, so the mesh gets taller without getting wider.
    for (int i = 3; i < 6; ++i) m.m[i] *= mc->heightStretch;
    // The colour is set again with its alpha times the pulse: a pulse of 0.5 turns alpha 200 into
    // 100.
    if (mc->useScriptHighlightPulse) {
      const uint32_t alpha =
          static_cast<uint32_t>(PSysLocal().ScriptHighlightPulse() * static_cast<float>(r.colour >> 24));
      o->SetColour((r.colour & 0x00FFFFFFu) | ((alpha & 0xFF) << 24), r.specular);
    }
  } else if (mc != nullptr && mc->faceCameraSprite) {
    TW3DMatrix& m = o->matrix;
    const TW3DVector pos = DrawPosition(r);
    const float s = r.state->scale;
    // Starts from a plain scaled matrix, dropping the atom's own turn. The translation stays zero
    // until the turning is done, because RotateMatrixAboutY turns row 3 as well.
    m = TW3DMatrix{{s, 0, 0, 0, s, 0, 0, 0, s, 0, 0, 0}};
    const float dx = eye.x - pos.x, dz = eye.z - pos.z;
    // A quarter turn less the eye's angle of height: an eye level with the object gives 1.5707964,
    // one straight above it gives 0.
    const float tilt = 1.5707964f - PSysAtan2(eye.y - pos.y, std::sqrt(dx * dx + dz * dz));
    float st, ct;
    PSysSinCos(tilt, &st, &ct);
    for (int row = 0; row < 3; ++row) {
      float* v = &m.m[row * 3];
      const float x = v[0], y = v[1];
      v[0] = ct * x - st * y;
      v[1] = st * x + ct * y;
    }
    RotateMatrixAboutY(&m, PSysAtan2(dz, dx));
    m.m[9] += pos.x, m.m[10] += pos.y, m.m[11] += pos.z;
  }
  // PSysDisplayObject::Draw forces alpha to 255 without this switch, so a fading particle would
  // stay opaque.
  if ((p.particleFlags & 0x01) != 0) o->SetUseAlpha(true);
  ++g_stats.meshesDrawn;
  // When sorting, a mesh is queued only if it's in view; when drawn at once, the view is tested
  // only with flag 0x04.
  if (g_sortEach) {
    if (o->IsOnScreen()) o->QueueDraw();
  } else if ((p.particleFlags & 0x04) == 0 || o->IsOnScreen()) {
    o->Draw();
  }
}

// The mesh particle's display object (none without a creator).
PSysDisplayObject* MeshObjectOf(Particle3DObj& p, bool animatedTexture) {
  ObjectDrawn& d = RecordOf<ObjectDrawn>(p.drawn);
  // The made flag waits for a creator, so a particle first drawn without one can still get its
  // object later.
  if (!d.made && p.creator != nullptr) {
    d.made = true;
    d.object = MakeMeshObject(*p.creator, animatedTexture);
  }
  return d.object;
}

void DrawMesh(Particle3DObj& p, const DrawRecord& r) {
  PSysDisplayObject* o = MeshObjectOf(p, false);
  if (o == nullptr || p.creator == nullptr || o->GetMesh() == nullptr) return;
  DrawObject(p, o, r);
}

void DrawMeshAnimTextured(Particle3DObjAnimTextured& p, const DrawRecord& r) {
  PSysDisplayObject* o = MeshObjectOf(p, true);
  if (o == nullptr || p.creator == nullptr || o->GetMesh() == nullptr) return;
  const float n = static_cast<float>(r.frame);
  const float w = static_cast<float>(p.frameWidth), h = static_cast<float>(p.frameHeight);
  float u = 0, v = 0;
  // Sliding moves the texture in proportion to the frame: width 64, frame 3 and divisor 2 give u =
  // 64 * 3 / 512 = 0.375. An axis whose slide is 0 stays put.
  if (p.slideU != 0 || p.slideV != 0) {
    const float d = static_cast<float>(p.frameDivisor > 0 ? p.frameDivisor : 1);
    if (p.slideU != 0) u = w * n / (d * 256.0f);
    if (p.slideV != 0) v = h * n / (d * 256.0f);
  } else if (p.frameWidth > 0) {
    // Otherwise frames are cells of a sheet 256 wide, read row by row: width and height 64 give 4
    // columns, so frame 6 is column 2, row 1, at u 0.5 and v 0.25. A width above 256 still counts
    // as one column.
    const int32_t columns = std::max(1, 256 / p.frameWidth);
    u = w / 256.0f * static_cast<float>(r.frame % columns);
    v = h / 256.0f * static_cast<float>(r.frame / columns);
  }
  o->SetTextureOffset(u, v);
  DrawObject(p, o, r);
}

void DrawAnim(Particle3DAnim& p, const DrawRecord& r) {
  ObjectDrawn& d = RecordOf<ObjectDrawn>(p.drawn);
  if (!d.made && p.creator != nullptr) {
    d.made = true;
    d.object = MakeAnimObject(*p.creator);
  }
  PSysDisplayObject* object = d.object;
  if (object == nullptr) return;
  const int32_t length = object->AnimationLength();
  // The frame counts thousandths of the animation: frame 250 of a 4000 ms animation is 1000 ms.
  object->SetAnimationTime(r.frame * length / 1000);
  object->SetColour(r.colour, r.specular);
  object->matrix = r.state->matrix;
  object->scale = r.state->scale;
  uint8_t useAlpha = p.useGlobalAlpha;
  const AnimCreatorDrawn* resources = p.creator != nullptr ? &DrawnResourcesOf(*p.creator) : nullptr;
  if (resources != nullptr && resources->mesh1 != nullptr && resources->mesh2 != nullptr) {
    // The weight runs from 0 at blendStart to 1 at blendEnd: start 200, end 600 and frame 300 give
    // 0.25. Equal ends count as 1, which avoids dividing by zero.
    float w = p.blendEnd != p.blendStart ? (static_cast<float>(r.frame) - p.blendStart) / (p.blendEnd - p.blendStart)
                                         : 1.0f;
    // Written as a negated test so that a NaN also becomes 0.
    if (!(w > 0.0f)) w = 0.0f;
    if (w >= 1.0f) w = 1.0f;
    if (w < 0.0001f) w = 0.0f;
    // A weight above zero turns global alpha off; weights below 0.0001 were set to 0 just above
    // and leave the particle's choice alone.
    if (w > 0.0f) useAlpha = 0;
    // Blending the two meshes comes with the engine's display objects.
  }
  // Frame 0 shows nothing; the object has its time, colour and matrix by now but isn't drawn or
  // counted.
  if (r.frame == 0) return;
  if (object->GetMesh() == nullptr) return;
  object->SetUseAlpha(useAlpha != 0);
  ++g_stats.meshesDrawn;
  if (g_sortEach) {
    object->QueueDraw();
  } else {
    object->Draw();
  }
}

void DrawVolBlendMesh(RenderParticleVolBlendMesh& p, const DrawRecord& r) {
  // Turns the mesh to the camera while keeping its axis, and morphs it between two shapes by how
  // nearly that axis points at the eye.
  BlendDrawn& d = RecordOf<BlendDrawn>(p.drawn);
  if (!d.made && p.creator != nullptr) {
    d.made = true;
    DrawnMeshesOf(*p.creator, &d.meshA, &d.meshB);
    if (d.meshA != nullptr && d.meshB != nullptr) {
      // Interpolate writes into this further load of the first file, so the creator's meshA and
      // meshB keep their shapes for its other particles.
      d.blend = LoadMeshFileWithOptions(p.creator->meshFileName1.c_str(), p.creator->Options());
      d.object = new PSysDisplayObject(0);
      d.object->EnableTextureOffset(true);
      d.object->SetTextureOffset(0, 0);
      d.object->SetMesh(d.blend);
      d.object->SetDynamicLighting(false);
    }
  }
  if (d.object == nullptr || d.meshA == nullptr || d.meshB == nullptr || d.blend == nullptr) return;
  const TW3DMatrix& m = r.state->matrix;
  TW3DVector a{m.m[0], m.m[1], m.m[2]};
  a.Normalise();
  const TW3DVector pos = DrawPosition(r);
  const TW3DVector& eye = TW3DCamera::Get().eye;
  TW3DVector e{eye.x - pos.x, eye.y - pos.y, eye.z - pos.z};
  e.Normalise();
  // The cosine between axis and view line without its sign: 1 when looking along the axis, 0 when
  // seeing it from the side.
  const float weight = std::fabs(a.Dot(e));
  // Interpolation is skipped while the weight is exactly the same, as blend still holds that
  // shape.
  if (weight != d.lastWeight) {
    TW3DMesh::Interpolate(d.blend, d.meshA, d.meshB, weight, 0);
    d.lastWeight = weight;
  }
  TW3DVector n, f;
  // n is square to the axis and the view line; f, square to e and n, is the part of the axis that
  // can be seen on screen. With e toward the eye they form the rows of the drawn matrix.
  a.Cross(n, e);
  n.Normalise();
  e.Cross(f, n);
  f.Normalise();
  const float s = r.state->scale;
  d.object->matrix = TW3DMatrix{{f.x * s, f.y * s, f.z * s, n.x * s, n.y * s, n.z * s, e.x * s, e.y * s, e.z * s,
                                 pos.x, pos.y, pos.z}};
  // The scale is already in the rows above; PSysDisplayObject::Draw would multiply it in a second
  // time.
  d.object->scale = 1.0f;
  // The inner max keeps a frame width of 0 from dividing by zero; the outer one keeps a width
  // above 256 from giving no columns.
  const int32_t columns = std::max(1, 256 / std::max(1, p.frameWidth));
  d.object->SetTextureOffset(static_cast<float>(p.frameWidth) / 256.0f * static_cast<float>(r.frame % columns),
                             static_cast<float>(p.frameHeight) / 256.0f * static_cast<float>(r.frame / columns));
  d.object->SetColour(r.colour, r.specular);
  ++g_stats.meshesDrawn;
  if (g_sortEach) {
    d.object->QueueDraw();
  } else {
    d.object->Draw();
  }
}

void DrawGeometry(RenderParticleRZMesh& p, const DrawRecord& r) {
  GeometryDrawn& d = RecordOf<GeometryDrawn>(p.drawn);
  // The geometry is copied once, from the creator's mesh or else from the particle's own fragment;
  // later changes to either aren't picked up.
  if (!d.built && p.creator != nullptr) {
    d.built = true;
    if (const TW3DMesh* mesh = DrawnMeshOf(*p.creator)) d.geometry.Build(mesh, false, true);
  }
  if (!d.built && !p.fragment.empty()) {
    d.built = true;
    // A piece made from a fragment has no colours, texture coordinates or source, so it's drawn in
    // the base colour without a material.
    RZMeshGeometry::Primitive piece;
    piece.positions = p.fragment;
    piece.triangles.resize(p.fragment.size());
    // A fragment lists three corners for each triangle, so the indices just count up: six corners
    // give triangles 0 1 2 and 3 4 5.
    for (std::size_t i = 0; i < piece.triangles.size(); ++i) piece.triangles[i] = static_cast<int32_t>(i);
    d.geometry.parts.assign(1, {std::move(piece)});
  }
  const TW3DMatrix& m = r.state->matrix;
  const TW3DVector pos = DrawPosition(r);
  uint32_t base = r.colour;
  if (p.landscapeColour != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(pos, &light, &ground);
    base = MixColours(base, ground, true);
  }
  // The ground height under the particle's origin. Each vertex moves by how much its own ground
  // differs from this: with 10 here and 13 under the vertex it goes up 3, so the mesh drapes over
  // the landscape.
  const float g0 = p.followLandscape != 0 ? LandscapeHeightAt(WorldToMapUnits(pos.x), WorldToMapUnits(pos.z)) : 0.0f;
  // Kept between calls to reuse their storage, which relies on drawing from one thread. The
  // contents last only until the next primitive.
  static std::vector<TW3DVector> points;
  static std::vector<uint32_t> colours;
  for (const auto& part : d.geometry.parts) {
    for (const RZMeshGeometry::Primitive& prim : part) {
      const std::size_t n = prim.positions.size();
      points.resize(n);
      colours.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        TW3DVector v = prim.positions[i];
        m.TransformPoint(v);
        if (p.followLandscape != 0) v.y += LandscapeHeightAt(WorldToMapUnits(v.x), WorldToMapUnits(v.z)) - g0;
        points[i] = v;
        if (prim.colours.empty()) {
          colours[i] = base;
        } else if (p.tint == 0 || base == 0xFFFFFFFFu) {
          // White is left out of the multiplication, as MixColours would darken 255 to 254.
          colours[i] = prim.colours[i];
        } else {
          colours[i] = MixColours(prim.colours[i], base, true);
        }
      }
      const auto triangles = static_cast<int>(prim.triangles.size() / 3);
      const TW3DMaterial* material = prim.source != nullptr ? &prim.source->material : nullptr;
      TW3DRender::DrawPolygons3D(static_cast<int>(n), points.data(), colours.data(),
                                 prim.uvs.empty() ? nullptr : prim.uvs.data(), triangles, prim.triangles.data(),
                                 material, 0);
      ++g_stats.meshesDrawn;
    }
  }
}

// Owns the surface's material, which is made for this one particle and freed with it.
struct SurfaceDrawn : PSysDrawn {
  ~SurfaceDrawn() override { TW3DMaterial::Free(material); }
  TW3DMaterial* material = nullptr;
  bool made = false;
};

// A generated surface: its own vertices through the atom's drawn matrix (its
// scale in it), the per-vertex colours times the draw colour, with the
// material made once from the surface's texture (blend type 6 and its
// options, always wrapping).
void DrawSurface(RenderParticleRZMeshRotatingUV& p, const DrawRecord& r) {
  SurfaceDrawn& d = RecordOf<SurfaceDrawn>(p.drawn);
  if (!d.made) {
    d.made = true;
    d.material = TW3DMaterial::Create(6, GetTextureByName(p.surfaceTexture.c_str()));
    ApplyMaterialBlendOptions(d.material, p.surfaceMaterial);
    if (d.material != nullptr) d.material->flags |= TW3DMaterial::kWrap;
  }
  // The pointer isn't tested here; DrawRotatingUV calls this function only when a surface is set.
  const SurfaceMesh& mesh = *p.surface;
  const std::size_t n = mesh.positions.size();
  if (n == 0 || mesh.triangles.empty()) return;
  const TW3DMatrix& m = r.state->matrix;
  const float g0 =
      p.followLandscape != 0 ? LandscapeHeightAt(WorldToMapUnits(m.m[9]), WorldToMapUnits(m.m[11])) : 0.0f;
  static std::vector<TW3DVector> points;
  static std::vector<uint32_t> colours;
  points.resize(n);
  colours.resize(n);
  // Without a tint, or with plain white, the vertex colours go through unchanged and skip the
  // rounding loss of MixColours.
  const bool plain = p.tint == 0 || r.colour == 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    TW3DVector v = mesh.positions[i];
    m.TransformPoint(v);
    if (p.followLandscape != 0) v.y += LandscapeHeightAt(WorldToMapUnits(v.x), WorldToMapUnits(v.z)) - g0;
    points[i] = v;
    colours[i] = plain ? mesh.colours[i] : MixColours(mesh.colours[i], r.colour, true);
  }
  TW3DRender::DrawPolygons3D(static_cast<int>(n), points.data(), colours.data(), mesh.uvs.data(),
                             mesh.TriangleCount(), mesh.triangles.data(), d.material, 0);
  ++g_stats.meshesDrawn;
}

void DrawRotatingUV(RenderParticleRZMeshRotatingUV& p, const DrawRecord& r) {
  // The offset is taken between the last two updates and then wrapped by its period; a period of 0
  // leaves it unwrapped.
  float u = p.previousU + (p.currentU - p.previousU) * r.fraction;
  float v = p.previousV + (p.currentV - p.previousV) * r.fraction;
  if (p.periodU > 0.0f) u = std::fmod(u, p.periodU);
  if (p.periodV > 0.0f) v = std::fmod(v, p.periodV);
  TW3DRender::SetTextureOffset(u != 0.0f || v != 0.0f ? 1 : 0, u, v);
  // The two paths keep different record types in the same slot, so a particle that has been drawn
  // must not gain or lose its surface.
  if (p.surface != nullptr) {
    DrawSurface(p, r);
  } else {
    DrawGeometry(p, r);
  }
  // The offset is shared render state; left on, it would shift the textures of whatever is drawn
  // next.
  TW3DRender::SetTextureOffset(0, 0, 0);
}

void DrawSprite(Particle3DSprite& p, const DrawRecord& r) {
  SpriteDrawn& d = RecordOf<SpriteDrawn>(p.drawn);
  if (!d.made && p.creator != nullptr) {
    d.made = true;
    d.sprite = MakeCreatorSprite(*p.creator);
  }
  if (d.sprite == nullptr || (r.colour >> 24) == 0) return;
  TW3DSprite* s = d.sprite;
  // The floor keeps size above zero: the next draw divides by it to rescale the offsets, and a
  // scale of 0 would wipe them out for good.
  const float scale = std::max(r.state->scale, 0.0001f);
  if (s->size != 0.0f) {
    // The offsets grow with the sprite, so they're rescaled by new size over old before size is
    // overwritten: 0.5 at size 2 becomes 1 at size 4.
    s->offsetX = s->offsetX * scale / s->size;
    s->offsetY = s->offsetY * scale / s->size;
  }
  s->size = scale;
  if ((p.spriteFlags & 0x02) != 0) {
    // Flag 0x02 takes the aspect from the stretch between two updates. offsetY follows the height,
    // size times aspect, so it's rescaled while the old aspect is still there.
    const float k = p.previousStretch + (p.stretch - p.previousStretch) * r.fraction;
    if (s->size * s->aspect != 0.0f) s->offsetY = s->offsetY * (scale * k) / (s->size * s->aspect);
    s->size = scale;
    s->aspect = k;
  }
  uint32_t alpha = r.colour >> 24;
  if (p.alphaScale != 255) alpha = p.alphaScale * alpha / 255;
  const TW3DMatrix& m = r.state->matrix;
  // With flag 0x04 the sprite keeps the angle it already has.
  if ((p.spriteFlags & 0x04) == 0) {
    if (!d.angleKnown || m.m[2] != d.angleY || m.m[0] != d.angleX) {
      d.angleKnown = true;
      d.angleY = m.m[2];
      d.angleX = m.m[0];
      d.angle = PSysAtan2(m.m[2], m.m[0]);
    }
    s->angle = d.angle;
  }
  s->position = DrawPosition(r);
  // Flag 0x01 lifts the sprite by half of size times aspect, so that it stands on its position:
  // size 4 and aspect 1.5 give 3. It needs the size and aspect set above.
  if ((p.spriteFlags & 0x01) != 0) s->position.y += s->aspect * s->size * 0.5f;
  const uint32_t colour = (r.colour & 0x00FFFFFFu) | (alpha << 24);
  if ((p.spriteFlags & 0x08) != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(s->position, &light, &ground);
    s->colour = MixColours(colour, ground | 0xFF000000u, false);
    s->colour2 = r.specular;
  } else {
    s->colour = colour;
    s->colour2 = r.specular;
  }
  // The frame shares the flags word with other switches, so its bits are cleared first and the
  // rest kept. The sum wraps at 64, so 70 shows frame 6.
  s->flags = (s->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(r.frame + p.frameOffset) & 63u);
  ++g_stats.spritesDrawn;
  if (g_sortEach) {
    TW3DSprite::QueueDraw(s);
  } else {
    // Joins the run opened by DrawCollection, which draws the gathered sprites when it ends or
    // when DrawParticle flushes it for another kind.
    TW3DSprite::DrawInRun(s);
  }
}

void DrawPlayerSymbol(ParticlePlayerSymbol& p, const DrawRecord& r) {
  SymbolDrawn& d = RecordOf<SymbolDrawn>(p.drawn);
  if (!d.made) {
    d.made = true;
    d.symbol = PlayerSymbolSprite::Create(p.playerNumber);
  }
  PlayerSymbolSprite* symbol = d.symbol;
  if (symbol == nullptr || (r.colour >> 24) == 0) return;
  symbol->SetSize(r.state->scale);
  symbol->SetColour(r.colour);
  symbol->SetPosition(DrawPosition(r));
  ++g_stats.spritesDrawn;
  if (g_sortEach) {
    symbol->QueueDraw();
  } else {
    symbol->Draw(PSysLocal().FrameMilliseconds());
  }
}

void DrawMist(RenderParticleMist& p, const DrawRecord& r) {
  MistDrawn& d = RecordOf<MistDrawn>(p.drawn);
  // There's no made flag here: as long as the object is missing, each draw tries again.
  if (d.mist == nullptr && p.creator != nullptr) d.mist = MakeMistObject(*p.creator);
  if (d.mist == nullptr) return;
  const TW3DMatrix& m = r.state->matrix;
  d.mist->size = r.state->scale;
  // The ratio is taken from the diagonal, so 3 over 2 gives 1.5. With m[0] near zero the last
  // ratio stays, as the division would blow up.
  if (p.takeRatio != 0 && std::fabs(m.m[0]) > 0.0001f) d.mist->ratio = m.m[4] / m.m[0];
  d.mist->SetColour(r.colour, r.specular);
  d.mist->matrix.m[9] = m.m[9], d.mist->matrix.m[10] = m.m[10], d.mist->matrix.m[11] = m.m[11];
  // Mist objects are drawn by the engine's mist module (not built yet); the
  // light map under them is handed on.
  if (d.record.frames == nullptr && p.creator != nullptr) d.record.frames = DrawnFramesOf(*p.creator);
  if (d.record.frames != nullptr && d.record.frames->HasFrames()) {
    float a = static_cast<float>(r.colour >> 24) / 255.0f;
    d.record.alpha = a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f;
    // The light map is laid at height 0, whatever the mist's own height.
    d.record.position.Set(m.m[9], 0.0f, m.m[11]);
    // The record goes in by address and is dropped at the end of the frame, so it has to be added
    // on every draw.
    AddLightMapRecord(&d.record);
  }
}

void DrawLightMap(ParticleLightMap& p, const DrawRecord& r) {
  LightMapDrawn& d = RecordOf<LightMapDrawn>(p.drawn);
  if (d.record.frames == nullptr && p.creator != nullptr) d.record.frames = DrawnFramesOf(*p.creator);
  // The frame is cut to its low eight bits, so 256 starts again at 0.
  d.record.frameIndex = static_cast<uint16_t>(r.frame & 0xFF);
  d.record.position = DrawPosition(r);
  if (p.jitterOn != 0) {
    // The quick local generator: the jitter is this machine's own.
    d.record.position.x += GameQuickFloatRand(p.jitter);
    d.record.position.y += GameQuickFloatRand(p.jitter);
    d.record.position.z += GameQuickFloatRand(p.jitter);
  }
  d.record.alpha = static_cast<float>(r.colour >> 24) / 255.0f;
  if (d.record.frames != nullptr && d.record.frames->HasFrames()) AddLightMapRecord(&d.record);
}

void DrawChainJoint(ParticleChainJoint& p, const DrawRecord& r) {
  // The index is tested against the chain's present joints, so a particle whose joint no longer
  // exists writes nothing.
  if (p.chain == nullptr || p.index < 0 || static_cast<std::size_t>(p.index) >= p.chain->joints.size()) return;
  ChainDrawn& d = ChainRecord(*p.chain);
  Chain::Joint& j = d.joints[static_cast<std::size_t>(p.index)];
  const TW3DVector pos = DrawPosition(r);
  // Nothing is drawn here: the atom's look is stored in its joint, and DrawChainNow makes the
  // ribbon from all of them later.
  j.width = r.state->scale;
  j.colour = r.colour;
  j.specular = r.specular;
  j.x = pos.x, j.y = pos.y, j.z = pos.z;
  if (p.jitterOn != 0) {
    j.x += GameQuickFloatRand(p.jitter);
    j.y += GameQuickFloatRand(p.jitter);
    j.z += GameQuickFloatRand(p.jitter);
  }
  j.set = 1;
  // Allows one drawing of the ribbon; DrawChainNow takes the mark away again.
  d.updated = 1;
}

void DrawGoldenShower(RenderParticleGoldenShower& p, const DrawRecord& r) {
  ShowerDrawn& d = RecordOf<ShowerDrawn>(p.drawn);
  if (d.effect == nullptr) d.effect = GoldenShowerEffect::Create();
  // Check comes before the object's position is read; when it fails, nothing is drawn this time.
  if (d.effect == nullptr || !p.Check()) return;
  d.effect->alpha = static_cast<uint8_t>(r.colour >> 24);
  // The shower stands at its target object, not at the atom's drawn position.
  d.effect->SetPosition(TargetWorldPosition(p.object));
  if (g_sortEach) {
    d.effect->QueueDraw();
  } else {
    d.effect->Draw();
  }
}

void DrawParticle(RenderParticle* particle, const DrawRecord& r) {
  // The kind picks an unchecked static_cast below, so DrawKind has to match the particle's real
  // class.
  const PSysDrawKind kind = particle->DrawKind();
  // The sprites gathered so far are drawn before anything else is.
  if (kind != PSysDrawKind::kSprite && kind != PSysDrawKind::kNothing) TW3DSprite::FlushRun();
  switch (kind) {
    case PSysDrawKind::kNothing: break;
    case PSysDrawKind::kMesh: DrawMesh(static_cast<Particle3DObj&>(*particle), r); break;
    case PSysDrawKind::kMeshAnimTextured:
      DrawMeshAnimTextured(static_cast<Particle3DObjAnimTextured&>(*particle), r);
      break;
    case PSysDrawKind::kAnim:
    case PSysDrawKind::kAnimWithCamera: DrawAnim(static_cast<Particle3DAnim&>(*particle), r); break;
    case PSysDrawKind::kLightMap: DrawLightMap(static_cast<ParticleLightMap&>(*particle), r); break;
    case PSysDrawKind::kMist: DrawMist(static_cast<RenderParticleMist&>(*particle), r); break;
    case PSysDrawKind::kSprite: DrawSprite(static_cast<Particle3DSprite&>(*particle), r); break;
    case PSysDrawKind::kPlayerSymbol: DrawPlayerSymbol(static_cast<ParticlePlayerSymbol&>(*particle), r); break;
    case PSysDrawKind::kGoldenShower: DrawGoldenShower(static_cast<RenderParticleGoldenShower&>(*particle), r); break;
    case PSysDrawKind::kChainJoint: DrawChainJoint(static_cast<ParticleChainJoint&>(*particle), r); break;
    case PSysDrawKind::kRZMesh: DrawGeometry(static_cast<RenderParticleRZMesh&>(*particle), r); break;
    case PSysDrawKind::kRZMeshRotatingUV:
      DrawRotatingUV(static_cast<RenderParticleRZMeshRotatingUV&>(*particle), r);
      break;
    case PSysDrawKind::kVolBlendMesh: DrawVolBlendMesh(static_cast<RenderParticleVolBlendMesh&>(*particle), r); break;
  }
}

}  // namespace

PSysDrawStats& PSysDrawStatistics() { return g_stats; }
bool PSysDrawSortEach() { return g_sortEach; }
uint8_t PSysDrawManagerAlpha() { return g_managerAlpha; }

void DrawManager(PSysManager* m, float fraction, bool sort) {
  if (m == nullptr) return;
  // Both settings are put back at the end, so a call made inside another walk leaves that walk's
  // settings alone.
  const bool keptSort = g_sortEach;
  const uint8_t keptAlpha = g_managerAlpha;
  g_sortEach = sort;
  g_managerAlpha = m->alpha;
  for (AtomCollection* c = m->collections; c != nullptr; c = c->next) DrawCollection(c, fraction);
  g_sortEach = keptSort;
  g_managerAlpha = keptAlpha;
}

void QueueDrawManager(PSysManager* m, float fraction, const TW3DVector& p) {
  if (m == nullptr) return;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  if (queue != nullptr) {
    // Pushed first because the queue is given the entry's address. If the queue doesn't take it,
    // it comes off again, and the other entries stay where they are.
    g_queuedManagers.push_back(QueuedManager{m, fraction});
    if (TW3DRender::QueueSorted(queue, &g_queuedManagers.back(), QueuedManagerDraw, SquaredCameraDistance(p), 0)) {
      return;
    }
    g_queuedManagers.pop_back();
  }
  DrawManager(m, fraction, false);
}

void DrawEffect(RZPSysInterface* effect, float fraction, bool sortEach) {
  if (effect != nullptr) DrawManager(effect->manager, fraction, sortEach);
}

void DrawEffectCurrent(RZPSysInterface* effect, bool sortEach) {
  DrawEffect(effect, PSysLocal().DrawFraction(), sortEach);
}

void QueueDrawEffect(RZPSysInterface* effect, float fraction, const TW3DVector& position) {
  if (effect != nullptr) QueueDrawManager(effect->manager, fraction, position);
}

TW3DVector DrawnOffset(DrawOffset* offset) {
  TW3DVector out{0, 0, 0};
  // The offset's real class picks the rule; null or any other class gives a zero offset.
  if (auto* lt = dynamic_cast<DrawOffsetLT*>(offset)) {
    TW3DVector hand{0, 0, 0};
    if (PSysLocal().LocalHandPosition(&hand)) {
      // Goes a share of the way from the fixed point to the local hand: fraction 0.5, hand x 12
      // and point x 10 give 1. It stays zero while there's no hand position.
      out.Set(lt->fraction * (hand.x - lt->point.x), lt->fraction * (hand.y - lt->point.y),
              lt->fraction * (hand.z - lt->point.z));
    }
  } else if (auto* decay = dynamic_cast<DrawOffsetDecay*>(offset)) {
    // Asking for the offset is what starts its decay: the record made here joins the list and
    // fades from the next UpdateDrawOffsetDecays on.
    if (decay->drawn == nullptr) decay->drawn = std::make_unique<DecayDrawn>(*decay);
    out = static_cast<DecayDrawn&>(*decay->drawn).current;
  }
  return out;
}

void UpdateDrawOffsetDecays(int32_t frameMilliseconds) {
  // To be called once for each drawn frame: the time adds up, so a second call would fade the
  // offsets twice as fast.
  for (DecayDrawn* d = g_decayHead; d != nullptr; d = d->next) d->Advance(frameMilliseconds);
}

int32_t DrawOffsetDecayCount() { return g_decayCount; }

// ---------------------------------------------------------------------------
// Chains

void DrawChainNow(Chain* chain) {
  // A ribbon needs two joints for its first segment. Each segment becomes a four-vertex piece
  // turned to the camera; the pieces are then joined, textured and drawn in one call.
  if (chain == nullptr || chain->joints.size() < 2 || chain->creator == nullptr) return;
  ChainDrawn& d = ChainRecord(*chain);
  // Without newly drawn joints there's nothing to show, so a second call for the same joints does
  // nothing.
  if (d.updated == 0) return;
  // The next ribbon waits for joints drawn again.
  d.updated = 0;
  const std::vector<Chain::Joint>& joints = d.joints;
  TW3DMaterial* material = DrawnMaterialOf(*chain->creator);
  const auto segments = static_cast<int32_t>(joints.size() - 1);
  static std::vector<TW3DVector> vertices;
  static std::vector<uint32_t> colours;
  static std::vector<float> uvs;
  static std::vector<int32_t> indices;
  // Each segment takes four vertices, eight colour words, eight texture coordinates and six
  // indices: 5 joints make 4 segments, 16 vertices and 24 indices.
  vertices.assign(static_cast<std::size_t>(4 * segments), TW3DVector{0, 0, 0});
  colours.assign(static_cast<std::size_t>(8 * segments), 0);
  uvs.assign(static_cast<std::size_t>(8 * segments), 0.0f);
  indices.assign(static_cast<std::size_t>(6 * segments), 0);
  const TW3DVector& eye = TW3DCamera::Get().eye;
  TW3DVector light = TW3DCamera::Get().lightDirection;
  light.Normalise();
  for (int32_t k = 0; k < segments; ++k) {
    const Chain::Joint& j0 = joints[static_cast<std::size_t>(k)];
    const Chain::Joint& j1 = joints[static_cast<std::size_t>(k + 1)];
    const TW3DVector along{j1.x - j0.x, j1.y - j0.y, j1.z - j0.z};
    TW3DVector lastSide{0, 0, 0};
    for (int end = 0; end < 2; ++end) {
      const Chain::Joint& j = end == 0 ? j0 : j1;
      const TW3DVector toEye{eye.x - j.x, eye.y - j.y, eye.z - j.z};
      TW3DVector side;
      // The side is square to the view line and the segment, so the ribbon shows its face to the
      // camera. The joint's width goes to both sides, which makes the ribbon twice that wide.
      toEye.Cross(side, along);
      side.Normalise();
      lastSide = side;
      const std::size_t v = static_cast<std::size_t>(4 * k + 2 * end);
      vertices[v] = {j.x + side.x * j.width, j.y + side.y * j.width, j.z + side.z * j.width};
      vertices[v + 1] = {j.x - side.x * j.width, j.y - side.y * j.width, j.z - side.z * j.width};
      uint32_t colour = j.colour;
      if (chain->dynamicLighting != 0) {
        TW3DVector normal;
        along.Cross(normal, lastSide);
        normal.Normalise();
        const float dot = normal.Dot(light);
        // A normal turned away from the light gives 0.6, one facing it gives 1, and a dot of 0.5
        // gives 0.8. Alpha isn't shaded.
        float shade = dot >= 0.0f ? 0.6f + 0.4f * dot : 0.6f;
        shade = shade > 0.0f ? (shade < 1.0f ? shade : 1.0f) : 0.0f;
        uint32_t shaded = colour & 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          shaded |= static_cast<uint32_t>(TWFloatToInt(static_cast<float>(colour >> shift & 0xFF) * shade)) << shift;
        }
        colour = shaded;
      }
      // Colours lie in pairs, colour then specular, so the pair of vertex v starts at 2 * v.
      colours[2 * v] = colour, colours[2 * v + 1] = j.specular;
      colours[2 * v + 2] = colour, colours[2 * v + 3] = j.specular;
    }
  }
  // Smooth joins: the two vertices meeting at an inner joint become their mean.
  for (int32_t k = 1; k < segments; ++k) {
    for (int side = 0; side < 2; ++side) {
      // At joint 1 the pairs are vertices 2 and 4, then 3 and 5. They're moved together and not
      // shared, because each segment has its own texture coordinates.
      TW3DVector& a = vertices[static_cast<std::size_t>(4 * (k - 1) + 2 + side)];
      TW3DVector& b = vertices[static_cast<std::size_t>(4 * k + side)];
      const TW3DVector mean{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
      a = mean;
      b = mean;
    }
  }
  const float modulus = static_cast<float>(chain->frameHeight) / 256.0f;
  // The speed is per second: 0.1 over 20 ms moves 0.002. The scroll wraps at one frame's height,
  // which is 0.25 for a height of 64.
  d.scroll = std::fmod(d.scroll + static_cast<float>(PSysLocal().FrameMilliseconds()) * chain->scrollSpeed * 0.001f,
                       modulus);
  // With a negative speed fmod returns a negative value; this brings it back into the range.
  if (d.scroll < 0.0f) d.scroll += modulus;
  const int32_t pieces = chain->texturePieces > 0 ? chain->texturePieces : 1;
  for (int32_t k = 0; k < segments; ++k) {
    // e is the texture piece of segment k, f the piece's first segment and g how many it spans.
    // With 4 segments and 2 pieces, segment 3 has e = 7 / 4 = 1, f = 2 and g = 2, so it takes the
    // second half of that piece's frame.
    const int32_t e = ((k + 1) * pieces - 1) / segments;
    const int32_t f = segments * e / pieces;
    int32_t g = segments * (e + 1) / pieces - f;
    // Keeps the divisions by g below from dividing by zero.
    if (g <= 0) g = 1;
    // The last piece is the head and the first the tail, with frame 0 between them. A single piece
    // counts as the head, as that test comes first.
    const int32_t frame = e == pieces - 1 ? chain->headFrame : (e == 0 ? chain->tailFrame : 0);
    // Frame 2 with offset 1 and width 32 runs from u 0.375 to 0.5.
    const float u0 = static_cast<float>((frame + chain->frameOffset) * chain->frameWidth) / 256.0f;
    const float u1 = u0 + static_cast<float>(chain->frameWidth) / 256.0f;
    const float v0 =
        static_cast<float>(chain->frameHeight) * static_cast<float>(k - f) / static_cast<float>(g) / 256.0f + d.scroll;
    const float v1 = static_cast<float>(chain->frameHeight) * static_cast<float>(k - f + 1) / static_cast<float>(g) /
                         256.0f +
                     d.scroll;
    float* t = &uvs[static_cast<std::size_t>(8 * k)];
    t[0] = u0, t[1] = v0, t[2] = u1, t[3] = v0, t[4] = u0, t[5] = v1, t[6] = u1, t[7] = v1;
    int32_t* i = &indices[static_cast<std::size_t>(6 * k)];
    // The two triangles share the edge between vertices 4k + 1 and 4k + 2.
    i[0] = 4 * k, i[1] = 4 * k + 1, i[2] = 4 * k + 2;
    i[3] = 4 * k + 1, i[4] = 4 * k + 3, i[5] = 4 * k + 2;
  }
  g_stats.lastChainVertices = 4 * segments;
  g_stats.lastChainIndices = 6 * segments;
  ++g_stats.chainsDrawn;
  TW3DRender::SetTextureOffset(d.scroll != 0.0f ? 1 : 0, 0.0f, d.scroll);
  TW3DRender::DrawPolygonsLit(4 * segments, vertices.data(), colours.data(), uvs.data(), 2 * segments, indices.data(),
                              material);
  TW3DRender::SetTextureOffset(0, 0, 0);
}

// ---------------------------------------------------------------------------
// Editable meshes

void RZMeshGeometry::Build(const TW3DMesh* mesh, bool withNormals, bool withColours) {
  // Copies the mesh into arrays that can be changed without touching the shared original. A null
  // mesh leaves the geometry empty.
  parts.clear();
  if (mesh == nullptr) return;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    // Skipped parts leave no gap, so an index into parts can be lower than the mesh's own part
    // index.
    if (part == nullptr || part->IsSkinned()) continue;
    std::vector<Primitive> copies;
    for (int32_t i = 0; i < part->primitiveCount; ++i) {
      const TW3DPrimitive* src = part->primitives[i];
      Primitive c;
      // Borrowed, not copied: DrawGeometry reads its material, so the mesh has to live as long as
      // this geometry.
      c.source = src;
      for (int32_t v = 0; v < src->vertexCount; ++v) {
        const TW3DVertex& vx = src->vertices[v];
        c.positions.push_back({vx.x, vx.y, vx.z});
        c.uvs.push_back(vx.u);
        c.uvs.push_back(vx.v);
        if (withColours) c.colours.push_back(0xFFFFFFFFu);
        if (withNormals) c.normals.push_back({vx.nx, vx.ny, vx.nz});
      }
      for (int32_t t = 0; t < src->triangleCount; ++t) {
        for (int k = 0; k < 3; ++k) c.triangles.push_back(src->triangles[t].v[k]);
      }
      copies.push_back(std::move(c));
    }
    parts.push_back(std::move(copies));
  }
}

void RZMeshGeometry::ComputeVertexNormals() {
  for (auto& part : parts) {
    for (Primitive& p : part) {
      // Starts from zero and adds up the normals of the faces meeting at each vertex, replacing
      // any that Build copied.
      p.normals.assign(p.positions.size(), TW3DVector{0, 0, 0});
      std::vector<int32_t> uses(p.positions.size(), 0);
      for (std::size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        const int32_t a = p.triangles[t], b = p.triangles[t + 1], c = p.triangles[t + 2];
        const auto n = static_cast<std::size_t>(p.positions.size());
        // A triangle with an index outside the positions is left out, and the others still count.
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n) {
          continue;
        }
        TW3DVector e1, e2, face;
        p.positions[b].Subtract(e1, p.positions[a]);
        p.positions[c].Subtract(e2, p.positions[a]);
        e1.Cross(face, e2);
        // Made unit length before adding, so a large face weighs no more than a small one.
        face.Normalise();
        for (int32_t v : {a, b, c}) {
          p.normals[v].AddInPlace(face);
          ++uses[v];
        }
      }
      for (std::size_t v = 0; v < p.normals.size(); ++v) {
        // One face already gives a unit normal and a vertex without faces keeps zero, so only sums
        // need this.
        if (uses[v] > 1) p.normals[v].Normalise();
      }
    }
  }
}

int32_t RZMeshGeometry::GetVertexCount() const {
  int32_t n = 0;
  for (const auto& part : parts) {
    for (const Primitive& p : part) n += static_cast<int32_t>(p.positions.size());
  }
  return n;
}

void RZMeshGeometry::GetBounds(TW3DVector* centre, TW3DVector* half) const {
  // The limits start reversed so that the first vertex sets both. With no vertices the centre is 0
  // and each half size is -10000000, so test for an empty geometry first.
  TW3DVector lo{10000000.0f, 10000000.0f, 10000000.0f}, hi{-10000000.0f, -10000000.0f, -10000000.0f};
  for (const auto& part : parts) {
    for (const Primitive& p : part) {
      for (const TW3DVector& v : p.positions) {
        lo.Set(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi.Set(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
      }
    }
  }
  centre->Set((hi.x + lo.x) / 2, (hi.y + lo.y) / 2, (hi.z + lo.z) / 2);
  half->Set((hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2);
}

void RZMeshGeometry::Transform(const TW3DMatrix& m) {
  for (auto& part : parts) {
    for (Primitive& p : part) {
      // Changes the positions for good, so calls add up. Normals aren't turned;
      // ComputeVertexNormals makes them anew.
      for (TW3DVector& v : p.positions) m.TransformPoint(v);
    }
  }
}

// ---------------------------------------------------------------------------
// Golden shower

GoldenShowerEffect* GoldenShowerEffect::Create() {
  auto* e = new GoldenShowerEffect();
  for (int32_t i = 0; i < 20; ++i) {
    // The ages start 400 ms apart, so 20 sparks fill the 8000 ms cycle evenly. A negative age
    // means that the spark hasn't begun.
    e->sparks[i].age = -400 * i;
    e->sparks[i].angle = GameQuickFloatRand(6.2831855f);
  }
  e->column = static_cast<uint8_t>(GameQuickRand(32));
  return e;
}

void GoldenShowerEffect::Free(GoldenShowerEffect* e) { delete e; }

uint32_t GoldenShowerEffect::SparkColour(int32_t t, uint8_t alpha) {
  // Rises to full over 5000 ms, then falls to nothing over the last 3000: with alpha 200, both
  // 2500 and 6500 ms give about 100. Expects t from 0 to 8000.
  const float fade = t < 5000 ? static_cast<float>(t) * 0.0002f : 1.0f - static_cast<float>(t - 5000) * 0.00033333333f;
  const int32_t a = TWFloatToInt(fade * static_cast<float>(alpha));
  return static_cast<uint32_t>(a & 0xFF) << 24 | 0xFFFFFFu;
}

void GoldenShowerEffect::Draw() {
  static TW3DSprite* sprite = nullptr;
  static TW3DMaterial* material = nullptr;
  // One sprite and one material serve every shower; their fields are set again for each spark just
  // before it's drawn.
  if (sprite == nullptr) sprite = AllocParticleSprite(true);
  if (material == nullptr) material = TW3DMaterial::Create(13, GetTextureByName(".\\data\\textures\\S_SpriteSheet1.raw"));
  if (sprite == nullptr) return;
  sprite->material = material;
  const int32_t ms = PSysLocal().FrameMilliseconds();
  for (int32_t i = 0; i < 20; ++i) {
    Spark& s = sparks[i];
    // The ages move on inside Draw, so the shower stands still while it isn't drawn and would run
    // twice as fast if drawn twice in a frame.
    s.age += ms;
    if (s.age > 8000) {
      // Taking off the cycle instead of setting 0 keeps the sparks 400 ms apart.
      s.age -= 8000;
      s.angle = GameQuickFloatRand(6.2831855f);
    }
    if (s.age < 0) continue;
    const float t = static_cast<float>(s.age);
    // 1.5625e-8 is 1 over 8000 squared, so f goes from 0 to 1 in a spark's life, slowly at first.
    // At 4000 ms it's 0.25: the spark is 5 up and 1.8 in size.
    const float f = t * t * 1.5625e-8f;
    sprite->position = {position.x, position.y + 20.0f * f, position.z};
    sprite->size = 2.0f - 0.8f * f;
    sprite->colour = SparkColour(s.age, alpha);
    // The frame moves on every 50 ms and wraps at 32; i and column make the sparks start at
    // different frames.
    sprite->flags = (sprite->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(i + column + s.age / 50) % 32);
    sprite->angle = s.angle;
    TW3DSprite::Draw(sprite);
  }
}

namespace {
void QueuedShowerDraw(void* data) { static_cast<GoldenShowerEffect*>(data)->Draw(); }
}  // namespace

void GoldenShowerEffect::QueueDraw() {
  // The effect must live until the queue is drawn, and its sparks age only then.
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, QueuedShowerDraw, SquaredCameraDistance(position), 0)) {
    Draw();
  }
}

// ---------------------------------------------------------------------------
// Light maps

void RenderLightMapsAndShadows() {
  const float fade = LightMapFadeLevel();
  const float level = fade > 0.0f ? (fade < 1.0f ? fade : 1.0f) : 0.0f;
  // Scales the clamped fade to whole steps from 0 to 190; a fade of 0.5 gives 95.
  g_lightMapLevel = TWFloatToInt(level * 190.0f);
  // The billboards of the light maps are the engine's (its billboard queue is
  // not built yet): the records are counted and dropped with the frame.
  g_stats.lightMapsQueued += static_cast<int32_t>(std::min<std::size_t>(LightMapRecords().size(), 200));
  // Must follow the count, as it empties the lists; light maps have to be added again in the next
  // frame.
  ClearFrameLists();
}

// The sorted queue is drawn at the renderer's end of the frame, after the
// particles' own end: its entries are let go only when the next frame starts.
void ReleaseQueuedManagers() { g_queuedManagers.clear(); }

int32_t LightMapLevel() { return g_lightMapLevel; }

void PSysEndFrame() { RenderLightMapsAndShadows(); }

// Turns from x toward z: a quarter turn takes a row (1, 0, 0) to (0, 0, 1). The y entries stay as
// they are.
void RotateMatrixAboutY(TW3DMatrix* matrix, float angle) {
  float s, c;
  PSysSinCos(angle, &s, &c);
  // Row 3 is the translation, so a position held in the matrix is turned about the origin together
  // with the axes.
  for (int row = 0; row < 4; ++row) {
    float* r = &matrix->m[row * 3];
    const float x = r[0], z = r[2];
    r[0] = c * x - s * z;
    r[2] = s * x + c * z;
  }
}
