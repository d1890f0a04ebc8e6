// The weather of one patch of the island: eight bytes, as the weather grid
// caches them and as every weather query answers.
//
// Contract: plain value record, any thread. GAME STATE: the values are the
// same on every machine (see weathergrid.h for who may compute them).
#pragma once

#include <cstdint>

struct WeatherCell {
  int8_t temperature = 0;
  int8_t rain = 0;       // rain shows above 5, splashes from 52 on
  int8_t snow = 0;       // snow shows above 5
  int8_t fourth = 0;     // storm templates set it; nothing reads it
  int8_t windX = 0;      // eighths of a unit
  int8_t windZ = 0;      // eighths of a unit
  int8_t snowCover = 0;  // half the snow depth at the cell's corner
  uint8_t generation = 0;

  // Byte n (0..6) as a signed value; 7 is the generation.
  int8_t Value(int n) const;
  void SetValue(int n, int8_t v);
  bool operator==(const WeatherCell&) const = default;
};

// Bytes 0..6 become a + ((b - a) x w >> 8) on the signed values (w in
// 0..256), stored in 8 bits; the generation is a's.
WeatherCell BlendCells(const WeatherCell& a, const WeatherCell& b, int32_t w);
