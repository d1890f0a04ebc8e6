#include "game/particles/creator.h"

#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/particles/class_registry.h"
#include "game/particles/collection.h"
#include "game/particles/display_object.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/render_particle.h"
#include "game/particles/target_list.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "twfile/tw_os_file.h"

namespace {

GPlayer* PlayerOfAtom(const AtomCore* atom) {
  const PSysManager* m = atom != nullptr ? atom->GetManager() : nullptr;
  return m != nullptr ? m->player : nullptr;
}

void SetAnimation(AtomCore* atom, float rate, int32_t count, bool playing, bool looping) {
  atom->frameRate = rate;
  atom->frameCount = count;
  atom->playing = playing ? 1 : 0;
  atom->looping = looping ? 1 : 0;
}

MeshOptions MakeOptions(bool additive, bool zbuffer, bool doubleSided, bool change) {
  MeshOptions o;
  o.bytes[0] = additive ? 1 : 0;
  o.bytes[1] = zbuffer ? 1 : 0;
  o.bytes[2] = doubleSided ? 1 : 0;
  o.bytes[3] = change ? 1 : 0;
  o.bytes[4] = 1;
  return o;
}

}  // namespace

// ---------------------------------------------------------------------------
// ParticleCreator

void ParticleCreator::DeclareProperties(PropertyMap& map) {
  Persistent::DeclareProperties(map);
  map.AddBoolProperty("UsePlayerColor", &usePlayerColor);
  map.AddFloatProperty("UsePlayerColorBlend", &usePlayerColorBlend, 0, 1);
  map.AddBoolProperty("LoopAnim", &loopAnim);
  map.AddIntegerProperty("ColorA", &colorA, 0, 255);
  map.AddIntegerProperty("ColorR", &colorR, 0, 255);
  map.AddIntegerProperty("ColorG", &colorG, 0, 255);
  map.AddIntegerProperty("ColorB", &colorB, 0, 255);
  map.AddIntegerProperty("SpecColorR", &specColorR, 0, 255);
  map.AddIntegerProperty("SpecColorG", &specColorG, 0, 255);
  map.AddIntegerProperty("SpecColorB", &specColorB, 0, 255);
  map.AddFloatProperty("InitialScale", &initialScale, 0, 5);
}

uint32_t ParticleCreator::SpecularColour() const {
  return static_cast<uint32_t>(specColorR) << 16 | static_cast<uint32_t>(specColorG) << 8 |
         static_cast<uint32_t>(specColorB);
}

void ParticleCreator::SetupAtom(AtomCore* atom) {
  if (atom == nullptr) return;
  uint32_t colour = static_cast<uint32_t>(colorA & 0xFF) << 24 | static_cast<uint32_t>(colorR & 0xFF) << 16 |
                    static_cast<uint32_t>(colorG & 0xFF) << 8 | static_cast<uint32_t>(colorB & 0xFF);
  if (usePlayerColor) {
    GPlayer* player = PlayerOfAtom(atom);
    if (player != nullptr) {
      uint32_t p = PSysGame().PlayerColourValue(player) | 0xFF000000u;
      if ((p & 0x00FFFFFFu) == 0) p = 0xFFFFFFFFu;
      if (usePlayerColorBlend != 1.0f) {
        const int32_t a = static_cast<int32_t>(usePlayerColorBlend * 255.0f);
        uint32_t blended = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const int32_t c = static_cast<int32_t>(p >> shift & 0xFF);
          const int32_t num = (c - 255) * a;
          // floor of num / 256 (num may be negative)
          const int32_t q = num >= 0 ? num / 256 : -((-num + 255) / 256);
          blended |= static_cast<uint32_t>((255 + q) & 0xFF) << shift;
        }
        p = blended;
      }
      uint32_t mixed = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        const uint32_t ch = (colour >> shift & 0xFF) * (p >> shift & 0xFF) / 256;
        mixed |= ch << shift;
      }
      colour = mixed;
    }
  }
  atom->colour = colour;
  atom->specular = SpecularColour();
  atom->scale = initialScale;
}

RenderParticle* ParticlePointCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  return PSYS_NEW Particle3DPnt();
}

// ---------------------------------------------------------------------------
// Mesh creators

void ParticleBaseMeshCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("MeshFileName", &meshFileName, "t3d");
  map.AddMeshEnumProperty("MeshEnum", &meshEnum);
  map.AddBoolProperty("FaceCamera", &faceCamera);
  map.AddBoolProperty("FaceCameraSprite", &faceCameraSprite);
  map.AddFloatProperty("HeightStretch", &heightStretch, 0, 5);
  map.AddBoolProperty("UseScriptHightlightPulse", &useScriptHighlightPulse);
}

void ParticleBaseMeshCreator::FillOptions() {
  options = MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, changeMaterialProps);
}

void ParticleBaseMeshCreator::ResolveMesh() {
  if (meshResolved && mesh != nullptr) return;
  FillOptions();
  if (meshEnum == -1) {
    mesh = GetMeshByName(meshFileName.c_str(), options);
  } else {
    mesh = GetTableMesh(meshEnum);
    if (mesh != nullptr && changeMaterialProps) ApplyMeshBlendOptions(mesh, options);
  }
  meshResolved = true;
}

void ParticleMeshCreator::DeclareProperties(PropertyMap& map) {
  ParticleBaseMeshCreator::DeclareProperties(map);
  map.AddBoolProperty("MeshChangeMaterialProps", &changeMaterialProps);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddBoolProperty("UseGlobalAlpha", &useGlobalAlpha);
  map.AddBoolProperty("DrawWithLandscapeColor", &drawWithLandscapeColor);
  map.AddBoolProperty("NeverClip", &neverClip);
  map.AddBoolProperty("UseDynamicLighting", &useDynamicLighting);
  map.AddBoolProperty("CastHumanShadow", &castHumanShadow);
  map.AddBoolProperty("DrawCutByPlane", &drawCutByPlane);
}

PSysDisplayObject* ParticleMeshCreator::Create3DObject() {
  ResolveMesh();
  auto* object = new PSysDisplayObject(0);
  object->SetMesh(mesh);
  object->SetDynamicLighting(useDynamicLighting);
  object->SetClipping(!neverClip);
  return object;
}

RenderParticle* ParticleMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DObj();
  if (particle == nullptr) return nullptr;
  ResolveMesh();
  if (mesh == nullptr) return particle;  // no object, no creator: draws nothing
  particle->object = Create3DObject();
  particle->creator = this;
  particle->castsShadow = castHumanShadow;
  if (drawWithLandscapeColor) particle->particleFlags |= 0x02;
  if (drawCutByPlane) particle->particleFlags |= 0x04;
  return particle;
}

void ParticleMeshCreatorAnimTextured::DeclareProperties(PropertyMap& map) {
  ParticleBaseMeshCreator::DeclareProperties(map);
  map.AddBoolProperty("MeshChangeMaterialProps", &changeMaterialProps);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddBoolProperty("UseGlobalAlpha", &useGlobalAlpha);
  map.AddBoolProperty("NeverClip", &neverClip);
  map.AddBoolProperty("UseDynamicLighting", &useDynamicLighting);
  map.AddIntegerProperty("TextureHeight", &textureHeight, 0, 128);
  map.AddIntegerProperty("TextureWidth", &textureWidth, 0, 128);
  map.AddBoolProperty("SlideU", &slideU);
  map.AddBoolProperty("SlideV", &slideV);
  map.AddBoolProperty("DrawMelted", &drawMelted);
  map.AddBoolProperty("RandomiseInitFrame", &randomiseInitFrame);
  map.AddBoolProperty("RandomiseFrameRate", &randomiseFrameRate);
  map.AddFloatProperty("FrameRateMax", &frameRateMax, 0, 50);
  map.AddIntegerProperty("NumFrames", &numFrames, 1, 64);
  map.AddFloatProperty("FrameRate", &frameRate, 0, 50);
  map.AddBoolProperty("PlayAnim", &playAnim);
  map.AddFloatProperty("InitialOffsetFrac", &initialOffsetFrac, 0, 1);
  map.AddFloatProperty("StretchY", &stretchY, 0, 50);
  map.AddBoolProperty("DrawWithLandscapeColor", &drawWithLandscapeColor);
}

std::string ParticleMeshCreatorAnimTextured::Validate() const {
  // The frame grid divides 256 by the frame width.
  std::string fault = CheckRange("TextureWidth", textureWidth, 1, 256);
  if (fault.empty()) fault = CheckRange("TextureHeight", textureHeight, 0, 256);
  if (fault.empty()) fault = CheckRange("NumFrames", numFrames, 1, 1024);
  return fault;
}

PSysDisplayObject* ParticleMeshCreatorAnimTextured::Create3DObject() {
  ResolveMesh();
  auto* object = new PSysDisplayObject(drawMelted ? 1 : 0);
  object->EnableTextureOffset(true);
  object->SetMesh(mesh);
  object->SetDynamicLighting(useDynamicLighting);
  object->SetClipping(!neverClip);
  return object;
}

RenderParticle* ParticleMeshCreatorAnimTextured::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  if (atom == nullptr) return nullptr;
  auto* particle = PSYS_NEW Particle3DObjAnimTextured();
  if (particle == nullptr) return nullptr;
  ResolveMesh();
  if (mesh == nullptr) return particle;
  particle->object = Create3DObject();
  particle->creator = this;
  if (useGlobalAlpha) particle->particleFlags |= 0x01;
  float rate = frameRate;
  if (randomiseFrameRate && frameRateMax != frameRate) rate = frameRate + PSysRandFloat(frameRateMax - frameRate);
  int32_t count = numFrames;
  if (slideU || slideV) {
    count = 1000;
    particle->frameDivisor = 1000;
    rate *= 1000.0f;
    if (initialOffsetFrac != 0.0f) {
      float f = initialOffsetFrac * 1000.0f;
      if (f < 0.0f) f = 0.0f;
      if (f > 999.0f) f = 999.0f;
      atom->SetFrame(static_cast<float>(static_cast<int32_t>(f)));
    }
  } else {
    particle->frameDivisor = numFrames;
  }
  if (randomiseInitFrame) atom->SetFrame(static_cast<float>(PSysRandInt(count)));
  particle->frameHeight = textureHeight;
  particle->frameWidth = textureWidth;
  particle->slideU = slideU ? 1 : 0;
  particle->slideV = slideV ? 1 : 0;
  if (drawWithLandscapeColor) particle->particleFlags |= 0x02;
  SetAnimation(atom, rate, count, playAnim, loopAnim);
  atom->heightStretch = stretchY;
  return particle;
}

// ---------------------------------------------------------------------------

ParticleRZMeshCreator::ParticleRZMeshCreator(PersistentOwner* owner) : ParticleCreator(owner) {}

void ParticleRZMeshCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("MeshFileName", &meshFileName, "t3d");
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
}

RenderParticle* ParticleRZMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleRZMesh();
  if (particle == nullptr) return nullptr;
  if (mesh == nullptr) {
    mesh = GetMeshByName(meshFileName.c_str(),
                         MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true));
  }
  if (mesh != nullptr) particle->geometry.Build(mesh, false, true);
  return particle;
}

// ---------------------------------------------------------------------------
// Animation creators

ParticleAnimCreator::~ParticleAnimCreator() {
  if (mainMeshPrivate && mainMesh != nullptr) TW3DMesh::Release(mainMesh);
}

void ParticleAnimCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFloatProperty("SpeedUpFactor", &speedUpFactor, 0, 5);
  map.AddMeshEnumProperty("MeshEnum", &meshEnum);
  map.AddFileNameProperty("MeshFileName", &meshFileName, "t3d");
  map.AddFileNameProperty("MeshFileName1", &meshFileName1, "t3d");
  map.AddFileNameProperty("MeshFileName2", &meshFileName2, "t3d");
  map.AddFileNameProperty("AnimFileName", &animFileName, "anm");
  map.AddAnimEnumProperty("AnimEnum", &animEnum);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddBoolProperty("PlayAnim", &playAnim);
  map.AddBoolProperty("RandomiseInitFrame", &randomiseInitFrame);
  map.AddBoolProperty("NeverClip", &neverClip);
  map.AddBoolProperty("UseDynamicLighting", &useDynamicLighting);
  map.AddBoolProperty("UseGlobalAlpha", &useGlobalAlpha);
  map.AddBoolProperty("UseSuperSortedPolys", &useSuperSortedPolys);
  map.AddFloatProperty("FrameToStartBlend", &frameToStartBlend, 0, 1000);
  map.AddFloatProperty("FrameToEndBlend", &frameToEndBlend, 0, 1000);
}

MeshOptions ParticleAnimCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
}

void ParticleAnimCreator::Prepare() {
  if (loaded) return;
  loaded = true;
  // The animation: only its length is read here.
  if (animEnum == -1) {
    if (!animFileName.empty() && TWOSFile::Exists(animFileName.c_str()) == TW_OK) {
      if (TW3DAnim* anim = TW3DAnim::Load(animFileName.c_str())) {
        animationLength = anim->duration;
        TW3DMem::Free(anim);
      }
    }
  } else if (TW3DAnim::PackCount() > 0) {
    const int32_t index = animEnum < TW3DAnim::PackCount() ? animEnum : 0;
    if (const TW3DAnim* anim = TW3DAnim::PackAnim(index)) animationLength = anim->duration;
  }
  const MeshOptions options = Options();
  if (meshEnum == -1) {
    if (!meshFileName.empty()) {
      mainMesh = LoadMeshFileWithOptions(meshFileName.c_str(), options);
      mainMeshPrivate = mainMesh != nullptr;
    }
  } else {
    mainMesh = GetTableMesh(meshEnum);
    ApplyMeshBlendOptions(mainMesh, options);
  }
  if (!meshFileName1.empty()) mesh1 = GetMeshByName(meshFileName1.c_str(), options);
  if (!meshFileName2.empty()) mesh2 = GetMeshByName(meshFileName2.c_str(), options);
}

PSysDisplayObject* ParticleAnimCreator::Create3DObject() {
  Prepare();
  auto* object = new PSysDisplayObject(2);
  object->SetMesh(mainMesh);
  object->SetAnimationLength(animationLength);
  object->SetDynamicLighting(useDynamicLighting);
  object->SetClipping(!neverClip);
  object->SetSuperSortedPolys(useSuperSortedPolys);
  return object;
}

void ParticleAnimCreator::SetUpAnimParticle(Particle3DAnim* particle, AtomCore* atom) {
  particle->object = Create3DObject();
  particle->creator = this;
  particle->blendStart = frameToStartBlend;
  particle->blendEnd = frameToEndBlend;
  particle->useGlobalAlpha = useGlobalAlpha ? 1 : 0;
  if (atom == nullptr) return;
  const float length = static_cast<float>(animationLength);
  const float rate = length > 0.0f ? (1000.0f / length) * speedUpFactor * 1000.0f : 0.0f;
  SetAnimation(atom, rate, 1000, playAnim, loopAnim);
  if (randomiseInitFrame) atom->SetFrame(static_cast<float>(PSysRandInt(1000)));
}

RenderParticle* ParticleAnimCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DAnim();
  if (particle != nullptr) SetUpAnimParticle(particle, atom);
  return particle;
}

void ParticleAnimWithCameraCreator::DeclareProperties(PropertyMap& map) {
  ParticleAnimCreator::DeclareProperties(map);
  map.AddFloatProperty("PauseBeforePlay", &pauseBeforePlay, 0, 10);
  map.AddFileNameProperty("CameraFileName", &cameraFileName, "anm");
}

void ParticleAnimWithCameraCreator::Prepare() {
  const bool first = !loaded;
  ParticleAnimCreator::Prepare();
  if (!first || cameraFileName.empty()) return;
  void* bytes = nullptr;
  uint32_t size = 0;
  if (TWOSFile::LoadFileAlloc(cameraFileName.c_str(), &bytes, &size) == TW_OK && bytes != nullptr) {
    cameraTrack.assign(static_cast<const char*>(bytes), size);
    std::free(bytes);
  }
}

RenderParticle* ParticleAnimWithCameraCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DAnimWithCamera();
  if (particle == nullptr) return nullptr;
  SetUpAnimParticle(particle, atom);
  particle->cameraCreator = this;
  particle->pause = pauseBeforePlay;
  return particle;
}

// ---------------------------------------------------------------------------
// Light maps and mist

ParticleLightMapCreator::ParticleLightMapCreator(PersistentOwner* owner)
    : ParticleCreator(owner), frames(new RawFrameTexture()) {}

ParticleLightMapCreator::~ParticleLightMapCreator() { delete frames; }

void ParticleLightMapCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  map.AddIntegerProperty("Pitch", &pitch, 1, 12);
  map.AddIntegerProperty("NumFramesInUse", &numFramesInUse, 1, 32);
  map.AddIntegerProperty("NumFramesInFile", &numFramesInFile, 1, 32);
  map.AddFloatProperty("RandJitter", &randJitter, 0, 10);
  map.AddBoolProperty("UseRandJitter", &useRandJitter);
  map.AddFloatProperty("FrameRate", &frameRate, 0, 50);
  map.AddBoolProperty("PlayAnim", &playAnim);
  map.AddFloatProperty("ShiftX", &shiftX, -5, 5);
  map.AddFloatProperty("ShiftZ", &shiftZ, -5, 5);
}

RawFrameTexture* ParticleLightMapCreator::GetFrameTexture() {
  if (!frames->HasFrames() &&
      !frames->Load(textureFileName.c_str(), pitch, 3, numFramesInFile, numFramesInUse)) {
    return nullptr;
  }
  return frames;
}

RenderParticle* ParticleLightMapCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW ParticleLightMap();
  if (particle == nullptr) return nullptr;
  particle->creator = this;
  if (particle->record.frames == nullptr) particle->record.frames = GetFrameTexture();
  particle->jitter = randJitter;
  particle->jitterOn = useRandJitter ? 1 : 0;
  particle->shiftX = shiftX;
  particle->shiftZ = shiftZ;
  if (atom != nullptr) SetAnimation(atom, frameRate, numFramesInUse, playAnim, loopAnim);
  return particle;
}

ParticleMistCreator::ParticleMistCreator(PersistentOwner* owner)
    : ParticleCreator(owner), frames(new RawFrameTexture()) {}

ParticleMistCreator::~ParticleMistCreator() { delete frames; }

void ParticleMistCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddBoolProperty("RandomiseScale", &randomiseScale);
  map.AddBoolProperty("IsShadowMap", &isShadowMap);
  map.AddBoolProperty("LoadLightMap", &loadLightMap);
  map.AddBoolProperty("TakeRatioFromMatrix", &takeRatioFromMatrix);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  map.AddIntegerProperty("Pitch", &pitch, 1, 12);
  map.AddIntegerProperty("NumFramesInUse", &numFramesInUse, 1, 32);
  map.AddIntegerProperty("NumFramesInFile", &numFramesInFile, 1, 32);
  map.AddFloatProperty("InitialScaleMin", &initialScaleMin, 0, 5);
  map.AddFloatProperty("Ratio", &ratio, 0, 5);
}

RawFrameTexture* ParticleMistCreator::GetFrameTexture() {
  if (!frames->HasFrames() && loadLightMap) {
    frames->Load(textureFileName.c_str(), pitch, isShadowMap ? 1 : 3, numFramesInFile, numFramesInUse);
  }
  return frames;
}

PSysDisplayObject* ParticleMistCreator::MakeMistObject() {
  auto* mist = new PSysDisplayObject(7);
  mist->SetColour(0xFFFFFFFFu, 0);
  mist->ratio = ratio != 0.0f ? ratio : 2.5f + GameQuickFloatRand(2.5f);
  mist->mistFlags |= 2;
  mist->SetDynamicLighting(true);
  return mist;
}

RenderParticle* ParticleMistCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleMist();
  if (particle == nullptr) return nullptr;
  particle->mist = MakeMistObject();
  particle->creator = this;
  particle->takeRatio = takeRatioFromMatrix ? 1 : 0;
  particle->baseScale = initialScale;
  if (atom != nullptr) {
    atom->scale = randomiseScale ? PSysRandRange(initialScaleMin, initialScale) : initialScale;
    SetAnimation(atom, 1.0f, 1, false, loopAnim);
  }
  return particle;
}

// ---------------------------------------------------------------------------
// Sprites

ParticleSpriteCreator::ParticleSpriteCreator(PersistentOwner* owner) : ParticleCreator(owner) {
  options = MakeOptions(true, false, true, true);
}

ParticleSpriteCreator::~ParticleSpriteCreator() { TW3DMaterial::Free(material); }

void ParticleSpriteCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddBoolProperty("UseLandscapeColor", &useLandscapeColor);
  map.AddFloatProperty("FrameRate", &frameRate, 0, 50);
  map.AddBoolProperty("PlayAnim", &playAnim);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddIntegerProperty("NumFrames", &numFrames, 1, 32);
  map.AddIntegerProperty("InitFrame", &initFrame, 1, 32);
  map.AddIntegerProperty("FileOffset", &fileOffset, 1, 64);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  map.AddBoolProperty("RandomiseScale", &randomiseScale);
  map.AddBoolProperty("RandomiseInitFrame", &randomiseInitFrame);
  map.AddBoolProperty("SetHorozontal", &setHorizontal);
  map.AddBoolProperty("SetVertical", &setVertical);
  map.AddBoolProperty("CentreAtBase", &centreAtBase);
  map.AddBoolProperty("RandomiseFrameDirection", &randomiseFrameDirection);
  map.AddBoolProperty("IgnoreRotation", &ignoreRotation);
  map.AddFloatProperty("StretchVertically", &stretchVertically, 0, 5);
  map.AddFloatProperty("SpriteOriginX", &spriteOriginX, -1, 1);
  map.AddFloatProperty("SpriteOriginY", &spriteOriginY, -1, 1);
  map.AddIntegerProperty("NumSpritesPerRow", &numSpritesPerRow, 1, 16);
  map.AddIntegerProperty("ScaleAlpha", &scaleAlpha, 1, 255);
}

std::string ParticleSpriteCreator::Validate() const {
  std::string fault = CheckRange("NumFrames", numFrames, 1, 64);
  if (fault.empty()) fault = CheckRange("NumSpritesPerRow", numSpritesPerRow, 1, 16);
  return fault;
}

void ParticleSpriteCreator::Prepare() {
  if (prepared) return;
  prepared = true;
  options = MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
  texture = GetTextureByName(textureFileName.c_str());
  material = TW3DMaterial::Create(6, texture);
  ApplyMaterialBlendOptions(material, options);
}

TW3DSprite* ParticleSpriteCreator::CreateSprite() {
  Prepare();
  TW3DSprite* sprite = AllocParticleSprite(true);
  if (sprite == nullptr) return nullptr;
  sprite->material = material;
  sprite->columns = static_cast<uint8_t>(numSpritesPerRow);
  if (setHorizontal) {
    sprite->flags |= TW3DSprite::kFlat;
  } else if (setVertical) {
    sprite->flags &= ~TW3DSprite::kFlat;
  }
  sprite->offsetX = spriteOriginX * sprite->size;
  sprite->offsetY = spriteOriginY * sprite->size * sprite->aspect;
  return sprite;
}

RenderParticle* ParticleSpriteCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DSprite();
  if (particle == nullptr) return nullptr;
  Prepare();
  if (atom != nullptr) atom->specular = SpecularColour();
  particle->sprite = CreateSprite();
  particle->creator = this;
  if (stretchVertically != 1.0f) {
    if (atom != nullptr) atom->heightStretch = stretchVertically;
    particle->spriteFlags |= 0x02;
  }
  particle->alphaScale = static_cast<uint8_t>(scaleAlpha & 0xFF);
  particle->frameOffset = static_cast<uint8_t>(fileOffset);
  if (centreAtBase) particle->spriteFlags |= 0x01;
  if (ignoreRotation) particle->spriteFlags |= 0x04;
  if (useLandscapeColor) particle->spriteFlags |= 0x08;
  if (atom != nullptr) {
    atom->scale = randomiseScale ? initialScale * (0.3f + PSysRandFloat(0.7f)) : initialScale;
    atom->SetFrame(static_cast<float>(randomiseInitFrame ? PSysRandInt(numFrames) : initFrame));
    float rate = frameRate;
    if (randomiseFrameDirection && PSysRandInt(256) > 128) rate = -rate;
    SetAnimation(atom, rate, numFrames, playAnim, loopAnim);
  }
  return particle;
}

RenderParticle* ParticleSymbolSpriteCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  GPlayer* player = PlayerOfAtom(atom);
  if (player == nullptr) player = PSysGame().NeutralPlayer();
  int32_t number = player != nullptr ? PSysGame().PlayerNumber(player) : 0;
  if (number < 0) number = 0;
  return PSYS_NEW ParticlePlayerSymbol(number);
}

// ---------------------------------------------------------------------------
// Chains

ParticleChainCreator::ParticleChainCreator(PersistentOwner* owner) : ParticleCreator(owner) {
  options = MakeOptions(true, false, true, true);
}

ParticleChainCreator::~ParticleChainCreator() { TW3DMaterial::Free(material); }

void ParticleChainCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  map.AddIntegerProperty("NumTexturesForWholeChain", &numTexturesForWholeChain, -1, 32);
  map.AddIntegerProperty("FrameOfHead", &frameOfHead, 0, 32);
  map.AddIntegerProperty("FrameOfTail", &frameOfTail, 0, 32);
  map.AddIntegerProperty("FileOffset", &fileOffset, 0, 32);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddBoolProperty("UseDynamicLighting", &useDynamicLighting);
  map.AddIntegerProperty("FrameHeight", &frameHeight, 1, 256);
  map.AddIntegerProperty("FrameWidth", &frameWidth, 1, 256);
}

std::string ParticleChainCreator::Validate() const {
  // The texture pieces divide the chain; 0 of them would divide by zero.
  if (numTexturesForWholeChain == 0 || numTexturesForWholeChain < -1 || numTexturesForWholeChain > 1024) {
    return "NumTexturesForWholeChain " + std::to_string(numTexturesForWholeChain) + " is neither -1 nor 1..1024";
  }
  std::string fault = CheckRange("FrameHeight", frameHeight, 1, 256);
  if (fault.empty()) fault = CheckRange("FrameWidth", frameWidth, 1, 256);
  return fault;
}

void ParticleChainCreator::Prepare() {
  if (prepared) return;
  prepared = true;
  options = MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
  texture = GetTextureByName(textureFileName.c_str());
  material = TW3DMaterial::Create(6, texture);
  ApplyMaterialBlendOptions(material, options);
  if (material != nullptr) material->flags |= 0x10;
}

TW3DMaterial* ParticleChainCreator::GetMaterial() {
  Prepare();
  return material;
}

Chain* ParticleChainCreator::CreateChain(int32_t joints) {
  Prepare();
  Chain* chain = PSYS_NEW Chain(joints);
  if (chain == nullptr) return nullptr;
  chain->dynamicLighting = useDynamicLighting ? 1 : 0;
  chain->headFrame = frameOfHead;
  chain->tailFrame = frameOfTail;
  chain->frameOffset = fileOffset;
  chain->frameHeight = frameHeight;
  chain->frameWidth = frameWidth;
  chain->creator = this;
  chain->texturePieces = numTexturesForWholeChain == -1 ? joints - 1 : numTexturesForWholeChain;
  return chain;
}

ParticleChainJoint* ParticleChainCreator::CreateChainJoint(AtomCore* atom, Chain* chain, int32_t index) {
  if (chain == nullptr) return nullptr;
  SetupAtom(atom);
  ParticleChainJoint* joint = PSYS_NEW ParticleChainJoint();
  if (joint == nullptr) return nullptr;
  joint->chain = chain;
  joint->index = index;
  joint->jitter = 5.0f;
  joint->jitterOn = 0;
  return joint;
}

// ---------------------------------------------------------------------------

void ParticleGoodEvilCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFloatProperty("AlignmentSwitch", &alignmentSwitch, -1, 1);
  map.AddPointerProperty("PCreatorEvil", &creatorEvil);
  map.AddPointerProperty("PCreatorGood", &creatorGood);
}

std::string ParticleGoodEvilCreator::Validate() const {
  if (dynamic_cast<ParticleGoodEvilCreator*>(creatorGood) != nullptr ||
      dynamic_cast<ParticleGoodEvilCreator*>(creatorEvil) != nullptr) {
    return "a good-evil creator may not choose another good-evil creator";
  }
  return std::string();
}

RenderParticle* ParticleGoodEvilCreator::CreateRenderParticle(AtomCore* atom) {
  GPlayer* player = PlayerOfAtom(atom);
  if (player != nullptr && creatorEvil != nullptr && PSysGame().PlayerAlignment(player) < alignmentSwitch) {
    return creatorEvil->CreateRenderParticle(atom);
  }
  // Without a good creator the atom has no visible part.
  return creatorGood != nullptr ? creatorGood->CreateRenderParticle(atom) : nullptr;
}

// ---------------------------------------------------------------------------

ParticleVolBlendMeshCreator::ParticleVolBlendMeshCreator(PersistentOwner* owner) : ParticleCreator(owner) {
  options = MakeOptions(false, false, true, true);
}

void ParticleVolBlendMeshCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("MeshFileName1", &meshFileName1, "t3d");
  map.AddFileNameProperty("MeshFileName2", &meshFileName2, "t3d");
  map.AddBoolProperty("MeshChangeMaterialProps", &changeMaterialProps);
  map.AddBoolProperty("UseAdditiveAlpha", &useAdditiveAlpha);
  map.AddBoolProperty("MaterialUpdateZBuffer", &materialUpdateZBuffer);
  map.AddBoolProperty("MaterialSetDoubleSided", &materialSetDoubleSided);
  map.AddIntegerProperty("NumFrames", &numFrames, 1, 64);
  map.AddFloatProperty("FrameRate", &frameRate, 0, 50);
  map.AddBoolProperty("PlayAnim", &playAnim);
}

std::string ParticleVolBlendMeshCreator::Validate() const { return CheckRange("NumFrames", numFrames, 1, 1024); }

RenderParticle* ParticleVolBlendMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleVolBlendMesh();
  if (particle == nullptr) return nullptr;
  options = MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, changeMaterialProps);
  if (!meshesTried) {
    meshesTried = true;
    mesh1 = GetMeshByName(meshFileName1.c_str(), options);
    mesh2 = GetMeshByName(meshFileName2.c_str(), options);
  }
  if (mesh1 == nullptr || mesh2 == nullptr) return particle;
  particle->meshA = mesh1;
  particle->meshB = mesh2;
  particle->blend = LoadMeshFileWithOptions(meshFileName1.c_str(), options);
  particle->object = new PSysDisplayObject(0);
  particle->object->EnableTextureOffset(true);
  particle->object->SetTextureOffset(0, 0);
  particle->object->SetMesh(particle->blend);
  particle->object->SetDynamicLighting(false);
  particle->frameCount = numFrames;
  if (atom != nullptr) SetAnimation(atom, frameRate, numFrames, playAnim, loopAnim);
  return particle;
}

// ---------------------------------------------------------------------------
// Recycled sprite records

namespace {

std::vector<TW3DSprite*>& Recycled() {
  static std::vector<TW3DSprite*> stack;
  return stack;
}

constexpr std::size_t kMaxRecycled = 2000;

}  // namespace

TW3DSprite* AllocParticleSprite(bool applyMaterial) {
  auto& stack = Recycled();
  if (!stack.empty()) {
    TW3DSprite* s = stack.back();
    stack.pop_back();
    s->Init();
    if (applyMaterial) s->flags |= TW3DSprite::kApplyMaterial;
    return s;
  }
  return TW3DSprite::AllocArray(1, applyMaterial ? 1 : 0);
}

void RecycleParticleSprite(TW3DSprite* sprite) {
  if (sprite == nullptr) return;
  auto& stack = Recycled();
  if (stack.size() >= kMaxRecycled) {
    TW3DSprite::FreeArray(sprite);
    return;
  }
  if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() + 10);
  stack.push_back(sprite);
}

void FreeRecycledSprites() {
  auto& stack = Recycled();
  for (TW3DSprite* s : stack) TW3DSprite::FreeArray(s);
  stack.clear();
  stack.shrink_to_fit();
}

int32_t RecycledSpriteCount() { return static_cast<int32_t>(Recycled().size()); }

// ---------------------------------------------------------------------------

void RegisterCreators(ClassRegistry& r) {
  const auto k = PersistentClassKind::Creator;
  r.Register("ParticleSpriteCreator", k, MakePersistent<ParticleSpriteCreator>, true);
  r.Register("ParticleSymbolSpriteCreator", k, MakePersistent<ParticleSymbolSpriteCreator>, true);
  r.Register("ParticleLightMapCreator", k, MakePersistent<ParticleLightMapCreator>, true);
  r.Register("ParticleChainCreator", k, MakePersistent<ParticleChainCreator>, true);
  r.Register("ParticlePointCreator", k, MakePersistent<ParticlePointCreator>, true);
  r.Register("ParticleMeshCreator", k, MakePersistent<ParticleMeshCreator>, true);
  r.Register("ParticleVolBlendMeshCreator", k, MakePersistent<ParticleVolBlendMeshCreator>, true);
  r.Register("ParticleRZMeshCreator", k, MakePersistent<ParticleRZMeshCreator>, true);
  r.Register("ParticleMeshCreatorAnimTextured", k, MakePersistent<ParticleMeshCreatorAnimTextured>, true);
  r.Register("ParticleMistCreator", k, MakePersistent<ParticleMistCreator>, true);
  r.Register("ParticleAnimCreator", k, MakePersistent<ParticleAnimCreator>, true);
  r.Register("ParticleGoodEvilCreator", k, MakePersistent<ParticleGoodEvilCreator>, true);
  r.Register("ParticleAnimWithCameraCreator", k, MakePersistent<ParticleAnimWithCameraCreator>, true);
}
