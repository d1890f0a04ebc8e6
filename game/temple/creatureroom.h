// The creature room (room 1): four parchment scrolls about the player's
// creature (its attributes, the fighting moves it knows, what it likes and
// the miracles it can do), two rows of belts that grow with its alignment
// one way or the other, five medals for its mastery of miracles and four
// plinths for the four miracles it knows best. Clicking a scroll flies the
// camera to it; dragging it reads on, with one page sound for each
// continuous movement (through the rooms' shared page sound).
//
// The trophies are worked out as icon numbers for the room's icon objects
// (one per room sub-mesh 0..53): belt colour c (0 white .. 6 the darkest)
// in grade g (1..4) is icon 4c + g - 1, medal level l (1..25) icon 27 + l.
//
// Each icon object stands at its room sub-mesh, turned a quarter about the
// vertical, and shows its icon's mesh, loaded from the icons' folder on
// first use (a mesh that does not load leaves the object empty, and the
// next refresh tries again).
//
// Contract: main thread; local-only. What the room shows of the creature
// comes through CreatureRoomServices (unset: no creature, nothing known).
// The room owns its icon meshes and objects while it is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/temple/creatureroombody.h"
#include "game/temple/creatureroomcamera.h"
#include "game/temple/creatureroomeffects.h"
#include "game/temple/templeroombase.h"
#include "game/temple/templescrollpage.h"

// A magic type the creature knows, as the magic scroll lists it.
struct CreatureRoomMagic {
  int32_t type = 0;        // 1..41
  float learnt = 0.0f;     // its learning count over the type's value
  int32_t nameText = 0;    // 0: not listed
  int32_t seedType = -1;   // the type's spell-seed type
};

struct TW3DMaterial;
struct TW3DMesh;
struct TW3DObject;
struct TW3DTexture;

struct CreatureRoomServices {
  std::function<bool()> hasCreature;
  std::function<bool()> multiplayer;
  std::function<bool()> skirmish;
  std::function<bool()> hubVisited;
  std::function<bool()> helpSuppressed;
  std::function<std::u16string(int32_t text)> text;
  // Fighting move 1..5 known.
  std::function<bool(int32_t move)> moveKnown;
  // The magic types 1..41 the creature knows, in type order.
  std::function<std::vector<CreatureRoomMagic>()> magic;
  // The mind's desires: activated, and the mind's value of one.
  std::function<bool(int32_t desire)> desireActivated;
  std::function<float(int32_t desire)> desireValue;
  // The mind's count and the physique's limit text 1194 bands.
  std::function<void(float* count, float* limit)> likesBand;
  // The mind's signalled desire, taken (cleared); -1 none.
  std::function<int32_t()> takeSignalledDesire;
  // The values of the mind's list of things it has feelings about.
  std::function<std::vector<float>()> feelings;
  // The mind's recorded alignment, -1 .. 1.
  std::function<float()> mindAlignment;
  // Draws a spell seed's graphic of `seedType` for the local player at the
  // room point `at` (its display place above it as on the land), this
  // frame; `key` stays the same while that graphic shows.
  std::function<void(const void* key, const TW3DVector& at, int32_t seedType, float scale, int32_t frameMs)>
      drawSeedGraphic;
  // The room's three places from the temple's movement mesh (a large
  // creature's, the fire's, a small creature's); false while none are read.
  std::function<bool(TW3DVector out[3])> roomPlaces;
  // The creature's scale, and its body drawn this frame standing at a room
  // point as it stands on the land, lit by the colour (ARGB); false when
  // it has no body to draw.
  std::function<float()> creatureScale;
  std::function<bool(const TW3DVector& at, uint32_t light)> drawCreature;
  // The temple's leave request: the way out's spot reached.
  std::function<void()> requestLeave;
  // The creature panel (the front end's creature details box): shown with
  // the creature (made the current box when it is not) and refreshed;
  // put away (given no creature and popped, only while it is the current
  // box); and whether it is the current box.
  std::function<void()> showCreaturePanel;
  std::function<void()> closeCreaturePanel;
  std::function<bool()> creaturePanelCurrent;
  // The creature's own room body, a copy of its land body standing at a
  // room point with the creature's scale (null: none, and the room shows
  // the land's present pose instead).
  std::function<std::unique_ptr<CreatureRoomBody>(const TW3DVector& at, float scale)> makeBody;
  // A looped sample of the game's sound bank started at a room point under
  // `owner`, and the owner's sample stopped.
  std::function<void(int32_t sample, const TW3DVector& at, const void* owner)> loopSample;
  std::function<void(const void* owner)> stopSample;
  // The player's profile folder, where the creature's shots are written.
  std::function<std::string()> profileFolder;
};

class CreatureRoom : public TempleRoomBase {
 public:
  static constexpr int32_t kScrolls = 4;
  // The scroll kinds (the scroll being read): 0 none.
  static constexpr int32_t kAttributes = 1, kLikes = 2, kFight = 3, kMagic = 4;
  static constexpr int32_t kIconObjects = 54;
  static constexpr int32_t kIconMeshes = 53;
  static constexpr int32_t kNoIcon = -1;
  static constexpr char kIconFolder[] = "Data\\Citadel\\Icons\\";
  // The picture every icon mesh's materials show (their colours).
  static constexpr char kIconPicture[] = "Data\\Textures\\icons.raw";

  struct TopSpell {
    int32_t seedType = -1;
    float percent = 0.0f;
  };
  struct IconObject {
    int32_t icon = kNoIcon;
    int32_t frame = -1;  // 0 glowing, -1 not
    uint32_t colour = 0xFF808080u;
  };

  CreatureRoom(TempleRoomShared& shared, CreatureRoomServices services);
  ~CreatureRoom() override;
  CreatureRoom(const CreatureRoom&) = delete;
  CreatureRoom& operator=(const CreatureRoom&) = delete;

  bool IsReady() override;
  void Load() override;
  void Unload() override;
  void Tick(float seconds) override;
  void PreDraw() override;
  void BeginScene() override;
  int32_t DrawScene() override;

  // A scroll of kind k (1..4) clicked: the camera flies up to it.
  int32_t ScrollClick(int32_t kind, int32_t subMesh);
  // The state of scroll k: shown through its page, moved by a drag.
  int32_t ScrollState(int32_t kind, TempleControlRecord& r);
  void BuildScroll(int32_t kind, bool withSubMesh);
  void BuildAttributesScroll(bool withSubMesh);
  void BuildFightScroll(bool withSubMesh);
  void BuildLikesScroll(bool withSubMesh);
  void BuildMagicScroll(bool withSubMesh);
  void RefreshTrophies();
  // The file name of icon n (0..52) in the icons' folder; empty outside.
  static std::string IconMeshName(int32_t icon);
  // Icon n's mesh, loaded on first use; null outside 0..52 or when its
  // file does not load.
  TW3DMesh* GetIconMesh(int32_t icon);
  // An ARGB colour times the temple's light, channel by channel, over 256.
  uint32_t TintColour(uint32_t colour) const;

  int32_t ReadScroll() const { return reading_; }
  const std::u16string& ScrollText(int32_t kind) const { return scrolls_[Slot(kind)].text; }
  const TempleScrollPage& ScrollPage(int32_t kind) const { return scrolls_[Slot(kind)].page; }
  const std::array<TopSpell, 4>& TopFour() const { return topFour_; }
  float MagicAverage() const { return magicAverage_; }
  const IconObject& Icon(int32_t object) const { return icons_[static_cast<size_t>(object)]; }
  // The engine object of icon object i while the room is loaded (its mesh
  // the icon's, or none), and how many drew in the last scene.
  const TW3DObject* IconObjectAt(int32_t object) const { return iconObjects_[static_cast<size_t>(object)]; }
  int32_t IconsDrawn() const { return iconsDrawn_; }
  // The icon objects that have a mesh, as the scene draws them after the
  // room: in their colour times the temple's light, a glowing one (frame 0
  // or more) drawn once more over itself adding its colour, so it shines
  // about twice as bright as a plain one.
  void DrawIcons();
  // The font the pages are laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }

  // The icon objects of the trophies: the five medals, and the belt rows'
  // first objects (colour 0 .. 6 in each).
  static constexpr int32_t kMedalObjects[5] = {6, 8, 10, 12, 14};
  static constexpr int32_t kBeltRowA = 16, kBeltRowB = 23;
  // The plinths' room sub-meshes, one for each of the best four in order.
  static constexpr int32_t kPlinthSubMeshes[4] = {7, 9, 11, 13};

  // A plinth's icon: the spell seed of its miracle at the plinth's place.
  // Once made it stays until the room closes.
  struct PlinthIcon {
    bool made = false;
    int32_t seedType = -1;
    TW3DVector at{};
  };
  const PlinthIcon& Plinth(int32_t k) const { return plinths_[static_cast<size_t>(k)]; }
  // Where the creature stands among the room's places by its scale: at
  // the large creature's place from scale 2 up, at the small one's from
  // scale 0 down, between them in proportion, on the first place's floor.
  // In pose group 1 (only below scale 1.25) it stands further towards the
  // large creature's place.
  static TW3DVector CreaturePlace(const TW3DVector places[3], float scale, int32_t poseGroup = 0);
  // The room's poses: the two idle poses by the fire, group 1's alone and
  // group 0's looking at the fire, and the fidget group 0 may play.
  static constexpr int32_t kIdlePose[2] = {38, 29};
  static constexpr int32_t kFidget = 202;
  static constexpr uint32_t kFidgetChance = 1000;
  static constexpr float kLookMs = 1500.0f;
  // The pose group drawn when the room opened (-1: no room body).
  int32_t PoseGroup() const { return body_ != nullptr ? poseGroup_ : -1; }
  const CreatureRoomBody* Body() const { return body_.get(); }
  // Whether the creature's body was drawn in the last scene, and where.
  bool CreatureDrawn() const { return creatureDrawn_; }
  // The fire, the pool, its spray and mist while the room is loaded.
  const CreatureRoomEffects& Effects() const { return effects_; }
  // The room's own random stream (what it shows, never the game's).
  TempleLocalRandom& Random() { return random_; }
  // The creature's shots for its records: the next frame is taken into a
  // 400 x 300 picture (shot n, 0..255; a number outside is refused) with
  // its caption (kept for shots 0..4 only), and once the frame is taken
  // the picture is written as "<profile>\creatureshot_<n>.jpg". A file that
  // cannot be written is reported and the game goes on.
  static constexpr int32_t kShotCaptions = 5;
  static constexpr size_t kShotCaptionChars = 250;
  bool RequestCreatureShot(int32_t shot, const std::u16string& caption);
  // After each frame: false while no shot is waiting or the write failed.
  bool WriteCreatureShot();
  const std::u16string& ShotCaption(int32_t shot) const { return shotCaptions_[static_cast<size_t>(shot)]; }
  const std::string& ShotPath() const { return shotPath_; }
  bool ShotWaiting() const { return !shotBuffer_.empty(); }
  // The creature panel was shown (refreshed) in the last scene.
  bool PanelShown() const { return panelShown_; }
  // The pointer was over the creature's body in the last scene.
  bool CreatureUnderPointer() const { return creatureUnderPointer_; }
  const TW3DVector& CreatureAt() const { return creatureAt_; }
  int32_t PlinthsDrawn() const { return plinthsDrawn_; }
  // The room's own camera while it is loaded (null before).
  CreatureRoomCamera* RoomCamera() { return dynamic_cast<CreatureRoomCamera*>(Camera()); }
  // The creature spot's eye and target for a creature standing at `at`
  // with `scale`: beside it and over it, further off the larger it is.
  static void CreatureSpot(const TW3DVector& at, float scale, TW3DVector* eye, TW3DVector* target);

 public:
  // The fire's and the pool's looped samples of the game's sound bank.
  static constexpr int32_t kFireSample = 175, kPoolSample = 177;

 private:
  struct Scroll {
    std::u16string text;
    TempleScrollPage page;
  };
  static size_t Slot(int32_t kind) { return static_cast<size_t>(kind >= 1 && kind <= kScrolls ? kind - 1 : 0); }
  bool Yes(const std::function<bool()>& f) const { return f && f(); }
  bool HasCreature() const { return Yes(services_.hasCreature); }
  std::u16string Text(int32_t n) const { return services_.text ? services_.text(n) : std::u16string(); }
  // A language text as its own lines, then an empty line.
  void AddText(std::u16string& out, int32_t n);
  void Finish(int32_t kind, bool withSubMesh);
  float Focus();
  void CreateIconObjects();
  // Icon object i shows the mesh of the icon it holds, or none.
  void ShowIcon(int32_t object);
  void ReleaseIcons();
  void DrawIconGlow(TW3DObject& object);
  void DrawPlinths();
  void DrawCreature();
  // The room body made as the room opens, and its poses each frame.
  void MakeBody();
  void PoseBody(float frameMs);
  void MakeEffects();
  void Idle();
  // The creature panel by the camera's spot: shown while the camera is at
  // the creature, put away (and the spot left) once it is not.
  void FollowPanel();
  // The pointer over the drawn body's screen box.
  bool BodyUnderPointer(const TW3DVector& at, float scale) const;

  CreatureRoomServices services_;
  CreatureRoomCameraServices cameraServices_;
  Scroll scrolls_[kScrolls];
  std::vector<std::u16string> signTexts_;
  int32_t reading_ = 0, previousReading_ = 0;
  bool zoomText_ = false;
  bool scrollHover_ = false;
  std::array<TopSpell, 4> topFour_{};
  float magicAverage_ = 0.0f;
  std::array<IconObject, kIconObjects> icons_{};
  std::array<TW3DMesh*, kIconMeshes> iconMeshes_{};
  TW3DTexture* iconPicture_ = nullptr;
  // The glowing icons' added pass over the icon picture (made on first use).
  TW3DMaterial* iconGlow_ = nullptr;
  bool iconPictureTried_ = false;
  std::array<TW3DObject*, kIconObjects> iconObjects_{};
  int32_t iconsDrawn_ = 0;
  std::array<PlinthIcon, 4> plinths_{};
  int32_t plinthsDrawn_ = 0;
  bool creatureDrawn_ = false;
  bool creatureUnderPointer_ = false;
  bool panelShown_ = false;
  std::unique_ptr<CreatureRoomBody> body_;
  bool bodyTried_ = false;
  int32_t poseGroup_ = 0;
  bool turning_ = false, idling_ = false;
  float turnHeading_ = 0.0f;
  float lookMs_ = 0.0f;
  bool lookHeld_ = false;
  TW3DVector places_[3]{};
  CreatureRoomEffects effects_;
  bool effectsAtPlaces_ = false;
  // The owners of the room's two looped samples: the fire's and the
  // pool's.
  char fireSound_ = 0, poolSound_ = 0;
  bool soundsStarted_ = false;
  std::array<std::u16string, kShotCaptions> shotCaptions_{};
  std::vector<uint8_t> shotBuffer_;
  std::string shotPath_;
  TempleLocalRandom random_;
  TW3DVector creatureAt_{};
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
};
