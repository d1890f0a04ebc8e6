// Hostile "beastpost.cfg" files: any input is read into a table without a
// crash, and no value is ever used as a format.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "beastpost/cfg_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  beastpost::CfgTable table;
  table.Parse(std::string(reinterpret_cast<const char*>(data), size));
  const std::string& value = table.Get("IDC_INFO_SENDOK");
  std::string formatted = beastpost::FormatCfgText(value, "name");
  if (formatted.size() > value.size() + 4) std::abort();  // one "%s" at most becomes the argument
  return 0;
}
