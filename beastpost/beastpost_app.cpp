#include "beastpost/beastpost_app.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "beastpost/creature_files.h"
#include "beastpost/upload_flow.h"
#include "platform/gui/gui.h"
#include "platform/net/profiles.h"
#include "platform/win/wide.h"

namespace beastpost {
namespace gui = platform::gui;

std::vector<std::u16string> SortedProfiles() {
  std::vector<std::u16string> names = TWNetGetProfileList();
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return platform::Utf16ToUtf8(a) < platform::Utf16ToUtf8(b); });
  return names;
}

int RunCommandLine(const CfgTable& cfg, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  bool upload = false, passwordFromStdin = false;
  std::string profile, login;
  bool haveLogin = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--upload") {
      upload = true;
    } else if (a == "--password-stdin") {
      passwordFromStdin = true;
    } else if (a == "--profile" && i + 1 < args.size()) {
      profile = args[++i];
    } else if (a == "--login" && i + 1 < args.size()) {
      login = args[++i];
      haveLogin = true;
    } else {
      err << "beastpost: unknown or incomplete argument \"" << a << "\"\n"
          << "usage: beastpost --upload [--profile NAME] [--login NAME] --password-stdin\n";
      return 2;
    }
  }
  if (!upload) {
    err << "beastpost: nothing to do (use --upload)\n";
    return 2;
  }
  std::u16string chosen = platform::Utf8ToUtf16(profile);
  if (chosen.empty()) TWNetGetCurrentProfileNameFromRegistry(&chosen);
  if (!haveLogin) login = LoginNameFor(chosen);
  std::string password;
  if (passwordFromStdin) {
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }

  UploadFlow flow(cfg, LoadServiceSettings(), GameFolder());
  if (flow.Begin(chosen, login, password)) {
    out << flow.StatusLine() << "\n";
    while (flow.Tick(120)) {
    }
  }
  const Message& m = flow.Result();
  (m.error ? err : out) << m.caption << ": " << m.text << "\n";
  if (!flow.StatusLine().empty()) out << flow.StatusLine() << "\n";
  return flow.Succeeded() ? 0 : 1;
}

UploadWindow::UploadWindow(const CfgTable& cfg, UploadFlow* flow) : cfg_(cfg), flow_(flow) {
  profiles_ = SortedProfiles();
  for (const auto& p : profiles_) names_.push_back(platform::Utf16ToUtf8(p));
  // The first entry, then the current profile when there is one.
  selected_ = names_.empty() ? -1 : 0;
  std::u16string current;
  if (TWNetGetCurrentProfileNameFromRegistry(&current) == TW_OK) {
    auto it = std::find(profiles_.begin(), profiles_.end(), current);
    if (it != profiles_.end()) selected_ = static_cast<int>(it - profiles_.begin());
  }
  if (selected_ >= 0) login_ = LoginNameFor(profiles_[static_cast<std::size_t>(selected_)]);
}

void UploadWindow::Draw() {
  auto label = [&](const char* key, const char* id) { return cfg_.Get(key) + "##" + id; };
  gui::BeginDialog("##beastpost");
  gui::BeginFrame(label("IDC_STATIC_GROUPBOX", "group").c_str(), 0, 120);
  gui::Label(cfg_.Get("IDC_STATIC_PROFILE").c_str());
  gui::SameLine(140);
  if (gui::Combo("##profile", names_, &selected_, 240) && selected_ >= 0) {
    login_ = LoginNameFor(profiles_[static_cast<std::size_t>(selected_)]);
  }
  gui::Label(cfg_.Get("IDC_STATIC_LOGINNAME").c_str());
  gui::SameLine(140);
  gui::TextField("##login", &login_, 100, false, 240);
  gui::Label(cfg_.Get("IDC_STATIC_LOGINPASSWORD").c_str());
  gui::SameLine(140);
  gui::TextField("##password", &password_, 100, true, 240);
  gui::EndFrame();
  const std::uint64_t range = flow_->ProgressRange();
  gui::ProgressBar(range > 0 && flow_->Running() ? static_cast<float>(flow_->Progress()) / static_cast<float>(range)
                                                 : 0.0f);
  gui::Label(flow_->StatusLine().c_str());
  gui::BeginDisabled(flow_->Running());
  if (gui::Button(label("IDC_DO_UPLOAD", "upload").c_str(), 120)) {
    std::u16string chosen = selected_ >= 0 ? profiles_[static_cast<std::size_t>(selected_)] : std::u16string();
    if (!flow_->Begin(chosen, login_, password_)) {
      box_.Show(flow_->Result().caption, flow_->Result().text, gui::BoxButtons::Ok);
    }
  }
  gui::EndDisabled();
  gui::SameLine();
  if (gui::Button(label("IDCANCEL", "exit").c_str(), 120)) closed_ = true;
  box_.Draw();
  gui::EndDialog();
}

void UploadWindow::Tick(int waitMs) {
  if (flow_->Running() && !flow_->Tick(waitMs)) {
    box_.Show(flow_->Result().caption, flow_->Result().text, gui::BoxButtons::Ok);
  }
}

int RunWindow(const CfgTable& cfg) {
  std::unique_ptr<gui::Window> window = gui::Window::Open(cfg.Get("IDC_APPTITLE"), 420, 250);
  if (window == nullptr) return 1;
  UploadFlow flow(cfg, LoadServiceSettings(), GameFolder());
  UploadWindow view(cfg, &flow);
  while (!view.Closed()) {
    if (!window->Frame([&] { view.Draw(); })) break;
    if (flow.Running()) {
      view.Tick(120);
    } else {
      window->WaitEvent(50);
    }
  }
  return 0;
}

}  // namespace beastpost
