/*
 * Edits a creature's tattoos in a dialog and keeps the dialog's single shared instance. When a
 * body is taken, the local player's layout is copied into a starting copy, which cancel puts back,
 * and a working copy, which the body reads through a pointer. Box events arrive in HandleEvent.
 * For a body of the editor's own, the draw event turns the view, finds the site under the pointer
 * and then draws, in that order, because drawing uses the site just found. Drops and pick-ups
 * change the working copy, which is written to the player's record at once, and the body is then
 * rebuilt.
 */
#include "game/boot/tattooeditor.h"

#include <algorithm>
#include <cmath>

#include "game/boot/gameclock.h"
#include "game/boot/texttable.h"
#include "game/core/kernel/gdata.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "platform/win/file.h"
#include "tw3dlib/render/render_states.h"

namespace {

constexpr int32_t kForceEffect = 44;
constexpr int32_t kExpressionMs = 1800;
constexpr uint32_t kLookMs = 1500;

std::unique_ptr<TattooEditor>& Instance() {
  static std::unique_ptr<TattooEditor> editor;
  return editor;
}

std::u16string Text(int32_t n) { return GameText(n); }

// A zero vector is left as it is, which avoids a division by zero.
void Normalise(float v[3]) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

uint8_t Channel(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift); }

}  // namespace

// ---------------------------------------------------------------- layout

void TattooLayout::Clear() {
  // Zeroed bytes alone would read as design 0 on site 0, so the first byte of each entry is then
  // set to 0xF0, whose high nibble 15 means empty.
  bytes.fill(0);
  for (int32_t i = 0; i < kTattooEntries; ++i) bytes[static_cast<size_t>(4 * i)] = 0xF0;
}

// Site 3 with design 10 is stored as 0x3A. The colour bytes are left alone, so a new entry also
// needs SetColour.
void TattooLayout::Set(int32_t entry, int32_t site, int32_t design) {
  bytes[static_cast<size_t>(4 * entry)] = static_cast<uint8_t>((site & 15) << 4 | (design & 15));
}

// The lowest colour byte goes first and alpha is dropped: 0xFF112233 is stored as 33, 22, 11
// (hex). Colour reads the bytes back in the same order.
void TattooLayout::SetColour(int32_t entry, uint32_t pictureColour) {
  for (int i = 0; i < 3; ++i) bytes[static_cast<size_t>(4 * entry + 1 + i)] = Channel(pictureColour, 8 * i);
}

uint32_t TattooLayout::Colour(int32_t entry) const {
  uint32_t c = 0xFF000000u;
  for (int i = 0; i < 3; ++i) c |= static_cast<uint32_t>(bytes[static_cast<size_t>(4 * entry + 1 + i)]) << (8 * i);
  return c;
}

// Each search runs only while the ones before it found nothing, so their order sets the priority.
// With all eight entries on site 0, a design for site 1 finds no place and gives kNothing.
TattooApplied ApplyTattoo(TattooLayout* layout, int32_t site, int32_t design, uint32_t pictureColour) {
  int32_t found = -1;
  bool same = false;
  for (int32_t i = 0; i < kTattooEntries && found < 0; ++i) {
    if (!layout->Empty(i) && layout->Site(i) == site && layout->Design(i) == design) {
      found = i;
      same = true;
    }
  }
  // Empty entries come before replacement, so one site can carry several designs at once.
  for (int32_t i = 0; i < kTattooEntries && found < 0; ++i) {
    if (layout->Empty(i)) found = i;
  }
  // Reached only when no entry is empty. If entries 1 and 5 are both on the site, entry 1 is
  // overwritten.
  for (int32_t i = 0; i < kTattooEntries && found < 0; ++i) {
    if (layout->Site(i) == site) found = i;
  }
  if (found < 0) return TattooApplied::kNothing;
  if (!same) layout->Set(found, site, design);
  layout->SetColour(found, pictureColour);
  return same ? TattooApplied::kRecoloured : TattooApplied::kPlaced;
}

int32_t PickUpTattoo(TattooLayout* layout, int32_t site) {
  for (int32_t i = kTattooEntries - 1; i >= 0; --i) {
    if (!layout->Empty(i) && layout->Site(i) == site) {
      // Only the site nibble changes. The design and the colour stay readable in the emptied
      // entry, and UpdateSites relies on that to carry the tattoo on under the pointer.
      layout->Set(i, 15, layout->Design(i));
      return i;
    }
  }
  return -1;
}

// On a strip 52 wide and 519 high, a point 26 across and 260 down gives column 16 and row 64, so
// the byte offset is (64 * 32 + 16) * 3 = 6192. The clamps keep points outside the strip within
// the table: the last cell ends at byte 12287.
uint32_t TattooTableColour(const std::array<uint8_t, kTattooColourTableBytes>& table, int32_t x, int32_t y,
                           int32_t left, int32_t top, int32_t width, int32_t height) {
  const int32_t column = width > 0 ? std::clamp((x - left) * 32 / width, 0, 31) : 0;
  const int32_t row = height > 0 ? std::clamp((y - top) * 128 / height, 0, 127) : 0;
  const size_t at = static_cast<size_t>((row * 32 + column) * 3);
  return 0xFF000000u | static_cast<uint32_t>(table[at]) << 16 | static_cast<uint32_t>(table[at + 1]) << 8 |
         static_cast<uint32_t>(table[at + 2]);
}

uint32_t TattooShade(uint32_t base, float v) {
  // This test must precede the clamp, which would let a NaN through to lround. At 0.5 the base
  // colour comes out unchanged.
  if (!std::isfinite(v)) v = 0.5f;
  v = std::clamp(v, 0.0f, 1.0f);
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const int32_t c = Channel(base, shift);
    int32_t shaded;
    // The scale runs from 0 to 256 within each half. A channel of 200 becomes 100 at v = 0.25,
    // stays 200 at 0.5, becomes 227 at 0.75 and reaches 255 at 1.
    if (v < 0.5f) shaded = c * static_cast<int32_t>(std::lround(v * 512.0f)) / 256;
    else shaded = c + (255 - c) * static_cast<int32_t>(std::lround((v - 0.5f) * 512.0f)) / 256;
    out |= static_cast<uint32_t>(std::clamp(shaded, 0, 255)) << shift;
  }
  return out;
}

void TattooView::Turn(int32_t frameMs) {
  const float t = static_cast<float>(frameMs) * 0.0003f;
  float d[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
  const float angle = yawSpeed * t;
  const float c = std::cos(angle), s = std::sin(angle);
  // Turning about the vertical axis keeps the horizontal distance, so yaw alone does not move the
  // eye nearer or farther.
  const float x = d[0] * c - d[2] * s, z = d[0] * s + d[2] * c;
  d[0] = x;
  d[2] = z;
  const float h = std::sqrt(x * x + z * z);
  // The limits keep the eye above the target, at an elevation between about 7 and 45 degrees. The
  // step is scaled by h, so the pitch feels the same at any distance.
  d[1] = std::clamp(d[1] + pitchSpeed * h * t, h / 8.0f, h);
  for (int i = 0; i < 3; ++i) eye[i] = target[i] + d[i];
  // An exponential makes the slowdown independent of the frame rate: two 10 ms frames decay as
  // much as one of 20 ms. About 9% of the speed is left after a second.
  const float decay = std::exp(-8.0f * t);
  yawSpeed *= decay;
  pitchSpeed *= decay;
}

// ---------------------------------------------------------------- editor

void TattooEditor::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  hue = new SetupColourPicker(kTattooHuePicker, 44, 35, 52, 519, 0, nullptr);
  shade = new SetupColourPicker(kTattooShadePicker, 704, 35, 52, 519, 1, nullptr);
  // The middle of the strip is the point where TattooShade returns the base colour unshaded.
  hue->position = shade->position = 0.5f;
  new SetupStaticText(999, 150, 30, 500, 100, Text(kTextTattooTitle), 4);
  ok = new SetupBigButton(kTattooOk, 150, 500, Text(kTextOk), 40, 0, 2);
  cancel = new SetupBigButton(kTattooCancel, 610, 500, Text(kTextCancel), 40, 1, 3);
  for (int32_t i = 0; i < kTattooDesigns; ++i) {
    // Designs 0 to 7 fill the left column and 8 to 15 the right. Design 10 lands at x = 656, y = 2
    // * 65 + 35 = 165. The id is the design number plus kTattooFirstDesign, which ApplyPicture
    // subtracts again.
    designs[i] = new SetupPicture(kTattooFirstDesign + i, i < 8 ? 80 : 656, (i % 8) * 65 + 35, nullptr, i, 4, false,
                                  64, true);
    designs[i]->ownColour = 0xFFFFFFFFu;
  }
  handle = new SetupBigButton(kTattooHandle, 352, 450, std::u16string(), 96, 0, 4);
  ReadColourTable();
}

void TattooEditor::Destroy() {
  // The creature goes first, so that a body owned by the editor is cut off from the working layout
  // and freed before the dialog is torn down.
  SetCreature(nullptr);
  DialogBoxBase::Destroy();
  ok = cancel = handle = nullptr;
  hue = shade = nullptr;
  for (SetupPicture*& p : designs) p = nullptr;
}

bool TattooEditor::ReadColourTable(const char* path) {
  std::vector<uint8_t> bytes;
  // The bytes go through a temporary and are copied only at the exact size, so a failed read
  // cannot leave the table half replaced.
  if (!platform::FileReadAll(path, kTattooColourTableBytes + 1, &bytes) || bytes.size() != kTattooColourTableBytes)
    return false;
  std::copy(bytes.begin(), bytes.end(), colourTable.begin());
  return true;
}

// Callers must have set body already. Without a local layout, both copies stay empty.
void TattooEditor::AfterBodyTaken() {
  // Sites the body lacks answer false to SitePoint and are never hovered.
  starting.Clear();
  working.Clear();
  if (links.localCreatureLayout) {
    if (TattooLayout* local = links.localCreatureLayout()) starting = working = *local;
  }
  // The pointer must be set before Rebuild, so that the body is rebuilt from the working copy.
  body->PointLayoutAt(&working);
  if (links.repaintSymbol) links.repaintSymbol();
  body->Rebuild();
}

void TattooEditor::LoadProfileCreature() {
  // Any earlier body is released first. If no new one can be made, the editor is left with no
  // body.
  SetCreature(nullptr);
  if (!links.loadProfileBody) return;
  ownedBody_ = links.loadProfileBody();
  if (ownedBody_ == nullptr) return;
  body = ownedBody_.get();
  AfterBodyTaken();
  owned = true;
}

void TattooEditor::SetCreature(TattooBody* given) {
  if (owned) {
    // The body holds a pointer into this editor, so it is detached before it is destroyed.
    if (body != nullptr) body->PointLayoutAt(nullptr);
    ownedBody_.reset();
    body = nullptr;
    owned = false;
  }
  if (given == nullptr || given == body) {
    if (given == nullptr) body = nullptr;
    return;
  }
  body = given;
  AfterBodyTaken();
}

// In milliseconds, as UpdateSites subtracts the frame time: 20 seconds plus a random part.
void TattooEditor::RestartIdle() { idleCountdown = 20000 + static_cast<int32_t>(GameQuickRand(20000)); }

void TattooEditor::Refresh() {
  changed = false;
  RestartIdle();
  idleCounter = 0;
  hoveredSite = -1;
  // A value far above kTattooHoverLimit, standing for no site found.
  hoveredDistance = 134217727;
  hoveredX = hoveredY = 0;
  selectedDesign = -1;
}

void TattooEditor::WriteToCreature() {
  // The layout is copied before the hooks run, so they find the new tattoos in the record.
  if (links.localCreatureLayout) {
    if (TattooLayout* local = links.localCreatureLayout()) *local = working;
  }
  if (links.localCreatureChanged) links.localCreatureChanged();
  if (links.repaintSymbol) links.repaintSymbol();
}

void TattooEditor::ApplyPicture(SetupPicture* picture) {
  if (body == nullptr || picture == nullptr) return;
  selectedDesign = -1;
  // A drop away from the sites adds nothing, yet the layout is still written and the body rebuilt.
  if (hoveredSite >= 0) {
    const int32_t design = picture->id - kTattooFirstDesign;
    const TattooApplied applied = ApplyTattoo(&working, hoveredSite, design, picture->ownColour);
    if (applied == TattooApplied::kPlaced) {
      body->SetFaceExpression(16, kExpressionMs);
      if (links.forceEffect) links.forceEffect(kForceEffect);
    }
    changed = true;
  }
  WriteToCreature();
  body->Rebuild();
}

void TattooEditor::PickedColour() {
  // Shading starts from the unshaded base colour each time, so moving the strip back and forth
  // does not build up error. The pictures carry the result, and a drop takes its colour from
  // there.
  const uint32_t colour = TattooShade(shade->baseColour, shade->position);
  for (SetupPicture* p : designs) p->ownColour = colour;
}

void TattooEditor::UpdateSites(int32_t frameMs) {
  SetupToolkit& t = TheSetupToolkit();
  // Idle animation.
  idleCountdown -= frameMs;
  if (idleCountdown <= 0 && body != nullptr) {
    ++idleCounter;
    // The first nine idle periods play one of three small animations. From the tenth on, animation
    // 38 starts instead, unless a physical action is running. A press sets the count back to zero.
    if (idleCounter < 10) {
      switch (GameQuickRand(3)) {
        case 0: body->StartObjectRemoveAnimation(65); break;
        case 1: body->StartObjectRemoveAnimation(60); break;
        default: body->SetNextIndividualAnimation(202); break;
      }
    } else if (!body->IsInPhysicalAction()) {
      body->StartStaticAnimation(38);
    }
    RestartIdle();
  }
  box->frameStyle = owned ? 1 : 0;
  const bool held = (t.engineButtons & kSetupLeftButton) != 0;
  // True only in the first frame of a press, because wasHeld is updated after this test.
  if (held && !wasHeld) {
    RestartIdle();
    idleCounter = 0;
    if (body != nullptr && body->IsInPhysicalAction()) body->Reset();
  }
  wasHeld = held;
  // The hovered site: the nearest projected site facing the camera.
  hoveredSite = -1;
  hoveredDistance = 134217727;
  if (body != nullptr) {
    // The view's own eye serves when no camera hook is set.
    float camera[3] = {view.eye[0], view.eye[1], view.eye[2]};
    if (links.cameraPosition) links.cameraPosition(camera);
    for (int32_t i = 0; i < kTattooSites; ++i) {
      float point[3], direction[3];
      if (!body->SitePoint(i, point, direction)) continue;
      float toPoint[3] = {point[0] - camera[0], point[1] - camera[1], point[2] - camera[2]};
      Normalise(toPoint);
      Normalise(direction);
      const float dot = toPoint[0] * direction[0] + toPoint[1] * direction[1] + toPoint[2] * direction[2];
      int32_t sx = 0, sy = 0;
      // The dot product is -1 when the site's direction points straight back at the camera and 1
      // when it points straight away; values of -0.2 or less are left out. Without a projection
      // hook no site can be hovered.
      if (dot <= -0.2f || !links.project || !links.project(point, &sx, &sy)) continue;
      const int32_t dx = sx - t.pointerX, dy = sy - t.pointerY;
      const int32_t d = dx * dx + dy * dy;
      if (d < hoveredDistance) {
        hoveredDistance = d;
        hoveredSite = i;
        hoveredX = sx;
        hoveredY = sy;
      }
    }
    // The limit is 64 units squared: an offset of (64, 0) still hovers, while (40, 50) gives 4100
    // and does not.
    if (hoveredDistance > kTattooHoverLimit) hoveredSite = -1;
  }
  // Done before the early return, so that the focused control is also told -1 when no site is
  // hovered.
  if (box->focus != nullptr) box->focus->style = hoveredSite;
  if (hoveredSite < 0) return;
  if (!held && selectedDesign >= 0) {
    SetupPicture* picture = designs[selectedDesign];
    // Sent as a box event, so the drop reaches ApplyPicture through HandleEvent.
    box->Send(kSetupPictureDropped, picture, 0, 0);
    selectedDesign = -1;
  } else if (held && selectedDesign < 0 && box->focus != nullptr && !box->focus->hidden) {
    const int32_t entry = PickUpTattoo(&working, hoveredSite);
    if (entry >= 0) {
      const int32_t design = working.Design(entry);
      SetupPicture* picture = designs[design];
      box->SetFocus(picture);
      // While the button stays down, this keeps the next frame from picking up another tattoo from
      // the same site.
      selectedDesign = design;
      picture->OnMouseDown(0, 0, true);
      const uint32_t colour = working.Colour(entry);
      // The pictures take on the lifted tattoo's colour, so dropping it on another site keeps that
      // colour.
      for (SetupPicture* p : designs) p->ownColour = colour;
      if (links.forceEffect) links.forceEffect(kForceEffect);
    }
    WriteToCreature();
    changed = true;
    if (body != nullptr) {
      body->Rebuild();
      body->SetFaceExpression(20, kExpressionMs);
    }
  }
}

void TattooEditor::DrawCreature(int32_t frameMs) {
  SetupToolkit& t = TheSetupToolkit();
  const bool held = (t.engineButtons & (kSetupLeftButton | kSetupRightButton)) != 0;
  if (owned && body != nullptr) {
    body->Animate(frameMs);
    float point[3] = {0.0f, 0.0f, 0.0f};
    if (links.pointerRayPoint) links.pointerRayPoint(point);
    SetRenderStateCached(23, 4);
    SetRenderStateCached(14, 1);
    body->Render();
    if (held) {
      const uint32_t now = GameTickNow();
      if (lookTimer == 0) lookTimer = static_cast<int32_t>(now | 1u);
      if (now - static_cast<uint32_t>(lookTimer) < kLookMs) body->SetLookPoint(point);
      else body->SetLookPoint(nullptr);
    } else if (lookTimer != 0) {
      // Zero means that no press is being timed, so the next press starts afresh.
      lookTimer = 0;
      body->SetLookPoint(nullptr);
    }
  }
  // Either mouse button counts as held here, whereas UpdateSites heeds only the left one.
  if (body != nullptr && hoveredSite >= 0 && held && links.drawMarker) links.drawMarker(hoveredX - 8, hoveredY - 8);
}

void TattooEditor::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  SetupToolkit& t = TheSetupToolkit();
  // Shared by clicks and the keyboard: Enter (13) acts as ok and Escape (27) as cancel.
  auto press = [this](SetupControl* c) {
    if (c == ok) {
      // The edits are already in the player's record, so ok has nothing to save. In a network game
      // with changes it shows a message instead of closing, until changed is cleared.
      if (links.multiplayer && links.multiplayer() && changed) box->ShowMessage(Text(kTextTattooChangedInNetwork), 0, 0);
      else PopSetupBox();
    } else if (c == cancel && !cancel->hidden) {
      // Edits were written as they were made, so cancelling has to put the starting layout back.
      if (links.localCreatureLayout) {
        if (TattooLayout* local = links.localCreatureLayout()) *local = starting;
      }
      if (links.localCreatureChanged) links.localCreatureChanged();
      PopSetupBox();
    }
  };
  switch (event) {
    case kSetupDrawAfter:
      view.Turn(t.frameMs);
      if (owned) {
        if (links.aimCamera) links.aimCamera(view.eye, view.target);
      } else if (roomCamera) {
        roomCamera(view.eye, view.target);
      }
      if (owned) {
        UpdateSites(t.frameMs);
        DrawCreature(t.frameMs);
      }
      // Pictures marked onTop are drawn after the creature, so they appear in front of it.
      for (SetupPicture* p : designs) {
        if (p->onTop) p->Draw(false, p->focused);
      }
      return;
    case kSetupHeld: {
      const float seconds = static_cast<float>(t.frameMs) / 1000.0f;
      if (control == handle) {
        if (!dragging) {
          dragging = true;
          dragStartX = a;
          dragStartY = b;
        }
        // The offset is measured from where the drag began, so the speed keeps building while the
        // pointer is held away. Held 50 units to the right for a 20 ms frame, it adds -50 * 0.02 *
        // 0.2 = -0.2 to the yaw speed.
        view.yawSpeed += static_cast<float>(dragStartX - a) * seconds * 0.2f;
        view.pitchSpeed -= static_cast<float>(dragStartY - b) * seconds * 0.1f;
      }
      // Only the hue strip replaces the base colour; the shade strip reworks the last one chosen.
      if (control == hue) shade->baseColour = TattooTableColour(colourTable, a, b, hue->x0, hue->y0, hue->Width(), hue->Height());
      if (control == hue || control == shade) PickedColour();
      return;
    }
    case kSetupButtonUp: dragging = false; return;
    // A control that is not a picture becomes null here, and ApplyPicture ignores null.
    case kSetupPictureDropped: ApplyPicture(dynamic_cast<SetupPicture*>(control)); return;
    case kSetupClick: press(control); return;
    case kSetupCharacter:
      if (a == 13) press(ok);
      else if (a == 27) press(cancel);
      return;
    case kSetupDefaultButton: changed = false; return;
    case kSetupActivated:
      changed = false;
      Refresh();
      return;
    case kSetupDeactivated:
      changed = false;
      // Only a body of the editor's own is released; one handed over stays set.
      if (owned) SetCreature(nullptr);
      return;
    default: return;
  }
}

// Null until CreateTattooEditor has run, and again after DestroyTattooEditor.
TattooEditor* TheTattooEditor() { return Instance().get(); }

void CreateTattooEditor() {
  auto& e = Instance();
  e = std::make_unique<TattooEditor>();
  TattooEditor* p = e.get();
  // The handler keeps a plain pointer to the editor, so it must not be called once the editor is
  // gone.
  p->Create(748, 548, [p](int32_t ev, SetupBox* x, SetupControl* c, int32_t a, int32_t v) { p->HandleEvent(ev, x, c, a, v); });
}

void DestroyTattooEditor() {
  auto& e = Instance();
  // Destroy runs while the object is still whole, and the instance is freed after it. With no
  // editor, nothing happens.
  if (e != nullptr) e->Destroy();
  e.reset();
}
