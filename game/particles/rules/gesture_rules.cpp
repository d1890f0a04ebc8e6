/*
 * Shows recognised hand gestures as glowing symbols over the land, and draws the trail behind a
 * moving hand. The Queue functions turn a gesture into two paths, as drawn and as the ideal
 * symbol, and put it on a shared queue. UR_GesturingRecognised takes one gesture a step, the
 * newest first, hands it to a new atom's data and then moves a row of sprites along the paths
 * until the atom dies. The hand glow and the light sheets are left in shared state for others to
 * read. ZR_ChainGesture is independent of the queue and reuses a fixed set of atoms as its trail.
 */
#include "game/particles/rules/gesture_rules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/sound.h"
#include "game/particles/target_list.h"
#include "game/particles/utilities.h"

namespace {

constexpr int32_t kQueuedPoints = 80;
constexpr int32_t kRibbonPoints = 50;
constexpr int32_t kMostSquashes = 15;

// Owns the gestures that wait. Once a rule takes one, the atom's data owns it and clearing the
// queue no longer affects it.
std::vector<std::unique_ptr<RecognisedGesture>>& Queue() {
  static std::vector<std::unique_ptr<RecognisedGesture>> queue;
  return queue;
}

// Holds plain pointers and owns none: each data object enters itself when constructed and leaves
// when destroyed.
std::vector<UR_GesturingRecognised::AtomData*>& DataList() {
  static std::vector<UR_GesturingRecognised::AtomData*> list;
  return list;
}

// Either null or the address of g_eyeValue, so the caller's vector need not outlive SetGestureEye.
const TW3DVector* g_eye = nullptr;
TW3DVector g_eyeValue{0, 0, 0};
uint32_t g_handGlow = 0;

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return TW3DVector{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// A value that is not a number fails the first comparison and comes out as 0.
float Clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

float LandHeightAt(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

// `count` points along `points` by index: point i at i / (count - 1) of the
// way, the last at the last.
void ResampleByIndex(const std::vector<TW3DVector>& points, int32_t count, GesturePath* out) {
  // Cleared before the tests, so empty input leaves an empty path and not the old one.
  out->Clear();
  const auto n = static_cast<int32_t>(points.size());
  if (n == 0 || count <= 0) return;
  for (int32_t i = 0; i < count; ++i) {
    if (n == 1 || i == count - 1) {
      out->Append(points.back());
      continue;
    }
    // With 4 points and a count of 3, the middle point has a = 1/2 x 3 = 1.5, halfway between
    // points 1 and 2.
    const float a = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) * static_cast<float>(n - 1) : 0.0f;
    // Held at n - 2 so that k + 1 stays inside the list even if rounding carries a up to the last
    // index.
    const auto k = std::min(static_cast<int32_t>(a), n - 2);
    out->Append(Lerp(points[static_cast<std::size_t>(k)], points[static_cast<std::size_t>(k + 1)],
                     a - static_cast<float>(k)));
  }
}

void Push(std::unique_ptr<RecognisedGesture> g) { Queue().push_back(std::move(g)); }

}  // namespace

// ---------------------------------------------------------------------------
// The queue

bool QueueSymbolGesture(int32_t symbol, const TW3DVector& position, float scale, GPlayer* player, bool local) {
  const PathSymbol* s = GetPathSymbol(symbol);
  if (s == nullptr || s->Count() == 0) return false;
  std::vector<TW3DVector> laid;
  laid.reserve(static_cast<std::size_t>(s->Count()));
  for (const TW3DVector& p : s->points) {
    // Only the symbol's x and z are used; the height comes from the land below each point. At
    // scale 10 a symbol x of 0.5 lies 5 units from the position.
    const float x = position.x + scale * p.x, z = position.z + scale * p.z;
    laid.push_back(TW3DVector{x, LandHeightAt(x, z), z});
  }
  auto g = std::make_unique<RecognisedGesture>();
  ResampleByIndex(laid, kQueuedPoints, &g->drawn);
  // Nobody drew this one, so both paths are the same and a transition between them does not move.
  ResampleByIndex(laid, kQueuedPoints, &g->ideal);
  g->player = player;
  g->local = local;
  g->position = position;
  Push(std::move(g));
  return true;
}

bool QueueDrawnGesture(int32_t symbol, const std::vector<TW3DVector>& trail, const float rect[4],
                       const TW3DVector& viewDirection, GestureLandView& view, GPlayer* player,
                       const TW3DVector& position) {
  if (symbol == 0 || trail.size() < 2) return false;
  std::vector<TW3DVector> drawn;
  // Points within 0.0001 of the origin on all three axes are dropped, and the count is checked
  // again because fewer than two may be left.
  for (const TW3DVector& p : trail)
    if (std::fabs(p.x) > 0.0001f || std::fabs(p.y) > 0.0001f || std::fabs(p.z) > 0.0001f) drawn.push_back(p);
  if (drawn.size() < 2) return false;
  const PathSymbol* s = GetPathSymbol(symbol);
  if (s == nullptr || s->Count() == 0) return false;
  float fitted[4] = {rect[0], rect[1], rect[2], rect[3]};
  s->FitRect(fitted);
  TW3DVector f{viewDirection.x, 0.0f, viewDirection.z};
  const float f2 = f.x * f.x + f.z * f.z;
  // Looking straight down leaves no direction on the ground and would divide by almost nothing, so
  // the x axis stands in.
  if (f2 < 0.0001f) {
    f = TW3DVector{1, 0, 0};
  } else {
    const float k = 1.0f / std::sqrt(f2);
    f = TW3DVector{f.x * k, 0.0f, f.z * k};
  }
  // The ground direction turned by a right angle: forward (1, 0, 0) gives (0, 0, -1). Width is
  // measured along this and depth along f.
  const TW3DVector r{f.z, 0.0f, -f.x};
  // Seen low over the land a symbol stretches away from the eye: squashed
  // in depth until it is at most twice as deep as it is wide.
  std::vector<TW3DVector> laid;
  float q = 1.0f;
  for (int32_t attempt = 0; attempt < kMostSquashes; ++attempt) {
    laid.clear();
    float acrossMin = 1e30f, acrossMax = -1e30f, alongMin = 1e30f, alongMax = -1e30f;
    for (const TW3DVector& p : s->points) {
      // Squeezes the symbol about its middle, so it stays centred in the rectangle. At q = 0.75
      // the ends 0 and 1 become 0.125 and 0.875.
      const float v = (p.z - 0.5f) * q + 0.5f;
      const TW3DVector at = GestureRectPointToLand(fitted, p.x, v, view);
      laid.push_back(at);
      const float across = at.x * r.x + at.z * r.z, along = at.x * f.x + at.z * f.z;
      acrossMin = std::min(acrossMin, across), acrossMax = std::max(acrossMax, across);
      alongMin = std::min(alongMin, along), alongMax = std::max(alongMax, along);
    }
    const float across = acrossMax - acrossMin, along = alongMax - alongMin;
    // A symbol with no width counts as fitting, which avoids the division and ends the loop.
    const float ratio = across > 0.0f ? along / across : 1.0f;
    // Meant for the next attempt only; laid already holds the points made with the old q. If none
    // of the 15 attempts fits, the last and flattest one is used.
    q *= 0.75f;
    if (ratio <= 2.0f) break;
  }
  auto g = std::make_unique<RecognisedGesture>();
  for (const TW3DVector& p : drawn) g->drawn.Append(p);
  // Given as many points as the cleaned trail, so both paths have the same count.
  ResampleByIndex(laid, static_cast<int32_t>(drawn.size()), &g->ideal);
  g->player = player;
  g->local = true;
  g->position = position;
  Push(std::move(g));
  return true;
}

void QueueRecognisedGesture(RecognisedGesture gesture) {
  Push(std::make_unique<RecognisedGesture>(std::move(gesture)));
}

void FreeRecognisedGestures() { Queue().clear(); }

int32_t QueuedGestureCount() { return static_cast<int32_t>(Queue().size()); }

// The queue keeps ownership. This is also the gesture that the rule would take next.
const RecognisedGesture* NewestQueuedGesture() { return Queue().empty() ? nullptr : Queue().back().get(); }

// Null switches off the lift toward the viewer for symbols started from then on; those already
// started keep their points.
void SetGestureEye(const TW3DVector* eye) {
  if (eye != nullptr) {
    g_eyeValue = *eye;
    g_eye = &g_eyeValue;
  } else {
    g_eye = nullptr;
  }
}

uint32_t GestureHandGlowColour() { return g_handGlow; }

// Adds the glow to each colour channel separately and stops at 255, so no channel spills into the
// next: 240 + 32 gives 255. The alpha byte is the hand's own; the glow's is ignored.
uint32_t GestureTintedHandColour(uint32_t colour, uint32_t glow) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((colour >> shift) & 0xFFu) + ((glow >> shift) & 0xFFu);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The recognised gesture

UR_GesturingRecognised::AtomData::AtomData(AtomCollectionModifier* owningRule) : BaseAtomModifierData(owningRule) {
  DataList().push_back(this);
}

UR_GesturingRecognised::AtomData::~AtomData() {
  // The glow is shared and fades only while Animate runs for a local gesture, so it is put out
  // here in case the atom dies before the fade ends.
  if (gesture != nullptr && gesture->local) g_handGlow = 0;
  delete gesture;
  std::vector<AtomData*>& list = DataList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

UR_GesturingRecognised::UR_GesturingRecognised(PersistentOwner* owner) : AtomCreateRule(owner) {
  kindFlags |= kRuleKeepsEmptyAlive | kRuleKeepsClosingAlive;
}

void UR_GesturingRecognised::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("SparkleGroup", &sparkleGroup, -1, 24);
  map.AddFloatProperty("LightSheetHeightScale", &lightSheetHeightScale, 0, 10);
  map.AddFloatProperty("TimeToIdeal", &timeToIdeal, 0, 10);
  map.AddFloatProperty("HeightOffset", &heightOffset, 0, 10);
  map.AddFloatProperty("InterpGain", &interpGain, 0, 1);
  map.AddFloatProperty("DieAge", &dieAge, 0, 5);
  map.AddFloatProperty("LightSheetDieAge", &lightSheetDieAge, 0, 5);
  map.AddBoolProperty("GoToIdeal", &goToIdeal);
  map.AddBoolProperty("DoTransition", &doTransition);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 10, 100);
  map.AddPointerProperty("SpriteCreator", &spriteCreator);
  map.AddFloatProperty("MaxAlpha", &maxAlpha, 0, 255);
  map.AddFloatProperty("WiggleFreq", &wiggleFreq, 0, 1);
  map.AddFloatProperty("WiggleMag", &wiggleMag, 0, 1);
  map.AddFloatProperty("WiggleMagY", &wiggleMagY, 0, 1);
  map.AddFloatProperty("WiggleSpeed", &wiggleSpeed, 0, 1);
  map.AddFloatProperty("WigglePhaseSpeed", &wigglePhaseSpeed, 0, 1);
  map.AddFloatProperty("DispersalTime", &dispersalTime, 0, 5);
  map.AddFloatProperty("ExplodeFactor", &explodeFactor, 0, 5);
  map.AddFloatProperty("ExplodePause", &explodePause, 0, 5);
  map.AddIntegerProperty("CollectionAlphaPulse", &collectionAlphaPulse, 0, 255);
  map.AddIntegerProperty("CollectionAlphaInit", &collectionAlphaInit, 0, 255);
  map.AddFloatProperty("ShrinkTimeAfterDispersal", &shrinkTimeAfterDispersal, 0, 5);
  map.AddFloatProperty("HandPulseDuration", &handPulseDuration, 0, 5);
}

std::string UR_GesturingRecognised::Validate() const {
  std::string f = AtomCreateRule::Validate();
  // The base class's message comes first; the group is checked only when there is none.
  if (f.empty()) f = CheckGroup("SparkleGroup", sparkleGroup);
  return f;
}

// A "TimeToIdeal" of 0 is there at once.
float UR_GesturingRecognised::Progress(float sinceStart) const {
  if (!(timeToIdeal > 0.0f)) return 1.0f;
  return Clamp01(std::min(sinceStart, timeToIdeal) / timeToIdeal);
}

// Blends a straight line with a smooth start and stop: gain 0 is linear, gain 1 fully smooth. At t
// = 0.25 the smooth curve gives 0.156, so a gain of 0.5 gives about 0.203. At t = 0 and t = 1 the
// gain makes no difference.
float UR_GesturingRecognised::Eased(float t) const { return t + (t * t * (3.0f - 2.0f * t) - t) * interpGain; }

// The symbol lights up from both ends toward the middle as t grows; a
// symbol of one atom stands at the start.
int32_t UR_GesturingRecognised::SymbolAtomAlpha(int32_t i, int32_t n, float t) const {
  // Two ramps, one from each end, are added. With maxAlpha 200 and t = 0.5, an atom a quarter of
  // the way along gets 100 x (1 - 0.25 / 0.5) = 50 from the near end and nothing from the far one.
  // At t = 1 the ramps add up to maxAlpha at every atom.
  const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
  const float peak = t * maxAlpha;
  float a = 0.0f;
  if (t > 0.0f && u < t) a += peak * (1.0f - u / t);
  if (t > 0.0f && 1.0f - u < t) a += peak * (1.0f - (1.0f - u) / t);
  return static_cast<int32_t>(std::clamp(a, 0.0f, 255.0f));
}

bool UR_GesturingRecognised::ApplyToCollection(AtomCollection* c) {
  // At most one gesture is taken per step. Without a creator, or when no atom may be added, it
  // stays queued for a later step.
  if (!Queue().empty()) {
    if (creator == nullptr) return false;
    AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
    if (atom != nullptr) {
      c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
      if (d != nullptr) {
        // Ownership passes to the atom's data, whose destructor deletes the gesture. The emptied
        // slot must be popped at once, since other code reads the queue's last entry.
        d->gesture = Queue().back().release();
        Queue().pop_back();
        atom->position = d->gesture->ideal.Count() > 0 ? d->gesture->ideal.PointAt(0) : d->gesture->position;
        // The local player hears its own gesture without a place; another
        // player's sounds where it was made.
        if (d->gesture->local) {
          PSysAudio().PlayBankSample(kGestureSoundBank, kGestureSample, nullptr, nullptr, 3);
        } else {
          PSysAudio().PlayBankSample(kGestureSoundBank, kGestureSample, &d->gesture->position, d, 1);
        }
      }
      atom->renderParticle = creator->CreateRenderParticle(atom);
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    // Runs before the animation pass, so no work is done for a gesture that has outlived dieAge.
    if (a->GetAge() > dieAge) c->RemoveAtom(a);
    a = following;
  }
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d == nullptr || d->gesture == nullptr) continue;
    // The atom's sub-collections play two parts, told apart by group: the sparkle group follows
    // the path, and any other holds the symbol's sprites.
    for (AtomCollection* s = a->subCollections; s != nullptr; s = s->next) {
      if (s->group == sparkleGroup) {
        // The path is lifted and measured when the symbol starts; until then the sparkle has to
        // wait.
        if (!d->symbolStarted) continue;
        // The sparkle runs along the ideal path every two seconds.
        const float lap = std::fmod(a->GetAge() / 2.0f, 1.0f);
        a->position = d->gesture->ideal.PointAtFraction(lap);
        const float left = dieAge - a->GetAge();
        // Fades over the last two seconds of the atom's life: with one second left the alpha is
        // 127. The atom and its sparkle collection fade together.
        if (left < 2.0f) {
          const auto alpha = static_cast<int32_t>(std::clamp(left * 127.5f, 0.0f, 255.0f));
          a->SetAlpha(alpha);
          s->alpha = static_cast<uint8_t>(alpha);
        }
      } else {
        Animate(a, *d, s);
      }
    }
    // Built once, and only after the symbol has started, so that it follows the lifted path.
    // Dividing by one less than the point count puts the first and last points on the path's ends.
    if (!d->ribbonMade && d->symbolStarted) {
      d->sheet.points.resize(kRibbonPoints);
      for (int32_t k = 0; k < kRibbonPoints; ++k)
        d->sheet.points[static_cast<std::size_t>(k)] =
            d->gesture->ideal.PointAtFraction(static_cast<float>(k) / static_cast<float>(kRibbonPoints - 1));
      d->sheet.colour = d->colour & 0x00FFFFFFu;
      d->sheet.width = d->size * lightSheetHeightScale;
      d->ribbonMade = true;
    }
    if (d->ribbonMade) {
      const float k = lightSheetDieAge > 0.0f ? Clamp01(a->GetAge() / lightSheetDieAge) : 1.0f;
      // A parabola that is 0 at both ends and 1 in the middle. A quarter of the way through it
      // gives 0.75, an intensity of 191; at lightSheetDieAge and after, the sheet is dark.
      const float rise = 1.0f - (2.0f * k - 1.0f) * (2.0f * k - 1.0f);
      d->sheet.intensity = static_cast<int32_t>(255.0f * rise);
    }
  }
  return true;
}

// Runs once per gesture, from the first Animate call. It fixes everything later steps depend on:
// the lifted path, the size, the sprites, the box and the wiggle order. The data must hold a
// gesture, which ApplyToCollection checks beforehand.
void UR_GesturingRecognised::StartSymbol(AtomCore* gestureAtom, AtomData& d, AtomCollection* symbols) {
  d.startAge = symbols->GetAge();
  d.symbolStarted = true;
  GesturePath& ideal = d.gesture->ideal;
  ideal.RecomputeLengths();
  symbols->alpha = static_cast<uint8_t>(std::clamp(collectionAlphaInit, 0, 255));
  // One hundredth of the path's length, so a path 300 units long has size 3. Sprite scale, lift
  // and sheet width all grow with it.
  d.size = ideal.TotalLength() * 0.01f;
  // Each point rises by the symbol's size toward the viewer (by at most half
  // its distance to the eye), so that the symbol stands over the land.
  if (g_eye != nullptr) {
    for (int32_t i = 0; i < ideal.Count(); ++i) {
      const TW3DVector p = ideal.PointAt(i);
      const TW3DVector dv{g_eye->x - p.x, g_eye->y - p.y, g_eye->z - p.z};
      const float l = std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
      if (!(l > 0.0f)) continue;
      const TW3DVector u{dv.x / l, dv.y / l, dv.z / l};
      // A point level with the eye or above it stays where it is; the division by u.y below needs
      // a positive value.
      if (!(u.y > 0.0f)) continue;
      // Going size / u.y along the sight line raises the point by exactly the size. With size 3
      // and u.y 0.5 that is 6 units; an eye only 10 units away limits it to 5, a rise of 2.5.
      const float rise = std::min(d.size / u.y, 0.5f * l);
      ideal.SetPoint(i, TW3DVector{p.x + rise * u.x, p.y + rise * u.y, p.z + rise * u.z});
    }
  }
  // The points have moved, so the lengths are measured again before Animate asks for places by
  // fraction of the way.
  ideal.RecomputeLengths();
  d.gesture->drawn.RecomputeLengths();
  ParticleChainCreator* chainCreator = spriteCreator != nullptr ? spriteCreator->AsChainCreator() : nullptr;
  // Made before the loop because every joint below is created on it. A creator that makes no
  // chains gives separate sprites instead.
  if (chainCreator != nullptr) symbols->chain = chainCreator->CreateChain(numAtoms);
  d.colour = PSysGame().PlayerColourValue(d.gesture->player);
  for (int32_t i = 0; i < numAtoms && spriteCreator != nullptr; ++i) {
    AtomCore* atom = AtomCore::NewAtom();
    // Running out of atoms leaves a shorter symbol. Animate spreads whatever number there is over
    // the whole path.
    if (atom == nullptr) break;
    symbols->AddAtomWithSubCollection(atom, -1);
    if (chainCreator != nullptr) {
      atom->renderParticle = chainCreator->CreateChainJoint(atom, symbols->chain, i);
    } else {
      atom->renderParticle = spriteCreator->CreateRenderParticle(atom);
    }
    // Takes the player's colour but keeps the alpha byte the sprite was created with.
    atom->colour = (atom->colour & 0xFF000000u) | (d.colour & 0x00FFFFFFu);
    atom->scale *= d.size;
  }
  gestureAtom->baseScale *= d.size;
  // The box of the lifted path; its x and z extents set how far the wiggle reaches in Animate.
  d.boxMin = d.boxMax = ideal.Count() > 0 ? ideal.PointAt(0) : TW3DVector{0, 0, 0};
  for (int32_t i = 1; i < ideal.Count(); ++i) {
    const TW3DVector p = ideal.PointAt(i);
    d.boxMin = TW3DVector{std::min(d.boxMin.x, p.x), std::min(d.boxMin.y, p.y), std::min(d.boxMin.z, p.z)};
    d.boxMax = TW3DVector{std::max(d.boxMax.x, p.x), std::max(d.boxMax.y, p.y), std::max(d.boxMax.z, p.z)};
  }
  // Shuffled by swaps alone, so each index still occurs exactly once. Neighbours on the path thus
  // get unrelated places in the noise and do not sway together as one wave.
  d.order.resize(static_cast<std::size_t>(numAtoms));
  for (int32_t i = 0; i < numAtoms; ++i) d.order[static_cast<std::size_t>(i)] = i;
  for (int32_t k = 0; k < 2 * numAtoms; ++k)
    std::swap(d.order[static_cast<std::size_t>(PSysRandInt(numAtoms))], d.order[static_cast<std::size_t>(PSysRandInt(numAtoms))]);
}

void UR_GesturingRecognised::Animate(AtomCore* gestureAtom, AtomData& d, AtomCollection* symbols) {
  if (!d.symbolStarted) StartSymbol(gestureAtom, d, symbols);
  const float age = symbols->GetAge();
  // Counted from the start of the symbol, while the wiggle, dispersal and pulse below use the
  // collection's full age.
  const float t = Progress(age - d.startAge);
  const float e = Eased(t);
  const float ex = d.boxMax.x - d.boxMin.x, ez = d.boxMax.z - d.boxMin.z;
  // Brings the cosine into 0 to 1, so the wiggle swells and dies away without changing sign.
  float w = (PSysCos(age * wigglePhaseSpeed) + 1.0f) / 2.0f;
  if (age >= dispersalTime) {
    // With a dispersal time of 3 and a shrink time of 2, the wiggle is at half its strength at age
    // 4 and gone at 5. A shrink time of 0 stops it at once.
    const float shrink = shrinkTimeAfterDispersal > 0.0f ? (age - dispersalTime) / shrinkTimeAfterDispersal : 1.0f;
    w = Clamp01(w * (1.0f - shrink));
  }
  // The hand's pulse after the symbol has formed.
  const float x = age - 2.4f;
  if (x > 0.0f) {
    // Fades from collectionAlphaPulse to 0 over 2.1 seconds: half of it is left at age 3.45, none
    // from 4.5 on.
    symbols->alpha = static_cast<uint8_t>(static_cast<float>(collectionAlphaPulse) * Clamp01(1.0f - x / 2.1f));
    if (d.gesture->local) {
      const float share = handPulseDuration > 0.0f ? Clamp01(1.0f - x / handPulseDuration) : 0.0f;
      const auto k = static_cast<uint32_t>(255.0f * share);
      uint32_t glow = 0;
      // Scales each byte by itself so that nothing carries over: a channel of 200 with k = 255
      // becomes 199. A local gesture writes this every step until its data goes.
      for (int shift = 0; shift < 32; shift += 8) glow |= (((d.colour >> shift) & 0xFFu) * k / 256u) << shift;
      g_handGlow = glow;
    }
  }
  const int32_t n = symbols->atomCount;
  const float dt = PSysStepSeconds();
  const float s = age * wiggleSpeed;
  int32_t i = 0;
  for (AtomCore* atom = symbols->atoms; atom != nullptr; atom = atom->next, ++i) {
    const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    atom->SetAlpha(SymbolAtomAlpha(i, n, t));
    const TW3DVector ideal = d.gesture->ideal.PointAtFraction(u);
    TW3DVector base;
    // DoTransition takes precedence: the atoms glide from the drawn path to the ideal one. Without
    // it GoToIdeal picks one path and the sprites stay on it.
    if (doTransition) {
      base = Lerp(d.gesture->drawn.PointAtFraction(u), ideal, e);
    } else {
      base = goToIdeal ? ideal : d.gesture->drawn.PointAtFraction(u);
    }
    // An atom beyond the shuffled list uses its own index, which keeps the lookup in range.
    const int32_t slot = i < static_cast<int32_t>(d.order.size()) ? d.order[static_cast<std::size_t>(i)] : i;
    const float q = n > 1 ? static_cast<float>(slot) / static_cast<float>(n - 1) : 0.0f;
    const float dx = ValueNoise1Cubic(s + q * wiggleFreq) * ex * wiggleMag;
    const float dz = ValueNoise1Cubic(s + (q + 0.3f) * wiggleFreq) * ez * wiggleMag;
    // The offsets 0.3 and 0.7 make each axis read another stretch of the noise. For noise between
    // -1 and 1 this term lies between 0 and 1, so the vertical wiggle lifts atoms and does not
    // push them below the path.
    const float dy = (ValueNoise1Cubic(s + (q + 0.7f) * wiggleFreq) + 1.0f) / 2.0f * wiggleMagY * ez;
    const TW3DVector next{base.x + w * dx, base.y + w * dy, base.z + w * dz};
    // The velocity comes from the step about to be made, so it must be computed before the
    // position is overwritten. With no time passed the old velocity stays.
    if (dt > 0.0f)
      atom->velocity = TW3DVector{(next.x - atom->position.x) / dt, (next.y - atom->position.y) / dt,
                                  (next.z - atom->position.z) / dt};
    atom->position = next;
  }
}

// Visits only gestures whose sheet has been built. The visitor must not create or destroy gesture
// data, since that changes the list being walked.
void ForEachGestureLightSheet(void (*visit)(const GestureLightSheet& sheet, void* context), void* context) {
  for (UR_GesturingRecognised::AtomData* d : DataList())
    if (d->ribbonMade) visit(d->sheet, context);
}

int32_t GestureDataCount() { return static_cast<int32_t>(DataList().size()); }

// ---------------------------------------------------------------------------
// The chain behind the hand

ZR_ChainGesture::ZR_ChainGesture(PersistentOwner* owner) : AtomCreateRule(owner) {
  kindFlags &= ~kRuleKeepsClosingAlive;
  kindFlags |= kRuleKeepsEmptyAlive;
}

void ZR_ChainGesture::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddBoolProperty("PredictNextPosition", &predictNextPosition);
  map.AddFloatProperty("DieAge", &dieAge, 0, 10);
  map.AddFloatProperty("MinEmitDist", &minEmitDist, 0, 100);
  map.AddBoolProperty("DrawOnFirstUpdate", &drawOnFirstUpdate);
  map.AddPointerProperty("AdjustInitialScale", &adjustInitialScale);
  map.AddBoolProperty("InTestMode", &inTestMode);
}

bool ZR_ChainGesture::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* data = FindOrMakeCollectionData<CollectionData>(c, this);
  if (data == nullptr) return false;
  const bool enabled = inTestMode || (c->manager != nullptr && c->manager->HasSignal(kSignalEnabled));
  // True only on the step in which the signal comes on. Holding it continues the same stroke.
  if (enabled && !data->enabledLastUpdate) {
    // Each new stroke starts a chain of its own.
    while (c->atoms != nullptr) c->RemoveAtom(c->atoms);
    MakeAtom(c, false);
  }
  data->enabledLastUpdate = enabled;
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d != nullptr) {
      // A finished chain stays for five seconds after its stroke ends, unless a new stroke clears
      // it sooner.
      if (!d->following && a->GetAge() - d->stopAge > 5.0f) {
        c->RemoveAtom(a);
      } else if (d->following) {
        if (!enabled) {
          // The end of a stroke is final for this atom: following is not set again here, and a new
          // stroke makes a new atom.
          d->following = false;
          d->stopAge = a->GetAge();
        } else {
          if (a->subCollections == nullptr) return false;
          Follow(*d, a->subCollections, a->position);
        }
      }
    }
    a = following;
  }
  return true;
}

// Treats the chain's atoms as a row in which the newest place is at the front and the oldest falls
// off the end. counter gathers fractions of a placement from step to step, and placed counts the
// whole ones already made.
void ZR_ChainGesture::Follow(AtomData& d, AtomCollection* chain, const TW3DVector& hand) {
  const int32_t n = chain->atomCount;
  if (n == 0) return;
  // All atoms wait at the hand with no size, so those not placed yet do not show. Placing one sets
  // its baseScale to 1.
  if (d.firstUpdate) {
    d.previousHand = d.lastPlaced = hand;
    for (AtomCore* a = chain->atoms; a != nullptr; a = a->next) {
      a->position = hand;
      a->baseScale = 0.0f;
    }
  }
  const float k = adjustInitialScale != nullptr ? adjustInitialScale->GetValue(chain) : 1.0f;
  const float dt = PSysStepSeconds();
  // At most n placements every DieAge seconds, and (once one is placed) no
  // more than the hand's way over the spacing.
  const float rate = dieAge > 0.0f ? static_cast<float>(n) / dieAge * dt : static_cast<float>(n);
  float g = 1.0f;
  if (d.placed > 0.0f && minEmitDist > 0.0f) {
    const float dx = d.lastPlaced.x - hand.x, dy = d.lastPlaced.y - hand.y, dz = d.lastPlaced.z - hand.z;
    // A hand 3 units from the last placement with a spacing of 2 gives 1.5; the smaller of this
    // and the rate is then added.
    g = std::sqrt(dx * dx + dy * dy + dz * dz) / minEmitDist;
  } else if (d.placed > 0.0f) {
    g = rate;
  }
  const float old = d.counter;
  d.counter += std::min(rate, g);
  std::vector<AtomCore*> atoms;
  atoms.reserve(static_cast<std::size_t>(n));
  for (AtomCore* a = chain->atoms; a != nullptr; a = a->next) atoms.push_back(a);
  // Placements stay up to one behind the counter. With counter 2.5 and placed 1, one is made and
  // placed becomes 2; then 1.5 is no longer above it and the loop ends.
  while (d.counter - 1.0f > d.placed) {
    d.placed += 1.0f;
    // Works from the end to the front so that each atom is read before it is overwritten. The
    // atoms keep their order in the chain and only their values move along. The early return on an
    // empty chain keeps size() - 1 from wrapping round.
    for (std::size_t j = atoms.size() - 1; j > 0; --j) {
      atoms[j]->position = atoms[j - 1]->position;
      atoms[j]->SetAge(atoms[j - 1]->GetAge());
      atoms[j]->scale = atoms[j - 1]->scale;
      atoms[j]->baseScale = atoms[j - 1]->baseScale;
    }
    AtomCore* first = atoms.front();
    if (d.counter != old) {
      // Spreads several placements in one step along the hand's way instead of stacking them at
      // its end. When the counter went from 1.5 to 2.5, placement 2 lies at 0.5, halfway between
      // the previous and present hand.
      const float f = (d.placed - old) / (d.counter - old);
      first->position = Lerp(d.previousHand, hand, f);
      first->SetAge(f * dt);
    } else {
      first->position = hand;
    }
    d.lastPlaced = first->position;
    first->scale = k;
    first->baseScale = 1.0f;
  }
  d.firstUpdate = false;
  // Updated last, because the placements above still need the hand's place from the step before.
  d.previousHand = hand;
}
