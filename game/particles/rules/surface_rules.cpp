/*
 * Gives a collection one atom with a generated mesh on its first update, then keeps that mesh and
 * its texture moving. ApplyToCollection has Build make the atom and mesh, and on later updates
 * bends the mesh again from the unbent copies kept in the collection data. The data and the atom's
 * render particle hold the same mesh by shared pointer, so a change made through one is seen by
 * the other. That pointer is also how later updates find the atom again.
 */
#include "game/particles/rules/surface_rules.h"

#include <cmath>

#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/event_conditions.h"

namespace {

// Takes world x and z and turns them into map units before asking for the height; DrapeSurface
// calls it back through a pointer.
float GroundAt(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

// Keeps the low eight bits, so a value out of range cannot spill into the next colour channel: 300
// becomes 44.
uint32_t Byte(int32_t v) { return static_cast<uint32_t>(v & 0xFF); }

}  // namespace

ZR_SurfRevol::ZR_SurfRevol(PersistentOwner* owner) : AtomCreateRule(owner) {}

void ZR_SurfRevol::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("FunctionIndex", &functionIndex, 0, 2);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddBoolProperty("MaterialUseTextureAlpha", &materialUseTextureAlpha);
  map.AddIntegerProperty("TextureHeight", &textureHeight, 0, 256);
  map.AddIntegerProperty("TextureWidth", &textureWidth, 0, 256);
  map.AddFloatProperty("SpeedU", &speedU, 0, 2);
  map.AddFloatProperty("SpeedV", &speedV, 0, 2);
  map.AddIntegerProperty("NumU", &numU, 0, 20);
  map.AddIntegerProperty("NumV", &numV, 0, 20);
  map.AddBoolProperty("UseSphere", &useSphere);
  map.AddBoolProperty("FadeAlphas", &fadeAlphas);
  map.AddBoolProperty("ChangeSpecColor", &changeSpecColor);
  map.AddBoolProperty("UseLighting", &useLighting);
  map.AddFloatProperty("MaxUVChange", &maxUVChange, 0, 2);
  map.AddFloatProperty("MaxVertexChange", &maxVertexChange, 0, 2);
  map.AddBoolProperty("ClampToLandscape", &clampToLandscape);
  map.AddFloatProperty("HeightAboveLandscape", &heightAboveLandscape, 0, 2);
  map.AddBoolProperty("DoRaiseAboveLandscape", &doRaiseAboveLandscape);
  map.AddFloatProperty("RaiseAboveLandscapeRadius", &raiseAboveLandscapeRadius, 0, 2);
  map.AddFloatProperty("AlphaFadeIn", &alphaFadeIn, 0, 1);
  map.AddFloatProperty("AlphaFadeOut", &alphaFadeOut, 0, 1);
  map.AddFloatProperty("Scale", &scale, 0, 2);
  map.AddIntegerProperty("ColorA", &colorA, 0, 255);
  map.AddIntegerProperty("ColorR", &colorR, 0, 255);
  map.AddIntegerProperty("ColorG", &colorG, 0, 255);
  map.AddIntegerProperty("ColorB", &colorB, 0, 255);
  map.AddIntegerProperty("SpecColorR", &specColorR, 0, 255);
  map.AddIntegerProperty("SpecColorG", &specColorG, 0, 255);
  map.AddIntegerProperty("SpecColorB", &specColorB, 0, 255);
}

std::string ZR_SurfRevol::Validate() const {
  std::string f = AtomCreateRule::Validate();
  // A complaint from the base class is passed on as it is; the grid is looked at only when there
  // was none.
  if (f.empty() && (numU < 2 || numV < 2)) f = "NumU and NumV must be at least 2";
  return f;
}

MeshOptions ZR_SurfRevol::MaterialOptions() const {
  MeshOptions o;
  o.bytes[0] = useAdditiveAlpha ? 1 : 0;
  o.bytes[1] = materialUpdateZBuffer ? 1 : 0;
  o.bytes[2] = materialSetDoubleSided ? 1 : 0;
  o.bytes[3] = 1;
  o.bytes[4] = materialUseTextureAlpha ? 1 : 0;
  return o;
}

// The draw kind is tested before the cast, as other atoms may be in the collection. Null means the
// atom has gone or was never made.
RenderParticleRZMeshRotatingUV* ZR_SurfRevol::SurfaceParticle(AtomCollection* c, const CollectionData& d) const {
  if (d.mesh == nullptr) return nullptr;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    if (a->renderParticle == nullptr || a->renderParticle->DrawKind() != PSysDrawKind::kRZMeshRotatingUV) continue;
    auto* p = static_cast<RenderParticleRZMeshRotatingUV*>(a->renderParticle);
    if (p->surface == d.mesh) return p;
  }
  return nullptr;
}

void ZR_SurfRevol::Build(AtomCollection* c, CollectionData& d) {
  // The grid size is kept with the mesh, so later updates bend it with the size it was built with
  // even if the properties change.
  d.numU = numU;
  d.numV = numV;
  if (!MayAddAtom(c)) return;
  AtomCore* atom = AtomCore::NewAtom();
  if (atom == nullptr) return;
  auto* particle = PSYS_NEW RenderParticleRZMeshRotatingUV();
  particle->followLandscape = clampToLandscape ? 1 : 0;
  particle->surfaceTexture = textureFileName;
  particle->surfaceMaterial = MaterialOptions();
  atom->renderParticle = particle;
  c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
  // Packed as alpha, red, green, blue from the top byte down; the specular colour leaves its top
  // byte zero.
  atom->colour = Byte(colorA) << 24 | Byte(colorR) << 16 | Byte(colorG) << 8 | Byte(colorB);
  atom->specular = Byte(specColorR) << 16 | Byte(specColorG) << 8 | Byte(specColorB);
  atom->scale *= scale;

  SurfaceShading shading;
  shading.fadeAlphas = fadeAlphas;
  shading.fadeIn = alphaFadeIn;
  shading.fadeOut = alphaFadeOut;
  shading.tintSpecular = changeSpecColor;
  PSysManager* m = c->manager;
  GPlayer* player = m != nullptr ? m->player : nullptr;
  // The player's colour is made fully opaque; without a player the shading keeps its default tint.
  if (changeSpecColor && player != nullptr) shading.tint = PSysGame().PlayerColourValue(player) | 0xFF000000u;

  auto mesh = std::make_shared<SurfaceMesh>();
  BuildSurface(mesh.get(), functionIndex, numU, numV, shading);
  if (useLighting) ComputeSurfaceNormals(mesh.get());
  const float uScale = static_cast<float>(textureHeight) / 256.0f;
  const float vScale = static_cast<float>(textureWidth) / 256.0f;
  for (std::size_t i = 0; i + 1 < mesh->uvs.size(); i += 2) {
    mesh->uvs[i] *= uScale;
    mesh->uvs[i + 1] *= vScale;
  }
  // Copied after the texture scaling and before any bending, so each update starts from the rest
  // shape and the bends never add up.
  d.baseUVs = mesh->uvs;
  d.basePositions = mesh->positions;
  particle->periodU = static_cast<float>(textureWidth) / 256.0f;
  particle->periodV = static_cast<float>(textureHeight) / 256.0f;
  // A draped surface is bent once at full strength (1.0) and only then laid on the ground, so the
  // draping works on the final shape. ApplyToCollection leaves its vertices alone afterwards.
  if (doRaiseAboveLandscape) {
    if (maxVertexChange != 0.0f) TwistSurface(mesh.get(), d.basePositions, numU, numV, 1.0f, maxVertexChange);
    if (maxUVChange != 0.0f) SlideSurface(mesh.get(), d.baseUVs, numU, numV, 1.0f, maxUVChange);
    DrapeSurface(mesh.get(), atom->GetWorldMatrix(), &GroundAt);
  }
  d.mesh = mesh;
  particle->surface = mesh;
}

bool ZR_SurfRevol::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (d->firstUpdate) Build(c, *d);
  if (d->mesh != nullptr && !doRaiseAboveLandscape) {
    // The phase is wrapped to one turn before the sine: at age 10 it is 10 - 6.283 = 3.717, giving
    // about -0.54. Twist and slide share this value and so swing together.
    const float s = PSysSin(std::fmod(c->GetAge() * kWobbleFrequency, kPSysTwoPi));
    if (maxVertexChange != 0.0f) TwistSurface(d->mesh.get(), d->basePositions, d->numU, d->numV, s, maxVertexChange);
    if (maxUVChange != 0.0f) SlideSurface(d->mesh.get(), d->baseUVs, d->numU, d->numV, s, maxUVChange);
  }
  // Looked up at each update rather than stored, since the atom can leave the collection. Draped
  // surfaces scroll here too; a speed of 0.1 moves the target by 0.1 a second.
  if (RenderParticleRZMeshRotatingUV* p = SurfaceParticle(c, *d)) {
    const float dt = PSysStepSeconds();
    p->targetU += dt * speedU;
    p->targetV += dt * speedV;
  }
  // Cleared even when Build could add no atom, so the build is tried once only.
  d->firstUpdate = false;
  return true;
}
