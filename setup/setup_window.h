// The setup program's window: the main dialog, the advanced graphics dialog,
// the profile e-mail dialog, the about box and the message boxes, drawn with
// the platform's dialog toolkit over a SetupDialog.
//
// Contract: main thread; the dialog outlives the window object.
#pragma once

#include <memory>

#include "platform/gui/gui.h"
#include "setup/setup_dialog.h"

namespace setup {

inline constexpr int kSetupWindowWidth = 560;
inline constexpr int kSetupWindowHeight = 440;

class SetupWindow {
 public:
  // `created` is the dialog's creation result: false shows the DirectX
  // message and ends.
  SetupWindow(SetupDialog* dialog, bool created);
  ~SetupWindow();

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
};

// Runs the program's window until it ends; the program's exit code.
int RunSetupWindow(Edition edition);

}  // namespace setup
