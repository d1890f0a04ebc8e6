/*
 * Runs one temple room from opening its scene to drawing it and routing its input. Controls are
 * built from a mesh's sub-mesh names, and the scene itself opens on demand through the virtual
 * Load, which calls Enter. In a frame UpdateControlStates fills the draw states, DrawScene draws
 * with them and stores the pointer's pick, and HandleMouse uses that pick to choose between a
 * control and the camera. The grab, button, glow and tool tip live in the TempleRoomShared that
 * the rooms point to, so one room's change is seen by the others. The last part places scroll
 * pages and labels on sub-mesh faces.
 */
#include "game/temple/templeroombase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/room_scene.h"

namespace {

// NotePicked sets this when the hovered sub-mesh changes and Tick runs it down: after a frame of
// 0.1 s, 400 ms are left.
constexpr float kHoverGlowMs = 500.0f;

bool Has(const std::string& name, const char* text) { return name.find(text) != std::string::npos; }

// The kind a control row's name asks for, by the first of the kind texts
// found in it.
bool RowKind(const std::string& name, TempleControlKind* kind) {
  // The search is case-sensitive, hence the several spellings. A check box needs both of its
  // texts; with only "TW_CheckBox" it falls through to the later tests. On false `kind` is left as
  // the caller set it.
  if (Has(name, "TW_Button") || Has(name, "TW_Buttom") || Has(name, "TW_BUTTON")) *kind = TempleControlKind::kButton;
  else if (Has(name, "TW_CheckBox") && Has(name, "_Unchecked")) *kind = TempleControlKind::kCheckBoxUnchecked;
  else if (Has(name, "TW_CheckBox") && Has(name, "_Checked")) *kind = TempleControlKind::kCheckBoxChecked;
  else if (Has(name, "TW_Slider")) *kind = TempleControlKind::kSlider;
  else if (Has(name, "TW_Picture") || Has(name, "TW_PICTURE")) *kind = TempleControlKind::kPicture;
  else if (Has(name, "TW_Scroll") || Has(name, "TW_SCROLL")) *kind = TempleControlKind::kScroll;
  else if (Has(name, "TW_Text")) *kind = TempleControlKind::kText;
  else if (Has(name, "TW_ListBox")) *kind = TempleControlKind::kListBox;
  else if (Has(name, "TW_FRAME")) *kind = TempleControlKind::kFrame;
  else return false;
  return true;
}

// Where v lies between lo and hi: 5 in 2..6 gives 0.75. The result is not clamped, so 7 gives
// 1.25. An axis without extent gives 0 instead of a division by zero.
float Fraction(float v, float lo, float hi) { return hi != lo ? (v - lo) / (hi - lo) : 0.0f; }

}  // namespace

bool ReadTempleScrollBackground(const char* path, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  // One byte over the size tells a longer file from a whole one.
  const bool read = platform::FileReadAll(path, kTempleScrollBackgroundBytes + 1, bytes);
  // A shorter file can be read without error, so the size is compared as well: 0x30000 is 196608
  // bytes, 256 x 256 x 3.
  if (read && bytes->size() == kTempleScrollBackgroundBytes) return true;
  const std::string size = std::to_string(kTempleScrollBackgroundBytes);
  uint32_t attributes = 0;
  *why = std::string("the scroll parchment ") + path +
         (read                                           ? " holds " + std::to_string(bytes->size()) + " bytes, not " + size
          : !platform::FileGetAttributes(path, &attributes) ? " is missing"
                                                          : " cannot be read or holds more than " + size + " bytes");
  // Replaces whatever part was read, so the caller can use `bytes` at its full size without
  // looking at the result.
  bytes->assign(kTempleScrollBackgroundBytes, 0);
  return false;
}

// Runs for each room constructed, so building a room also drops a grab or glow another room had.
// The hooks, doors, settings, colours, parchment and pointer position are left alone and outlive
// it.
void TempleRoomShared::Reset() {
  grabbedControl = -1;
  buttonDown = false;
  secondButton = false;
  hoverGlowMs = 0.0f;
  placeInSubMesh = {};
  hitPoint = previousHitPoint = {};
  hitNormal = {0, 1, 0};
  toolTip = {1, 3703, 0};
  handDrawn = false;
}

TempleRoomBase::TempleRoomBase(const std::string& name, TempleRoomShared& shared)
    : shared_(shared), name_(name.substr(0, 31)), camera_(std::make_unique<InnerCamera>()) {
  shared_.Reset();
  // -1 marks "no sub-mesh", as 0 is a valid index.
  subMeshIndices_.fill(-1);
  camera_->state = InnerCamera::kFreeLook;
  camera_->SetServices(&shared_.cameraServices);
}

// Does nothing when the room was already left, since Leave tests loaded_.
TempleRoomBase::~TempleRoomBase() { Leave(); }

// A null camera leaves the present one in place. The new one needs the services handed over again,
// and it keeps its own state: the constructor's kFreeLook is not repeated for it.
void TempleRoomBase::ReplaceCamera(std::unique_ptr<InnerCamera> camera) {
  if (camera == nullptr) return;
  camera_ = std::move(camera);
  camera_->SetServices(&shared_.cameraServices);
}

// Reads the result of the last UpdateControlStates. Before the first one the draw states hold
// their defaults.
bool TempleRoomBase::ControlEnabled(size_t index) const {
  return index < drawStates_.size() && drawStates_[index].displayMode != 0;
}

int32_t TempleRoomBase::FindSubMesh(const TempleSubMeshTable& table, const std::string& name) {
  const int32_t index = table.IndexOf(name);
  if (index >= 0) return index;
  DebugPrintf("Brisko - could not find option %s in temple room file.\n", name.c_str());
  return 0;
}

// Slot i belongs to names[i], and DrawSubMeshLabels relies on that to pair it with texts[i]. Names
// beyond the 16 slots are ignored, and a negative index makes the label be skipped.
void TempleRoomBase::ResolveSubMeshNames(const std::vector<std::string>& names) {
  subMeshIndices_.fill(-1);
  for (size_t i = 0; i < names.size() && i < subMeshIndices_.size(); ++i)
    subMeshIndices_[i] = scene_.SubMeshes().IndexOf(names[i]);
}

// The mesh is opened only for its name table and released at the end. The controls keep plain
// indices, which are later compared with picks from the scene, so mainMesh must have the same
// sub-mesh order as the mesh given to Enter. A refused mesh leaves the existing controls
// untouched.
bool TempleRoomBase::LoadControls(const std::string& mainMesh, const std::vector<ControlRow>& rows) {
  TW3DMesh* mesh = nullptr;
  TempleSubMeshTable table;
  if (!LoadTempleRoomMesh(mainMesh, &mesh, &table, &lastError_)) {
    DebugPrintf("%s: %s\n", name_.c_str(), lastError_.c_str());
    return false;
  }
  controls_.clear();
  for (const ControlRow& row : rows) {
    TempleControlKind kind = TempleControlKind::kButton;
    // A row whose name asks for no kind is the room's own mistake: it is a
    // button, as the first kind.
    if (!RowKind(row.name, &kind)) DebugPrintf("%s: %s is no control kind\n", name_.c_str(), row.name.c_str());
    int32_t subMesh = 0, thumb = -1;
    if (kind == TempleControlKind::kSlider) {
      // A slider row names two sub-meshes: its name with "Track" and with "Thumb" added. The other
      // kinds have one, and their thumb stays -1.
      subMesh = FindSubMesh(table, row.name + "Track");
      thumb = FindSubMesh(table, row.name + "Thumb");
    } else {
      subMesh = FindSubMesh(table, row.name);
    }
    controls_.push_back(std::make_unique<SubOptionEntry>(kind, row.action, row.state, subMesh, thumb));
    controls_.back()->SetServices(&controlServices_);
  }
  // One state per control, at the same index. All are equal here, so the sort below cannot
  // mismatch them.
  drawStates_.assign(controls_.size(), TempleControlDrawState{});
  // By sub-mesh, keeping the table's order among equals.
  std::stable_sort(controls_.begin(), controls_.end(),
                   [](const std::unique_ptr<SubOptionEntry>& a, const std::unique_ptr<SubOptionEntry>& b) {
                     // Only the low byte counts: sub-mesh 5 comes before 12, but 300 would sort as
                     // 44. After this a control's index is no longer its row's index; focused_,
                     // grabbedControl and drawStates_ use the sorted order.
                     return static_cast<uint8_t>(a->SubMesh()) < static_cast<uint8_t>(b->SubMesh());
                   });
  TW3DMesh::Release(mesh);
  return true;
}

bool TempleRoomBase::Enter(const std::string& mainMesh, const std::string& floorMesh, const std::string& glows,
                           const std::string& cameraPath) {
  if (loaded_) return true;
  // Set before the load is tried. Tick and UpdateControlStates call Load while this is false, so a
  // refused mesh would otherwise be read again on every call. A second Enter therefore returns
  // true even after a failure, until Leave clears the flag.
  loaded_ = true;
  bool ok = scene_.Load(scenePosition_, mainMesh, floorMesh, &lastError_);
  if (ok) {
    std::string why;
    // Refused glows are only reported; the room still counts as opened and lastError_ is not
    // changed.
    if (!scene_.LoadGlows(glows, &why)) DebugPrintf("%s: %s\n", name_.c_str(), why.c_str());
  } else {
    DebugPrintf("%s: %s\n", name_.c_str(), lastError_.c_str());
  }
  camera_->Load(cameraPath);
  if (shared_.scrollBackground.Empty()) {
    // Read once for every room; without a good file the parchment stays
    // blank and the scrolls' text is laid on it all the same.
    std::string why;
    std::vector<uint8_t> rgb;
    if (!ReadTempleScrollBackground(kTempleScrollBackgroundFile, &rgb, &why))
      DebugPrintf("%s: %s\n", name_.c_str(), why.c_str());
    shared_.scrollBackground.Set(std::move(rgb));
  }
  // A press from before the opening does not carry over into this room.
  shared_.buttonDown = false;
  shared_.secondButton = false;
  return ok;
}

// The controls and their states stay, as they do not depend on the open scene. The next Tick or
// UpdateControlStates opens the room again.
bool TempleRoomBase::Leave() {
  if (!loaded_) return false;
  loaded_ = false;
  scene_.Release();
  camera_->FreePath();
  return true;
}

// Must run before DrawScene, which draws with these states, and before HandleMouse, which refuses
// a press on a control whose displayMode is 0. The hover used here is the one from the last pick.
void TempleRoomBase::UpdateControlStates() {
  if (!loaded_) Load();
  for (size_t i = 0; i < controls_.size(); ++i)
    controls_[i]->DrawState(drawStates_[i], static_cast<int32_t>(i) == focused_, controls_[i]->SubMesh() == hovered_,
                            static_cast<int32_t>(shared_.hoverGlowMs));
}

void TempleRoomBase::NotePicked(int32_t picked, const TW3DVector& pointInBox) {
  picked_ = picked;
  // A pick that is no sub-mesh keeps the last place.
  if (const TempleSubMeshEntry* e = scene_.SubMeshes().Find(picked)) {
    shared_.placeInSubMesh = {Fraction(pointInBox.x, e->boxMin.x, e->boxMax.x),
                              Fraction(pointInBox.y, e->boxMin.y, e->boxMax.y),
                              Fraction(pointInBox.z, e->boxMin.z, e->boxMax.z)};
  }
  // While a control or the camera is held, hovered_ stays frozen and only picked_ follows the
  // pointer. HandleMouse compares the two to tell whether the pointer is still on the sub-mesh
  // that was pressed.
  if (interaction_ == kInteractionNone) {
    if (picked != hovered_) shared_.hoverGlowMs = kHoverGlowMs;
    hovered_ = picked;
  }
}

int32_t TempleRoomBase::DrawScene() {
  // loaded_ alone is not enough: it is also true after a load that failed.
  if (!loaded_ || !scene_.Loaded()) return -1;
  const int32_t picked = scene_.Draw(false, drawStates_.data(), static_cast<int32_t>(drawStates_.size()),
                                     shared_.doors, shared_.sceneColour, shared_.settings);
  NotePicked(picked, TW3DRoomScene::PickedPoint());
  lastPick_ = TW3DRoomScene::PickedPoint();
  // The scene's pick is the fallback; a hit on the floor replaces it below. hitNormal is written
  // only by a floor hit and otherwise keeps its last value.
  shared_.hitPoint = lastPick_;
  InnerCameraPick hit;
  if (InnerCamera::Pick(shared_.pointerX, shared_.pointerY, scene_.centre, scene_.radius, scene_.floorPick != 0,
                        &hit) &&
      hit.floor) {
    shared_.hitPoint = hit.point;
    shared_.hitNormal = hit.normal;
  }
  shared_.previousHitPoint = shared_.hitPoint;
  // Whole milliseconds, cut off: 0.0167 s gives 16.
  const int32_t frameMs =
      shared_.services.frameSeconds ? static_cast<int32_t>(shared_.services.frameSeconds() * 1000.0f) : 0;
  scene_.DrawGlows(false, frameMs, shared_.settings);
  return picked;
}

void TempleRoomBase::DrawHand() {
  // The flag is shared, so after one room has drawn the hand, further calls from any room do
  // nothing until it is cleared.
  if (shared_.handDrawn) return;
  shared_.handDrawn = true;
  if (shared_.services.drawHand) shared_.services.drawHand();
}

void TempleRoomBase::Tick(float seconds) {
  if (!loaded_) Load();
  shared_.hoverGlowMs = std::max(0.0f, shared_.hoverGlowMs - seconds * 1000.0f);
}

int32_t TempleRoomBase::HandleMouse(int32_t x, int32_t y, int32_t kind) {
  shared_.pointerX = x;
  shared_.pointerY = y;
  overControl_ = false;
  int32_t hit = -1;
  if (interaction_ == kInteractionNone) {
    // The loop runs to its end, so among controls on the same sub-mesh the last one is taken.
    for (size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i]->SubMesh() == hovered_) {
        overControl_ = true;
        hit = static_cast<int32_t>(i);
      }
  } else if (interaction_ == kInteractionControl && shared_.grabbedControl >= 0 &&
             static_cast<size_t>(shared_.grabbedControl) < controls_.size()) {
    // Comes before the switch below, which ends the interaction on a release: this way the grabbed
    // control still receives the release, with the flag telling whether the pointer is on it.
    controls_[static_cast<size_t>(shared_.grabbedControl)]->MouseEvent(x, y, kind, hovered_ == picked_);
  }
  const TempleRoomServices& s = shared_.services;
  const bool modal = s.modal && s.modal();
  int32_t button = 0;
  if (!s.helpExists || !s.helpExists()) {
    button = modal ? 0 : (shared_.buttonDown ? 1 : 0);
  } else if ((s.helpBusy && s.helpBusy()) || modal) {
    // A busy help system or a modal box ends any drag, so nothing is still held when it goes away.
    shared_.buttonDown = false;
    interaction_ = kInteractionNone;
  } else {
    switch (kind) {
      case kTemplePress:
      case kTemplePress2:
        shared_.buttonDown = true;
        if (overControl_) {
          // A disabled control takes the focus but is not grabbed, and the camera does not take
          // the drag either.
          if (ControlEnabled(static_cast<size_t>(hit))) {
            interaction_ = kInteractionControl;
            shared_.grabbedControl = hit;
            controls_[static_cast<size_t>(hit)]->MouseEvent(x, y, kind, true);
          }
          focused_ = hit;
        } else {
          // A press beside the controls leaves focused_ as it was, so keys still go to the control
          // pressed last.
          interaction_ = kInteractionCamera;
        }
        button = 1;
        break;
      case kTempleRelease:
      case kTempleRelease2:
        shared_.buttonDown = false;
        // grabbedControl keeps its old index; it is read only while the interaction is
        // kInteractionControl.
        interaction_ = kInteractionNone;
        button = 0;
        break;
      case 5:
        button = 2;
        break;
      default:
        button = shared_.buttonDown ? 1 : 0;
        break;
    }
  }
  const float dt = s.frameSeconds ? s.frameSeconds() : 0.0f;
  // The camera is updated on every event, even while a control is held; the last argument tells it
  // whether the drag is its own.
  camera_->Update(scene_, dt, button, 0, x, y, interaction_ == kInteractionCamera);
  return 1;
}

// True only when the focused control reports the key as handled; without a focus the key is left
// to the caller.
bool TempleRoomBase::HandleKey(int32_t key, int32_t modifiers) {
  if (focused_ < 0 || static_cast<size_t>(focused_) >= controls_.size()) return false;
  return controls_[static_cast<size_t>(focused_)]->KeyPress(key, modifiers) != 0;
}

void TempleRoomBase::ResetCamera(bool carry, const SmoothFloat* eye, const SmoothFloat* target) {
  if (!loaded_) Load();
  camera_->Reset(carry, eye, target);
}

// The path is ensured before the state is requested. Two updates of one second each, with no
// button, then carry the camera on within this one call.
void TempleRoomBase::SettleCamera() {
  camera_->EnsurePath();
  camera_->requestedState = InnerCamera::kSettled;
  camera_->ApplyRequestedState(scene_, 0.0f, 0, 0, 0, 0, false);
  for (int i = 0; i < 2; ++i) camera_->Update(scene_, 1.0f, 0, 0, 0, 0, false);
}

// Focus, hover and the shared button flag are kept.
void TempleRoomBase::ResetPointer() {
  interaction_ = kInteractionNone;
  shared_.grabbedControl = -1;
}

void TempleRoomBase::Entered() {
  const TempleRoomServices& s = shared_.services;
  // Running scripts are stopped even when this room has none to start.
  if (s.stopHelpScripts) s.stopHelpScripts();
  if (s.helpExists && s.helpExists() && s.helpEnabled && s.helpEnabled() && !helpScript_.empty() &&
      s.startTempleScript)
    s.startTempleScript(helpScript_);
}

int32_t TempleRoomBase::CheckCameraState() {
  const int32_t state = camera_->state;
  // Hides the tip while the camera flies. Nothing here brings the old one back, so it has to be
  // set anew afterwards.
  if (state == InnerCamera::kPath || state == InnerCamera::kLeaving) shared_.toolTip = {-1, 0, 0};
  return state;
}

void TempleRoomBase::GetToolTip(int32_t* kind, int32_t* text, int32_t* parameter) {
  const TempleRoomServices& s = shared_.services;
  // A modal box hides the tip only in the values handed out; the shared one is kept and shows
  // again afterwards. The hook takes the text before the kind, unlike this method's parameters.
  if (s.modal && s.modal()) {
    *kind = -1, *text = 0, *parameter = 0;
  } else {
    *kind = shared_.toolTip.kind, *text = shared_.toolTip.text, *parameter = shared_.toolTip.parameter;
  }
  if (s.showToolTip) s.showToolTip(*text, *kind, *parameter);
}

void TempleRoomBase::FocusOnSubMesh(int32_t index, const TW3DVector& offset) {
  camera_->FocusOnSubMesh(scene_.SubMeshes(), &scenePosition_, index, offset);
}

TempleSceneRoom::TempleSceneRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                                 const TW3DVector& centre, float radius)
    : TempleRoomBase(name, shared), fileBase_(fileBase), centre_(centre), radius_(radius) {}

// The three files share one base path, and the empty string means no floor mesh is named. Centre
// and radius are what DrawScene passes to the camera's pick.
void TempleSceneRoom::Load() {
  const std::string base = std::string(kTempleEngineFolder) + fileBase_;
  Enter(base + ".t3d", {}, base + ".glw", base + ".cam");
  Scene().centre = centre_;
  Scene().radius = radius_;
}

// Progress 0.4, 0.6, 0.7, 0.5, 0.4 gives no build, close, close, far, no build. The flag is what
// makes the far build happen just once.
void TempleRoomBase::FollowScrollClose(float progress, const std::function<void(bool close)>& build) {
  if (!scrollClose_ && progress > 0.5f) scrollClose_ = true;
  if (!scrollClose_) return;
  if (progress <= 0.5f) {
    scrollClose_ = false;
    build(false);
  } else {
    build(true);
  }
}

bool TempleRoomBase::DragScrollPage(TempleScrollPage& page, int32_t delta) {
  const int32_t before = page.Offset();
  // The sound follows DragMovement's answer, while the result compares offsets, so the two can
  // differ. A tick count of 1000 gives 1000 mod 6 = 4, sample 58.
  if (page.DragMovement(delta) && shared_.services.playPageSound) {
    const uint32_t tick = shared_.cameraServices.tickCount ? shared_.cameraServices.tickCount() : 0;
    shared_.services.playPageSound(kFirstPageSound + static_cast<int32_t>(tick % kPageSounds));
  }
  return page.Offset() != before;
}

bool TempleRoomBase::ScrollFace(int32_t subMesh, TempleScrollFace* face) {
  const TempleSubMeshEntry* entry = scene_.SubMeshes().Find(subMesh);
  if (entry == nullptr) return false;
  // Each three floats are one axis of the sub-mesh: x, then y, then z. Their lengths are its
  // scale, used to turn box sizes into world sizes and to make the frame's axes unit vectors.
  const float* m = entry->matrix.m;
  const auto length = [](const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  const float out = length(m), up = length(m + 3), along = length(m + 6);
  const float width = std::fabs(entry->boxMax.z - entry->boxMin.z) * along;
  const float height = std::fabs(entry->boxMax.y - entry->boxMin.y) * up;
  // A zero axis would be divided by below, and a page without width or height has no face.
  // Thickness along x may be zero; depth is then 0.
  if (out <= 0.0f || up <= 0.0f || along <= 0.0f || width <= 0.0f || height <= 0.0f) return false;
  // Across the page runs the sub-mesh's z axis, up its y axis, and the
  // viewer stands on its negative x side.
  face->frame[0] = {m[6] / along, m[7] / along, m[8] / along};
  face->frame[1] = {m[3] / up, m[4] / up, m[5] / up};
  face->frame[2] = {-m[0] / out, -m[1] / out, -m[2] / out};
  // The matrix must be applied to the centre before the scene's position is added, as that offset
  // is in world units.
  TW3DVector centre = entry->BoxCentre();
  entry->matrix.TransformPoint(centre);
  face->frame[3] = {centre.x + scenePosition_.x, centre.y + scenePosition_.y, centre.z + scenePosition_.z};
  // The page's 237 x 255 pixels round its texture's centre fill the face.
  face->across = width / 237.0f;
  // World units per pixel: a face 5.1 high gives 0.02.
  face->down = height / 255.0f;
  // Half the thickness, the way from the box's centre, where the frame has its origin, out to the
  // face.
  face->depth = std::fabs(entry->boxMax.x - entry->boxMin.x) * 0.5f * out;
  return true;
}

void TempleRoomBase::DrawSubMeshLabels(int32_t count, int32_t fade, int32_t selected,
                                       const std::vector<std::u16string>& texts, const TempleLabelColour* colours,
                                       float size, float width) {
  if (fade <= 0) return;
  // Fade 1020 gives alpha 255, 510 gives 127, and below 4 it is 0. The cap keeps a larger fade
  // from overflowing the byte.
  const uint32_t alpha = static_cast<uint32_t>(std::min(fade, 1020) / 4) << 24;
  const float height = size * 2.1f, widthFactor = width * 0.8f;
  // The selected label's grey pulses once every 1024 ms.
  const uint32_t tick = shared_.cameraServices.tickCount ? shared_.cameraServices.tickCount() : 0;
  // Swings between 206 and 254, so it fits the byte it is shifted into: 254 at tick 256, 206 at
  // tick 768.
  const auto grey = static_cast<uint32_t>(230.0f + 24.0f * std::sin(static_cast<float>(tick % 1024u) *
                                                                      6.28318531f / 1024.0f));
  // Stops at the shortest of count, slots and texts. `colours` has no length to test, so unless
  // null it must hold an entry for each label reached.
  for (int32_t k = 0; k < count && static_cast<size_t>(k) < subMeshIndices_.size() &&
                      static_cast<size_t>(k) < texts.size();
       ++k) {
    TempleScrollFace face;
    if (subMeshIndices_[static_cast<size_t>(k)] < 0 || !ScrollFace(subMeshIndices_[static_cast<size_t>(k)], &face))
      continue;
    const std::u16string& text = texts[static_cast<size_t>(k)];
    // The font measures at height 10: the label's width in world units.
    const float across = labelFont_->Width(text) * height / 10.0f * widthFactor;
    // Centres the text on the face. With size 1, width 1 and a measured 50, the label is 50 x 0.21
    // x 0.8 = 8.4 wide and starts at -4.2.
    const float left = -across / 2.0f, base = -height / 2.0f;
    const TempleLabelColour c = colours != nullptr ? colours[k] : TempleLabelColour{};
    // Channels are clamped because a value over 255 would spill into its neighbour when shifted.
    const uint32_t colour = k == selected ? alpha | grey << 16 | grey << 8 | grey
                                          : alpha | static_cast<uint32_t>(std::clamp(c.red, 0, 255)) << 16 |
                                                static_cast<uint32_t>(std::clamp(c.green, 0, 255)) << 8 |
                                                static_cast<uint32_t>(std::clamp(c.blue, 0, 255));
    // Off the face towards the room: the shadow, then the text over it.
    labelFont_->Draw3D(face.frame, left, base - 0.21f * size, face.depth + 0.4f, text, height, widthFactor, alpha);
    // Alpha without colour bits made the shadow black. The text lies 0.2 further out than the
    // shadow, so it stays in front of it.
    labelFont_->Draw3D(face.frame, left, base, face.depth + 0.6f, text, height, widthFactor, colour);
  }
}
