// The setup program's window: the main dialog, the advanced graphics dialog,
// the profile e-mail dialog, the about box and the message boxes, drawn with
// the platform's dialog toolkit over a SetupDialog.
//
// Contract: main thread; the dialog outlives the window object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "setup/setup_dialog.h"

namespace setup {

inline constexpr int kSetupWindowWidth = 560;
inline constexpr int kSetupWindowHeight = 440;
// The picture beside the dialogs, and the room it takes.
inline constexpr int kPictureWidth = 134, kPictureHeight = 203, kPictureRoom = 150;

// The expansion's "Setup.bmp" (from the working folder), as RGBA.
struct SetupPicture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  bool Loaded() const { return width > 0; }
};
// False (picture empty) when the file is missing or no 24-bit BMP.
bool LoadSetupPicture(const std::string& folder, SetupPicture* picture);

class SetupWindow {
 public:
  // `created` is the dialog's creation result: false shows the DirectX
  // message and ends.
  SetupWindow(SetupDialog* dialog, bool created);
  ~SetupWindow();
  // Shown beside the main dialog, the advanced dialog and the about box.
  void SetPicture(SetupPicture picture) { picture_ = std::move(picture); }

  // Draws one frame's controls (inside platform::gui::Window::Frame).
  void Draw();
  bool Finished() const { return finished_; }
  // 0 after Save & Exit or Cancel, -1 after a failed detection.
  int ExitCode() const { return exitCode_; }

 private:
  void DrawMain();
  void DrawAdvanced();
  void DrawEmail();
  void DrawAbout();
  // Draws the picture (when there is one) and opens the block beside it.
  void BeginBesidePicture(const char* id);
  void EndBesidePicture();

  SetupDialog* dialog_;
  bool finished_ = false;
  int exitCode_ = 0;
  bool detectionFailed_ = false;
  platform::gui::MessageBox box_;
  enum class BoxPurpose { None, DetectionFailed, Info, SwitchProfile, ConfirmOk } boxPurpose_ = BoxPurpose::None;

  bool openAdvanced_ = false, openEmail_ = false, openAbout_ = false;
  AdvancedOptions advanced_;
  std::unique_ptr<EmailDialog> email_;
  int pendingSwitch_ = -1;
  SetupPicture picture_;
};

// Runs the program's window until it ends; the program's exit code.
int RunSetupWindow(Edition edition);

}  // namespace setup
