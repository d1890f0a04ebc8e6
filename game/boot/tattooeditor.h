// TattooEditor: the player decorates the creature with up to eight tattoos,
// each one of the 16 player-symbol designs on one of eight body sites in a
// picked colour. The designs are dragged from two columns of pictures onto
// a site of the creature shown between them, picked up again by dragging
// them off, recoloured from two colour strips; the view turns by a handle.
// The editor opens from the profile editor on a body of its own, or from
// the temple's creature room on the game's creature, which it does not own.
//
// Contract: main thread, once per rendered frame. The body it is given is
// owned only when the editor made it (LoadProfileCreature). LOCAL-only: the
// working layout is copied into the local player's creature record on every
// change (cosmetic: the layout is this player's choice, not simulation).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/frontend/dialogboxbase.h"

class SetupBigButton;
class SetupColourPicker;
class SetupPicture;

inline constexpr int32_t kTattooSites = 8;
inline constexpr int32_t kTattooDesigns = 16;
inline constexpr int32_t kTattooEntries = 8;
inline constexpr uint32_t kTattooColourTableBytes = 12288;  // 128 rows x 32 colours x RGB
inline constexpr char kTattooColourFile[] = "data\\tattoocols.raw";
// Control ids.
inline constexpr int32_t kTattooOk = 1;
inline constexpr int32_t kTattooCancel = 2;
inline constexpr int32_t kTattooHuePicker = 5;
inline constexpr int32_t kTattooShadePicker = 6;
inline constexpr int32_t kTattooHandle = 11;
inline constexpr int32_t kTattooFirstDesign = 100;
// Texts.
inline constexpr int32_t kTextTattooTitle = 3522;
inline constexpr int32_t kTextTattooChangedInNetwork = 6905;
// Squared layout distance beyond which the pointer hovers no site.
inline constexpr int32_t kTattooHoverLimit = 4096;

// The layout: 8 entries of 4 bytes; byte 0's high nibble the site (15 an
// empty entry) and low nibble the design, bytes 1..3 the colour in the byte
// order of the picture colour that supplied it.
struct TattooLayout {
  std::array<uint8_t, 4 * kTattooEntries> bytes{};
  TattooLayout() { Clear(); }
  void Clear();
  int32_t Site(int32_t entry) const { return bytes[static_cast<size_t>(4 * entry)] >> 4; }
  int32_t Design(int32_t entry) const { return bytes[static_cast<size_t>(4 * entry)] & 15; }
  bool Empty(int32_t entry) const { return Site(entry) == 15; }
  void Set(int32_t entry, int32_t site, int32_t design);
  void SetColour(int32_t entry, uint32_t pictureColour);
  uint32_t Colour(int32_t entry) const;  // alpha 255
  bool operator==(const TattooLayout& o) const { return bytes == o.bytes; }
};

// What applying a design to a site did.
enum class TattooApplied { kNothing, kPlaced, kRecoloured };
// A design applied to `site`: an entry with this site and design is only
// recoloured; else the first empty entry, else the first entry on this
// site, takes the design; with none of them the layout does not change.
TattooApplied ApplyTattoo(TattooLayout* layout, int32_t site, int32_t design, uint32_t pictureColour);
// The last entry (searched from 7 down) on `site` made empty; its index
// (-1 when the site carries none).
int32_t PickUpTattoo(TattooLayout* layout, int32_t site);

// The colour table's colour under the hue strip at (x, y) (layout units, the
// strip's rectangle given), opaque.
uint32_t TattooTableColour(const std::array<uint8_t, kTattooColourTableBytes>& table, int32_t x, int32_t y,
                           int32_t left, int32_t top, int32_t width, int32_t height);
// The base colour shaded by the brightness strip's position v (0..1):
// darker below 0.5, towards white from 0.5.
uint32_t TattooShade(uint32_t base, float v);

// The view turned for one frame: the eye swings round the target by the yaw
// speed, rises by the pitch speed (held within h/8..h of the horizontal
// length h), and both speeds decay.
struct TattooView {
  float eye[3] = {0.0f, 20.0f, -30.0f};
  float target[3] = {0.0f, 7.0f, 0.0f};
  float yawSpeed = 0.0f, pitchSpeed = 0.0f;
  void Turn(int32_t frameMs);
};

// The creature body the editor shows, as it asks of it: the sites' points
// and directions in the world, animation, expressions, look point, drawing
// and the rebuild after the layout changed. A site the body lacks answers
// false.
class TattooBody {
 public:
  virtual ~TattooBody() = default;
  virtual bool SitePoint(int32_t site, float point[3], float direction[3]) = 0;
  virtual void PointLayoutAt(TattooLayout* layout) = 0;
  virtual void Rebuild() = 0;
  virtual void SetFaceExpression(int32_t expression, int32_t ms) = 0;
  virtual void StartStaticAnimation(int32_t animation) = 0;
  virtual void StartObjectRemoveAnimation(int32_t animation) = 0;
  virtual void SetNextIndividualAnimation(int32_t animation) = 0;
  virtual bool IsInPhysicalAction() = 0;
  virtual void Reset() = 0;
  virtual void SetLookPoint(const float* point) = 0;
  virtual void Animate(int32_t frameMs) = 0;
  virtual void Render() = 0;
};

// What the editor asks of the game. Every hook may be empty.
struct TattooLinks {
  // The local player's creature's layout (none: no creature).
  std::function<TattooLayout*()> localCreatureLayout;
  // The local creature's markings and 3-D body redone after a change.
  std::function<void()> localCreatureChanged;
  // The local player's symbol repainted.
  std::function<void()> repaintSymbol;
  // A body of the profile's creature (its physique file, else the default
  // body); none when no body can be made.
  std::function<std::unique_ptr<TattooBody>()> loadProfileBody;
  // A world point to a screen point in layout units (false off screen),
  // the camera's position, and the world point 10 units along the
  // pointer's ray.
  std::function<bool(const float* point, int32_t* x, int32_t* y)> project;
  std::function<void(float* eye)> cameraPosition;
  std::function<void(float* point)> pointerRayPoint;
  std::function<void(const float* eye, const float* target)> aimCamera;
  // Whether a networked game runs; the interface's force effect 44.
  std::function<bool()> multiplayer;
  std::function<void(int32_t effect)> forceEffect;
  // The marker sprite drawn at a layout point.
  std::function<void(int32_t x, int32_t y)> drawMarker;
};

class TattooEditor : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  // Reads the colour table whole; a missing or short file leaves the table
  // as it was (false).
  bool ReadColourTable(const char* path = kTattooColourFile);
  void LoadProfileCreature();
  // The creature room's body (not owned; none: the editor shows none).
  void SetCreature(TattooBody* body);
  void UpdateSites(int32_t frameMs);
  void DrawCreature(int32_t frameMs);

  TattooLinks links;
  bool changed = false;
  TattooLayout starting, working;
  std::array<uint8_t, kTattooColourTableBytes> colourTable{};
  int32_t selectedDesign = -1;
  TattooBody* body = nullptr;
  bool owned = false;
  int32_t hoveredSite = -1;
  int32_t hoveredX = 0, hoveredY = 0;
  int32_t hoveredDistance = 134217727;
  int32_t idleCountdown = 0, idleCounter = 0;
  TattooView view;
  int32_t dragStartX = 0, dragStartY = 0;
  bool dragging = false;
  int32_t lookTimer = 0;
  bool wasHeld = false;
  // The creature room's camera (a handed-over body's view).
  std::function<void(const float* eye, const float* target)> roomCamera;

  SetupBigButton* ok = nullptr;
  SetupBigButton* cancel = nullptr;
  SetupBigButton* handle = nullptr;
  SetupColourPicker* hue = nullptr;
  SetupColourPicker* shade = nullptr;
  SetupPicture* designs[kTattooDesigns] = {};

 private:
  void AfterBodyTaken();
  void ApplyPicture(SetupPicture* picture);
  void WriteToCreature();
  void RestartIdle();
  void PickedColour();
  std::unique_ptr<TattooBody> ownedBody_;
};

TattooEditor* TheTattooEditor();
void CreateTattooEditor();
void DestroyTattooEditor();
