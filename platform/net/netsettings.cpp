/*
 * Fills the session settings from the registry store, where a value that is missing, unreadable or
 * out of range leaves the built-in default in place.
 */
#include "platform/net/netsettings.h"

#include "platform/win/registry.h"

namespace {

// Checks only the upper limit, and ignores a larger number instead of clamping it: an IdlePeriod
// of 70000 is over 60000 and leaves 100.
void ReadNumber(const char* name, uint32_t maxValue, uint32_t* value) {
  uint32_t v = 0;
  if (platform::RegistryReadDWord(platform::RegRoot::CurrentUser, kNetSettingsKey, name, &v) ==
          platform::RegResult::Ok &&
      v <= maxValue)
    *value = v;
}

}  // namespace

TWNetSettings TWNetLoadSettings() {
  TWNetSettings s;
  std::string address;
  if (platform::RegistryReadString(platform::RegRoot::CurrentUser, kNetSettingsKey, "BindAddress", &address) ==
      platform::RegResult::Ok)
    s.bindAddress = address;
  std::string file;
  if (platform::RegistryReadString(platform::RegRoot::CurrentUser, kNetSettingsKey, "RecordPackets", &file) ==
      platform::RegResult::Ok)
    s.recordPackets = file;
  file.clear();
  if (platform::RegistryReadString(platform::RegRoot::CurrentUser, kNetSettingsKey, "ReplayPackets", &file) ==
      platform::RegResult::Ok)
    s.replayPackets = file;
  // With kSessionPort at 2612 the largest offset is 62923, which makes SessionPort 65535 and keeps
  // it from wrapping.
  ReadNumber("PortOffset", 65535u - kSessionPort, &s.portOffset);
  ReadNumber("IdlePeriod", 60000, &s.idlePeriod);
  ReadNumber("TurnWindow", 10000, &s.turnWindow);
  ReadNumber("ConnectTimeout", 600000, &s.connectTimeout);
  ReadNumber("StartTimeout", 3600000, &s.startTimeout);
  return s;
}
