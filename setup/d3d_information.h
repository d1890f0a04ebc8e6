// The display devices the setup program offers: every display with the 4:3
// resolutions of at least 640 pixels it can show and the colour depths of
// each, less the modes withheld from three graphics-card families.
//
// Contract: main thread. Detect reads the platform's display list once; the
// filtering is pure and is also given its input directly by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/guid.h"
#include "setup/edition.h"

namespace setup {

// Hardware levels in the order the device descriptions count them down.
enum class HardwareLevel : std::uint32_t {
  Null = 0xFFFFFFFE,
  Reference = 0xFFFFFFFD,
  TwoDOnly = 0xFFFFFFFC,
  Rasterisation = 0xFFFFFFFB,
  TransformAndLighting = 0xFFFFFFFA,
};
// A device is offered when its level is rasterisation or better.
bool IsHardwareDevice(HardwareLevel level);

struct DisplayResolution {
  bool depth15 = false, depth16 = false, depth24 = false, depth32 = false;
  std::uint32_t width = 0, height = 0;
};

struct DisplayDevice {
  bool voodoo2 = false, voodoo3 = false, kyro = false;
  std::uint32_t index = 0;
  HardwareLevel level = HardwareLevel::Rasterisation;
  std::string driverDescription;      // what the driver list shows
  std::string identifierDescription;  // the adapter's own description
  bool onPrimaryDisplay = true;
  platform::Guid ddrawDeviceGuid;     // stored as "DDrawGuid"
  platform::Guid d3dDeviceGuid;       // stored as "D3DeviceGuid"
  std::vector<DisplayResolution> resolutions;
};

struct RawMode {
  std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
};

// What identifying a device needs, and the modes it enumerates.
struct RawDevice {
  std::string driverDescription;
  std::string identifierDescription;  // "" when the identifier could not be read
  bool onPrimaryDisplay = true;
  HardwareLevel level = HardwareLevel::Rasterisation;
  std::vector<RawMode> modes;
};

// Sets the family flags of a device from its descriptions (the rules are a
// table in the source: which text names a family, and which modes each
// family never offers).
void IdentifyCardFamily(const RawDevice& raw, DisplayDevice* device);
// True when the mode is offered on that device.
bool AcceptMode(const DisplayDevice& device, const RawMode& mode);
// Adds an accepted mode to the device's resolutions (merging depths).
void MergeMode(DisplayDevice* device, const RawMode& mode);

// Builds the device list from raw devices (identification, filtering, merging).
std::vector<DisplayDevice> BuildDeviceList(const std::vector<RawDevice>& raws);

// The detection: false when the DirectX check fails. The base game asks the
// platform's displays; the expansion's list is fixed (four sizes, 16 and 32
// bits, no driver list) and never fails.
bool Detect(Edition edition, std::vector<DisplayDevice>* devices);
// The expansion's fixed device.
DisplayDevice WenmarshDevice();

}  // namespace setup
