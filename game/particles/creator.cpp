/*
 * Turns the properties of each creator into concrete render particles and chains, and writes the
 * starting colour, scale and animation state into the atom they belong to. Most
 * CreateRenderParticle bodies take the same path: SetupAtom first, then the allocation, then any
 * lookup in files, then the particle's own settings and the atom's animation, which may overwrite
 * what SetupAtom wrote. Lookup results and blend options are kept in the creator, so particles
 * made from one creator share them and most hold a raw pointer back to it. The random draws follow
 * a fixed order, and moving or adding one changes the values that later draws receive.
 * RegisterCreators ties the class names to their factories.
 */
#include "game/particles/creator.h"

#include <vector>

#include <cstdlib>

#include "game/particles/class_registry.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/render_particle.h"
#include "game/particles/shapes.h"
#include "game/particles/target_list.h"
#include "twfile/tw_os_file.h"

namespace {

// A missing atom, manager or player all come out as null, so callers test only the final result.
GPlayer* PlayerOfAtom(const AtomCore* atom) {
  const PSysManager* m = atom != nullptr ? atom->GetManager() : nullptr;
  return m != nullptr ? m->player : nullptr;
}

// Needs a real atom, so callers check for null first. The current frame is not touched here:
// callers choose it separately through SetFrame, some before this call and one after it.
void SetAnimation(AtomCore* atom, float rate, int32_t count, bool playing, bool looping) {
  atom->frameRate = rate;
  atom->frameCount = count;
  atom->playing = playing ? 1 : 0;
  atom->looping = looping ? 1 : 0;
}

// The byte positions are fixed by this function: 0 additive, 1 z-buffer, 2 double-sided, 3 change
// of material, and byte 4 is 1 in every case. All four parameters are bools, so swapped arguments
// would still compile; keep call sites in this order.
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
  // The parent's properties are declared first, here and in every override below, so a subclass
  // accepts the inherited names as well as its own. The map receives addresses of members, which
  // ties it to this object.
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

// Packs the components as 0x00RRGGBB with an empty top byte, so red 255, green 128, blue 0 gives
// 0xFF8000. The components must lie in 0..255: they are not masked here, and a larger value would
// run into its neighbour's bits.
uint32_t ParticleCreator::SpecularColour() const {
  return static_cast<uint32_t>(specColorR) << 16 | static_cast<uint32_t>(specColorG) << 8 |
         static_cast<uint32_t>(specColorB);
}

// Runs before the creators' own settings, because several of them replace the scale written here.
// Calling it later would undo their choice.
void ParticleCreator::SetupAtom(AtomCore* atom) {
  if (atom == nullptr) return;
  // Packed as 0xAARRGGBB, each component cut to its low byte: alpha 255, red 128, green 64, blue 0
  // gives 0xFF804000.
  uint32_t colour = static_cast<uint32_t>(colorA & 0xFF) << 24 | static_cast<uint32_t>(colorR & 0xFF) << 16 |
                    static_cast<uint32_t>(colorG & 0xFF) << 8 | static_cast<uint32_t>(colorB & 0xFF);
  if (usePlayerColor) {
    GPlayer* player = PlayerOfAtom(atom);
    // An atom without a player keeps the creator's own colour, even when the player colour was
    // asked for.
    if (player != nullptr) {
      // The player's alpha is forced to full, so the player colour tints the particle without
      // deciding its transparency.
      uint32_t p = PSysGame().PlayerColourValue(player) | 0xFF000000u;
      // A black player colour is replaced by white, because the multiplication below would
      // otherwise turn every tinted particle black.
      if ((p & 0x00FFFFFFu) == 0) p = 0xFFFFFFFFu;
      // Blends between white and the player's colour: 0 gives white, which leaves almost no tint,
      // and 1 gives the player's colour unchanged, which is why that case skips the arithmetic.
      if (usePlayerColorBlend != 1.0f) {
        const int32_t a = static_cast<int32_t>(usePlayerColorBlend * 255.0f);
        uint32_t blended = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          const int32_t c = static_cast<int32_t>(p >> shift & 0xFF);
          // Measures the channel's distance from white and scales it. With a channel of 55 and a
          // blend of 0.5, a is 127, num is -200 * 127 = -25400, q is -100 and the result is 155.
          // Integer division in C++ rounds towards zero, which would give -99 here, so the
          // negative case is rounded down by hand.
          const int32_t num = (c - 255) * a;
          // floor of num / 256 (num may be negative)
          const int32_t q = num >= 0 ? num / 256 : -((-num + 255) / 256);
          blended |= static_cast<uint32_t>((255 + q) & 0xFF) << shift;
        }
        p = blended;
      }
      uint32_t mixed = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        // Dividing by 256 instead of 255 makes even a white tint cost one step: 255 * 255 / 256 is
        // 254. This holds for alpha too, since the loop runs over all four bytes, so an opaque
        // colour leaves here with alpha 254.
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
  // Works without an atom, since SetupAtom ignores null. The point particle receives no creator
  // pointer; everything this creator contributes is in the atom.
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

void ParticleBaseMeshCreator::FillOptions() { options = Options(); }

MeshOptions ParticleBaseMeshCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, changeMaterialProps);
}

void ParticleBaseMeshCreator::ResolveMesh() {
  // Only a shape that was found ends the work early. After a failed lookup shape is still null, so
  // each later call fills the options and searches again. Once a shape is held, changed properties
  // no longer reach options through this method.
  if (meshResolved && shape != nullptr) return;
  FillOptions();
  // The value -1 means that no pack mesh was chosen and the file name decides. With any other
  // value the file name is ignored.
  shape = meshEnum == -1 ? MeshShapeByName(meshFileName) : MeshShapeOfPack(meshEnum);
  meshResolved = true;
}

void ParticleMeshCreator::DeclareProperties(PropertyMap& map) {
  ParticleBaseMeshCreator::DeclareProperties(map);
  // These members live in the base class, but each subclass declares the names itself. A new
  // shared flag therefore has to be added to this list and to the one in
  // ParticleMeshCreatorAnimTextured if both should accept it.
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

RenderParticle* ParticleMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DObj();
  if (particle == nullptr) return nullptr;
  ResolveMesh();
  if (shape == nullptr) return particle;  // no mesh, no creator: draws nothing
  // The creator pointer is set only after the shape is known to exist, so a particle of this kind
  // with a creator also has a mesh shape behind it.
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
  // CheckRange answers with an empty string when the value fits, so each further check runs only
  // while no fault is known and the caller gets the first one. Unlike the width, the height may be
  // 0, as it is not used as a divisor for the frame grid.
  if (fault.empty()) fault = CheckRange("TextureHeight", textureHeight, 0, 256);
  if (fault.empty()) fault = CheckRange("NumFrames", numFrames, 1, 1024);
  return fault;
}

RenderParticle* ParticleMeshCreatorAnimTextured::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  // Stops before allocating, because the code below writes to the atom without further checks. The
  // plain mesh creator can do without an atom; this one cannot.
  if (atom == nullptr) return nullptr;
  auto* particle = PSYS_NEW Particle3DObjAnimTextured();
  if (particle == nullptr) return nullptr;
  ResolveMesh();
  if (shape == nullptr) return particle;
  particle->creator = this;
  if (useGlobalAlpha) particle->particleFlags |= 0x01;
  float rate = frameRate;
  // A random number is drawn only when the two rates differ. With FrameRate 1 and FrameRateMax 10,
  // the draw is asked for a span of 9 and added to 1.
  if (randomiseFrameRate && frameRateMax != frameRate) rate = frameRate + PSysRandFloat(frameRateMax - frameRate);
  int32_t count = numFrames;
  // When the texture slides, the frames become 1000 fine steps of one pass, and NumFrames no
  // longer sets the count. The rate is multiplied to match: a FrameRate of 2 becomes 2000 steps,
  // so it now counts two whole passes instead of two frames.
  if (slideU || slideV) {
    count = 1000;
    particle->frameDivisor = 1000;
    rate *= 1000.0f;
    if (initialOffsetFrac != 0.0f) {
      // Turns the fraction into a step: 0.25 gives 250, while 1.0 gives 1000 and is held at 999,
      // the last valid step. The cast then drops any part of a step.
      float f = initialOffsetFrac * 1000.0f;
      if (f < 0.0f) f = 0.0f;
      if (f > 999.0f) f = 999.0f;
      atom->SetFrame(static_cast<float>(static_cast<int32_t>(f)));
    }
  } else {
    // The divisor equals count in both branches; keep the two together when changing either, so
    // that the atom's frame and the particle's divisor use one scale.
    particle->frameDivisor = numFrames;
  }
  // Comes after the offset above, so a random start wins when both are set. Drawing from count
  // covers all 1000 steps of a sliding texture, or the NumFrames frames of a normal one.
  if (randomiseInitFrame) atom->SetFrame(static_cast<float>(PSysRandInt(count)));
  particle->frameHeight = textureHeight;
  particle->frameWidth = textureWidth;
  particle->slideU = slideU ? 1 : 0;
  particle->slideV = slideV ? 1 : 0;
  if (drawWithLandscapeColor) particle->particleFlags |= 0x02;
  SetAnimation(atom, rate, count, playAnim, loopAnim);
  // The stretch comes from StretchY, not from the inherited HeightStretch property.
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

MeshOptions ParticleRZMeshCreator::Options() const {
  // This class has no property for changing the material, so that option is always on.
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
}

RenderParticle* ParticleRZMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleRZMesh();
  if (particle == nullptr) return nullptr;
  // No shape is looked up here, so the particle gets its creator whether or not the mesh file
  // gives one. The plain mesh creator withholds the pointer in that case.
  particle->creator = this;
  return particle;
}

// ---------------------------------------------------------------------------
// Animation creators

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
  // The blend limits go up to 1000 because SetUpAnimParticle runs every animation over 1000
  // frames, whatever its real length.
  map.AddFloatProperty("FrameToStartBlend", &frameToStartBlend, 0, 1000);
  map.AddFloatProperty("FrameToEndBlend", &frameToEndBlend, 0, 1000);
}

MeshOptions ParticleAnimCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
}

void ParticleAnimCreator::Prepare() {
  if (loaded) return;
  // Set before the lookup, so the search happens once even if it finds nothing. A missing
  // animation leaves the length at 0 and is not tried again, unlike a missing mesh in ResolveMesh.
  loaded = true;
  // Only the animation's length is read here; the meshes are the drawing's.
  animationLength = animEnum == -1 ? AnimationLengthByName(animFileName) : AnimationLengthOfPack(animEnum);
}

void ParticleAnimCreator::SetUpAnimParticle(Particle3DAnim* particle, AtomCore* atom) {
  // This is a virtual call: for a camera creator it reaches the override, which also loads the
  // camera track. The length must be known before the rate is worked out below.
  Prepare();
  particle->creator = this;
  particle->blendStart = frameToStartBlend;
  particle->blendEnd = frameToEndBlend;
  particle->useGlobalAlpha = useGlobalAlpha ? 1 : 0;
  // Without an atom the particle is still filled in; only the animation state is left out.
  if (atom == nullptr) return;
  const float length = static_cast<float>(animationLength);
  // The length is in milliseconds, so 1000 / length is the number of plays per second, and the
  // last factor turns plays into frames. An animation of 2000 ms at speed 1 gives 0.5 * 1000 = 500
  // frames per second, so its 1000 frames last two seconds. A length of 0 gives rate 0 and avoids
  // the division.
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
  // Must be read before the base call, which sets loaded. Read afterwards, it would never report a
  // first run and the camera file would not be loaded.
  const bool first = !loaded;
  ParticleAnimCreator::Prepare();
  if (!first || cameraFileName.empty()) return;
  void* bytes = nullptr;
  uint32_t size = 0;
  // The file is tried once. If loading fails, cameraTrack stays empty and the creator goes on
  // without reporting it.
  if (TWOSFile::LoadFileAlloc(cameraFileName.c_str(), &bytes, &size) == TW_OK && bytes != nullptr) {
    // The string serves as a byte buffer: passing the size keeps zero bytes inside the data. The
    // copy lets the loader's buffer be freed straight away.
    cameraTrack.assign(static_cast<const char*>(bytes), size);
    std::free(bytes);
  }
}

RenderParticle* ParticleAnimWithCameraCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DAnimWithCamera();
  if (particle == nullptr) return nullptr;
  // Does the same set-up as the plain animation creator, including the call to Prepare, so the
  // camera track has been tried for by the time the particle is returned.
  SetUpAnimParticle(particle, atom);
  particle->cameraCreator = this;
  particle->pause = pauseBeforePlay;
  return particle;
}

// ---------------------------------------------------------------------------
// Light maps and mist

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

RenderParticle* ParticleLightMapCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW ParticleLightMap();
  if (particle == nullptr) return nullptr;
  particle->creator = this;
  // Jitter and shift are copied into the particle, so changing these properties later does not
  // alter the copies in particles already made.
  particle->jitter = randJitter;
  particle->jitterOn = useRandJitter ? 1 : 0;
  particle->shiftX = shiftX;
  particle->shiftZ = shiftZ;
  // The animation runs over the frames in use, not over the number said to be in the file.
  if (atom != nullptr) SetAnimation(atom, frameRate, numFramesInUse, playAnim, loopAnim);
  return particle;
}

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

RenderParticle* ParticleMistCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleMist();
  if (particle == nullptr) return nullptr;
  particle->creator = this;
  particle->takeRatio = takeRatioFromMatrix ? 1 : 0;
  // The base scale is the full InitialScale even when the atom gets a random one, so the two can
  // differ.
  particle->baseScale = initialScale;
  if (atom != nullptr) {
    // Replaces the scale from SetupAtom. The random scale lies between InitialScaleMin and
    // InitialScale, which serves as the upper end.
    atom->scale = randomiseScale ? PSysRandRange(initialScaleMin, initialScale) : initialScale;
    // Mist stands still: one frame and not playing, whatever NumFramesInUse holds.
    SetAnimation(atom, 1.0f, 1, false, loopAnim);
  }
  return particle;
}

// ---------------------------------------------------------------------------
// Sprites

ParticleSpriteCreator::ParticleSpriteCreator(PersistentOwner* owner) : ParticleCreator(owner) {
  // These are the values that Options gives for the default properties. They stand until Prepare
  // replaces them with the loaded ones.
  options = MakeOptions(true, false, true, true);
}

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
  // The string is the key and is spelled differently from the member. Renaming the member is
  // harmless, but changing the string would change the name that effect files have to use.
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
  // At least one frame is required because CreateRenderParticle may draw a random frame out of
  // numFrames. This check allows up to 64, so do not take the 32 in the declaration as the upper
  // limit.
  std::string fault = CheckRange("NumFrames", numFrames, 1, 64);
  if (fault.empty()) fault = CheckRange("NumSpritesPerRow", numSpritesPerRow, 1, 16);
  return fault;
}

void ParticleSpriteCreator::Prepare() {
  // Takes a single snapshot of the options. Prepare must not run before the properties are loaded,
  // or the defaults would stay in options for good.
  if (prepared) return;
  prepared = true;
  options = Options();
}

MeshOptions ParticleSpriteCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
}

RenderParticle* ParticleSpriteCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW Particle3DSprite();
  if (particle == nullptr) return nullptr;
  Prepare();
  if (atom != nullptr) atom->specular = SpecularColour();
  particle->creator = this;
  // The flag and the atom's stretch are set only when the value is not exactly 1, so an
  // unstretched sprite keeps the atom's existing heightStretch.
  if (stretchVertically != 1.0f) {
    if (atom != nullptr) atom->heightStretch = stretchVertically;
    particle->spriteFlags |= 0x02;
  }
  // Both this value and the file offset below are narrowed to one byte, so values past 255 would
  // wrap round: 256 becomes 0.
  particle->alphaScale = static_cast<uint8_t>(scaleAlpha & 0xFF);
  particle->frameOffset = static_cast<uint8_t>(fileOffset);
  if (centreAtBase) particle->spriteFlags |= 0x01;
  if (ignoreRotation) particle->spriteFlags |= 0x04;
  if (useLandscapeColor) particle->spriteFlags |= 0x08;
  if (atom != nullptr) {
    // Replaces the scale from SetupAtom. With InitialScale 2 and random scaling, the result starts
    // from 2 * 0.3 = 0.6 and reaches towards 2. The draws run in the order scale, frame,
    // direction, and each is made only if its property asks for it.
    atom->scale = randomiseScale ? initialScale * (0.3f + PSysRandFloat(0.7f)) : initialScale;
    atom->SetFrame(static_cast<float>(randomiseInitFrame ? PSysRandInt(numFrames) : initFrame));
    float rate = frameRate;
    // A draw of 129 or more plays the frames backwards by negating the rate; 128 still plays
    // forwards.
    if (randomiseFrameDirection && PSysRandInt(256) > 128) rate = -rate;
    SetAnimation(atom, rate, numFrames, playAnim, loopAnim);
  }
  return particle;
}

RenderParticle* ParticleSymbolSpriteCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  GPlayer* player = PlayerOfAtom(atom);
  // An atom without a player shows the neutral player's symbol. If there is no neutral player
  // either, or the number is negative, symbol number 0 is used, so the particle never receives a
  // negative number.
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

void ParticleChainCreator::DeclareProperties(PropertyMap& map) {
  ParticleCreator::DeclareProperties(map);
  map.AddFileNameProperty("TextureFileName", &textureFileName, "raw");
  // The value -1 asks for one texture piece per link; CreateChain works out the number.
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
  options = Options();
}

MeshOptions ParticleChainCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, true);
}

Chain* ParticleChainCreator::CreateChain(int32_t joints) {
  // CreateRenderParticle returns null for this class, so chains are built through this method and
  // CreateChainJoint instead. The options are settled first, since the chain points back to this
  // creator.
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
  // With -1, each gap between neighbouring joints gets its own piece: 5 joints give 4 pieces.
  // Validate sees only the property and not the joint count, so the caller must pass at least 2
  // joints in this case to get a piece at all.
  chain->texturePieces = numTexturesForWholeChain == -1 ? joints - 1 : numTexturesForWholeChain;
  return chain;
}

ParticleChainJoint* ParticleChainCreator::CreateChainJoint(AtomCore* atom, Chain* chain, int32_t index) {
  // Checked before SetupAtom, so a missing chain leaves the atom as it was.
  if (chain == nullptr) return nullptr;
  SetupAtom(atom);
  ParticleChainJoint* joint = PSYS_NEW ParticleChainJoint();
  if (joint == nullptr) return nullptr;
  // Links the joint to its chain in one direction only; nothing is written to the chain here.
  joint->chain = chain;
  joint->index = index;
  joint->jitter = 5.0f;
  // The joint starts with its jitter switched off, although an amount is already set.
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
  // A cast of a null pointer gives null, so a side that is not set passes. Refusing nested
  // choosers, including one that names itself, keeps the choice one level deep and stops
  // CreateRenderParticle from calling itself without end.
  if (dynamic_cast<ParticleGoodEvilCreator*>(creatorGood) != nullptr ||
      dynamic_cast<ParticleGoodEvilCreator*>(creatorEvil) != nullptr) {
    return "a good-evil creator may not choose another good-evil creator";
  }
  return std::string();
}

RenderParticle* ParticleGoodEvilCreator::CreateRenderParticle(AtomCore* atom) {
  // SetupAtom is not called here: the chosen creator does it, so the colour and scale properties
  // of this one have no effect on the atom.
  GPlayer* player = PlayerOfAtom(atom);
  // The comparison is strict: with the default switch of -0.5, an alignment of -0.6 picks the evil
  // creator and exactly -0.5 picks the good one. Atoms without a player, and effects without an
  // evil creator, also go to the good one.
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

MeshOptions ParticleVolBlendMeshCreator::Options() const {
  return MakeOptions(useAdditiveAlpha, materialUpdateZBuffer, materialSetDoubleSided, changeMaterialProps);
}

std::string ParticleVolBlendMeshCreator::Validate() const { return CheckRange("NumFrames", numFrames, 1, 1024); }

RenderParticle* ParticleVolBlendMeshCreator::CreateRenderParticle(AtomCore* atom) {
  SetupAtom(atom);
  auto* particle = PSYS_NEW RenderParticleVolBlendMesh();
  if (particle == nullptr) return nullptr;
  // Refreshed for each particle, unlike the sprite and chain creators, which take their options
  // once.
  options = Options();
  // Both files are looked up once, and the answer is kept even when it is no. Correcting a file
  // name afterwards has no effect until meshesTried is cleared.
  if (!meshesTried) {
    meshesTried = true;
    meshesFound = MeshShapeByName(meshFileName1) != nullptr && MeshShapeByName(meshFileName2) != nullptr;
  }
  // Both shapes are needed to blend. Without them the particle goes back with no creator, and the
  // atom has its colour and scale but no animation settings from here.
  if (!meshesFound) return particle;
  particle->creator = this;
  particle->frameCount = numFrames;
  if (atom != nullptr) SetAnimation(atom, frameRate, numFrames, playAnim, loopAnim);
  return particle;
}

// ---------------------------------------------------------------------------

void RegisterCreators(ClassRegistry& r) {
  // Each string equals what the class returns from ClassName, and the two must be kept the same. A
  // new concrete creator needs its own line here to be made by name; the abstract bases are left
  // out because they cannot be created.
  const auto k = PersistentClassKind::Creator;
  r.Register("ParticleSpriteCreator", k, MakePersistent<ParticleSpriteCreator>);
  r.Register("ParticleSymbolSpriteCreator", k, MakePersistent<ParticleSymbolSpriteCreator>);
  r.Register("ParticleLightMapCreator", k, MakePersistent<ParticleLightMapCreator>);
  r.Register("ParticleChainCreator", k, MakePersistent<ParticleChainCreator>);
  r.Register("ParticlePointCreator", k, MakePersistent<ParticlePointCreator>);
  r.Register("ParticleMeshCreator", k, MakePersistent<ParticleMeshCreator>);
  r.Register("ParticleVolBlendMeshCreator", k, MakePersistent<ParticleVolBlendMeshCreator>);
  r.Register("ParticleRZMeshCreator", k, MakePersistent<ParticleRZMeshCreator>);
  r.Register("ParticleMeshCreatorAnimTextured", k, MakePersistent<ParticleMeshCreatorAnimTextured>);
  r.Register("ParticleMistCreator", k, MakePersistent<ParticleMistCreator>);
  r.Register("ParticleAnimCreator", k, MakePersistent<ParticleAnimCreator>);
  r.Register("ParticleGoodEvilCreator", k, MakePersistent<ParticleGoodEvilCreator>);
  r.Register("ParticleAnimWithCameraCreator", k, MakePersistent<ParticleAnimWithCameraCreator>);
}
