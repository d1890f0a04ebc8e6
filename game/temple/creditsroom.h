// The credits room (room 6): a library of seven scrolls under seven signs:
// the people who made the game, the help and hint texts the player has read
// in five categories (the read-text registry), and the game's history five
// entries a page. Clicking a scroll flies the camera to it.
//
// Contract: main thread; local-only. The people list, the registry and the
// history are the game's, through CreditsRoomServices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/temple/pictureroom.h"
#include "game/temple/templedata.h"
#include "game/temple/templescrollpage.h"

struct CreditsHistoryEntry {
  int32_t type = 0;
  int32_t text = 0;
};

struct CreditsRoomServices {
  std::function<bool()> multiplayer;
  std::function<bool()> startedFromSave;
  std::function<bool()> hubVisited;
  std::function<std::vector<std::u16string>()> people;
  std::function<const ReadTextRegistry*()> readTexts;
  std::function<std::vector<CreditsHistoryEntry>()> history;
  std::function<std::u16string(int32_t text)> text;
  std::function<bool()> helpSuppressed;
  // The front end's history box: shown (true) while the history scroll is
  // open, its buttons moving the page through SetHistoryPage; taken away
  // (false) when the scroll closes or the room is left.
  std::function<void(bool shown)> historyBox;
};

class CreditsRoom : public PictureRoomBase {
 public:
  static constexpr int32_t kScrolls = 7;
  static constexpr int32_t kHistoryPerPage = 5;

  CreditsRoom(TempleRoomShared& shared, CreditsRoomServices services);

  bool IsReady() override;
  void Load() override;
  using PictureRoomBase::ResetCamera;
  void ResetCamera(bool carry, const SmoothFloat* eye, const SmoothFloat* target) override;
  int32_t DrawScene() override;
  void Unload() override;
  // Also on leaving the room: the history box goes with it.
  void ResetPointer() override;

  int32_t ScrollClick(int32_t scroll, int32_t subMesh);
  int32_t SelectedScroll() const { return selected_; }
  // Scroll k (1..7) as last built.
  const std::u16string& ScrollText(int32_t scroll) const { return texts_[static_cast<size_t>(scroll - 1)]; }
  // Builds the seven texts and lays each onto its scroll's page.
  void BuildAll(bool close);
  // Scroll k's (1..7) page as last laid.
  const TempleScrollPage& ScrollPage(int32_t scroll) const { return pages_[static_cast<size_t>(scroll - 1)]; }
  // The font the pages are laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }
  void SetHistoryPage(int32_t start);
  int32_t HistoryPage() const { return historyStart_; }
  // The history entry type's text (0 for a type without one).
  static int32_t HistoryTypeText(int32_t type);

 private:
  void BuildCreditsText();
  void BuildReadTextScroll(int32_t category);
  void BuildHistoryText();
  void ShowHistoryBox(bool shown);
  std::u16string Text(int32_t n) const { return services_.text ? services_.text(n) : std::u16string(); }

  CreditsRoomServices services_;
  std::u16string texts_[kScrolls];
  std::vector<std::u16string> signTexts_;
  TempleScrollPage pages_[kScrolls];
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
  int32_t selected_ = 0;
  int32_t historyStart_ = 0;
  bool scrollOpen_ = false;
  bool historyBoxShown_ = false;
};
