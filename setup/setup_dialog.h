// The setup program's dialogs as state and reactions, apart from drawing: the
// main dialog (display lists, detail list, sound and weather switches, Save
// & Exit), the advanced graphics dialog and the profile e-mail dialog. The
// window (setup_window.*) and the command line (setup_cli.*) both drive them.
//
// Contract: main thread. Only SaveAndExit writes (registry and profiles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/d3d_information.h"
#include "setup/edition.h"
#include "setup/setup_settings.h"
#include "setup/setup_text.h"

namespace setup {

struct ColourEntry {
  std::string text;
  std::uint32_t flag = 0;
};

// The advanced dialog's values: 16 switches and three sliders.
struct AdvancedOptions {
  bool shadowsOnObjects = false, reflections = false, light = false, useSmallBump = false;
  bool shadowsOnLandscape = false, landRef = false, useHighTexture = false, weather = false;
  bool fog = false, cloudShadows = false, clouds = false, citadelVolumeLight = false;
  bool citadelLightmaps = false, citadelReflections = false, citadelPeople = false, citadelGlows = false;
  int drawDistance = 0;  // 0..100: MaxObjectDistanceF x 100
  int waterTiling = 0;   // 0..100: WaterTiling x 100
  int rainSplash = 0;    // 0..8
};

// One check box of the advanced dialog: its caption's text index, its value
// and the frame it sits in (text index of the frame's caption).
struct AdvancedSwitch {
  int textIndex;
  bool AdvancedOptions::*value;
  int frameTextIndex;
  bool baseOnly;  // the expansion does not offer it
};
extern const AdvancedSwitch kAdvancedSwitches[16];

class SetupDialog {
 public:
  SetupDialog(Edition edition, const SetupTexts& texts, std::int64_t processorMHz);

  // The dialog's creation: detection, loading the settings and the profiles'
  // mail settings, filling the lists. False when the detection fails (the
  // caller shows text 52 titled 53 and ends without writing anything).
  bool Create();
  // The same with a device list given (tests; the detection's answer).
  bool CreateWith(bool detected, std::vector<DisplayDevice> devices);

  Edition GetEdition() const { return edition_; }
  const SetupTexts& Texts() const { return texts_; }
  SetupSettings& Settings() { return settings_; }
  std::vector<ProfileMailSettings>& Profiles() { return profiles_; }

  bool HasDriverList() const { return edition_ == Edition::Base; }
  const std::vector<std::string>& DriverItems() const { return driverItems_; }
  int DriverSelection() const { return driverSel_; }
  const std::vector<std::string>& ResolutionItems() const { return resolutionItems_; }
  int ResolutionSelection() const { return resolutionSel_; }
  const std::vector<ColourEntry>& ColourItems() const { return colours_; }
  int ColourSelection() const { return colourSel_; }
  const std::vector<std::string>& DetailItems() const { return detailItems_; }
  int DetailSelection() const { return detailSel_; }

  void ChooseDriver(int index);
  void ChooseResolution(int index);
  void ChooseColour(int index);
  void ChooseDetail(int index);
  void ToggleNoAudio() { settings_.noAudio ^= 1u; }
  void ToggleInternetWeather() { settings_.useInternetWeatherSystem ^= 1u; }

  AdvancedOptions AdvancedValues() const;
  // OK of the advanced dialog: the values, hardware T&L off, detail 5 (the
  // custom entry), the maximum raised to 6 when lower, the detail list rebuilt.
  void ConfirmAdvanced(const AdvancedOptions& options);

  // The e-mail dialog opens only with a current profile and profile records.
  bool CanOpenEmail() const;

  // The display choice (driver, size, colour) and the detail into the
  // settings, as Save & Exit takes them.
  void ApplyChoices();
  // Save & Exit: the display choice and detail into the settings, then the
  // registry and the profiles. False when something could not be written
  // (the caller shows text 58 titled 53 and stays open).
  bool SaveAndExit();

 private:
  const DisplayDevice* SelectedDevice() const;
  void FillResolutions(bool preferStored);
  void FillColours();
  void FillDetail();

  Edition edition_;
  const SetupTexts& texts_;
  SetupSettings settings_;
  std::vector<ProfileMailSettings> profiles_;
  std::vector<DisplayDevice> devices_;
  std::vector<std::size_t> driverDevices_;
  std::vector<std::string> driverItems_, resolutionItems_, detailItems_;
  std::vector<ColourEntry> colours_;
  int driverSel_ = -1, resolutionSel_ = -1, colourSel_ = -1, detailSel_ = -1;
  std::uint32_t currentWidth_ = 0, currentHeight_ = 0, currentDepthFlag_ = 0;
};

// The profile e-mail dialog over the main dialog's profile records.
struct EmailControls {
  bool grabEmail = false;
  bool useOutlook = false;
  std::string server;    // at most kServerChars
  std::string userName;  // at most kUserChars
  std::string password;  // at most kPasswordChars, shown masked
};
inline constexpr std::size_t kServerChars = 128, kUserChars = 64, kPasswordChars = 64;

class EmailDialog {
 public:
  // Lists the records by name (sorted) and selects the current profile's.
  EmailDialog(std::vector<ProfileMailSettings>* records, const std::u16string& currentProfile);

  const std::vector<std::string>& Names() const { return names_; }
  int Selection() const { return selected_; }
  EmailControls& Controls() { return controls_; }
  void MarkChanged() { changed_ = true; }
  bool Changed() const { return changed_; }

  // Choosing an entry: true when the user must first be asked (text 49)
  // whether to keep the changes; then Switch with the answer.
  bool SwitchNeedsQuestion(int index) const;
  void Switch(int index, bool storeFirst);
  // OK: true when the user must be asked (text 50) before closing.
  bool OkNeedsQuestion() const { return changed_; }
  // Copies the controls into the selected record.
  void Store();

 private:
  void LoadControls();

  std::vector<ProfileMailSettings>* records_;
  std::vector<std::string> names_;
  std::vector<std::size_t> recordOf_;
  int selected_ = -1;
  EmailControls controls_;
  bool changed_ = false;
};

}  // namespace setup
