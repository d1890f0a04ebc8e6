/*
 * Reports a fixed DirectX version through optional pointers, querying nothing.
 */
#include "platform/net/directsetup.h"

int DirectXSetupGetVersion(uint32_t* version, uint32_t* revision) {
  if (version != nullptr) *version = 0x00040007u;
  if (revision != nullptr) *revision = 0;
  return 1;
}
