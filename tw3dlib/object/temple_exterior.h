// A player's temple as it stands in the world: one display object whose
// exterior mesh is blended from the temple meshes of its size and alignment
// steps, draped on the ground (which it flattens round itself when set up),
// textured by its owner's colour set blended between the alignments'
// pictures, faded in while it is raised, and answering the named points of
// its doorway and of itself.
//
// Contract: game thread, the drawn game only (local-only: the flattening
// changes the drawn landscape, never the game's own ground). The caller owns
// the object (Release). The doorway mesh is loaded once and shared by every
// temple; the object module's close releases it.
#pragma once

#include <cstdint>

#include "tw3dlib/object/object.h"

struct TW3DTempleExterior : TW3DStaticObject {
  static constexpr const char* kFirstMesh = "Data\\Citadel\\OutsideMeshes\\B_FIRST_TEMPLE.t3d";
  static constexpr const char* kDoorwayMesh = "Data\\Citadel\\OutsideMeshes\\Entrance.t3d";
  static constexpr const char* kWorshipMesh = "Data\\Citadel\\OutsideMeshes\\B_WORSHIP.t3d";
  // "B_TEMPLE<size step><alignment step>.t3d": size steps 0..2, alignment
  // steps 0 (evil) .. 4 (good).
  static constexpr int kSizeSteps = 3;
  static constexpr int kAlignmentSteps = 5;
  static constexpr int kColourSets = 4;
  // The flattened square round the centre cell (cells -8 .. +8 each way).
  static constexpr int kFlattenReach = 8;

  float light[3] = {0.5f, 0.5f, 0.5f};
  float extra[3] = {0.0f, 0.0f, 0.0f};
  float sizeBuilt = 0.0f, sizeWanted = 0.0f;
  float alignmentBuilt = 0.5f, alignmentWanted = 0.5f;
  float progress = 0.0f;
  std::int32_t rebuildPending = 0;
  std::int32_t colourIndex = 0;
  TW3DMesh* worshipMesh = nullptr;
  std::int32_t centreCell[2] = {0, 0};

  // A new exterior (null without memory); place it (SetPosAngleScale) and
  // then Setup.
  static TW3DTempleExterior* Create();
  // The mesh file of a size and alignment step (steps clamped).
  static void TempleMeshName(int sizeStep, int alignmentStep, char* out, int outSize);
  // "Data\Citadel\OutsideMeshes\<Evil|Neutral|Good><set>.16B".
  static const char* TextureName(int colourSet, int alignment);
  // The shared doorway mesh (null until a temple is set up or without the file).
  static TW3DMesh* DoorwayMesh();
  // Whether the temple of a colour index has stood whole (progress 1).
  static bool Raised(int colourIndex);
  // Releases the doorway mesh and forgets the raised marks.
  static void ReleaseShared();

  void Release() override;
  void Draw() override;
  // The operation the temple's heart calls once its display is placed.
  void Setup(int ignored, float newProgress, int newColourIndex);
  void SetProgress(float newProgress);
  // Size and alignment wanted (0..1 each, clamped); Update rebuilds.
  void SetSize(float size);
  void SetAlignment(float alignment);
  bool NeedsUpdate() const;
  // 1 when it rebuilt the mesh and texture, 0 when nothing had changed.
  int Update();
  // Named point `index` of the doorway mesh as a world matrix, or of the
  // object's own mesh as a world position: 1 with it, else 0 with the
  // object's own matrix or position.
  int GetDoorwayMatrix(int index, TW3DMatrix* out) const;
  int GetPoint(int index, TW3DVector* out) const;

 protected:
  TW3DTempleExterior();
  ~TW3DTempleExterior() override;

 private:
  void FlattenGround();
  void SetUpWorshipMesh();
  void BlendTexture();
};
