// A small dialog toolkit for the companion programs: one window holding one
// dialog at a time, drawn with Dear ImGui on SDL2 + OpenGL, with the controls
// those programs need (buttons, check boxes, lists, sliders, text fields,
// frames, a progress bar, modal boxes).
//
// Contract: main thread only; one Window per process. Widget calls are made
// inside the build function that Window::Frame runs. Every control records
// where it was drawn (ItemRect), so tests can look at its pixels.
// Local-only: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gui {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

class Window {
 public:
  // Opens a window of that client size (SDL's video driver decides where:
  // offscreen under SDL_VIDEODRIVER=offscreen). Null when no window or
  // OpenGL context can be had.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetTitle(const std::string& title);
  // Pumps events, runs `build`, draws and presents one frame. False once the
  // user asked to close the window.
  bool Frame(const std::function<void()>& build);
  // Waits up to `ms` for an event (keeps an idle dialog from spinning).
  void WaitEvent(int ms);
  // RGBA pixels of the frame last drawn, top row first.
  std::vector<std::uint8_t> ReadPixels(int* width, int* height) const;
  // Where the control with that label was drawn in the last frame.
  bool ItemRect(const std::string& label, Rect* out) const;
  // Plays a left click at a window position over the next three frames
  // (move, press, release), as a user's mouse would: for tests and
  // scripted demonstrations.
  void QueueClick(float x, float y);

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Labels follow one rule: the text before "##" is shown, the whole label
// names the control.

// A panel filling the window (the dialog's body).
void BeginDialog(const char* id);
void EndDialog();

void Label(const char* text);
void SameLine(float offsetFromStart = 0);
void Spacing();
void Separator();
bool Button(const char* label, float width = 0);
bool Checkbox(const char* label, bool* value);
// A drop-down list; `selected` is -1 for none. True when the user chose an entry.
bool Combo(const char* label, const std::vector<std::string>& items, int* selected, float width = 0);
bool SliderInt(const char* label, int* value, int minimum, int maximum, float width = 0);
// A one-line text field of at most maxChars bytes; `masked` shows dots.
bool TextField(const char* label, std::string* text, std::size_t maxChars, bool masked, float width = 0);
void ProgressBar(float fraction, float width = 0);
// RGBA pixels (width x height, top row first) drawn stretched over
// displayWidth x displayHeight. `id` names the picture: its pixels are
// taken once, the first time it is drawn.
void Picture(const char* id, const std::vector<std::uint8_t>& rgba, int width, int height, float displayWidth,
             float displayHeight);
// Controls between these are laid out as one block (for a block beside a picture).
void BeginGroup();
void EndGroup();

// A framed group with a caption; End closes it.
void BeginFrame(const char* caption, float width, float height);
void EndFrame();
// Controls between these are drawn greyed and ignore the user.
void BeginDisabled(bool disabled);
void EndDisabled();

// True in the frame the user pressed Escape.
bool EscapePressed();

// Modal boxes. OpenModal asks for the box (it shows from the next frame on);
// BeginModal is true while it is showing, and the caller then draws its
// contents and calls EndModal; CloseModal (inside) closes it.
void OpenModal(const char* title);
bool BeginModal(const char* title);
void EndModal();
void CloseModal();

// A message box with its buttons, shown until answered.
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { None, Ok, Yes, No };
class MessageBox {
 public:
  void Show(std::string title, std::string text, BoxButtons buttons);
  bool Showing() const { return showing_; }
  // Draws the box when showing; the user's answer in the frame it was given.
  BoxAnswer Draw();

 private:
  std::string title_, text_;
  BoxButtons buttons_ = BoxButtons::Ok;
  bool showing_ = false;
  bool opened_ = false;
};

}  // namespace platform::gui
