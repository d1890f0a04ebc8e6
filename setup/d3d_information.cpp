/*
 * Turns the platform's display list into the devices and sizes that setup can offer. Detect either
 * returns the fixed expansion device or checks the DirectX version, copies the enumerated displays
 * into raw records and passes them to BuildDeviceList. There a device gets its card-family flags
 * first, because AcceptMode reads them to drop withheld modes; MergeMode then folds the surviving
 * modes into one entry per size. Two constant tables hold the family rules and the withheld modes.
 */
#include "setup/d3d_information.h"

#include <algorithm>
#include <cctype>

#include "platform/gui/displays.h"
#include "platform/net/directsetup.h"
#include "platform/win/debugout.h"

namespace setup {
namespace {

enum class Family { Kyro, Voodoo2, Voodoo3 };
enum class Source { Identifier, DriverDescription };

// Which text names a card family. Voodoo2 boards are add-on cards: a device
// on the primary display is never one. Voodoo3 is only tested when the device
// is not a Voodoo2.
struct FamilyRule {
  Family family;
  Source source;
  // Must be lower case, because ContainsNoCase lowers the text but not the needle. A null entry is
  // skipped.
  const char* needles[2];
  bool addOnOnly;
};
// Order matters: the Voodoo3 rule depends on the flag set by the Voodoo2 rule, so it has to come
// later.
const FamilyRule kFamilyRules[] = {
    {Family::Kyro, Source::Identifier, {"kyro", "powervr"}, false},
    {Family::Voodoo2, Source::DriverDescription, {"voodoo2", "3dfx"}, true},
    {Family::Voodoo3, Source::Identifier, {"voodoo3", nullptr}, false},
};

// Modes a family never offers; 0 matches any value.
struct ModeExclusion {
  Family family;
  std::uint32_t width, height, bits;
};
// Kyro loses one exact mode, Voodoo2 loses 1024 x 768 at any depth, and Voodoo3 loses 32 bits at
// any size.
const ModeExclusion kModeExclusions[] = {
    {Family::Kyro, 1600, 1200, 32},
    {Family::Voodoo2, 1024, 768, 0},
    {Family::Voodoo3, 0, 0, 32},
};

bool ContainsNoCase(const std::string& text, const char* needle) {
  // Only the first 1023 characters are searched, lowered.
  std::string lowered = text.substr(0, 1023);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered.find(needle) != std::string::npos;
}

bool HasFamily(const DisplayDevice& d, Family f) {
  switch (f) {
    case Family::Kyro: return d.kyro;
    case Family::Voodoo2: return d.voodoo2;
    case Family::Voodoo3: return d.voodoo3;
  }
  return false;
}

// Stable identifiers for a display: the same display gives the same GUIDs at
// every run, so a stored choice is found again.
platform::Guid NameGuid(const std::string& text, std::uint32_t salt) {
  // The result depends on text and salt alone. Changing the constants or the mixing gives new
  // GUIDs, and choices stored earlier no longer match.
  std::uint64_t h = 1469598103934665603ull ^ salt;
  std::uint8_t bytes[16];
  for (int part = 0; part < 2; ++part) {
    // The hash is not restarted for the second half, so bytes 8 to 15 come from a second pass over
    // the text.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(part + 1)) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) bytes[part * 8 + i] = static_cast<std::uint8_t>(h >> (8 * i));
  }
  return platform::Guid::FromBytes(bytes);
}

}  // namespace

// Better levels have smaller numbers: 0xFFFFFFFB and 0xFFFFFFFA pass, while TwoDOnly at 0xFFFFFFFC
// fails.
bool IsHardwareDevice(HardwareLevel level) {
  return static_cast<std::uint32_t>(level) <= static_cast<std::uint32_t>(HardwareLevel::Rasterisation);
}

void IdentifyCardFamily(const RawDevice& raw, DisplayDevice* device) {
  device->kyro = device->voodoo2 = device->voodoo3 = false;
  for (const FamilyRule& rule : kFamilyRules) {
    // Without an identifier only the Voodoo2 rule can still match, as it reads the driver
    // description.
    if (rule.source == Source::Identifier && raw.identifierDescription.empty()) continue;
    if (rule.family == Family::Voodoo3 && device->voodoo2) continue;
    if (rule.addOnOnly && raw.onPrimaryDisplay) continue;
    const std::string& text =
        rule.source == Source::Identifier ? raw.identifierDescription : raw.driverDescription;
    bool hit = false;
    for (const char* needle : rule.needles) {
      if (needle != nullptr && ContainsNoCase(text, needle)) hit = true;
    }
    if (!hit) continue;
    switch (rule.family) {
      case Family::Kyro: device->kyro = true; break;
      case Family::Voodoo2: device->voodoo2 = true; break;
      case Family::Voodoo3: device->voodoo3 = true; break;
    }
  }
}

// Exclusions are tested before the shape. The 4:3 test stays in integers to avoid rounding: 800 x
// 600 gives 2400 on both sides, while 1280 x 1024 gives 4096 against 3840 and is refused.
bool AcceptMode(const DisplayDevice& device, const RawMode& mode) {
  for (const ModeExclusion& ex : kModeExclusions) {
    if (!HasFamily(device, ex.family)) continue;
    if ((ex.width == 0 || ex.width == mode.width) && (ex.height == 0 || ex.height == mode.height) &&
        (ex.bits == 0 || ex.bits == mode.bitsPerPixel)) {
      return false;
    }
  }
  // 4:3 only (height / width exactly 0.75), at least 640 wide.
  if (mode.width == 0 || mode.height * 4 != mode.width * 3) return false;
  return mode.width >= 640;
}

// Sizes keep the order in which they first appear, and a repeated mode only sets a flag that is
// already set.
void MergeMode(DisplayDevice* device, const RawMode& mode) {
  auto it = std::find_if(device->resolutions.begin(), device->resolutions.end(), [&](const DisplayResolution& r) {
    return r.width == mode.width && r.height == mode.height;
  });
  if (it == device->resolutions.end()) {
    device->resolutions.push_back(DisplayResolution{});
    // push_back may move the storage, so the iterator has to be taken again.
    it = device->resolutions.end() - 1;
    it->width = mode.width;
    it->height = mode.height;
  }
  switch (mode.bitsPerPixel) {
    case 15: it->depth15 = true; break;
    case 16: it->depth16 = true; break;
    case 24: it->depth24 = true; break;
    case 32: it->depth32 = true; break;
    default: break;
  }
}

std::vector<DisplayDevice> BuildDeviceList(const std::vector<RawDevice>& raws) {
  std::vector<DisplayDevice> out;
  for (std::size_t i = 0; i < raws.size(); ++i) {
    const RawDevice& raw = raws[i];
    DisplayDevice device;
    device.index = static_cast<std::uint32_t>(i);
    device.level = raw.level;
    device.driverDescription = raw.driverDescription;
    device.identifierDescription = raw.identifierDescription;
    device.onPrimaryDisplay = raw.onPrimaryDisplay;
    // The position is part of the hashed text, so two identical cards get different GUIDs; a
    // display keeps its GUIDs only while its place in the list is unchanged. The salts 1 and 2
    // separate the two kinds of GUID.
    device.ddrawDeviceGuid = NameGuid(raw.identifierDescription + "#" + std::to_string(i), 1);
    device.d3dDeviceGuid = NameGuid(raw.driverDescription + "#" + std::to_string(i), 2);
    // Has to run before the mode loop, which filters by these flags.
    IdentifyCardFamily(raw, &device);
    if (!raw.identifierDescription.empty()) {
      platform::OutputDebugString((raw.identifierDescription + "\n").c_str());
      platform::OutputDebugString(("OLD " + raw.driverDescription + "\n").c_str());
    }
    if (!device.kyro) platform::OutputDebugString("NOT A KYRO\n");
    for (const RawMode& mode : raw.modes) {
      if (AcceptMode(device, mode)) MergeMode(&device, mode);
    }
    out.push_back(std::move(device));
  }
  return out;
}

DisplayDevice WenmarshDevice() {
  DisplayDevice device;
  device.driverDescription = "";
  // The order is relied on: SetupDialog::FillResolutions falls back to row 1, which is 800 x 600
  // here.
  for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1600u, 1200u}}) {
    DisplayResolution r;
    r.width = w;
    r.height = h;
    r.depth16 = r.depth32 = true;
    device.resolutions.push_back(r);
  }
  return device;
}

bool Detect(Edition edition, std::vector<DisplayDevice>* devices) {
  devices->clear();
  if (edition == Edition::Wenmarsh) {
    devices->push_back(WenmarshDevice());
    return true;
  }
  std::uint32_t version = 0, revision = 0;
  // A return of 0 counts as failure; version 0x40007 itself is accepted. The list was cleared
  // above, so a refusal leaves it empty.
  if (DirectXSetupGetVersion(&version, &revision) == 0 || version < 0x40007u) return false;
  std::vector<RawDevice> raws;
  for (const platform::gui::DisplayDescription& d : platform::gui::EnumerateDisplayModes()) {
    RawDevice raw;
    raw.driverDescription = d.description + " (" + d.driver + ")";
    raw.identifierDescription = d.description;
    raw.onPrimaryDisplay = d.primary;
    // Displays without 3D stay in the list with a level that IsHardwareDevice refuses; the dialog
    // skips them when it fills its driver list.
    raw.level = d.hardware3D ? HardwareLevel::TransformAndLighting : HardwareLevel::TwoDOnly;
    for (const platform::gui::DisplayMode& m : d.modes) raw.modes.push_back({m.width, m.height, m.bitsPerPixel});
    raws.push_back(std::move(raw));
  }
  *devices = BuildDeviceList(raws);
  return true;
}

}  // namespace setup
