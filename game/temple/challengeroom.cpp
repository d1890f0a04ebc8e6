/*
 * Runs the temple room where stored challenges appear as pictures and can be taken up again.
 * ControlTable ties named parts of the room mesh to click and display handlers, which look up
 * their slot's snapshot each time they run and so follow the current list. Clicking a picture
 * moves the camera to it, and clicking again at full focus calls Start, which begins a white fade;
 * Tick waits for that fade before leaving the temple and replaying the challenge. PreDraw sets the
 * default tooltip and clears the hover state, so it has to come before the display handlers that
 * override them. The scroll page is redrawn by DrawScene while the camera is close.
 */
#include "game/temple/challengeroom.h"

#include <algorithm>

#include "game/temple/templescrolltext.h"

namespace {

constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\challenge";
constexpr int32_t kFocusSample = 46;

// Gives "07" for 7 and "12" for 12. The mesh control names use this form, as does the clock in
// TimeLine.
std::string TwoDigits(int32_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// Widens character by character, which is right only for ASCII; the callers here pass digits and
// colons.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Wraps a condition as a display handler. The test runs again on each call, so visibility follows
// the current state.
TempleControlHandler Shown(std::function<bool()> test) {
  return [test = std::move(test)](TempleControlRecord& r) {
    r.displayMode = test() ? 1 : 0;
    return 1;
  };
}

}  // namespace

ChallengeRoom::ChallengeRoom(TempleRoomShared& shared, TempleFade& fade, ChallengeRoomServices services)
    : PictureRoomBase("Challenge Room", shared), fade_(fade), services_(std::move(services)) {
  helpScript_ = "CitadelChallengeRoomHelp";
  const std::string base = kRoomFiles;
  mainMesh_ = base + ".t3d";
  glowFile_ = base + ".glw";
  cameraPath_ = base + ".cam";
  domeMesh_ = base + "dome.t3d";
  centre_ = {87.0f, 0.0f, -87.0f};
  exitSector_ = kExitSector;
  // Comes last because it needs mainMesh_ set. The handlers capture this, so the room must stay at
  // its address for as long as they are in use.
  LoadControls(mainMesh_, ControlTable());
}

// Null stands both for an empty slot and for a missing list. The pointer leads into the list, so
// Start copies the snapshot it needs later.
const ChallengeSnapshot* ChallengeRoom::Snapshot(int32_t slot) const {
  const ChallengeSnapshotList* list = services_.snapshots ? services_.snapshots() : nullptr;
  return list != nullptr ? list->Get(slot) : nullptr;
}

std::vector<TempleRoomBase::ControlRow> ChallengeRoom::ControlTable() {
  std::vector<ControlRow> rows;
  // Slots count from 0 and mesh names from 1: slot 0 belongs to TW_Picture_Challenge_01.
  for (int32_t s = 0; s < kSlots; ++s)
    rows.push_back({"TW_Picture_Challenge_" + TwoDigits(s + 1), [this, s](TempleControlRecord&) { return PictureClick(s); },
                    [this, s](TempleControlRecord& r) {
                      const ChallengeSnapshot* snap = Snapshot(s);
                      if (snap == nullptr) {
                        r.displayMode = 0;
                        return 1;
                      }
                      r.displayMode = 2;
                      r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
                      // The exact comparisons with 0 and 1 pick out a camera at either end of its
                      // move; in between, this handler leaves the tooltip alone.
                      const float focus = Focus();
                      if (r.hovered != 0 && focus == 0.0f) Shared().toolTip = {1, 3701, 0};
                      else if (r.hovered != 0 && focus == 1.0f && s == selectedSlot_ && !buttonHover_)
                        Shared().toolTip = snap->IsComplete() ? TempleToolTip{-1, 0, 0} : TempleToolTip{1, 3743, 0};
                      else if (r.hovered == 0 && focus == 1.0f && s == selectedSlot_ && !buttonHover_)
                        Shared().toolTip = {1, 3723, 0};
                      return 1;
                    }});
  const auto nothing = [](TempleControlRecord&) { return 1; };
  for (int32_t s = 0; s < kSlots; ++s)
    rows.push_back({"TW_FRAME_CHALLENGE_" + TwoDigits(s + 1), nothing, Shown([this, s] { return Snapshot(s) != nullptr; })});
  // The silver and gold rows test opposite values of gold, so a filled slot shows exactly one of
  // the two, along with its plain frame.
  for (int32_t s = 0; s < kSlots; ++s)
    rows.push_back({"TW_FRAME_CHALLENGE_SILVER_" + TwoDigits(s + 1), nothing, Shown([this, s] {
                      const ChallengeSnapshot* snap = Snapshot(s);
                      return snap != nullptr && snap->gold == 0;
                    })});
  for (int32_t s = 0; s < kSlots; ++s)
    rows.push_back({"TW_FRAME_CHALLENGE_GOLD_" + TwoDigits(s + 1), nothing, Shown([this, s] {
                      const ChallengeSnapshot* snap = Snapshot(s);
                      return snap != nullptr && snap->gold != 0;
                    })});
  for (int32_t s = 0; s < kSlots; ++s)
    rows.push_back({"TW_Button_Challenge_" + TwoDigits(s + 1), [this, s](TempleControlRecord&) { return Start(s); },
                    [this, s](TempleControlRecord& r) {
                      const ChallengeSnapshot* snap = Snapshot(s);
                      r.displayMode = snap != nullptr && !snap->IsComplete() ? 1 : 0;
                      if (r.displayMode != 0 && r.hovered != 0) {
                        Shared().toolTip = {1, 3743, 0};
                        // Tells the picture handler to leave the tooltip alone while the pointer
                        // is on the button.
                        buttonHover_ = true;
                      }
                      return 1;
                    }});
  rows.push_back({"TW_Scroll_Challenge",
                  [this](TempleControlRecord& r) {
                    FocusOnSubMesh(r.subMesh, {-30.0f, 0.0f, 0.0f});
                    if (!(services_.helpSuppressed && services_.helpSuppressed()) && Shared().services.startTempleScript)
                      Shared().services.startTempleScript("CitadelChallengeRoomScrollHelp");
                    // Marks the close-up as the scroll's and not a picture's, which the scroll's
                    // own tooltips depend on.
                    largePicture_ = false;
                    return 1;
                  },
                  [this](TempleControlRecord& r) {
                    r.displayMode = 1;
                    r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
                    r.texture = scrollPage_.Material();
                    DragScrollPage(scrollPage_, r.dragDelta);
                    // A drag moves the page, so it is drawn again. In close-up this is skipped,
                    // because DrawScene redraws the page on each call anyway.
                    if (r.dragDelta != 0) {
                      if (!zoomText_) BuildScrollText(false);
                    }
                    const float focus = Focus();
                    if (r.hovered != 0) {
                      if (focus == 1.0f && !largePicture_) Shared().toolTip = {1, 3810, 768};
                      else if (focus == 0.0f) Shared().toolTip = {1, 3813, 0};
                    } else if (Camera() != nullptr && Camera()->state == InnerCamera::kRoomOwn && focus == 1.0f &&
                               !largePicture_) {
                      Shared().toolTip = {1, 3723, 0};
                    }
                    return 1;
                  }});
  return rows;
}

// Without a camera the focus is 0, so a click on a picture selects it and does not start it.
float ChallengeRoom::Focus() {
  InnerCamera* camera = Camera();
  return camera != nullptr ? camera->progress : 0.0f;
}

bool ChallengeRoom::IsReady() {
  // An unset callback counts as false. A missing skirmish or multiplayer test therefore does not
  // block the room, while a missing hubVisited or sessionValue does.
  const auto yes = [](const std::function<bool()>& f) { return f && f(); };
  return !yes(services_.skirmish) && !yes(services_.multiplayer) && services_.sessionValue &&
         services_.sessionValue() == 1 && yes(services_.hubVisited);
}

void ChallengeRoom::Load() {
  if (Loaded()) return;
  LoadPictureRoom();
  // The page has to exist before BuildScrollText renders into it.
  scrollPage_.Create();
  BuildScrollText(false);
}

void ChallengeRoom::Unload() {
  LeavePictureRoom();
  scrollPage_.Release();
}

void ChallengeRoom::Entered() {
  TempleRoomBase::Entered();
  selectedSlot_ = -1;
  largePicture_ = false;
}

void ChallengeRoom::PreDraw() {
  Shared().toolTip = {1, 3710, 3840};
  // The button handlers only ever set this, so without the reset one hover would silence the
  // picture tooltips for good.
  buttonHover_ = false;
  ChallengeRoomCamera* camera = PictureCamera();
  if (camera != nullptr && camera->pointedExit == kExitSector && Interaction() == kInteractionNone)
    Shared().toolTip = {1, 3739, 0};
}

bool ChallengeRoom::HandleKey(int32_t key, int32_t modifiers) {
  // The base class sees each key, but its answer is dropped: only Tab is reported as handled.
  TempleRoomBase::HandleKey(key, modifiers);
  return key == kTabKey;
}

int32_t ChallengeRoom::PictureClick(int32_t slot) {
  // Starts the clicked slot, which need not be the selected one. While the camera is still moving,
  // a click only aims it at the picture clicked.
  if (Focus() == 1.0f) return Start(slot);
  const int32_t subMesh = Scene().SubMeshes().IndexOf("TW_Picture_Challenge_" + TwoDigits(slot + 1));
  if (subMesh >= 0) FocusOnSubMesh(subMesh, {0.0f, 0.0f, 25.0f});
  selectedSlot_ = slot;
  largePicture_ = true;
  return 1;
}

int32_t ChallengeRoom::Start(int32_t slot) {
  const ChallengeSnapshot* snap = Snapshot(slot);
  if (snap == nullptr) return 1;
  // A copy, because the replay happens in a later Tick and the list may have changed by then.
  chosen_ = *snap;
  if (chosen_.IsComplete()) return 1;
  pendingStart_ = true;
  // The screen flashes white, and the temple is left once it is.
  fade_.level = 0.0f;
  fade_.target = 1.0f;
  fade_.colour = 0xFFFFFFFFu;
  // Must be cleared here: a flag left from an earlier fade would make the next Tick leave the
  // temple before the screen is white.
  fade_.finished = 0;
  // Picks one of four neighbouring samples by the tick count: 1002 % 4 is 2, which gives sample
  // 48. Without a tick source it is 46.
  if (services_.play) services_.play(kFocusSample + static_cast<int32_t>((services_.tickCount ? services_.tickCount() : 0) % 4), 3);
  return 1;
}

void ChallengeRoom::Tick(float seconds) {
  PictureRoomBase::Tick(seconds);
  if (pendingStart_ && fade_.finished != 0) {
    // Cleared before the callbacks, so one Start leads to one replay even if they cause another
    // Tick.
    pendingStart_ = false;
    if (services_.leaveTemple) services_.leaveTemple();
    if (services_.replay) services_.replay(chosen_);
  }
}

void ChallengeRoom::Elapsed(const ChallengeSnapshot& s, int32_t gameTurn, int32_t turnMs, int32_t* h, int32_t* m,
                            int32_t* sec) {
  // A finished challenge is measured to its end turn, so its time stands still; one still open
  // runs on with the game.
  const int32_t turns = (s.IsComplete() ? s.endTurn : gameTurn) - s.startTurn;
  // At 100 ms a turn there are 10 turns a second, so 37250 turns make 3725 seconds, shown as
  // 01:02:05. A turn longer than 1000 ms divides to 0, which the next line turns into a total of
  // 0.
  const int32_t perSecond = turnMs > 0 ? 1000 / turnMs : 10;
  const int32_t total = perSecond > 0 ? turns / perSecond : 0;
  *h = total / 3600;
  *m = total / 60 % 60;
  *sec = total % 60;
}

std::u16string ChallengeRoom::TitleLine() {
  const ChallengeSnapshot* snap = Snapshot(selectedSlot_);
  if (snap == nullptr || !services_.text) return {};
  return services_.text(snap->titleText);
}

std::u16string ChallengeRoom::TimeLine() {
  const ChallengeSnapshot* snap = Snapshot(selectedSlot_);
  if (snap == nullptr) return {};
  int32_t h = 0, m = 0, s = 0;
  Elapsed(*snap, services_.gameTurn ? services_.gameTurn() : 0, services_.turnMs ? services_.turnMs() : 100, &h, &m,
          &s);
  const auto text = [this](int32_t n) { return services_.text ? services_.text(n) : std::u16string(); };
  // Truncated, not rounded: a progress of 0.756 shows as 75%.
  const int32_t percent = static_cast<int32_t>(snap->progress * 100.0f);
  return text(5146) + u" " + Wide(TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s)) + u"  " + text(5147) + u" " +
         Wide(std::to_string(percent)) + u"%";
}

int32_t ChallengeRoom::DrawScene() {
  const int32_t picked = PictureRoomBase::DrawScene();
  const float focus = Focus();
  if (!zoomText_) {
    if (focus > 0.5f) zoomText_ = true;
  }
  // Also entered on the call that has just set zoomText_, so the text goes onto the scroll's face
  // without a call's delay. Falling back to 0.5 or below draws the flat page once, and later calls
  // leave it alone.
  if (zoomText_) {
    if (focus <= 0.5f) {
      zoomText_ = false;
      BuildScrollText(false);
    } else {
      BuildScrollText(true);
    }
  }
  return picked;
}

void ChallengeRoom::BuildScrollText(bool withSubMesh) {
  const auto text = [this](int32_t n) { return services_.text ? services_.text(n) : std::u16string(); };
  std::u16string out;
  BeginScrollText(out);
  out += text(1152);
  AddScrollLineBreak(out);
  AddScrollLineBreak(out);
  out += text(1153);
  AddScrollLineBreak(out);
  out += text(1154);
  AddScrollLineBreak(out);
  AddScrollLineBreak(out);
  // Empty slots add no line, so the titles follow one another without gaps.
  for (int32_t s = 0; s < kSlots; ++s)
    if (const ChallengeSnapshot* snap = Snapshot(s)) {
      out += text(snap->titleText);
      AddScrollLineBreak(out);
    }
  EndScrollText(out);
  scrollText_ = std::move(out);
  // Close up the text is drawn in 3-D on the scroll's face.
  TempleScrollFace face;
  // The face is filled in only for the close-up. If it cannot be found, null is passed and the
  // text is drawn as the ordinary page.
  const bool onFace = withSubMesh && ScrollFace(Scene().SubMeshes().IndexOf("TW_Scroll_Challenge"), &face);
  scrollPage_.Render(Shared().scrollBackground, *font_, scrollText_, onFace ? &face : nullptr);
}
