#include "game/temple/hubroom.h"

#include <array>

namespace {

struct DisplaySwitch {
  const char* name;
  int32_t pitch;
  int32_t toolTip;
};

// By display flag: the boxes' sub-mesh names, sound pitches and tool tips.
constexpr std::array<DisplaySwitch, WorldRoomDisplayFlags::kCount> kSwitches{{
    {"Citadel", 100, 3729},
    {"Creature", 110, 3727},
    {"MagicActivity", 95, 3731},
    {"Influence", 105, 3730},
    {"Challenges", 108, 3728},
}};

bool ValidFlag(int32_t flag) { return flag >= 0 && flag < WorldRoomDisplayFlags::kCount; }

}  // namespace

TempleHubRoom::TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                             const TW3DVector& centre, float radius, TempleHubServices services)
    : TempleSceneRoom(name, fileBase, shared, centre, radius), shared_(shared), services_(std::move(services)) {
  std::vector<ControlRow> rows;
  for (int32_t flag = 0; flag < WorldRoomDisplayFlags::kCount; ++flag)
    for (const bool checked : {true, false}) {
      const std::string box = std::string("TW_CheckBox_Display") + kSwitches[static_cast<size_t>(flag)].name +
                              (checked ? "_Checked" : "_Unchecked");
      rows.push_back({box,
                      [this, flag, checked](TempleControlRecord&) {
                        // The checked box switches its flag off.
                        SwitchDisplay(flag, !checked);
                        return 0;
                      },
                      [this, flag, checked](TempleControlRecord& r) {
                        const WorldRoomDisplayFlags* flags = Flags();
                        const bool on = flags == nullptr || flags->flags[static_cast<size_t>(flag)] != 0;
                        r.displayMode = on == checked ? 1 : 0;
                        if (r.hovered != 0 && r.displayMode != 0) Shared().toolTip = {1, SwitchToolTip(flag), 0};
                        return 0;
                      }});
    }
  LoadControls(std::string(kTempleEngineFolder) + fileBase + ".t3d", rows);
}

int32_t TempleHubRoom::SwitchPitch(int32_t flag) {
  return ValidFlag(flag) ? kSwitches[static_cast<size_t>(flag)].pitch : 0;
}

int32_t TempleHubRoom::SwitchToolTip(int32_t flag) {
  return ValidFlag(flag) ? kSwitches[static_cast<size_t>(flag)].toolTip : 0;
}

void TempleHubRoom::SwitchDisplay(int32_t flag, bool on) {
  WorldRoomDisplayFlags* flags = Flags();
  if (flags == nullptr || !ValidFlag(flag)) return;
  if (services_.playSample) services_.playSample(on ? kSwitchOnSample : kSwitchOffSample, SwitchPitch(flag));
  flags->flags[static_cast<size_t>(flag)] = on ? 1 : 0;
  if (flag != WorldRoomDisplayFlags::kInfluence) return;
  if (services_.influenceShown) services_.influenceShown(on);
  // Influence shown again starts from the model's plain colours.
  if (on && model_ != nullptr) model_->ResetColours();
}

void TempleHubRoom::Load() {
  TempleSceneRoom::Load();
  if (!Loaded() || shared_.landSource == nullptr || model_ != nullptr) return;
  model_ = std::make_unique<LandModel>();
  model_->Init();
  model_->BuildTexture(*shared_.landSource);
  model_->ResetColours();
}

void TempleHubRoom::Unload() {
  model_.reset();
  TempleSceneRoom::Unload();
}

int32_t TempleHubRoom::DrawScene() {
  trianglesDrawn_ = 0;
  if (model_ != nullptr && shared_.landSource != nullptr && Loaded()) {
    model_->SetLight(shared_.sceneColour, shared_.ambient);
    trianglesDrawn_ = model_->Draw(*shared_.landSource);
  }
  return TempleSceneRoom::DrawScene();
}
