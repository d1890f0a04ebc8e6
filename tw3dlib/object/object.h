// TW3DObject: the engine's drawable object. The game asks TW3DObject::Create
// for an object of a numbered type, keeps the pointer in the thing it shows,
// drives it through its operations and gives it back with Release. The
// module (Open/Close, called by the renderer's start and finish) owns the
// shared effect textures and materials, the four environment maps, the list
// of all live objects, the list of complex objects and the counters that
// report objects left over at close.
//
// Kinds: 0 static, 1 ground-following, 2 animated, 3 complex, 4 smoke,
// 5 and 6 fire (smoke_object.h), 7 mist (mist_object.h), 8 citadel shell.
//
// Contract: game thread only (the frame and the game turn); nothing is
// locked. An object owns one reference on each mesh it holds (taken by
// SetMesh, given back by SetMesh and by Release); a complex object's part
// matrices belong to the game. Local-only: display objects show game things
// and never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "tw3dlib/meshdraw/draw_object.h"

struct TW3DMesh;
struct TW3DAnim;
struct TW3DMaterial;
struct TW3DTexture;
struct TW3DPart;
struct TW3DPrimitive;

// One environment map of the module's table.
struct TW3DEnvironmentMap {
  TW3DMaterial* material = nullptr;
  TW3DTexture* texture = nullptr;
  std::int32_t word0 = 0, word1 = 0;
  float scaleU = 1.0f, scaleV = 1.0f;
};

// What the world renderer (the frame's landscape, its shadows and snow)
// answers the objects. Every hook may be null: then the pass it serves is
// skipped.
struct TW3DObjectWorld {
  // The mesh shadow of the posed or placed object on the landscape along
  // `direction`; `shadowMesh` is the mesh's shadow block or null.
  void (*drawMeshShadow)(const struct TW3DObject* object, const TW3DVector& direction,
                         const std::uint8_t* shadowMesh) = nullptr;
  // A round shadow of `size` at `position`.
  void (*drawRoundShadow)(const TW3DVector& position, float size) = nullptr;
  // Shadows of other objects projected onto this one.
  void (*drawReceivedShadows)(struct TW3DObject* object) = nullptr;
  // The snow map value 0..255 at a world position.
  std::int32_t (*sampleSnow)(const TW3DVector& position) = nullptr;
  // The snow material (null: no snow pass).
  TW3DMaterial* snowMaterial = nullptr;
  // The strength 0..255 (255 and above: full) of shadows at a world
  // position; null: full everywhere.
  float (*shadowStrength)(const TW3DVector& position) = nullptr;
  // The held object the renderer keeps a pointer to (cleared when released).
  struct TW3DObject** heldObject = nullptr;
  // The mesh of the citadel's doorway (null until the citadel's renderer
  // loads it), which the citadel shell hands out.
  TW3DMesh* citadelDoorway = nullptr;
};

// What the last IsOnScreen left: the camera-space depth of the mesh's
// bounding-sphere centre and the radius times the object's scale.
struct TW3DScreenTest {
  float depth = 0.0f;
  float radius = 0.0f;
};

// The renderer's per-object flags: Render clears the object-under-cursor
// flag and sets or clears the object-visible one; IsOnScreen leaves its
// on-screen and under-pointer answers.
struct TW3DObjectFlags {
  std::int32_t underCursor = 0;
  std::int32_t visible = 0;
  std::int32_t onScreen = 0;
  std::int32_t underPointer = 0;
};

struct TW3DObject {
  // Bits of flags.
  static constexpr std::uint32_t kPassMask = 0x7;
  static constexpr std::uint32_t kFades = 1u << 3;
  static constexpr std::uint32_t kSorted = 1u << 4;
  static constexpr std::uint32_t kLit = 1u << 5;
  static constexpr std::uint32_t kShadowed = 1u << 6;
  static constexpr std::uint32_t kFaded = 1u << 7;
  static constexpr std::uint32_t kFacesCamera = 1u << 8;
  static constexpr std::uint32_t kWrap = 1u << 9;
  static constexpr std::uint32_t kTexOffset = 1u << 10;
  static constexpr std::uint32_t kUserC = 1u << 11;
  static constexpr std::uint32_t kUserD = 1u << 12;
  static constexpr std::uint32_t kUserF = 1u << 13;
  static constexpr std::uint32_t kUserE = 1u << 14;
  static constexpr std::uint32_t kUserB = 1u << 15;
  static constexpr std::uint32_t kClip = 1u << 16;
  static constexpr int kUserFieldShift = 17;
  static constexpr int kShadowModeShift = 19;
  static constexpr int kDetailShift = 21;
  static constexpr std::uint32_t kBlended = 1u << 24;
  static constexpr std::uint32_t kDepthPass = 1u << 25;
  static constexpr std::uint32_t kGroundShadow = 1u << 26;
  static constexpr std::uint32_t kUserG = 1u << 27;
  static constexpr std::uint32_t kBlobShadow = 1u << 28;
  // Bits of flags2.
  static constexpr std::uint32_t kSwirl = 1u << 3;
  static constexpr std::uint32_t kHidden = 1u << 4;
  static constexpr std::uint32_t kUserA = 1u << 5;
  static constexpr std::uint32_t kForceClip = 1u << 7;
  static constexpr std::uint32_t kNoCutBand = 1u << 9;
  static constexpr std::uint32_t kHeld = 1u << 10;
  static constexpr std::uint32_t kOwnShadowRaster = 1u << 11;

  // Distance bands of Render, times f.
  static constexpr float kBand1 = 70.0f / 3.0f;
  static constexpr float kBand2 = 200.0f / 3.0f;
  static constexpr float kBand3 = 260.0f / 3.0f;
  static constexpr float kBand4 = 520.0f / 3.0f;

  std::uint32_t flags = 0;
  std::uint32_t flags2 = 0;
  std::int32_t environmentMap = -1;
  float distanceBias = 0.0f;
  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  float scale = 1.0f;
  std::uint32_t colour = 0xFFFFFFFFu;
  std::uint32_t specular = 0;
  std::uint32_t alternateColour = 0;
  std::int32_t snowLevel = 0;
  std::int32_t snowCap = 255;
  std::int32_t snowFactor = 255;
  std::int32_t snowFaces = 0;
  float textureU = 0.0f, textureV = 0.0f;
  TW3DObject* next = nullptr;
  TW3DObject* previous = nullptr;
  TW3DMesh* blendTarget = nullptr;
  std::uint8_t blendWeight = 0;
  // What the drawers read of the object while it draws.
  TW3DDrawObject drawRecord{};

  TW3DObject(const TW3DObject&) = delete;
  TW3DObject& operator=(const TW3DObject&) = delete;

  // ---- Module ----
  static int Open();
  static int Close();
  static bool IsOpen();
  // Null for an unknown type (reported) or when memory runs out.
  static TW3DObject* Create(int type);
  static void SetEnvironmentMap(TW3DObject* object, int index);
  static const TW3DEnvironmentMap& EnvironmentMap(int index);
  // Lights the object as the ground under it; `groundLight`, when given,
  // takes the ground's light read there (for a caller that needs it too).
  static void UpdateLighting(TW3DObject* object, std::uint32_t multiplier, std::uint32_t addition,
                             std::uint32_t* groundLight = nullptr);
  static std::uint32_t ModulateColour(std::uint32_t a, std::uint32_t b);
  static void AdvanceDissolveScroll();
  static void DissolveScroll(float* u, float* v);
  // Tests the object's mesh sphere against the view: 1 when it is to be
  // drawn. Leaves the centre's view depth and the world radius in
  // ScreenTest() and the on-screen and under-pointer flags in RenderFlags();
  // sets CLIP when the sphere crosses a screen edge or holds the camera.
  // Hands over to the SSE twin (on_screen_simd.cpp, the same answers and
  // values bit for bit) when TW3DUseSIMD is set; IsOnScreenPlain is the
  // plain code.
  static int IsOnScreen(TW3DObject* object);
  static int IsOnScreenPlain(TW3DObject* object);
  static int IsOnScreenSIMD(TW3DObject* object);
  // The pointer's screen position the under-pointer test reads, and the
  // alternative point complex objects are tested and picked at.
  static void SetPointer(std::int32_t x, std::int32_t y);
  static void GetPointer(std::int32_t* x, std::int32_t* y);
  static void SetAlternativePointer(std::int32_t x, std::int32_t y);
  // A shadow caster for a complex object (its shadow parts, with its shadow
  // object's, cast onto the things below it), and its per-frame update:
  // the light kept at least 45 degrees up, the silhouette rendered and the
  // ground rectangle published. Nothing for other kinds or without a caster.
  static void CreateShadowCaster(TW3DObject* object);
  static void UpdateShadowCaster(TW3DObject* object);
  static const TW3DScreenTest& ScreenTest();
  static TW3DObjectFlags& RenderFlags();
  static TW3DObjectWorld& World();
  // The shared bone-matrix buffer objects pose into (kBoneBufferSize).
  static constexpr int kBoneBufferSize = 256;
  static TW3DMatrix* BoneBuffer();
  // Counters of live objects and the lists.
  static int StaticCount();
  static int AnimatedCount();
  static int ComplexCount();
  static int LiveCount();
  static TW3DObject* FirstObject();
  // The effect materials ("p4t", "p4", "smoke", "fire", "smoke13", "cool",
  // "misc0", "burn" in that order) and their textures.
  static TW3DMaterial* EffectMaterial(int index);
  // The picture file effect material `index` is made from when the module
  // opens; null for the second smoke material (it shares the first one's
  // texture) and for an index outside the table.
  static const char* EffectFile(int index);
  static constexpr int kEffectMaterials = 8;
  // The blob-shadow sprite's current size (for tests).
  static float BlobShadowSize();

  // ---- Operations ----
  virtual int HasExtraPasses() const;
  virtual void Release() = 0;
  float GetTextureOffsetU() const { return textureU; }
  float GetTextureOffsetV() const { return textureV; }
  virtual void SetFacesCamera(bool on);
  virtual bool GetFacesCamera() const;
  void SetUserFlagA(bool on) { SetBit2(kUserA, on); }
  bool GetUserFlagA() const { return (flags2 & kUserA) != 0; }
  virtual void SetPosAngleScale(const TW3DVector& position, const TW3DVector& angle, float objectScale);
  virtual void SetPosition(float x, float y, float z);
  virtual void AttachToBone(TW3DObject* source, int ignored, int keep);
  void SetColours(std::uint32_t c, std::uint32_t s) { colour = c, specular = s; }
  void SetAlternateColour(std::uint32_t c) { alternateColour = c; }
  void UpdateSnowLevel(const TW3DVector& position);
  void SetSnowLevel(std::int32_t level) { snowLevel = level; }
  virtual int MeshNeedsSorting() const;
  void SetSorted(bool on) { SetBit(kSorted, on); }
  bool IsSorted() const { return (flags & kSorted) != 0; }
  virtual void SetFaded(bool on);
  virtual bool IsFaded() const;
  virtual void SetUserFlagB(bool on);
  virtual bool GetUserFlagB() const;
  void SetLit(bool on);
  bool IsLit() const { return (flags & kLit) != 0; }
  virtual void SetUserFlagC(bool on) { SetBit(kUserC, on); }
  virtual bool GetUserFlagC() const { return (flags & kUserC) != 0; }
  void SetSwirl(bool on) { SetBit2(kSwirl, on); }
  bool IsSwirl() const { return (flags2 & kSwirl) != 0; }
  void SetHidden(bool on) { SetBit2(kHidden, on); }
  bool IsHidden() const { return (flags2 & kHidden) != 0; }
  // Shown close to the camera by its held record, which draws it: the
  // ordinary passes leave it out (it still counts as seen).
  void SetHeld(bool on) { SetBit2(kHeld, on); }
  bool IsHeld() const { return (flags2 & kHeld) != 0; }
  // As the source of a shadow record, the object fills the shadow's picture
  // with its own rasteriser (its footprint, DrawFootprint) instead of the
  // record's silhouette fill.
  void SetOwnShadowRasteriser(bool on) { SetBit2(kOwnShadowRaster, on); }
  bool HasOwnShadowRasteriser() const { return (flags2 & kOwnShadowRaster) != 0; }
  void SetShadowed(bool on);
  bool IsShadowed() const { return (flags & kShadowed) != 0; }
  virtual void SetUserFlagD(bool on) { SetBit(kUserD, on); }
  virtual bool GetUserFlagD() const { return (flags & kUserD) != 0; }
  virtual void SetUserFlagE(bool on);
  virtual bool GetUserFlagE() const;
  void SetUserFlagF(bool on) { SetBit(kUserF, on); }
  bool GetUserFlagF() const { return (flags & kUserF) != 0; }
  void SetFades(bool on) { SetBit(kFades, on); }
  bool Fades() const { return (flags & kFades) != 0; }
  void SetClipping(bool on) { SetBit(kClip, on); }
  bool NeedsClipping() const { return (flags & kClip) != 0 || (flags2 & kForceClip) != 0; }
  int GetUserField() const { return static_cast<int>(flags >> kUserFieldShift & 3u); }
  void SetUserField(int value);
  int GetShadowMode() const { return static_cast<int>(flags >> kShadowModeShift & 3u); }
  void SetShadowModeOne();
  bool GetUserFlagG() const { return (flags & kUserG) != 0; }
  void SetUserFlagG(bool on) { SetBit(kUserG, on); }
  bool GetGroundShadow() const { return (flags & kGroundShadow) != 0; }
  void SetGroundShadow(bool on) { SetBit(kGroundShadow, on); }
  bool GetBlobShadow() const { return (flags & kBlobShadow) != 0; }
  void SetBlobShadow(bool on) { SetBit(kBlobShadow, on); }
  bool GetDepthPass() const { return (flags & kDepthPass) != 0; }
  void SetDepthPass(bool on) { SetBit(kDepthPass, on); }
  bool IsBlended() const { return (flags & kBlended) != 0; }
  void SetBlend(TW3DMesh* first, TW3DMesh* second, float weight);
  void SetWrap(bool on) { SetBit(kWrap, on); }
  bool GetWrap() const { return (flags & kWrap) != 0; }
  bool SetTextureOffset(float u, float v);
  void SetTextureOffsetFlag(bool on) { SetBit(kTexOffset, on); }
  bool GetTextureOffsetFlag() const { return (flags & kTexOffset) != 0; }
  virtual void SetMesh(TW3DMesh* mesh, TW3DMesh* second = nullptr, TW3DMesh* third = nullptr);
  virtual TW3DMesh* GetMesh() const;
  virtual void Prepare() {}
  virtual void Render();
  virtual bool RenderNear();
  virtual void Draw() {}
  virtual void DrawTransformed() {}
  virtual void DrawConstruction(float) {}
  virtual void DrawSwirl(float, std::uint32_t) {}
  virtual void DrawReflected() {}
  virtual void DrawLitClipPlane() {}
  // Three axis segments at every named point of the mesh, through the
  // engine's debug line routine (which draws nothing in this system).
  virtual void DrawPointAxes() {}
  virtual void DrawSnow(TW3DMaterial*) {}
  virtual void DrawSnowParts() {}
  // Slots kept empty in every kind (Reserved1 to Reserved7).
  virtual void Reserved1() {}
  virtual void DrawDissolve(float, TW3DMaterial*) {}
  virtual void DrawDissolveOwn() {}
  // Poses and draws the admitted parts blended (animated objects): the
  // part count.
  virtual int DrawPosedBlended() { return 0; }
  virtual void DrawHighlighted(float, std::uint32_t, TW3DMaterial*) {}
  virtual void Reserved7() {}
  virtual void DrawReversed() {}
  virtual void DrawGlass(float, float) {}
  virtual void DrawInflated(float) {}
  virtual void DrawChrome() {}
  virtual void DrawEnvironmentMapped() {}
  virtual void DrawSphereMapped() {}
  virtual void DrawWithMaterial(std::uint32_t, std::uint32_t, TW3DMaterial*) {}
  // The object painted into the software image pass's picture
  // (tw3dlib/effects/image_pass.h) in place of the frame; only complex
  // objects paint.
  virtual void DrawImagePass() {}
  // The mesh drawn from its progressive data with `vertexCount` positions.
  virtual void DrawProgressive(const struct TW3DProgressiveMesh*, std::int32_t) {}
  // The room-scene walk of the mesh (tw3dlib/meshdraw/room_scene.h) with the
  // pointer as pick point: the picked part or -1.
  virtual int DrawRoomScene(const struct TW3DRoomOverride*, std::int32_t, std::int32_t, std::int32_t, std::uint8_t) {
    return -1;
  }
  // The object's silhouette into the shadow picture of landscape block
  // (bx, bz); its footprint into a 32 x 32 grid (tw3dlib/meshdraw/shadow_raster.h).
  virtual void DrawShadowIntoBlock(std::int32_t, std::int32_t) {}
  virtual void DrawFootprint(struct TW3DFootprintTarget*, struct TW3DRasterProjector*) {}
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void BlendFromObjects(TW3DObject*, TW3DObject*, float) {}
  // A walk over the parts that draws nothing.
  virtual void WalkParts() {}
  virtual void SetAnimation(TW3DAnim*) {}
  virtual TW3DAnim* GetAnimation() const { return nullptr; }
  virtual void SetFrame(std::int32_t) {}
  virtual std::int32_t GetFrame() const { return 0; }
  virtual void Reserved4() {}
  virtual TW3DAnim* GetSecondAnimation() const { return nullptr; }
  virtual void SetSecondFrame(std::int32_t) {}
  virtual std::int32_t GetSecondFrame() const { return 0; }
  virtual void SetAnimationBlend(float) {}
  virtual float GetAnimationBlend() const { return 0.0f; }
  virtual bool HasShadowCaster() const { return false; }
  virtual struct TW3DShadowTexture* GetShadowCaster() const { return nullptr; }
  virtual bool IsAnimated() const { return false; }
  virtual bool WideOffsets() const { return false; }
  virtual void Reserved5() {}
  virtual bool OverlapsGroundRect(const float rect[4]) const;
  virtual bool GetSpecialPointA(TW3DVector* out) const;
  virtual bool GetSpecialPointB(TW3DVector* out) const;
  virtual bool GetNamedPointMatrix(int index, TW3DMatrix* out) const;
  virtual bool GetNamedPointPosition(int index, TW3DVector* out) const;
  std::uint32_t SetPassMask(int mask);
  int GetPassMask() const { return static_cast<int>(flags & kPassMask); }
  void SetDetailLevel(int level);
  int GetDetailLevel() const { return static_cast<int>(flags >> kDetailShift & 7u); }
  virtual bool HitTest() { return false; }
  virtual bool HitTestAlt() { return false; }
  virtual void BakeGroundOffsets() {}
  virtual void ConformToGround() {}
  virtual bool HasVertexOffsets() const { return false; }
  virtual bool FollowsGround() const { return false; }
  virtual bool IsCitadel() const { return false; }
  virtual void SetCitadelValueA(float) {}
  virtual float GetCitadelValueA() const { return 0.5f; }
  virtual int GetCitadelLevel(float) const { return 127; }
  virtual void SetCitadelValueB(float) {}
  virtual float GetCitadelValueB() const { return 0.5f; }
  // The mesh of the citadel's doorway: null but for the citadel shell.
  virtual TW3DMesh* GetCitadelDoorway() const { return nullptr; }
  virtual void Reserved6(std::int32_t, std::int32_t) {}
  virtual bool GetTaggedMatrix(int n, std::uint32_t mask, TW3DMatrix* out) const;
  virtual int CountTagged(std::uint32_t mask) const;

  TW3DVector Position() const { return {matrix.m[9], matrix.m[10], matrix.m[11]}; }

 protected:
  TW3DObject();
  virtual ~TW3DObject();
  void SetBit(std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }
  void SetBit2(std::uint32_t bit, bool on) { flags2 = on ? flags2 | bit : flags2 & ~bit; }
};

// The mesh level: the mesh reference and every mesh-based operation.
struct TW3DMeshObject : TW3DObject {
  TW3DMesh* mesh = nullptr;

  void SetFacesCamera(bool on) override { SetBit(kFacesCamera, on); }
  bool GetFacesCamera() const override { return (flags & kFacesCamera) != 0; }
  int MeshNeedsSorting() const override;
  void SetFaded(bool on) override { SetBit(kFaded, on); }
  bool IsFaded() const override { return (flags & kFaded) != 0; }
  void SetUserFlagB(bool on) override { SetBit(kUserB, on); }
  bool GetUserFlagB() const override { return (flags & kUserB) != 0; }
  void SetUserFlagE(bool on) override { SetBit(kUserE, on); }
  bool GetUserFlagE() const override { return (flags & kUserE) != 0; }
  void SetMesh(TW3DMesh* newMesh, TW3DMesh* second = nullptr, TW3DMesh* third = nullptr) override;
  TW3DMesh* GetMesh() const override { return mesh; }
  void Render() override;
  bool RenderNear() override;
  // The snow pass over what DrawSnowParts draws.
  void DrawSnow(TW3DMaterial* material) override;
  bool OverlapsGroundRect(const float rect[4]) const override;
  bool GetSpecialPointA(TW3DVector* out) const override;
  bool GetSpecialPointB(TW3DVector* out) const override;
  bool GetNamedPointMatrix(int index, TW3DMatrix* out) const override;
  bool GetNamedPointPosition(int index, TW3DVector* out) const override;
  bool GetTaggedMatrix(int n, std::uint32_t mask, TW3DMatrix* out) const override;
  int CountTagged(std::uint32_t mask) const override;
  void DrawPointAxes() override;

 protected:
  TW3DMeshObject();
  ~TW3DMeshObject() override;
  // Takes the new reference before the old one goes, so handing back the
  // mesh already held never frees it.
  void HoldMesh(TW3DMesh* newMesh);
  // The pass mask by distance (Render steps 3 and 4): false on the far path.
  bool ChooseDetail();
  // The far path's shadows.
  void DrawFarShadows();
  // The world matrix the draws use: the billboard or the object's own.
  TW3DMatrix WorldMatrix() const;
  // Fills the draw record and the pipeline's object state for a draw.
  void BeginDraw(const TW3DMatrix& world, int detailLevel);
  // The glow shells of `shown` in the given colours, through `material`
  // when one is given (the bones as the caller left them).
  void DrawShells(TW3DMesh* shown, std::uint32_t c, std::uint32_t s, TW3DMaterial* material);
};

struct TW3DStaticObject : TW3DMeshObject {
  void Release() override;
  void AttachToBone(TW3DObject* source, int ignored, int keep) override;
  void Draw() override;
  void DrawTransformed() override;
  void DrawConstruction(float progress) override;
  void DrawSwirl(float amount, std::uint32_t swirlColour) override;
  void DrawReflected() override;
  void DrawLitClipPlane() override;
  void DrawSnowParts() override;
  void DrawDissolve(float alpha, TW3DMaterial* material) override;
  void DrawHighlighted(float amount, std::uint32_t highlight, TW3DMaterial* material) override;
  void DrawReversed() override;
  void DrawGlass(float intensity, float alpha) override;
  void DrawInflated(float value) override;
  void DrawChrome() override;
  void DrawEnvironmentMapped() override;
  void DrawSphereMapped() override;
  void DrawWithMaterial(std::uint32_t c, std::uint32_t s, TW3DMaterial* material) override;
  void DrawProgressive(const TW3DProgressiveMesh* data, std::int32_t vertexCount) override;
  int DrawRoomScene(const TW3DRoomOverride* overrides, std::int32_t overrideCount, std::int32_t lightmapMode,
                    std::int32_t handedOn, std::uint8_t pick) override;
  void DrawShadowIntoBlock(std::int32_t bx, std::int32_t bz) override;
  void DrawFootprint(TW3DFootprintTarget* target, TW3DRasterProjector* record) override;
  void BlendFromObjects(TW3DObject* first, TW3DObject* second, float weight) override;
  bool HitTest() override;
  bool HitTestAlt() override;
  void ConformToGround() override;
  void WalkParts() override;
  void DrawSpecialParts();
  // The per-vertex ground offsets (ground objects), else null.
  virtual float* OffsetArray() const { return nullptr; }

 protected:
  friend struct TW3DObject;
  TW3DStaticObject();
  ~TW3DStaticObject() override;
  // The part loop of Draw with the four routines.
  void DrawPartLoop();
  // Draw's environment-map step: false (nothing drawn) without a map
  // whose material exists.
  bool DrawWithEnvironmentMap();
  bool PickParts(bool masked);
  void ReceivedShadows();
};

struct TW3DGroundObject : TW3DStaticObject {
  float* offsets = nullptr;  // one per vertex of the mesh

  void Release() override;
  void SetMesh(TW3DMesh* newMesh, TW3DMesh* second = nullptr, TW3DMesh* third = nullptr) override;
  void Draw() override;
  void DrawReflected() override {}
  void DrawLitClipPlane() override {}
  void BlendFromObjects(TW3DObject*, TW3DObject*, float) override {}
  void WalkParts() override {}
  void DrawSnowParts() override;
  bool HitTest() override;
  bool HitTestAlt() override { return false; }
  void BakeGroundOffsets() override;
  bool HasVertexOffsets() const override { return true; }
  bool FollowsGround() const override { return true; }
  std::int32_t OffsetCount() const { return offsetCount; }
  float* OffsetArray() const override { return offsets; }

 protected:
  friend struct TW3DObject;
  TW3DGroundObject();
  ~TW3DGroundObject() override;
  std::int32_t offsetCount = 0;
};

struct TW3DCitadelObject : TW3DGroundObject {
  float valueA = 0.5f, valueB = 0.5f;
  float progress = 1.0f;  // construction progress, set by the world renderer

  void Release() override;
  bool IsCitadel() const override { return true; }
  void SetCitadelValueA(float value) override;
  float GetCitadelValueA() const override { return valueA; }
  int GetCitadelLevel(float value) const override;
  void SetCitadelValueB(float value) override;
  float GetCitadelValueB() const override { return valueB; }
  TW3DMesh* GetCitadelDoorway() const override;

 protected:
  friend struct TW3DObject;
  TW3DCitadelObject();
  ~TW3DCitadelObject() override;
};

struct TW3DComplexObject : TW3DStaticObject {
  TW3DMatrix* partMatrices = nullptr;
  struct TW3DShadowTexture* shadowCaster = nullptr;
  TW3DObject* shadowObject = nullptr;
  TW3DMaterial* glowMaterial = nullptr;
  float glowAmount = 0.0f;
  std::uint32_t highlightColour = 0x006090FFu;
  TW3DMaterial* dissolveMaterial = nullptr;
  float dissolveAmount = 0.0f;
  float dissolveU = 0.0f, dissolveV = 0.0f;
  std::int32_t shadowOff = 0;
  TW3DComplexObject* nextComplex = nullptr;
  TW3DComplexObject* previousComplex = nullptr;
  std::int32_t drawnThisFrame = 0;
  std::int32_t deferred = 0;
  std::int32_t lightFromAbove = 0;
  // Drawn after the object in its colours (hair, tails; not owned).
  struct TW3DChainSetGroup* attachment = nullptr;

  void Release() override;
  void SetUserFlagE(bool) override {}
  bool GetUserFlagE() const override { return false; }
  void Render() override;
  bool RenderNear() override;
  void Draw() override;
  bool HasShadowCaster() const override { return true; }
  void DrawEnvironmentMapped() override;
  void DrawSphereMapped() override;
  void DrawReflected() override;
  bool HitTest() override;
  bool HitTestAlt() override;
  void SetShadowObject(TW3DObject* object);
  struct TW3DShadowTexture* GetShadowCaster() const override { return shadowCaster; }
  void DrawSnowParts() override;
  void DrawImagePass() override;
  void DrawDissolveOwn() override;
  void DrawGlow();
  void DrawAttachment();

  // Draws every deferred complex object marked this frame, in list order.
  static void DrawDeferred();

 protected:
  friend struct TW3DObject;
  TW3DComplexObject();
  ~TW3DComplexObject() override;
  void DrawAllParts(void (*drawer)(TW3DPrimitive*));
  void DrawEnvironmentParts(void (*drawer)(TW3DPrimitive*));
};

struct TW3DAnimatedObject : TW3DMeshObject {
  TW3DAnim* animation = nullptr;
  std::int32_t frame = 0;
  TW3DAnim* secondAnimation = nullptr;
  std::int32_t secondFrame = 0;
  float blend = 0.0f;
  TW3DMesh* detail[3] = {nullptr, nullptr, nullptr};  // pass masks 1, 2, 4

  void Release() override;
  void SetMesh(TW3DMesh* main, TW3DMesh* second = nullptr, TW3DMesh* third = nullptr) override;
  void SetAnimation(TW3DAnim* a) override { animation = a; }
  TW3DAnim* GetAnimation() const override { return animation; }
  void SetFrame(std::int32_t f) override { frame = f; }
  std::int32_t GetFrame() const override { return frame; }
  TW3DAnim* GetSecondAnimation() const override { return secondAnimation; }
  void SetSecondAnimation(TW3DAnim* a) { secondAnimation = a; }
  void SetSecondFrame(std::int32_t f) override { secondFrame = f; }
  std::int32_t GetSecondFrame() const override { return secondFrame; }
  void SetAnimationBlend(float b) override { blend = b; }
  float GetAnimationBlend() const override { return blend; }
  bool IsAnimated() const override { return true; }
  void WalkParts() override;
  void Draw() override;
  void DrawSwirl(float amount, std::uint32_t swirlColour) override;
  void DrawWithMaterial(std::uint32_t c, std::uint32_t s, TW3DMaterial* material) override;
  void DrawSnowParts() override;
  void DrawReflected() override;
  void DrawLitClipPlane() override;
  void DrawEnvironmentMapped() override;
  void DrawSphereMapped() override;
  void DrawHighlighted(float amount, std::uint32_t highlight, TW3DMaterial* material) override;
  // Poses in the world and draws the admitted parts blended; the part count.
  int DrawPosedBlended() override;
  bool HitTest() override;
  // Poses the shown mesh's skeleton into the shared bone buffer with `root`.
  void Pose(const TW3DMatrix& root);
  // Posed with its matrix, every part whose pass bit is set, through the
  // plain part path: no detail test, no lighting, no alternate colour, no
  // extra passes (a held person swimming in a scripted scene).
  void DrawPlain();
  // The detail mesh drawn for a pass mask (1, 2 or 4).
  TW3DMesh* DetailMesh(int passMask) const;

 protected:
  friend struct TW3DObject;
  TW3DAnimatedObject();
  ~TW3DAnimatedObject() override;
  // Draw's shadows, depth pass (unless left out) and cross-fade set-up;
  // true when the cross-fade hook was installed.
  bool ExtraPasses(TW3DMesh* shown, bool depthPass);
  // The received shadows of Draw's last step.
  void ReceivedShadows();
  // A walk of `shown` with the last pose's bones.
  void WalkPosed(TW3DMesh* shown, void (*drawer)(TW3DPrimitive*), bool alternate);
};
