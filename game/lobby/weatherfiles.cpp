/*
 * Converts weather records, the cache, country lists and service replies between bytes or text and
 * structs. Numbers are stored low byte first through the Put and Get helpers, and each record's
 * Write appends exactly the layout its Read takes back at fixed offsets, so the two must change
 * together. The binary file readers check sizes first, fill a local vector and move it to the
 * caller only on success. Replies are split by Lines and Decimal into the same records that the
 * cache writer stores. No state is kept between calls.
 */
#include "game/lobby/weatherfiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace lobby {

namespace {

void Put8(std::vector<uint8_t>* out, uint8_t v) { out->push_back(v); }
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The bits travel through memcpy, not a pointer cast, so aliasing rules hold and GetFloat gives
// back the same bits.
void PutFloat(std::vector<uint8_t>* out, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}
// A zero-terminated text in a field of `width` bytes (cut to width - 1).
void PutText(std::vector<uint8_t>* out, const std::string& text, size_t width) {
  // The last byte is zero even when the text fills the field: width 3 turns "ABC" into A, B, 0.
  for (size_t i = 0; i < width; ++i) out->push_back(i + 1 < width && i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened to unsigned first; shifting a promoted int left by 24 could reach its
  // sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
float GetFloat(const uint8_t* p) {
  const uint32_t v = Get32(p);
  float f = 0.0f;
  std::memcpy(&f, &v, 4);
  return f;
}
// The scan stops one byte before the field's end, so a field without a zero yields width - 1
// characters.
std::string GetText(const uint8_t* p, size_t width) {
  size_t n = 0;
  while (n + 1 < width && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string l;
  // A final newline adds no extra entry, but empty lines in between are kept, so
  // ParseUserDataReply can rely on line positions.
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// A decimal field; false for anything but an optional sign and digits.
bool Decimal(const std::string& text, long* value) {
  // Eleven characters are just enough for "-2147483648". A refused field leaves *value unwritten.
  if (text.empty() || text.size() > 11) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  // A lone sign converts nothing and leaves end on the sign, so it fails here just as trailing
  // text does.
  return *end == 0;
}

}  // namespace

void WeatherLocation::Write(std::vector<uint8_t>* out) const {
  PutText(out, country, 3);
  PutText(out, area, 150);
  PutText(out, city, 150);
  Put8(out, 0);  // padding to 304
  Put16(out, static_cast<uint16_t>(valueA));
  Put16(out, static_cast<uint16_t>(valueB));
  Put16(out, static_cast<uint16_t>(valueC));
  Put16(out, static_cast<uint16_t>(valueD));
  Put8(out, valueE);
  Put8(out, day);
  Put8(out, month);
  // This byte and the 16-bit zero after the year keep year at offset 316 and kind at 320. Read
  // skips both.
  Put8(out, 0);
  Put16(out, static_cast<uint16_t>(year));
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(kind));
}

bool WeatherLocation::Read(const uint8_t* data, size_t size, size_t at) {
  // Testing `at` first keeps the unsigned size - at from wrapping to a huge number.
  if (at > size || size - at < kWeatherLocationSize) return false;
  const uint8_t* p = data + at;
  country = GetText(p, 3);
  area = GetText(p + 3, 150);
  city = GetText(p + 153, 150);
  // The cast through int16_t restores the sign, so a stored 0xFFFF comes back as -1.
  valueA = static_cast<int16_t>(Get16(p + 304));
  valueB = static_cast<int16_t>(Get16(p + 306));
  valueC = static_cast<int16_t>(Get16(p + 308));
  valueD = static_cast<int16_t>(Get16(p + 310));
  valueE = p[312];
  day = p[313];
  month = p[314];
  year = static_cast<int16_t>(Get16(p + 316));
  kind = static_cast<int32_t>(Get32(p + 320));
  return true;
}

// With current 10 and value 3, code 1 gives 13, code 2 gives 7 and any other code gives 3.
float WeatherOperation::ApplyTo(float current) const {
  if (code == 1) return current + value;
  if (code == 2) return current - value;
  return value;
}

void WeatherKindRecord::Write(std::vector<uint8_t>* out) const {
  Put16(out, static_cast<uint16_t>(kind));
  Put8(out, makesWeatherSystem);
  // The first operation's code sits at 3 with its value at 4; each later one
  // has an 8-byte slot of a code and three spare bytes, then the value.
  Put8(out, ops[0].code);
  PutFloat(out, ops[0].value);
  for (int i = 1; i < kOpCount; ++i) {
    Put8(out, ops[i].code);
    Put8(out, 0);
    Put16(out, 0);
    PutFloat(out, ops[i].value);
  }
}

bool WeatherKindRecord::Read(const uint8_t* data, size_t size, size_t at) {
  if (at > size || size - at < kWeatherKindSize) return false;
  const uint8_t* p = data + at;
  kind = static_cast<int16_t>(Get16(p));
  makesWeatherSystem = p[2];
  ops[0].code = p[3];
  ops[0].value = GetFloat(p + 4);
  for (int i = 1; i < kOpCount; ++i) {
    // The first operation shares its eight bytes with the kind and the flag, so operation i starts
    // at 8 * i: the second at 8, the last at 104, ending at 112.
    ops[i].code = p[8 * i];
    ops[i].value = GetFloat(p + 8 * i + 4);
  }
  return true;
}

bool ReadWeatherKinds(const std::vector<uint8_t>& bytes, std::vector<WeatherKindRecord>* kinds, std::string* why) {
  // Empty input passes this test and yields an empty list.
  if (bytes.size() % kWeatherKindSize != 0) {
    *why = "the weather kinds end inside a record (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  std::vector<WeatherKindRecord> read(bytes.size() / kWeatherKindSize);
  // The size is a whole number of records, so no Read here can fail and the results need no check.
  for (size_t i = 0; i < read.size(); ++i) read[i].Read(bytes.data(), bytes.size(), i * kWeatherKindSize);
  *kinds = std::move(read);
  return true;
}

std::vector<CountryEntry> ReadCountries(const std::string& text) {
  std::vector<CountryEntry> out;
  for (const std::string& line : Lines(text)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits the line, so later ones stay in the name. A line ending in '='
    // gives an empty name.
    out.push_back({line.substr(0, std::min(eq, kCountryCodeMax)), line.substr(eq + 1, kCountryNameMax)});
  }
  return out;
}

std::vector<uint8_t> WriteWeatherCache(const std::vector<WeatherLocation>& list) {
  std::vector<uint8_t> out(kWeatherCacheMagic, kWeatherCacheMagic + 4);
  Put32(&out, static_cast<uint32_t>(list.size()));
  for (const WeatherLocation& l : list) l.Write(&out);
  return out;
}

bool ReadWeatherCache(const std::vector<uint8_t>& bytes, std::vector<WeatherLocation>* list, std::string* why) {
  if (bytes.size() < 8) {
    *why = "the weather cache is too short for its header";
    return false;
  }
  if (std::memcmp(bytes.data(), kWeatherCacheMagic, 4) != 0) {
    *why = "the weather cache does not start with TWWD";
    return false;
  }
  const uint32_t count = Get32(bytes.data() + 4);
  // Dividing the size avoids the overflow that multiplying the count could cause, and bounds the
  // allocation below by the file's real size. A 332-byte file holds (332 - 8) / 324 = 1 record;
  // bytes after the last counted record are ignored.
  if ((bytes.size() - 8) / kWeatherLocationSize < count) {
    *why = "the weather cache holds fewer records than its count of " + std::to_string(count);
    return false;
  }
  std::vector<WeatherLocation> read(count);
  for (uint32_t i = 0; i < count; ++i) read[i].Read(bytes.data(), bytes.size(), 8 + size_t{i} * kWeatherLocationSize);
  *list = std::move(read);
  return true;
}

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char would index kHex out of range. Digits are encoded
  // too, so "a 5" becomes "a%20%35".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Several kinds share an icon. Kind 4, the unset -1 and anything outside 1 to 12 fall to icon 1.
int32_t WeatherKindToIcon(int32_t kind) {
  switch (kind) {
    case 1: return 0;
    case 2: case 6: return 4;
    case 3: return 5;
    case 5: case 10: return 8;
    case 7: return 7;
    case 8: case 12: return 2;
    case 9: return 3;
    case 11: return 6;
    default: return 1;
  }
}

std::string WeatherQueryDate(int32_t day, int32_t month, int32_t year) {
  char text[32];
  // The widths are minimums, so day 7 prints as "07"; snprintf cuts the result at 31 characters if
  // huge values need more.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  return text;
}

bool ParseUserDataReply(const std::string& reply, WeatherLocation* place) {
  const std::vector<std::string> lines = Lines(reply);
  // All checks come before the first assignment, so a refused reply leaves the place untouched.
  // Lines after the fourth are ignored.
  if (lines.size() < 4 || lines[0] != "1") return false;
  place->country = lines[1].substr(0, kCountryCodeMax);
  place->area = lines[2].substr(0, kPlaceTextMax);
  place->city = lines[3].substr(0, kPlaceTextMax);
  return true;
}

void ParseWeatherReply(const std::string& reply, const WeatherLocation& place, std::vector<WeatherLocation>* list) {
  for (const std::string& line : Lines(reply)) {
    long f[9];
    size_t start = 0;
    bool ok = true;
    for (int i = 0; i < 9 && ok; ++i) {
      const size_t colon = line.find(':', start);
      const std::string field = line.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      // Only the first field may be empty. It becomes -1, which skips the line below; an empty
      // field elsewhere fails in Decimal.
      if (i == 0 && field.empty()) f[0] = -1;
      else ok = Decimal(field, &f[i]);
      // Each of the first eight fields needs a colon after it. A colon after the ninth is accepted
      // and the rest of the line is not read.
      if (i < 8 && colon == std::string::npos) ok = false;
      start = colon == std::string::npos ? line.size() : colon + 1;
    }
    // ok is tested first because a failed line can leave f partly unset.
    if (!ok || f[0] == -1) continue;
    WeatherLocation r;
    r.country = place.country;
    r.area = place.area;
    r.city = place.city;
    // The reply's field order differs from the record's: day, month, year, valueB, valueE, valueA,
    // valueC, kind, valueD.
    r.day = static_cast<uint8_t>(f[0]);
    r.month = static_cast<uint8_t>(f[1]);
    r.year = static_cast<int16_t>(f[2]);
    r.valueB = static_cast<int16_t>(f[3]);
    r.valueE = static_cast<uint8_t>(f[4]);
    r.valueA = static_cast<int16_t>(f[5]);
    r.valueC = static_cast<int16_t>(f[6]);
    r.kind = static_cast<int32_t>(f[7]);
    r.valueD = static_cast<int16_t>(f[8]);
    // Inserting at the head reverses the reply, so its last accepted line ends up first.
    list->insert(list->begin(), r);
  }
}

std::string WeatherPlaceText(const WeatherLocation& place, const std::string& countryName) {
  // "(null)" is what common printf implementations print for a null string, so it counts as no
  // area.
  if (place.area.empty() || place.area == "(null)") return place.city + " (" + countryName + ")";
  return place.city + " (" + place.area + "," + countryName + ")";
}

}  // namespace lobby
