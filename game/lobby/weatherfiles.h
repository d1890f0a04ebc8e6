// The internet weather's records and files: a place with its weather
// (`WeatherLocation`, 324 bytes, also the cache's record), the cache
// "weather.dat" ("TWWD", a 32-bit count, the records), the country list
// ("CC=Name" lines) and the weather kinds (112-byte records: a kind, its
// weather-system flag and fifteen operations on world values and on the
// weather block), the reply lines of the weather service and the texts the
// queries and the gathering room use.
//
// Contract: pure functions over bytes and texts, any thread. Every file and
// reply is outside input: a short or wrong record is refused with a reason
// and changes nothing. LOCAL: nothing here touches game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

inline constexpr uint32_t kWeatherLocationSize = 324;
inline constexpr uint32_t kWeatherKindSize = 112;
inline constexpr char kWeatherCacheMagic[4] = {'T', 'W', 'W', 'D'};
inline constexpr size_t kCountryCodeMax = 2;
inline constexpr size_t kCountryNameMax = 34;
inline constexpr size_t kPlaceTextMax = 149;

struct WeatherLocation {
  std::string country, area, city;  // at most 2, 149 and 149 bytes
  int16_t valueA = -1, valueB = -1, valueC = -1, valueD = -1;
  uint8_t valueE = 255, day = 255, month = 255;
  int16_t year = -1;
  int32_t kind = -1;

  void Write(std::vector<uint8_t>* out) const;
  // False when fewer than 324 bytes are left at `at`.
  bool Read(const uint8_t* data, size_t size, size_t at);
};

// The weather kinds' fifteen operations, by their place in the record.
enum WeatherKindOp : int {
  kOpWorld1, kOpWorld6, kOpWorld2, kOpWorld4, kOpWorld5,
  kOpParam44, kOpParam48, kOpParam52, kOpParam56, kOpParam60,
  kOpWorld3, kOpParam36, kOpParam32, kOpParam40,
  kOpCount = 14,
};
struct WeatherOperation {
  uint8_t code = 0;  // 0 set, 1 add, 2 subtract; other codes set
  float value = 0.0f;
  float ApplyTo(float current) const;
};
struct WeatherKindRecord {
  int16_t kind = 0;
  uint8_t makesWeatherSystem = 0;
  WeatherOperation ops[kOpCount];

  void Write(std::vector<uint8_t>* out) const;
  bool Read(const uint8_t* data, size_t size, size_t at);
};

struct CountryEntry {
  std::string code, name;
};

// Records to the end of the bytes; a trailing part shorter than a record is
// refused (false, `why` says so) and nothing is kept.
bool ReadWeatherKinds(const std::vector<uint8_t>& bytes, std::vector<WeatherKindRecord>* kinds, std::string* why);
// "CC=Name" lines; fields longer than 2 and 34 characters are cut; lines
// without "=" are skipped.
std::vector<CountryEntry> ReadCountries(const std::string& text);

// The cache: magic, count, the records in list order.
std::vector<uint8_t> WriteWeatherCache(const std::vector<WeatherLocation>& list);
// False with a reason for a short file, a wrong magic or a count the file
// does not hold; the list is left as it was.
bool ReadWeatherCache(const std::vector<uint8_t>& bytes, std::vector<WeatherLocation>* list, std::string* why);

// ASCII letters are kept; every other byte becomes "%" and two upper-case
// hexadecimal digits.
std::string UrlEncode(const std::string& text);
// The gathering room's icon of a weather kind.
int32_t WeatherKindToIcon(int32_t kind);
// "dd.MM.yyyy".
std::string WeatherQueryDate(int32_t day, int32_t month, int32_t year);

// The user-data reply: "1", then the country, area and city lines (cut at
// 2, 149 and 149). False for anything else.
bool ParseUserDataReply(const std::string& reply, WeatherLocation* place);
// The weather reply: lines of nine ':'-separated decimal fields (an empty
// first field is -1; a line whose first field is -1 is skipped). Each
// other line becomes a record with the place's texts, put at the head of
// the list.
void ParseWeatherReply(const std::string& reply, const WeatherLocation& place, std::vector<WeatherLocation>* list);

// The gathering room's place: "city (area,country name)", or "city (country
// name)" when the area is empty or "(null)".
std::string WeatherPlaceText(const WeatherLocation& place, const std::string& countryName);

}  // namespace lobby
