/*
 * Turns the services' lists into seven strings, lays them onto the scrolls' pages and keeps them
 * current as the camera moves. Load lays them flat; a click records the selected scroll and starts
 * the flight; DrawScene then watches the camera's progress, rebuilding while it is over a half and
 * once more when it has dropped back. texts_ and pages_ share an index one below the scroll's
 * number: 0 holds the people, the read-text categories follow from 1, and the last slot holds the
 * history. The history box follows the same progress through ShowHistoryBox.
 */
#include "game/temple/creditsroom.h"

#include <algorithm>

#include "game/temple/templescrolltext.h"

namespace {

constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\credits";
constexpr int32_t kFirstCategoryText = 6490, kHistoryText = 6495, kHistoryIndexText = 6696;

// Puts n in decimal in place of the first "%d"; a text without that mark comes back unchanged. A
// mark at the very end makes at + 2 equal to the length, for which substr gives an empty tail
// instead of throwing.
std::u16string WithNumber(const std::u16string& text, int32_t n) {
  const size_t at = text.find(u"%d");
  if (at == std::u16string::npos) return text;
  const std::string digits = std::to_string(n);
  return text.substr(0, at) + std::u16string(digits.begin(), digits.end()) + text.substr(at + 2);
}

}  // namespace

CreditsRoom::CreditsRoom(TempleRoomShared& shared, CreditsRoomServices services)
    : PictureRoomBase("Credits Room", shared), services_(std::move(services)) {
  helpScript_ = "CitadelCreditsRoomHelp";
  const std::string base = kRoomFiles;
  mainMesh_ = base + ".t3d";
  glowFile_ = base + ".glw";
  cameraPath_ = base + ".cam";
  domeMesh_ = base + "dome.t3d";
  centre_ = {-123.0f, 0.0f, 0.0f};
  exitSector_ = 4;
  maximumHeight_ = 30.0f;
  centreMode_ = true;
  lowEye_ = {0, -0.1f, 0.1f};
  highEye_ = {0, 0.1f, 0.1f};
  lowTarget_ = {0, 0.5f, -1};
  highTarget_ = {0, -0.5f, -1};
  std::vector<ControlRow> rows;
  for (int32_t k = 1; k <= kScrolls; ++k)
    rows.push_back({"TW_SCROLL_LIB0" + std::to_string(k),
                    [this, k](TempleControlRecord& r) { return ScrollClick(k, r.subMesh); },
                    [this, k](TempleControlRecord& r) {
                      TempleScrollPage& page = pages_[static_cast<size_t>(k - 1)];
                      r.displayMode = 1;
                      r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
                      r.texture = page.Material();
                      DragScrollPage(page, r.dragDelta);
                      // A drag moves the page, so its text must be laid again. Past half way
                      // DrawScene rebuilds each frame for the selected scroll, and a flat build
                      // here would take its text off the 3-D face in between.
                      if (r.dragDelta != 0) {
                        InnerCamera* camera = Camera();
                        if (camera == nullptr || camera->progress <= 0.5f) BuildAll(false);
                      }
                      return 0;
                    }});
  LoadControls(mainMesh_, rows);
}

// One hook answering yes is enough, and an unset hook counts as no.
bool CreditsRoom::IsReady() {
  const auto yes = [](const std::function<bool()>& f) { return f && f(); };
  return yes(services_.multiplayer) || yes(services_.startedFromSave) || yes(services_.hubVisited);
}

void CreditsRoom::Load() {
  if (Loaded()) return;
  LoadPictureRoom();
  historyStart_ = 0;
  // The pages have to be created before BuildAll renders into them.
  for (TempleScrollPage& page : pages_) page.Create();
  BuildAll(false);
  ResolveSubMeshNames({"SIGN CONTROL", "SIGN CREATURE", "SIGN CREDITS", "SIGN DIDYOUKNOW", "SIGN HISTORY",
                       "SIGN MIRACLES", "SIGN VILLAGE"});
  signTexts_.clear();
  // In the order of the names just resolved, since a label and its text share an index: SIGN
  // CONTROL takes 6678, SIGN VILLAGE 6680.
  for (int32_t n : {6678, 6679, 6677, 6682, 6683, 6681, 6680}) signTexts_.push_back(Text(n));
}

void CreditsRoom::ResetCamera(bool carry, const SmoothFloat* eye, const SmoothFloat* target) {
  PictureRoomBase::ResetCamera(carry, eye, target);
  historyStart_ = 0;
}

int32_t CreditsRoom::ScrollClick(int32_t scroll, int32_t subMesh) {
  FocusOnSubMesh(subMesh, {-30.0f, 0.0f, 0.0f});
  selected_ = scroll;
  return 0;
}

// Keeps the first shown entry inside the list: with 12 entries a start of 15 becomes 11, and an
// empty list gives 0. The text itself changes at the next BuildAll, which DrawScene runs while the
// scroll is open.
void CreditsRoom::SetHistoryPage(int32_t start) {
  const int32_t entries = services_.history ? static_cast<int32_t>(services_.history().size()) : 0;
  historyStart_ = std::clamp(start, 0, std::max(0, entries - 1));
}

int32_t CreditsRoom::DrawScene() {
  const int32_t picked = PictureRoomBase::DrawScene();
  DrawSubMeshLabels(kScrolls, 1020, -1, signTexts_, nullptr, 0.8f, 1.0f);
  InnerCamera* camera = Camera();
  const float focus = camera != nullptr ? camera->progress : 0.0f;
  if (focus > 0.5f) {
    scrollOpen_ = true;
    if (selected_ == kScrolls) {
      ShowHistoryBox(true);
      // Clamped again each frame, as the history may have changed length since the page was set.
      SetHistoryPage(historyStart_);
    } else {
      ShowHistoryBox(false);
    }
    if (selected_ >= 1) BuildAll(true);
  } else if (scrollOpen_) {
    // scrollOpen_ makes this run once, on the first frame at or below half way, so the pages are
    // not rebuilt while the camera is away.
    ShowHistoryBox(false);
    BuildAll(false);
    scrollOpen_ = false;
  }
  return picked;
}

void CreditsRoom::Unload() {
  ShowHistoryBox(false);
  PictureRoomBase::Unload();
  for (TempleScrollPage& page : pages_) page.Release();
}

void CreditsRoom::ResetPointer() {
  ShowHistoryBox(false);
  PictureRoomBase::ResetPointer();
}

void CreditsRoom::ShowHistoryBox(bool shown) {
  // The hook hears changes only, so callers may repeat the same state every frame.
  if (shown == historyBoxShown_) return;
  historyBoxShown_ = shown;
  if (services_.historyBox) services_.historyBox(shown);
}

void CreditsRoom::BuildAll(bool close) {
  BuildCreditsText();
  for (int32_t c = 0; c < ReadTextRegistry::kCategories; ++c) BuildReadTextScroll(c);
  BuildHistoryText();
  // Close up the selected scroll's text is drawn in 3-D on its face.
  for (int32_t k = 0; k < kScrolls; ++k) {
    TempleScrollFace face;
    // The name must match the control row's. If the face cannot be found, the text is laid flat on
    // the page as for the other scrolls.
    const bool onFace = close && k + 1 == selected_ &&
                        ScrollFace(Scene().SubMeshes().IndexOf("TW_SCROLL_LIB0" + std::to_string(k + 1)), &face);
    pages_[k].Render(Shared().scrollBackground, *font_, texts_[k], onFace ? &face : nullptr);
  }
}

void CreditsRoom::BuildCreditsText() {
  std::u16string& out = texts_[0];
  out.clear();
  BeginScrollText(out);
  if (services_.people)
    for (const std::u16string& name : services_.people()) {
      out += name;
      AddScrollLineBreak(out);
    }
  EndScrollText(out);
}

void CreditsRoom::BuildReadTextScroll(int32_t category) {
  // Slot 0 belongs to the people, so category 0 fills texts_[1] under heading 6490. Without a
  // registry the heading stands alone.
  std::u16string& out = texts_[static_cast<size_t>(category + 1)];
  out.clear();
  BeginScrollText(out);
  out += Text(kFirstCategoryText + category);
  AddScrollLineBreak(out);
  AddScrollLineBreak(out);
  const ReadTextRegistry* read = services_.readTexts ? services_.readTexts() : nullptr;
  for (int32_t i = 0; read != nullptr && i < read->Count(category); ++i) {
    out += Text(read->Text(category, i));
    AddScrollLineBreak(out);
    AddScrollLineBreak(out);
  }
  EndScrollText(out);
}

// Types 0 and 1 have no text, nor has a type outside the table. BuildHistoryText still passes the
// resulting 0 to Text.
int32_t CreditsRoom::HistoryTypeText(int32_t type) {
  static constexpr int32_t kTexts[13] = {0, 0, 6821, 6818, 6708, 6707, 6823, 6769, 6772, 6785, 6706, 6705, 6824};
  return type >= 0 && type < 13 ? kTexts[type] : 0;
}

void CreditsRoom::BuildHistoryText() {
  std::u16string& out = texts_[kScrolls - 1];
  out.clear();
  BeginScrollText(out);
  out += Text(kHistoryText);
  AddScrollLineBreak(out);
  AddScrollLineBreak(out);
  const std::vector<CreditsHistoryEntry> entries =
      services_.history ? services_.history() : std::vector<CreditsHistoryEntry>{};
  // The list is fetched once, so the bound and the entries agree. With 12 entries and a start of
  // 10, entries 10 and 11 are shown.
  for (int32_t i = historyStart_; i < historyStart_ + kHistoryPerPage && i < static_cast<int32_t>(entries.size()); ++i) {
    // Entry 0 goes without an index line; entry 5 has 5 put into text 6696.
    if (i > 0) {
      out += WithNumber(Text(kHistoryIndexText), i);
      AddScrollLineBreak(out);
    }
    out += Text(HistoryTypeText(entries[static_cast<size_t>(i)].type));
    AddScrollLineBreak(out);
    AddScrollLineBreak(out);
    out += Text(entries[static_cast<size_t>(i)].text);
    for (int k = 0; k < 3; ++k) AddScrollLineBreak(out);
  }
  EndScrollText(out);
}
