// CreatureDetailsBox: the panel beside the creature in the temple's
// creature room while the camera stands at the creature: its name, and
// its alignment as a bar from evil (red, left) to good (blue, right) with
// a white mark at the creature's own; its close button puts it away, and the room's camera then leaves the creature spot.
//
// The box draws no frame of its own: it is a dark panel at the right of the
// 800 x 600 layout, so the creature stays in view beside it.
//
// Contract: main thread. LOCAL-only: it reads what the room hands it and
// changes nothing of the game.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class SetupButton;
class SetupStaticText;

// What the panel shows of a creature.
struct CreatureDetails {
  std::u16string name;
  float alignment = 0.0f;  // -1 evil .. 1 good
};

class CreatureDetailsBox : public DialogBoxBase {
 public:
  // The panel and its alignment bar, in layout pixels.
  static constexpr int32_t kLeft = 560, kTop = 110, kRight = 780, kBottom = 330;
  static constexpr int32_t kBarLeft = 580, kBarRight = 760, kBarTop = 220, kBarBottom = 250;
  static constexpr uint32_t kPanelColour = 0xC0101820u;
  static constexpr uint32_t kEvilColour = 0xFFC02020u, kGoodColour = 0xFF2040E0u, kMarkColour = 0xFFFFFFFFu;
  static constexpr int32_t kCloseId = 1;

  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  bool WantsKeys() override { return false; }

  // The creature shown (none: the panel is blank); Show makes it current
  // when it is not.
  void SetCreature(const CreatureDetails* details);
  bool HasCreature() const { return hasCreature_; }
  const CreatureDetails& Details() const { return details_; }
  // The layout x of the alignment mark: the bar's left at -1, its right
  // at 1 (outside values held to the ends).
  static float MarkX(float alignment);

  SetupStaticText* title = nullptr;
  SetupButton* close = nullptr;

 private:
  void DrawPanel();
  CreatureDetails details_;
  bool hasCreature_ = false;
};

CreatureDetailsBox* TheCreatureDetailsBox();
void CreateCreatureDetailsBox();
void DestroyCreatureDetailsBox();
