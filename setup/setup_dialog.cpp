/*
 * Holds the state behind the setup window and its mail dialog, apart from any drawing. CreateWith
 * loads the settings and profiles, then fills the lists in order of dependence: the driver decides
 * the resolutions, and the resolution decides the colours. The Choose methods change the
 * selections and refill the lists below them; ApplyChoices copies the selections into the
 * settings, and SaveAndExit writes them. EmailDialog edits copies of one record's values and puts
 * them back into the shared records through Store.
 */
#include "setup/setup_dialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/net/profiles.h"
#include "platform/win/wide.h"

namespace setup {

// The two rows ending in true are switches that ConfirmAdvanced stores only for the base game. The
// clouds row stands before cloudShadows, so the first column is not in numeric order. A new switch
// also needs a line in both AdvancedValues and ConfirmAdvanced.
const AdvancedSwitch kAdvancedSwitches[16] = {
    {21, &AdvancedOptions::shadowsOnObjects, 41, false},
    {22, &AdvancedOptions::reflections, 41, false},
    {23, &AdvancedOptions::light, 41, false},
    {24, &AdvancedOptions::useSmallBump, 43, false},
    {25, &AdvancedOptions::shadowsOnLandscape, 43, true},
    {26, &AdvancedOptions::landRef, 43, false},
    {27, &AdvancedOptions::useHighTexture, 43, false},
    {28, &AdvancedOptions::weather, 42, false},
    {29, &AdvancedOptions::fog, 42, false},
    {31, &AdvancedOptions::clouds, 42, false},
    {30, &AdvancedOptions::cloudShadows, 42, false},
    {32, &AdvancedOptions::citadelVolumeLight, 40, true},
    {33, &AdvancedOptions::citadelLightmaps, 40, false},
    {34, &AdvancedOptions::citadelReflections, 40, false},
    {35, &AdvancedOptions::citadelPeople, 40, false},
    {36, &AdvancedOptions::citadelGlows, 40, false},
};

namespace {

// The longest result is two ten-digit numbers and three characters between them, 23 in all, which
// fits the buffer with its terminator.
std::string SizeText(std::uint32_t w, std::uint32_t h) {
  char text[32];
  std::snprintf(text, sizeof text, "%u x %u", w, h);
  return text;
}

}  // namespace

SetupDialog::SetupDialog(Edition edition, const SetupTexts& texts, std::int64_t processorMHz)
    : edition_(edition), texts_(texts) {
  settings_.Reset(processorMHz);
}

bool SetupDialog::Create() {
  std::vector<DisplayDevice> devices;
  bool detected = Detect(edition_, &devices);
  return CreateWith(detected, std::move(devices));
}

// Takes the detection result as arguments, so the dialog can be filled from a given device list.
// On a failed detection it returns before touching any member.
bool SetupDialog::CreateWith(bool detected, std::vector<DisplayDevice> devices) {
  if (!detected) return false;
  devices_ = std::move(devices);
  settings_.Load(edition_);
  profiles_ = LoadProfileMailSettings();

  driverItems_.clear();
  driverDevices_.clear();
  driverSel_ = -1;
  if (edition_ == Edition::Base) {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      // Skipped devices make list rows and device indices differ, which is why driverDevices_ is
      // filled alongside. With a 2D-only device first and two 3D ones after it, rows 0 and 1 map
      // to devices 1 and 2.
      if (!IsHardwareDevice(devices_[i].level)) continue;
      driverItems_.push_back(devices_[i].driverDescription);
      driverDevices_.push_back(i);
      const DisplayDevice& d = devices_[i];
      // Both GUIDs must match the stored ones; if several devices match, the last wins.
      if (d.ddrawDeviceGuid == settings_.ddrawGuid && d.d3dDeviceGuid == settings_.d3dGuid) {
        driverSel_ = static_cast<int>(driverItems_.size()) - 1;
      }
    }
    // With no stored match the last driver is chosen. An empty list leaves -1, meaning no device.
    if (driverSel_ < 0) driverSel_ = static_cast<int>(driverItems_.size()) - 1;
  } else if (!devices_.empty()) {
    // The expansion has a device but no driver row: SelectedDevice works, while ChooseDriver
    // refuses any index because driverItems_ stays empty.
    driverDevices_.push_back(0);
    driverSel_ = 0;
  }
  // Must be set before the lists are filled, since the fill methods look for these values to find
  // the selected rows.
  currentWidth_ = settings_.screenWidth;
  currentHeight_ = settings_.screenHeight;
  currentDepthFlag_ = settings_.depthFlag;
  FillResolutions(true);
  FillColours();
  FillDetail();
  return true;
}

// Returns null when no driver is selected, and callers have to test for it. The pointer refers
// into devices_ and lasts only until that vector changes.
const DisplayDevice* SetupDialog::SelectedDevice() const {
  if (driverSel_ < 0 || static_cast<std::size_t>(driverSel_) >= driverDevices_.size()) return nullptr;
  return &devices_[driverDevices_[static_cast<std::size_t>(driverSel_)]];
}

// Rows match the device's resolutions one to one, so a row number can be used directly as an index
// there.
void SetupDialog::FillResolutions(bool atCreation) {
  resolutionItems_.clear();
  resolutionSel_ = -1;
  const DisplayDevice* device = SelectedDevice();
  if (device == nullptr) return;
  for (std::size_t i = 0; i < device->resolutions.size(); ++i) {
    const DisplayResolution& r = device->resolutions[i];
    resolutionItems_.push_back(SizeText(r.width, r.height));
    if (resolutionSel_ < 0 && r.width == currentWidth_ && r.height == currentHeight_) {
      resolutionSel_ = static_cast<int>(i);
    }
  }
  // On a later driver change the first row is taken instead.
  if (resolutionSel_ < 0 && !resolutionItems_.empty()) {
    // The expansion falls back to 800 x 600 when the stored size is not listed.
    resolutionSel_ = (atCreation && edition_ == Edition::Wenmarsh && resolutionItems_.size() > 1) ? 1 : 0;
  }
  // Writes the chosen size back, so that after a fallback the current size is one the device
  // lists.
  if (resolutionSel_ >= 0) {
    const DisplayResolution& r = device->resolutions[static_cast<std::size_t>(resolutionSel_)];
    currentWidth_ = r.width;
    currentHeight_ = r.height;
  }
}

// Needs a valid resolution selection, so it runs after FillResolutions. If the current depth is
// not offered, colourSel_ stays -1 and currentDepthFlag_ keeps its value; ChooseResolution then
// looks for a substitute.
void SetupDialog::FillColours() {
  colours_.clear();
  colourSel_ = -1;
  const DisplayDevice* device = SelectedDevice();
  if (device == nullptr || resolutionSel_ < 0) return;
  const DisplayResolution& r = device->resolutions[static_cast<std::size_t>(resolutionSel_)];
  // 24-bit colour is never offered.
  if (r.depth15) colours_.push_back({texts_.Get(54), kDepth15});
  if (r.depth16) colours_.push_back({texts_.Get(55), kDepth16});
  if (r.depth32) colours_.push_back({texts_.Get(57), kDepth32});
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    if (colours_[i].flag == currentDepthFlag_) colourSel_ = static_cast<int>(i);
  }
}

// The list has at most seven rows, with texts 59 to 65. A maxDetailIndex of 6 gives rows 0 to 5,
// so a stored index of 5 selects the last one and an index of 6 selects none.
void SetupDialog::FillDetail() {
  detailItems_.clear();
  std::uint32_t count = std::min<std::uint32_t>(settings_.maxDetailIndex, 7);
  for (std::uint32_t i = 0; i < count; ++i) detailItems_.push_back(texts_.Get(59 + static_cast<int>(i)));
  detailSel_ = settings_.detailIndex < count ? static_cast<int>(settings_.detailIndex) : -1;
}

void SetupDialog::ChooseDriver(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= driverItems_.size()) return;
  driverSel_ = index;
  FillResolutions(false);
  FillColours();
}

// Keeps the current depth if the new size offers it. Otherwise the first match in the order of
// preference is taken: coming from 32 bits to a size with only 15 and 16, the choice becomes 16.
void SetupDialog::ChooseResolution(int index) {
  const DisplayDevice* device = SelectedDevice();
  if (device == nullptr || index < 0 || static_cast<std::size_t>(index) >= device->resolutions.size()) return;
  resolutionSel_ = index;
  currentWidth_ = device->resolutions[static_cast<std::size_t>(index)].width;
  currentHeight_ = device->resolutions[static_cast<std::size_t>(index)].height;
  FillColours();
  if (colourSel_ >= 0) return;
  for (std::uint32_t preferred : {kDepth16, kDepth15, kDepth24, kDepth32}) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      if (colours_[i].flag == preferred) {
        colourSel_ = static_cast<int>(i);
        currentDepthFlag_ = preferred;
        return;
      }
    }
  }
}

void SetupDialog::ChooseColour(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= colours_.size()) return;
  colourSel_ = index;
  currentDepthFlag_ = colours_[static_cast<std::size_t>(index)].flag;
}

// The choice stays in detailSel_ until ApplyChoices; a ConfirmAdvanced in between replaces it.
void SetupDialog::ChooseDetail(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= detailItems_.size()) return;
  detailSel_ = index;
}

// Builds the advanced dialog's starting values from the settings without changing them; a nonzero
// number counts as on.
AdvancedOptions SetupDialog::AdvancedValues() const {
  const SetupSettings& s = settings_;
  AdvancedOptions o;
  o.shadowsOnObjects = s.shadowsOnObjects != 0;
  o.reflections = s.reflections != 0;
  o.light = s.light != 0;
  o.useSmallBump = s.useSmallBump != 0;
  o.shadowsOnLandscape = s.shadowsOnLandscape != 0;
  o.landRef = s.landRef != 0;
  o.useHighTexture = s.useHighTexture != 0;
  o.weather = s.weather != 0;
  o.fog = s.fog != 0;
  o.cloudShadows = s.cloudShadows != 0;
  o.clouds = s.clouds != 0;
  o.citadelVolumeLight = s.citadelVolumeLight != 0;
  o.citadelLightmaps = s.citadelLightmaps != 0;
  o.citadelReflections = s.citadelReflections != 0;
  o.citadelPeople = s.citadelPeople != 0;
  o.citadelGlows = s.citadelGlows != 0;
  // Sliders show the truncated value times 100.
  o.drawDistance = std::clamp(static_cast<int>(s.maxObjectDistance * 100.0), 0, 100);
  // A stored 0.456 shows as 45, and 1.7 is held at 100.
  o.waterTiling = std::clamp(static_cast<int>(s.waterTiling * 100.0), 0, 100);
  o.rainSplash = std::clamp(static_cast<int>(s.rainSplash), 0, 8);
  return o;
}

// Takes over the advanced dialog's values in memory only. The three values guarded by the edition
// keep their loaded settings in the expansion.
void SetupDialog::ConfirmAdvanced(const AdvancedOptions& o) {
  SetupSettings& s = settings_;
  const bool base = edition_ == Edition::Base;
  s.shadowsOnObjects = o.shadowsOnObjects;
  s.reflections = o.reflections;
  s.light = o.light;
  s.useSmallBump = o.useSmallBump;
  if (base) s.shadowsOnLandscape = o.shadowsOnLandscape;
  s.landRef = o.landRef;
  s.useHighTexture = o.useHighTexture;
  s.weather = o.weather;
  s.fog = o.fog;
  s.clouds = o.clouds;
  // Cloud shadows are stored as off when clouds are off, whatever the switch says.
  s.cloudShadows = o.clouds && o.cloudShadows;
  if (base) s.citadelVolumeLight = o.citadelVolumeLight;
  s.citadelLightmaps = o.citadelLightmaps;
  s.citadelReflections = o.citadelReflections;
  s.citadelPeople = o.citadelPeople;
  s.citadelGlows = o.citadelGlows;
  // Clamping before the division keeps the stored value between 0 and 1: a slider at 45 gives
  // 0.45, and 150 would give 1.
  if (base) s.maxObjectDistance = std::clamp(o.drawDistance, 0, 100) / 100.0;
  s.waterTiling = std::clamp(o.waterTiling, 0, 100) / 100.0;
  s.rainSplash = static_cast<std::uint32_t>(std::clamp(o.rainSplash, 0, 8));
  s.hardwareTnL = 0;
  s.detailIndex = 5;
  // Row 5 exists only if the maximum is at least 6, so a lower one is raised; a higher one is
  // kept. FillDetail has to follow to show the new row and select it.
  if (s.maxDetailIndex < 6) s.maxDetailIndex = 6;
  FillDetail();
}

// Needs both a readable, non-empty current profile name and at least one loaded record.
bool SetupDialog::CanOpenEmail() const {
  std::u16string current;
  if (TWNetGetCurrentProfileNameFromRegistry(&current) != TW_OK || current.empty()) return false;
  return !profiles_.empty();
}

// Can be called repeatedly, as the command line does for a dump followed by a save. The expansion
// leaves the stored GUIDs alone.
void SetupDialog::ApplyChoices() {
  if (const DisplayDevice* device = SelectedDevice()) {
    if (edition_ == Edition::Base) {
      settings_.ddrawGuid = device->ddrawDeviceGuid;
      settings_.d3dGuid = device->d3dDeviceGuid;
    }
    if (resolutionSel_ >= 0) {
      settings_.screenWidth = currentWidth_;
      settings_.screenHeight = currentHeight_;
      // Without a selected colour row the remembered depth is written, so the stored depth is not
      // lost.
      settings_.depthFlag =
          colourSel_ >= 0 ? colours_[static_cast<std::size_t>(colourSel_)].flag : currentDepthFlag_;
    }
  }
  // With no device listed the stored display values are written back as they were.
  if (detailSel_ >= 0) settings_.detailIndex = static_cast<std::uint32_t>(detailSel_);
}

// The settings go first, and if they fail the profiles are not attempted. A false result can also
// mean that the settings were written and only the profiles failed.
bool SetupDialog::SaveAndExit() {
  ApplyChoices();
  if (!settings_.Save(edition_)) return false;
  return SaveProfileMailSettings(profiles_);
}

// Keeps a pointer to the caller's records and indices into them, so the vector must outlive the
// dialog and keep its order. Names sort by their UTF-8 bytes, which puts capitals before small
// letters.
EmailDialog::EmailDialog(std::vector<ProfileMailSettings>* records, const std::u16string& currentProfile)
    : records_(records) {
  std::vector<std::pair<std::string, std::size_t>> sorted;
  for (std::size_t i = 0; i < records->size(); ++i) {
    std::string name = platform::Utf16ToUtf8((*records)[i].profileName);
    if (name.size() > 300) name.resize(300);
    sorted.emplace_back(std::move(name), i);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, index] : sorted) {
    // Compares the full name, not the shortened one shown. The row number is taken before the
    // push, so it equals the row about to be added.
    if ((*records)[index].profileName == currentProfile) selected_ = static_cast<int>(names_.size());
    names_.push_back(name);
    recordOf_.push_back(index);
  }
  LoadControls();
  changed_ = false;
}

void EmailDialog::LoadControls() {
  if (selected_ < 0) {
    controls_ = EmailControls{};
    return;
  }
  const ProfileMailSettings& r = (*records_)[recordOf_[static_cast<std::size_t>(selected_)]];
  controls_.grabEmail = r.grabEmail != 0;
  controls_.useOutlook = r.useOutlook != 0;
  controls_.server = r.serverName.substr(0, kServerChars);
  controls_.userName = r.userName.substr(0, kUserChars);
  controls_.password = r.password.substr(0, kPasswordChars);
}

// Asks only when there are edits to lose and another row is chosen.
bool EmailDialog::SwitchNeedsQuestion(int index) const { return index != selected_ && changed_; }

void EmailDialog::Switch(int index, bool storeFirst) {
  if (index == selected_ || index < 0 || static_cast<std::size_t>(index) >= names_.size()) return;
  // Has to come before the selection changes, because Store writes to the record of the selected
  // row.
  if (storeFirst) Store();
  selected_ = index;
  LoadControls();
  changed_ = false;
}

// Changes the shared record in memory; nothing reaches permanent storage until SetupDialog saves
// its profiles.
void EmailDialog::Store() {
  if (selected_ < 0) return;
  ProfileMailSettings& r = (*records_)[recordOf_[static_cast<std::size_t>(selected_)]];
  r.grabEmail = controls_.grabEmail ? 1 : 0;
  r.useOutlook = controls_.useOutlook ? 1 : 0;
  r.serverName = controls_.server.substr(0, kServerChars);
  r.userName = controls_.userName.substr(0, kUserChars);
  r.password = controls_.password.substr(0, kPasswordChars);
}

}  // namespace setup
