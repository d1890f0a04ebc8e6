// Short-lived world effects: meshes left by explosions and felled trees
// that fade away, a piece dropping from a dying tree, a row of status dots
// over a building, the creature's rising percentage caption, the spirit of
// a villager who died, and the script's two flash sprites. Each kind is a
// list of records (newest first) that the world drawing ages by the frame's
// milliseconds, draws and deletes when spent; a game reset clears them all.
//
// Contract: game thread only. The module owns its records. What a record
// shows through a display object (a mesh at a place, turned, scaled, with an
// alpha) goes to the mesh drawer the game installs (none: not drawn).
// Local-only: visuals.
#pragma once

#include <cstdint>
#include <string>

#include "tw3dlib/maths/vector.h"

struct TW3DFontHandle;
struct TW3DMaterial;
struct TW3DTexture;

namespace WorldEffects {

// (mesh index, position, yaw, scale, alpha 0..255, lit): draws a mesh of the
// engine's mesh list once (an index outside the list: mesh 0), taking the
// landscape's colour and light at its place when `lit` is set.
using MeshDrawer = void (*)(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit);
void SetMeshDrawer(MeshDrawer drawer);
// (mesh, animation of the pack, animation time ms, position, yaw, scale,
// alpha): draws an animated mesh once; none installed: the mesh drawer
// draws the mesh still.
using AnimatedDrawer = void (*)(int32_t mesh, int32_t animation, int32_t timeMs, const TW3DVector& position, float yaw,
                                float scale, int alpha);
void SetAnimatedDrawer(AnimatedDrawer drawer);
// Deletes every record of every kind and the opening scene's comet (the
// game's reset).
void ClearAll();
// The engine's dot texture ("data\textures\dot.raw", the status dots'),
// common sprite texture ("data\textures\sprite.raw", the script flash's)
// and the captions' percent sign ("data\textures\percent.raw"), loaded
// with the land's drawing and given back with it (Close also frees the
// dots' shared sprites and material). A missing file draws untextured.
void OpenTextures();
void CloseTextures();
// The material of blend mode 13 on the common sprite texture (null before
// OpenTextures).
TW3DMaterial* CommonSpriteMaterial();
TW3DTexture* DotTexture();
// The captions' sprite material (blend mode 13 on the percent sign).
TW3DMaterial* PercentMaterial();

struct FadingMesh {
  FadingMesh* next = nullptr;
  int32_t mesh = 0;
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f, scale = 1.0f;
  int32_t life = 15000;  // ms
  int alpha = 255;
  // The mesh of the first fading mesh ever made is kept for all later ones;
  // each starts a sparkle at its place (mode 1, spread 1, its own colour).
  static FadingMesh* Create(const TW3DVector& position, float yaw, float scale, int32_t mesh);
  // The scale a felled tree's fading mesh takes (at the tree's place and
  // yaw): (mesh half-extent x + half-extent z) x tree scale x 0.3.
  static float FelledTreeScale(float halfExtentX, float halfExtentZ, float treeScale) {
    return (halfExtentX + halfExtentZ) * treeScale * 0.3f;
  }
  static void UpdateAll(int32_t frameMs);
  static FadingMesh* Head();
  // Deletes one record (taking it out of the list) / every record.
  static void Release(FadingMesh* record);
  static void ClearAll();
};

struct DroppedPiece {
  static constexpr int32_t kMesh = 592;
  DroppedPiece* next = nullptr;
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f, scale = 1.0f;
  float start = 0.0f, rest = 0.0f, time = 0.0f;  // heights; seconds
  int alpha = 255;
  // The display flag that asks for the engine's alpha-reference override
  // (value 10) while the piece is drawn.
  static constexpr uint32_t kOverrideFlag = 0x80;
  uint32_t displayFlags = 0;
  static DroppedPiece* Create(const TW3DVector& position, float yaw, float scale, float restHeight,
                              uint32_t displayFlags = 0);
  // The piece a dying tree drops: at the tree's place and yaw, scaled by
  // tree scale x the tree mesh's half-extent x x 0.15, coming to rest at the
  // ground height + the larger of the piece mesh's half-extents x and z x
  // its scale x 0.1. The piece keeps the tree object's display flags.
  static DroppedPiece* FromTree(const TW3DVector& treePosition, float treeYaw, float treeScale, float treeHalfExtentX,
                                float pieceHalfExtentX, float pieceHalfExtentZ, float groundHeight,
                                uint32_t treeDisplayFlags = 0);
  // One piece's frame: Draw, then Update; false once it is spent.
  void Draw() const;
  bool Update(int32_t frameMs);
  static void UpdateAll(int32_t frameMs);
  static DroppedPiece* Head();
  // Deletes every piece.
  static void Release();
};

// The status dots' shared timer and the row's look.
struct BuildingStatusDots {
  // A shown building: the timer starts, holds or fades back in.
  static void Show();
  static void Tick(int32_t frameMs);
  static int32_t Timer();
  static int Alpha();
  // Dot j's colour for n dots of which k are filled (k = -1: one single dot).
  static uint32_t DotColour(int j, int k);
  // The dots' size from the alpha.
  static float DotSize(int k);
  static void SetTimer(int32_t ms);
  // The frame's row direction: the camera's right vector, copied by Tick.
  static const TW3DVector& RowDirection();
  // Dot j of n along the row from the point: P + R x (j / 1.3 - n / 2).
  static TW3DVector DotPoint(const TW3DVector& at, int j, int n);
  // The row of n dots, k filled, at the point (k = -1: one single dot, drawn
  // even while the timer is 0); nothing while the timer is 0. The dots are
  // sprites of one shared array, grown to n when needed, all with one
  // material (blend mode 15) made once. The number of dots drawn.
  static int Draw(const TW3DVector& at, int n, int k);
  // Where a building's row goes: 1.5 units above the top of its mesh.
  static TW3DVector AboveBuilding(const TW3DVector& position, float meshHeight);
  // Frees the shared sprites and material (the game's reset and shutdown).
  static void Release();
};

struct RisingCaption {
  RisingCaption* next = nullptr;
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float size = 1.0f, alphaFactor = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;
  std::u16string text;  // up to 63 characters
  int32_t elapsed = 0;
  int alpha = 255;
  float currentSize = 1.0f;
  // Made at most once per 100 game turns: null when the last one was made
  // fewer than 100 turns before.
  static RisingCaption* Create(const TW3DVector& at, float size, uint32_t colour, const std::u16string& text,
                               int32_t gameTurn);
  // Ages every caption and draws its sprite, text and mesh.
  static void UpdateAll(int32_t frameMs);
  static RisingCaption* Head();
  // Deletes every caption (the turn of the last one is forgotten too).
  static void Release();
  // The caption's sprite, the percent sign: at its position, size the
  // current size, white with the caption's alpha, drawn each frame before
  // its text.
  uint32_t SpriteColour() const { return static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu; }
  // The text's point: 1.5 x the current size above the caption.
  TW3DVector TextPoint() const;
  // The mesh below it: at y - 0.8667 x the current size, scale current size
  // / 3, alpha |cos(elapsed x 2 pi / 1000)| x 255.
  TW3DVector MeshPoint() const;
  int MeshAlpha() const;
  // The mesh number the mesh drawer gets for the shared mesh drawn under
  // every caption: not of the pack, but the drawer's own, loaded once from
  // "Data\MISC\caption.t3d".
  static constexpr int32_t kSharedMesh = -2;
  // The text is drawn with this font (null: no text), 15 pixels high,
  // centred on the projected text point, a shadow one pixel right and down
  // first.
  static void SetFont(const TW3DFontHandle* font);
};

// The script's flash: two sprites one unit past the near plane in front of
// the camera (or of the scripted camera's view), fully bright until the
// scene's fade start, then fading to nothing at its end time, when the
// record goes.
struct ScriptFlash {
  ScriptFlash* next = nullptr;
  float turn[2] = {};  // random in 0..15
  int32_t elapsed = 0;
  int alpha = 255;
  TW3DVector position{0.0f, 0.0f, 0.0f};
  // The scene's fade start and end time (ms).
  static void SetScene(int32_t fadeStartMs, int32_t endMs);
  static ScriptFlash* Create();
  // `view` null: the camera's eye and forward direction.
  static void UpdateAll(int32_t frameMs, const TW3DVector* viewEye = nullptr, const TW3DVector* viewForward = nullptr);
  static ScriptFlash* Head();
  static void Release();
};

struct VillagerSpirit {
  VillagerSpirit* next = nullptr;
  int32_t mesh = 0;
  int32_t animation = -1;  // of the animation pack, -1 none
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f, scale = 1.0f;
  int32_t length = 1000;  // the animation's length, ms
  int32_t elapsed = 0;
  int alpha = 105;
  static VillagerSpirit* Create(int32_t mesh, const TW3DVector& at, float yaw, float scale, int32_t animationLength,
                                int32_t animation = -1);
  // The spirit's animation: of the "dead" pair when the villager died in
  // "M_P_DEAD1", else of the other pair; the first or the second with
  // chance one half each, or the first when forced.
  static int32_t ChooseAnimation(const char* deathAnimation, bool forceFirst, const int32_t deadPair[2],
                                 const int32_t otherPair[2]);
  static void UpdateAll(int32_t frameMs);
  static VillagerSpirit* Head();
  static void Release();
};

}  // namespace WorldEffects
