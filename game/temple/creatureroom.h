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
// Contract: main thread; local-only. What the room shows of the creature
// comes through CreatureRoomServices (unset: no creature, nothing known).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/temple/templeroombase.h"
#include "game/temple/templescrollpage.h"

// A magic type the creature knows, as the magic scroll lists it.
struct CreatureRoomMagic {
  int32_t type = 0;        // 1..41
  float learnt = 0.0f;     // its learning count over the type's value
  int32_t nameText = 0;    // 0: not listed
  int32_t seedType = -1;   // the type's spell-seed type
};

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
};

class CreatureRoom : public TempleRoomBase {
 public:
  static constexpr int32_t kScrolls = 4;
  // The scroll kinds (the scroll being read): 0 none.
  static constexpr int32_t kAttributes = 1, kLikes = 2, kFight = 3, kMagic = 4;
  static constexpr int32_t kIconObjects = 54;
  static constexpr int32_t kNoIcon = -1;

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

  bool IsReady() override;
  void Load() override;
  void Unload() override;
  void Tick(float seconds) override;
  void PreDraw() override;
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

  int32_t ReadScroll() const { return reading_; }
  const std::u16string& ScrollText(int32_t kind) const { return scrolls_[Slot(kind)].text; }
  const TempleScrollPage& ScrollPage(int32_t kind) const { return scrolls_[Slot(kind)].page; }
  const std::array<TopSpell, 4>& TopFour() const { return topFour_; }
  float MagicAverage() const { return magicAverage_; }
  const IconObject& Icon(int32_t object) const { return icons_[static_cast<size_t>(object)]; }
  // The font the pages are laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }

  // The icon objects of the trophies: the five medals, and the belt rows'
  // first objects (colour 0 .. 6 in each).
  static constexpr int32_t kMedalObjects[5] = {6, 8, 10, 12, 14};
  static constexpr int32_t kBeltRowA = 16, kBeltRowB = 23;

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

  CreatureRoomServices services_;
  Scroll scrolls_[kScrolls];
  std::vector<std::u16string> signTexts_;
  int32_t reading_ = 0, previousReading_ = 0;
  bool zoomText_ = false;
  bool scrollHover_ = false;
  std::array<TopSpell, 4> topFour_{};
  float magicAverage_ = 0.0f;
  std::array<IconObject, kIconObjects> icons_{};
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
};
