// A 16-byte globally unique identifier as Windows lays it out (the first
// three fields little-endian), used for display and device identifiers.
// Plain value type; usable from any thread.
#pragma once

#include <cstdint>

namespace platform {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  bool operator==(const Guid&) const = default;
  bool IsZero() const;
  // Serialise to and from the 16-byte little-endian form.
  void ToBytes(std::uint8_t out[16]) const;
  static Guid FromBytes(const std::uint8_t in[16]);
};

}  // namespace platform
