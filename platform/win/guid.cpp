/*
 * Converts the identifier to and from 16 bytes with shifts, so the result does not depend on the
 * byte order of the machine.
 */
#include "platform/win/guid.h"

namespace platform {

bool Guid::IsZero() const { return *this == Guid{}; }

// Lowest byte first: data1 0x12345678 is stored as 78 56 34 12. data4 is copied in order.
void Guid::ToBytes(std::uint8_t out[16]) const {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<std::uint8_t>(data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<std::uint8_t>(data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) out[8 + i] = data4[i];
}

Guid Guid::FromBytes(const std::uint8_t in[16]) {
  // Starts all zero, which the OR-ing into data1 relies on.
  Guid g;
  for (int i = 0; i < 4; ++i) g.data1 |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  g.data2 = static_cast<std::uint16_t>(in[4] | (in[5] << 8));
  g.data3 = static_cast<std::uint16_t>(in[6] | (in[7] << 8));
  for (int i = 0; i < 8; ++i) g.data4[i] = in[8 + i];
  return g;
}

}  // namespace platform
