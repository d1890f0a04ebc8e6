#include "game/world/display/creaturedisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "game/core/kernel/systems/creaturebody.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"
#include "game/world/display/creaturecues.h"
#include "game/world/display/creatureeyes.h"
#include "tw3dlib/creature/creature_glow.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/creature/creature_body.h"
#include "tw3dlib/mesh/bone_ellipsoids.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/skin_paint.h"

namespace {

// The light a body is drawn in this frame; each primitive shows its own colour in it.
uint32_t g_light = 0xFFFFFFFFu;

void DrawInOwnColour(TW3DPrimitive* primitive) {
  TW3DRender::ObjectColour() = TW3DPrimitive::ModulateColour(primitive->material.colour, g_light) | 0xFF000000u;
  TW3DPrimitive::Draw(primitive);
}

float Distance2(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// One creature's drawn body and the hand's view of it.
class DrawnCreature final : public HandCreatureBody {
 public:
  explicit DrawnCreature(Creature* creature) : creature_(creature) {
    loaded_ = !creature->body.BodyName().empty() && body_.LoadBody(creature->body.BodyName().c_str(), 0) == 1;
  }
  bool Loaded() const { return loaded_; }
  Creature* Owner() const { return creature_; }
  TW3DMesh* Mesh() {
    if (!loaded_ || body_.currentForm < 0) return nullptr;
    return body_.formMesh[static_cast<std::size_t>(body_.currentForm)];
  }

  // The pose between the last two turns' poses of the game's body (its
  // world bones), the cues of the turn due by this frame, and the morph the
  // game's weights ask for.
  void Pose(float fraction) {
    const CreatureBody& b = creature_->body;
    const std::vector<TW3DMatrix>& now = b.GetBoneMatrices();
    pose_ = now;
    if (b.poseFrozen == 0 && b.previousPose.size() == now.size() && !now.empty()) {
      const float f = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
      const int count = static_cast<int>(now.size() * 12);
      TW3DBlendPoses(pose_[0].m, now[0].m, f, count, true);
      TW3DBlendPoses(pose_[0].m, b.previousPose[0].m, 1.0f - f, count, false);
    }
    CreatureCues::PlayDue(creature_, {body_.extraWord, &pose_}, fraction, &cues_);
    body_.morphWeightA = b.morphWeightA;
    body_.morphWeightB = b.morphWeightB;
    body_.morphWeightC = b.morphWeightC;
    body_.UpdateMorph();
    posed_ = true;
    PaintMarks();
  }

  // The skin blended anew and the marks painted into it whenever the game's
  // body's marks changed: every other mark fading with its age over its
  // kind's lifetime, every blood mark in the wound colour of its age at 0.75.
  // Stand-in: the player's markings are not painted (the markings option and choice are the local profile's,
  // not read here), and the damage atlases are not part of our content, so the other marks are painted as stains
  // of their kind's colour rather than stamped. Replaced by: the markings and the damage atlases.
  void PaintMarks() {
    const TW3DBodyMarks& m = creature_->body.marks;
    const bool same = m.otherCount == painted_.otherCount && m.bloodCount == painted_.bloodCount &&
                      std::equal(m.other.begin(), m.other.begin() + m.otherCount, painted_.other.begin()) &&
                      std::equal(m.blood.begin(), m.blood.begin() + m.bloodCount, painted_.blood.begin());
    if (same) return;
    painted_ = m;
    TW3DMesh* mesh = Mesh();
    if (mesh == nullptr) return;
    body_.BlendSkin();
    static constexpr uint32_t kLifetime[8] = {32, 64, 64, 64, 64, 64, 64, 1};
    static constexpr uint8_t kStain[8][3] = {{30, 40, 60},  {20, 20, 90}, {60, 60, 60},  {20, 60, 20},
                                             {90, 30, 30},  {30, 30, 30}, {70, 70, 120}, {200, 200, 200}};
    static constexpr uint8_t kWound[3][3] = {{20, 20, 200}, {20, 20, 130}, {30, 50, 90}};
    auto texel = [](uint32_t word) {
      TW3DTexel t;
      t.u = static_cast<uint8_t>(word);
      t.v = static_cast<uint8_t>(word >> 8);
      t.slot = static_cast<uint8_t>(word >> 16 & 0xC0u);
      t.cell = static_cast<uint8_t>(word >> 24);
      return t;
    };
    for (uint32_t i = 0; i < m.otherCount; ++i) {
      const uint32_t word = m.other[i];
      const uint32_t kind = word >> 24 & 7u;
      const float strength = static_cast<float>(word >> 16 & 63u) / static_cast<float>(kLifetime[kind]);
      PaintPatch(*mesh, texel(word), kStain[kind], 1.0f - (strength > 1.0f ? 1.0f : strength));
    }
    for (uint32_t i = 0; i < m.bloodCount; ++i) {
      const uint32_t age = m.blood[i] >> 16 & 63u;
      PaintPatch(*mesh, texel(m.blood[i]), kWound[age > 42 ? 2 : (age > 21 ? 1 : 0)], 0.75f);
    }
  }
  // A mark covers the 5 x 5 texels about its place (a stamp's cell stands
  // in for it).
  static void PaintPatch(const TW3DMesh& mesh, const TW3DTexel& at, const uint8_t colour[3], float amount) {
    for (int dv = -2; dv <= 2; ++dv)
      for (int du = -2; du <= 2; ++du) {
        const int u = at.u + du, v = at.v + dv;
        if (u < 0 || u > 255 || v < 0 || v > 255) continue;
        TW3DTexel t = at;
        t.u = static_cast<uint8_t>(u);
        t.v = static_cast<uint8_t>(v);
        TW3DSkin::Paint(mesh, t, colour, amount);
      }
  }

  bool Draw(uint32_t light, int32_t frameMs) {
    TW3DMesh* mesh = Mesh();
    if (mesh == nullptr || pose_.empty() || static_cast<int32_t>(pose_.size()) < mesh->boneCount) return false;
    PlaceHeldObject();
    const TW3DCamera& camera = TW3DCamera::Get();
    g_light = light | 0xFF000000u;
    CreatureDisplay::DrawPosedMesh(mesh, pose_, light, &toCamera_);
    // A burning creature's flames move on with its drawing.
    if (creature_->fire != nullptr) creature_->UpdateFireGraphic();
    eyes_.Draw(body_, *mesh, pose_, creature_->body, g_light, camera.cameraMatrix);
    DrawGlows(*mesh, frameMs);
    return true;
  }
  // The hand power-up bands the creature's casting keeps, each shown as the
  // glow of its slot (strength 0: none) at the hand and above the creature.
  void DrawGlows(const TW3DMesh& mesh, int32_t frameMs) {
    for (int32_t band = 0; band < CreatureGlowSet::kSlots; ++band) {
      float value = 0.0f, strength = 0.0f;
      creature_->GetHandBand(band, &value, &strength);
      glows_.Set(band, value, strength);
    }
    if (!glows_.AnyGlowing()) return;
    const CreatureBody& b = creature_->body;
    glows_.Draw(pose_, &mesh, b.keys.rightHand, b.GetMirrorBone(b.keys.rightHand), b.worldScale, b.position,
                b.userSize, static_cast<float>(frameMs > 0 ? frameMs : 0) * 0.001f, g_light);
  }
  // The pose drawn with every bone moved by the same offset (no eyes,
  // glows or held thing: those follow the creature where it stands).
  bool DrawMoved(const TW3DVector& offset, uint32_t light) {
    TW3DMesh* mesh = Mesh();
    if (mesh == nullptr || pose_.empty() || static_cast<int32_t>(pose_.size()) < mesh->boneCount) return false;
    moved_ = pose_;
    for (TW3DMatrix& m : moved_) m.Translate(offset);
    return CreatureDisplay::DrawPosedMesh(mesh, moved_, light, &toCamera_);
  }
  const CreatureGlowSet& Glows() const { return glows_; }
  const creatureeyes::EyeSet& Eyes() const { return eyes_; }

  // The thing the creature holds shown in its hand on this machine: the
  // hand bone's frame of the drawn pose, its rows at the thing's own scale
  // and turned into the thing's own frame (x and y exchanged and negated for
  // the right hand, y and z for its mirror), the thing's origin at the bone.
  // The rules go on placing the thing where the turn puts it; a creature
  // held is drawn by its own body where the turn placed it.
  void PlaceHeldObject() {
    auto* held = dynamic_cast<Object*>(creature_->physique.held);
    DisplayObject* display =
        held != nullptr && dynamic_cast<Creature*>(held) == nullptr ? held->GetDisplayObject() : nullptr;
    if (shown_ != nullptr && shown_ != display) {
      shown_->ClearHandShown();
      shown_ = nullptr;
    }
    if (display == nullptr) return;
    const CreatureBody& b = creature_->body;
    const int32_t bone = b.mirrored != 0 ? b.GetMirrorBone(b.keys.rightHand) : b.keys.rightHand;
    if (bone < 0 || bone >= static_cast<int32_t>(pose_.size())) return;
    const TW3DMatrix& hand = pose_[static_cast<std::size_t>(bone)];
    const float scale = held->GetScale() > 0.0f ? held->GetScale() : 1.0f;
    // The drawn bones carry the creature's own size; the thing keeps its own.
    float rows[3][3];
    for (int r = 0; r < 3; ++r) {
      const float* m = &hand.m[r * 3];
      const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
      const float k = length > 0.0f ? scale / length : scale;
      for (int j = 0; j < 3; ++j) rows[r][j] = m[j] * k;
    }
    const int a = b.mirrored != 0 ? 1 : 0, c = b.mirrored != 0 ? 2 : 1;
    DisplayMatrix placed;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        const int from = r == a ? c : (r == c ? a : r);
        placed.row[r][k] = from != r ? -rows[from][k] : rows[r][k];
      }
    for (int k = 0; k < 3; ++k) placed.t[k] = hand.m[9 + k];
    display->ShowInHand(placed);
    shown_ = display;
  }
  // The display of the thing shown in the hand goes with its thing.
  void Forget(DisplayObject* display) {
    if (shown_ == display) shown_ = nullptr;
  }
  // Lets the thing shown in the hand go back to its own place.
  void LetGoShown() {
    if (shown_ != nullptr) shown_->ClearHandShown();
    shown_ = nullptr;
  }

  // ---- the hand's questions ----
  float Size() override { return creature_->body.userSize; }
  float Radius() override { return creature_->body.Radius(); }
  int32_t Touchable() override { return (creature_->mapFlags & kCreatureInHandInteraction) != 0 ? 1 : 0; }
  // The ray against the bones' ellipsoids in the pose (the hand meets the
  // body's volume, nearest crossing first).
  bool IntersectRay(const TW3DVector& from, const TW3DVector& direction, HandRayHit* hit) override {
    TW3DMesh* mesh = Mesh();
    if (!posed_) Pose(1.0f);
    if (mesh == nullptr || static_cast<int32_t>(pose_.size()) < mesh->boneCount) return false;
    if (boxes_.empty()) FitBoxes(*mesh);
    for (std::size_t i = 0; i < boxes_.size() && i < pose_.size(); ++i) {
      boxes_[i].matrix = pose_[i];
      TW3DMatrix::Invert(boxes_[i].inverse, boxes_[i].matrix);
    }
    TW3DVector point{}, normal{};
    bool found = false;
    float nearest = 0.0f;
    for (const TW3DBoneBox& box : boxes_) {
      TW3DVector p{}, n{};
      float t = 0.0f;
      if (TW3DBoneBox::RayHitEllipsoid(box, from, direction, &p, &n, &t) == 0 || t < 0.0f) continue;
      if (!found || t < nearest) {
        found = true;
        nearest = t;
        point = p;
        normal = n;
      }
    }
    if (!found) return false;
    if (hit != nullptr) {
      const float dx = point.x - from.x, dy = point.y - from.y, dz = point.z - from.z;
      const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      hit->point = point;
      hit->normal = normal;
      hit->distance = distance;
      // The record the slap command carries: the point, the normal and the distance.
      const float words[7] = {point.x, point.y, point.z, normal.x, normal.y, normal.z, distance};
      std::memset(hit->record, 0, sizeof hit->record);
      std::memcpy(hit->record, words, sizeof words);
    }
    return true;
  }
  // One box a bone of the body's parts, widened by the vertices of the
  // bone's skin runs (in the bone's own space, from its origin).
  void FitBoxes(const TW3DMesh& mesh) {
    boxes_.assign(static_cast<std::size_t>(mesh.boneCount > 0 ? mesh.boneCount : 0), TW3DBoneBox{});
    int32_t first = 0;
    for (int32_t p = 0; p < mesh.partCount; ++p) {
      const TW3DPart* part = mesh.parts[p];
      if (part == nullptr) continue;
      for (int32_t g = 0; g < part->primitiveCount; ++g) {
        const TW3DPrimitive* prim = part->primitives[g];
        if (prim == nullptr) continue;
        int32_t v = 0;
        for (int32_t r = 0; r < prim->skinRunCount; ++r) {
          const std::size_t bone = static_cast<std::size_t>(first + prim->skinRuns[r].bone);
          for (int32_t k = 0; k < prim->skinRuns[r].count && v < prim->vertexCount; ++k, ++v) {
            if (bone >= boxes_.size()) continue;
            const TW3DVertex& x = prim->vertices[v];
            TW3DBoneBox& b = boxes_[bone];
            b.min = TW3DVector{std::min(b.min.x, x.x), std::min(b.min.y, x.y), std::min(b.min.z, x.z)};
            b.max = TW3DVector{std::max(b.max.x, x.x), std::max(b.max.y, x.y), std::max(b.max.z, x.z)};
          }
        }
      }
      first += part->boneCount;
    }
  }

  TW3DVector SeatPoint() override { return BonePoint(creature_->body.keys.anus); }
  TW3DVector LimbPointNear(const TW3DVector& point) override {
    if (!posed_) Pose(1.0f);
    TW3DVector best = creature_->body.position;
    float nearest = -1.0f;
    for (const TW3DMatrix& m : pose_) {
      const TW3DVector p{m.m[9], m.m[10], m.m[11]};
      const float d = Distance2(p, point);
      if (nearest < 0.0f || d < nearest) {
        nearest = d;
        best = p;
      }
    }
    return best;
  }
  // The nine spots: the head, the two hands, the chest, the belly, the two
  // shins and the two feet (the bones the body file names, their mirror
  // twins and the parents of the feet).
  bool StrokeSpots(TW3DVector spots[9]) override {
    const CreatureBody& b = creature_->body;
    if (b.BoneCount() == 0) return false;
    const TW3DBodyKeys& k = b.keys;
    const TW3DSkeleton skeleton = b.Skeleton();
    auto parent = [&](int32_t bone) { return skeleton.ParentOf(bone); };
    const int32_t leftHand = b.GetMirrorBone(k.rightHand), leftFoot = b.GetMirrorBone(k.rightFoot);
    const int32_t bones[9] = {k.headBone, k.rightHand,       leftHand,    k.rightArmpit, k.bellyBone,
                              parent(k.rightFoot), parent(leftFoot), k.rightFoot, leftFoot};
    for (int i = 0; i < 9; ++i) spots[i] = BonePoint(bones[i] >= 0 ? bones[i] : k.bellyBone);
    return true;
  }
  bool IsInPhysicalAction() override { return creature_->body.IsInPhysicalAction(); }
  float AnimationProgress() override { return creature_->body.GetActionProgress(); }
  // The body's own reaction comes with the turn that runs the hand's
  // command: here only whether it has the animation.
  bool PlayReaction(int32_t animation, int32_t /*side*/) override {
    return animation >= 0 && animation < kBodyAnimIds && creature_->body.Animation(animation) != nullptr;
  }
  // The face and the look are the game's body's: the hand's wish does not change them.
  void SetFaceExpression(int32_t /*expression*/, int32_t /*milliseconds*/) override {}
  void SetLookPoint(const TW3DVector& /*point*/) override {}
  // The body's physical action (15 while it takes a thing from the hand),
  // and how far the take animation drawn now stands from the body file's
  // grasp moment: the pose drawn lies between the last two turns', so the
  // part of the turn still to show is taken off the turn's time.
  int32_t CurrentActionKind() override { return creature_->body.moveState; }
  float MillisecondsFromHandOver(float turnFraction) override {
    const CreatureBody& b = creature_->body;
    const float f = turnFraction < 0.0f ? 0.0f : (turnFraction > 1.0f ? 1.0f : turnFraction);
    const float shown = static_cast<float>(b.cycleTime[0]) - (1.0f - f) * static_cast<float>(b.animTimeInc);
    return shown - static_cast<float>(b.keys.graspTime);
  }

 private:
  TW3DVector BonePoint(int32_t bone) {
    if (!posed_) Pose(1.0f);
    if (bone < 0 || bone >= static_cast<int32_t>(pose_.size())) return creature_->body.position;
    const TW3DMatrix& m = pose_[static_cast<std::size_t>(bone)];
    return TW3DVector{m.m[9], m.m[10], m.m[11]};
  }

  Creature* creature_;
  TW3DCreature body_;
  bool loaded_ = false;
  bool posed_ = false;
  std::vector<TW3DMatrix> pose_;
  // The cues of the game body's turn this drawn body has played.
  TW3DBodyCueCursor cues_;
  std::vector<TW3DMatrix> toCamera_;
  std::vector<TW3DMatrix> moved_;
  TW3DBodyMarks painted_;
  std::vector<TW3DBoneBox> boxes_;
  DisplayObject* shown_ = nullptr;
  creatureeyes::EyeSet eyes_;
  CreatureGlowSet glows_;
};

// The drawn bodies by creature (looked up, never walked in address order
// for anything that matters).
std::map<const Creature*, std::unique_ptr<DrawnCreature>>& Bodies() {
  static std::map<const Creature*, std::unique_ptr<DrawnCreature>> bodies;
  return bodies;
}

// Lets go of the bodies whose creatures left the game's list.
void Prune() {
  const Creatures* list = BoundCreatures();
  auto& bodies = Bodies();
  for (auto it = bodies.begin(); it != bodies.end();) {
    if (list == nullptr || !list->Contains(it->first) || it->second->Owner()->body.BodyName().empty()) {
      it->second->LetGoShown();
      it = bodies.erase(it);
    } else {
      ++it;
    }
  }
}

DrawnCreature* BodyOf(Creature* creature) {
  if (creature == nullptr) return nullptr;
  const Creatures* list = BoundCreatures();
  if (list == nullptr || !list->Contains(creature)) return nullptr;
  auto& bodies = Bodies();
  auto it = bodies.find(creature);
  if (it == bodies.end()) {
    Prune();
    it = bodies.emplace(creature, std::make_unique<DrawnCreature>(creature)).first;
  }
  return it->second->Loaded() ? it->second.get() : nullptr;
}

HandCreatureBody* HandBodySource(Creature* creature) { return BodyOf(creature); }

}  // namespace

namespace CreatureDisplay {

bool DrawPosedMesh(TW3DMesh* mesh, const std::vector<TW3DMatrix>& pose, uint32_t light,
                   std::vector<TW3DMatrix>* scratch) {
  if (mesh == nullptr || pose.empty() || static_cast<int32_t>(pose.size()) < mesh->boneCount || scratch == nullptr)
    return false;
  const TW3DCamera& camera = TW3DCamera::Get();
  scratch->assign(pose.begin(), pose.begin() + mesh->boneCount);
  for (TW3DMatrix& m : *scratch) m.PostMultiply(camera.cameraMatrix);
  TW3DDrawState& state = TW3DDrawState::Get();
  const TW3DMatrix* keptMatrix = state.objectMatrix;
  const uint32_t keptColour = TW3DRender::ObjectColour();
  const uint32_t keptLight = g_light;
  state.objectMatrix = scratch->data();
  g_light = light | 0xFF000000u;
  TW3DMeshDraw::DrawParts(mesh, scratch->data(), &DrawInOwnColour);
  g_light = keptLight;
  TW3DRender::ObjectColour() = keptColour;
  state.objectMatrix = keptMatrix;
  return true;
}

void Open() { SetCreatureHandBodySource(&HandBodySource); }

void Close() {
  SetCreatureHandBodySource(nullptr);
  Bodies().clear();
  creatureeyes::ReleaseMeshes();
}

bool Draw(Creature* creature, TW3DObject* engine, float turnFraction, int32_t frameMs) {
  DrawnCreature* body = BodyOf(creature);
  if (body == nullptr) return false;
  body->Pose(turnFraction);
  return body->Draw(engine != nullptr ? engine->colour : 0xFFFFFFFFu, frameMs);
}

bool DrawMovedTo(Creature* creature, const TW3DVector& at, uint32_t light) {
  DrawnCreature* body = BodyOf(creature);
  if (body == nullptr) return false;
  body->Pose(1.0f);
  const TW3DVector& from = creature->body.position;
  return body->DrawMoved({at.x - from.x, at.y - from.y, at.z - from.z}, light);
}

const CreatureGlowSet* Glows(Creature* creature) {
  auto& bodies = Bodies();
  const auto it = bodies.find(creature);
  return it != bodies.end() ? &it->second->Glows() : nullptr;
}

HandCreatureBody* HandBody(Creature* creature) { return BodyOf(creature); }

void DisplayReleased(DisplayObject* display) {
  for (auto& [creature, body] : Bodies()) body->Forget(display);
}

int32_t Count() { return static_cast<int32_t>(Bodies().size()); }

}  // namespace CreatureDisplay
