/*
 * Each Frame call pumps SDL events, runs the caller's build function between ImGui's NewFrame and
 * Render, draws through OpenGL and keeps a copy of the pixels. The widget functions take no
 * window: they reach its rectangles and textures through two pointers that Frame sets only around
 * the build call. Controls draw themselves first and then record their rectangle under their
 * label, where ItemRect finds it after the frame. MessageBox keeps its state between frames and
 * draws itself with the same widgets.
 */
#include "platform/gui/gui.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace platform::gui {
namespace {

// The window whose frame is being built: the widgets record their rectangles into it.
std::map<std::string, Rect>* g_rects = nullptr;
// Its pictures' textures, by id.
std::map<std::string, GLuint>* g_textures = nullptr;

// Reads the rectangle of ImGui's latest item, so it has to follow its widget directly. When two
// controls share a label, the later one wins.
void Record(const char* label) {
  if (g_rects == nullptr) return;
  ImVec2 a = ImGui::GetItemRectMin();
  ImVec2 b = ImGui::GetItemRectMax();
  (*g_rects)[label] = Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// ImGui applies this to the next item only; 0 or less leaves its default width.
void Width(float width) {
  if (width > 0) ImGui::SetNextItemWidth(width);
}

}  // namespace

// Members stay null or false until their resource exists, so the destructor can clean up after an
// Open that stopped halfway.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  bool ownsVideo = false;
  bool backendsUp = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::map<std::string, Rect> rects;
  std::map<std::string, GLuint> textures;
  struct MouseStep {
    float x, y;
    bool down;
  };
  std::deque<MouseStep> script;  // queued clicks, one state a frame

  // Takes things down in reverse order of creation. Deleting textures and shutting down the
  // renderer need the OpenGL context, and the backends need the ImGui context, so both contexts go
  // after them.
  ~Impl() {
    for (auto& [id, texture] : textures) glDeleteTextures(1, &texture);
    if (backendsUp) {
      ImGui_ImplOpenGL2_Shutdown();
      ImGui_ImplSDL2_Shutdown();
    }
    if (imgui != nullptr) ImGui::DestroyContext(imgui);
    if (gl != nullptr) SDL_GL_DeleteContext(gl);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Every early return destroys w, and Impl's destructor then releases whatever had been set up by
// that point.
std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  Impl& s = *w->impl_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  s.ownsVideo = true;
  // SDL reads these attributes when it creates the window and context, so they come first. The
  // OpenGL 2 backend draws with the fixed-function pipeline, which a core profile lacks.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) return nullptr;
  s.gl = SDL_GL_CreateContext(s.window);
  if (s.gl == nullptr) return nullptr;
  SDL_GL_MakeCurrent(s.window, s.gl);
  SDL_GL_SetSwapInterval(1);
  s.width = width;
  s.height = height;

  IMGUI_CHECKVERSION();
  s.imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file written beside the program
  io.LogFilename = nullptr;
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.FrameBorderSize = 1;
  // Opaque dialogs: a modal box hides what lies under it.
  style.Colors[ImGuiCol_WindowBg].w = 1.0f;
  style.Colors[ImGuiCol_PopupBg].w = 1.0f;
  if (!ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl)) return nullptr;
  if (!ImGui_ImplOpenGL2_Init()) {
    // backendsUp is still false here, so the destructor would not shut down the SDL half.
    ImGui_ImplSDL2_Shutdown();
    return nullptr;
  }
  s.backendsUp = true;
  return w;
}

Window::~Window() = default;

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// With a null event pointer SDL leaves the event in the queue, where the next Frame polls it.
void Window::WaitEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

// A close request is reported only by the call that polls it and isn't remembered, so the caller
// has to act on that result. The frame is still built and drawn in that case.
bool Window::Frame(const std::function<void()>& build) {
  Impl& s = *impl_;
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
  }
  // On a high-DPI display the drawable has more pixels than the window size says; the viewport and
  // the readback need the real count.
  SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Comes after the SDL backend, which writes the real mouse state, and before ImGui::NewFrame,
  // which reads it. One step a frame lets ImGui see the press and the release as separate changes.
  if (!s.script.empty()) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(s.script.front().x, s.script.front().y);
    io.MouseDown[0] = s.script.front().down;
    s.script.pop_front();
  }
  ImGui::NewFrame();
  // Emptied each time, so a control that is no longer drawn is no longer found.
  s.rects.clear();
  g_rects = &s.rects;
  g_textures = &s.textures;
  build();
  // From here on a widget call records nothing, and Picture returns at once.
  g_rects = nullptr;
  g_textures = nullptr;
  ImGui::Render();
  glViewport(0, 0, s.width, s.height);
  glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
  // Keep what was drawn, for screenshots, before the buffers swap.
  s.pixels.assign(static_cast<std::size_t>(s.width) * s.height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
  SDL_GL_SwapWindow(s.window);
  return open;
}

// OpenGL stores the bottom row first, so the rows are copied in reverse: at height 480, output row
// 0 comes from stored row 479.
std::vector<std::uint8_t> Window::ReadPixels(int* width, int* height) const {
  const Impl& s = *impl_;
  *width = s.width;
  *height = s.height;
  std::vector<std::uint8_t> out(s.pixels.size());
  const std::size_t row = static_cast<std::size_t>(s.width) * 4;
  for (int y = 0; y < s.height; ++y) {
    std::copy_n(s.pixels.begin() + static_cast<std::ptrdiff_t>((s.height - 1 - y) * row), row,
                out.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return out;
}

// The first step only moves the pointer, so the control is hovered before the press. Further
// clicks queue up behind this one, three frames each.
void Window::QueueClick(float x, float y) {
  impl_->script.push_back({x, y, false});
  impl_->script.push_back({x, y, true});
  impl_->script.push_back({x, y, false});
}

// Leaves out untouched when no control of that label was drawn.
bool Window::ItemRect(const std::string& label, Rect* out) const {
  auto it = impl_->rects.find(label);
  if (it == impl_->rects.end()) return false;
  *out = it->second;
  return true;
}

void BeginDialog(const char* id) {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  // Position and size are set in each frame, so the panel follows the window's work area.
  ImGui::SetNextWindowPos(view->WorkPos);
  ImGui::SetNextWindowSize(view->WorkSize);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
}

void EndDialog() { ImGui::End(); }

void Label(const char* text) {
  // Draws the text as it is, so a percent sign isn't taken as a format.
  ImGui::TextUnformatted(text);
  Record(text);
}

void SameLine(float offsetFromStart) { ImGui::SameLine(offsetFromStart); }
void Spacing() { ImGui::Spacing(); }
void Separator() { ImGui::Separator(); }

bool Button(const char* label, float width) {
  bool pressed = ImGui::Button(label, ImVec2(width, 0));
  Record(label);
  return pressed;
}

bool Checkbox(const char* label, bool* value) {
  bool changed = ImGui::Checkbox(label, value);
  Record(label);
  return changed;
}

// A selection outside the list shows an empty preview. The result is true for any click on an
// entry, even the one already selected.
bool Combo(const char* label, const std::vector<std::string>& items, int* selected, float width) {
  Width(width);
  bool chosen = false;
  const char* preview = (*selected >= 0 && *selected < static_cast<int>(items.size()))
                            ? items[static_cast<std::size_t>(*selected)].c_str()
                            : "";
  if (ImGui::BeginCombo(label, preview)) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The index becomes part of the ID, so two entries with the same text remain separate.
      ImGui::PushID(static_cast<int>(i));
      bool isSelected = static_cast<int>(i) == *selected;
      if (ImGui::Selectable(items[i].c_str(), isSelected)) {
        *selected = static_cast<int>(i);
        chosen = true;
      }
      if (isSelected) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  Record(label);
  return chosen;
}

bool SliderInt(const char* label, int* value, int minimum, int maximum, float width) {
  Width(width);
  // Clamping also covers numbers the user types into the slider.
  bool changed = ImGui::SliderInt(label, value, minimum, maximum, "%d", ImGuiSliderFlags_AlwaysClamp);
  Record(label);
  return changed;
}

// Edits a copy of the text and writes it back only on a change. With maxChars 4, "abcdef" shows as
// "abcd", and the caller's string keeps all six characters until the user edits the field.
bool TextField(const char* label, std::string* text, std::size_t maxChars, bool masked, float width) {
  Width(width);
  // A fixed buffer of the field's size: the text can never grow past it.
  std::vector<char> buffer(maxChars + 1, '\0');
  std::copy_n(text->data(), std::min(text->size(), maxChars), buffer.data());
  ImGuiInputTextFlags flags = masked ? ImGuiInputTextFlags_Password : 0;
  bool changed = ImGui::InputText(label, buffer.data(), buffer.size(), flags);
  if (changed) *text = buffer.data();
  Record(label);
  return changed;
}

// A width of -1 stretches the bar to the right edge, and the empty overlay hides ImGui's
// percentage. Bars share one label, so ItemRect finds the last one drawn.
void ProgressBar(float fraction, float width) {
  ImGui::ProgressBar(fraction, ImVec2(width > 0 ? width : -1.0f, 0), "");
  Record("##progress");
}

void Picture(const char* id, const std::vector<std::uint8_t>& rgba, int width, int height, float displayWidth,
             float displayHeight) {
  // Too few bytes would make the upload read past the vector: 64 x 32 needs 8,192. Nothing is
  // drawn or recorded then.
  if (g_textures == nullptr || width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return;
  }
  // A new id gets the value 0, which OpenGL never hands out as a texture name, so 0 means not
  // uploaded yet.
  GLuint& texture = (*g_textures)[id];
  if (texture == 0) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; without this setting the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), ImVec2(displayWidth, displayHeight));
  Record(id);
}

void BeginGroup() { ImGui::BeginGroup(); }
void EndGroup() { ImGui::EndGroup(); }

void BeginFrame(const char* caption, float width, float height) {
  ImGui::BeginChild(caption, ImVec2(width, height), true);
  const char* hidden = std::strstr(caption, "##");
  // Shows the caption up to "##", so "Sound##main" reads "Sound". Without the marker the pointer
  // is null and the whole caption is shown.
  ImGui::TextUnformatted(caption, hidden);
  ImGui::Separator();
}

void EndFrame() {
  // ImGui wants EndChild even when BeginChild returned false, so EndFrame is called
  // unconditionally.
  ImGui::EndChild();
}

void BeginDisabled(bool disabled) { ImGui::BeginDisabled(disabled); }
void EndDisabled() { ImGui::EndDisabled(); }

// The false turns off key repeat, so holding the key counts once.
bool EscapePressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

void OpenModal(const char* title) { ImGui::OpenPopup(title); }

bool BeginModal(const char* title) {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  // Centres the box only as it appears, so the user can move it afterwards.
  ImGui::SetNextWindowPos(view->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

void EndModal() { ImGui::EndPopup(); }
void CloseModal() { ImGui::CloseCurrentPopup(); }

// Only stores the request, so it may be called outside a frame. A second call before the answer
// replaces the first box.
void MessageBox::Show(std::string title, std::string text, BoxButtons buttons) {
  title_ = std::move(title) + "##messagebox";
  text_ = std::move(text);
  buttons_ = buttons;
  showing_ = true;
  opened_ = false;
}

// Has to be called in each frame while the box is showing. It gives None until a button is
// pressed, and the answer is returned once.
BoxAnswer MessageBox::Draw() {
  if (!showing_) return BoxAnswer::None;
  // ImGui wants the popup opened inside a frame and at the same ID level as BeginPopupModal, so
  // opening waits for the first Draw.
  if (!opened_) {
    ImGui::OpenPopup(title_.c_str());
    opened_ = true;
  }
  BoxAnswer answer = BoxAnswer::None;
  if (BeginModal(title_.c_str())) {
    ImGui::PushTextWrapPos(360.0f);
    ImGui::TextUnformatted(text_.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (buttons_ == BoxButtons::Ok) {
      if (Button("OK##messagebox", 80)) answer = BoxAnswer::Ok;
    } else {
      if (Button("Yes##messagebox", 80)) answer = BoxAnswer::Yes;
      SameLine();
      if (Button("No##messagebox", 80)) answer = BoxAnswer::No;
    }
    if (answer != BoxAnswer::None) {
      ImGui::CloseCurrentPopup();
      showing_ = false;
    }
    EndModal();
  }
  return answer;
}

}  // namespace platform::gui
