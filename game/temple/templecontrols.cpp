/*
 * Turns pointer events, keys and a room's handlers into the draw state of a control. MouseEvent
 * keeps the pressed flag and the drag between events; DrawState reads them each frame and asks the
 * state handler for the display mode and texture. Actions run from MouseEvent and KeyPress, and
 * the control's kind, found from its sub-mesh name, decides which of these apply.
 */
#include "game/temple/templecontrols.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool IsPress(int32_t kind) { return kind == kTemplePress || kind == kTemplePress2; }
bool IsRelease(int32_t kind) { return kind == kTempleRelease || kind == kTempleRelease2; }

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

SubOptionEntry::SubOptionEntry(TempleControlKind kind, TempleControlHandler action, TempleControlHandler state,
                               int32_t subMesh, int32_t thumbSubMesh)
    : kind_(kind), action_(std::move(action)), state_(std::move(state)), subMesh_(subMesh & 0xFF), thumb_(thumbSubMesh) {}

void SubOptionEntry::Nudge() const {
  if (services_ != nullptr && services_->pressEffect) services_->pressEffect();
}

void SubOptionEntry::DrawState(TempleControlDrawState& out, bool focused, bool hovered, int32_t glowMs) {
  (void)focused;
  out.subMesh = subMesh_;
  out.texture = nullptr;
  if (hovered) {
    // The glow grows with the timer: 500 ms gives 12 in red and green and 20 in blue. The mask
    // makes a channel wrap past 255 instead of spilling into its neighbour.
    const uint32_t rg = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(glowMs) * 12.0f * 0.002f)) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(glowMs) * 20.0f * 0.002f)) & 0xFF;
    out.glow = 0xFF000000u | rg << 16 | rg << 8 | b;
  } else {
    out.glow = kOpaqueBlack;
  }
  // A slider gets only its sub-mesh, glow and cleared texture; the rest of `out` keeps what the
  // caller had there, and the state handler is not called.
  if (kind_ == TempleControlKind::kSlider) return;
  out.diffuse = kOpaqueWhite;
  std::fill(std::begin(out.rotation), std::end(out.rotation), 0.0f);
  out.rotation[0] = out.rotation[4] = out.rotation[8] = 1.0f;
  out.translation[0] = out.translation[1] = 0.0f;
  // A pressed button sinks into its face.
  out.translation[2] = kind_ == TempleControlKind::kButton && pressed_ ? -0.3f : 0.0f;
  out.secondColour = kOpaqueBlack;
  // The record starts with display mode 0, so a control without a state handler stays hidden.
  TempleControlRecord record;
  record.hovered = hovered ? 1 : 0;
  record.subMesh = subMesh_;
  if (kind_ == TempleControlKind::kScroll || kind_ == TempleControlKind::kListBox) record.dragDelta = dragDelta_;
  if (state_) state_(record);
  out.displayMode = record.displayMode;
  const bool textured = kind_ == TempleControlKind::kPicture || kind_ == TempleControlKind::kText ||
                        kind_ == TempleControlKind::kScroll || kind_ == TempleControlKind::kListBox;
  if (textured) {
    out.texture = record.texture;
    std::copy(std::begin(record.rect), std::end(record.rect), out.rect);
  }
}

int32_t SubOptionEntry::MouseEvent(int32_t x, int32_t y, int32_t kind, bool over) {
  (void)x;
  int32_t result = 0;
  switch (kind_) {
    case TempleControlKind::kButton:
    case TempleControlKind::kCheckBoxUnchecked:
    case TempleControlKind::kCheckBoxChecked:
      if (IsPress(kind)) {
        // Another press event while already held gives no second nudge.
        if (!pressed_) Nudge();
        pressed_ = true;
      } else if (IsRelease(kind)) {
        pressed_ = false;
        // Dragged off before the release: no action.
        if (over && action_) {
          TempleControlRecord record;
          result = action_(record);
        }
      }
      return result;
    case TempleControlKind::kPicture:
      // A picture keeps no pressed state: the nudge and the action both come with a release over
      // it.
      if (IsRelease(kind) && over) {
        Nudge();
        TempleControlRecord record;
        record.subMesh = subMesh_;
        if (action_) result = action_(record);
      }
      return result;
    case TempleControlKind::kScroll:
    case TempleControlKind::kListBox:
      // A scroll acts on the press, a list box on a release over it. Both follow the drag while
      // held, wherever the pointer is.
      if (IsPress(kind)) {
        if (!pressed_) Nudge();
        pressed_ = true;
        lastY_ = y;
        if (kind_ == TempleControlKind::kScroll && action_) {
          TempleControlRecord record;
          record.subMesh = subMesh_;
          result = action_(record);
        }
      } else if (IsRelease(kind)) {
        pressed_ = false;
        dragDelta_ = 0;
        if (kind_ == TempleControlKind::kListBox && over && action_) {
          TempleControlRecord record;
          result = action_(record);
        }
      }
      // The press itself gives a drag of 0. Pressed at y = 100 and moved to 112, the next event
      // gives 12, and another at 112 gives 0.
      if (pressed_) {
        dragDelta_ = y - lastY_;
        lastY_ = y;
      }
      return result;
    default:
      return 0;
  }
}

int32_t SubOptionEntry::KeyPress(int32_t key, int32_t modifiers) {
  if (kind_ != TempleControlKind::kText) return 0;
  TempleControlRecord record;
  record.subMesh = subMesh_;
  // The state handler supplies the string to edit through the record; without one the key edits
  // nothing, but the action still runs.
  if (state_) state_(record);
  if (record.text != nullptr) {
    std::string& text = *record.text;
    if (key == kTempleBackspaceKey) {
      if (!text.empty()) text.pop_back();
    } else if (key != kTempleEnterKey && services_ != nullptr && services_->keyCharacter) {
      const char c = services_->keyCharacter(key, (modifiers & 0x10) != 0);
      // A full buffer takes no more.
      if (c != 0 && text.size() < kTempleTextCapacity) text.push_back(c);
    }
  }
  // Runs after the edit and for Enter and Backspace too, so the action sees the new text.
  if (action_) action_(record);
  return 0;
}

// Leaves `kind` untouched when it returns false, as for a check box name with neither ending. The
// two endings cannot both match, since each includes its underscore.
bool TempleControlKindOfName(const std::string& name, TempleControlKind* kind) {
  const std::string n = Lower(name);
  auto starts = [&n](const char* lead) { return n.rfind(lead, 0) == 0; };
  if (starts("tw_button") || starts("tw_buttom")) *kind = TempleControlKind::kButton;
  else if (starts("tw_checkbox") && EndsWith(n, "_unchecked")) *kind = TempleControlKind::kCheckBoxUnchecked;
  else if (starts("tw_checkbox") && EndsWith(n, "_checked")) *kind = TempleControlKind::kCheckBoxChecked;
  else if (starts("tw_slider")) *kind = TempleControlKind::kSlider;
  else if (starts("tw_picture")) *kind = TempleControlKind::kPicture;
  else if (starts("tw_scroll")) *kind = TempleControlKind::kScroll;
  else if (starts("tw_text")) *kind = TempleControlKind::kText;
  else if (starts("tw_listbox")) *kind = TempleControlKind::kListBox;
  else if (starts("tw_frame")) *kind = TempleControlKind::kFrame;
  else return false;
  return true;
}
