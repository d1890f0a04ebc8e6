/*
 * Reaches the bytes of a weather cell by number, so that storms and blends can loop over them, and
 * blends two cells.
 */
#include "game/world/weather/weathercell.h"

int8_t WeatherCell::Value(int n) const {
  switch (n) {
    case 0:
      return temperature;
    case 1:
      return rain;
    case 2:
      return snow;
    case 3:
      return fourth;
    case 4:
      return windX;
    case 5:
      return windZ;
    case 6:
      return snowCover;
    // A generation above 127 comes out negative (200 as -56); the cast in SetValue turns it back.
    default:
      return static_cast<int8_t>(generation);
  }
}

void WeatherCell::SetValue(int n, int8_t v) {
  switch (n) {
    case 0:
      temperature = v;
      break;
    case 1:
      rain = v;
      break;
    case 2:
      snow = v;
      break;
    case 3:
      fourth = v;
      break;
    case 4:
      windX = v;
      break;
    case 5:
      windZ = v;
      break;
    case 6:
      snowCover = v;
      break;
    default:
      generation = static_cast<uint8_t>(v);
      break;
  }
}

// Values 10 and 50 with w 64 give 10 + (40 x 64 >> 8) = 20; w 256 gives b's value exactly.
WeatherCell BlendCells(const WeatherCell& a, const WeatherCell& b, int32_t w) {
  WeatherCell r = a;
  for (int n = 0; n < 7; ++n) {
    const int32_t va = a.Value(n);
    const int32_t vb = b.Value(n);
    // Signed product, arithmetic shift; the sum kept in 8 bits.
    r.SetValue(n, static_cast<int8_t>(va + (((vb - va) * w) >> 8)));
  }
  return r;
}
