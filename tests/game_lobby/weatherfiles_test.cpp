// The internet weather's records and texts: the place record's 324 bytes
// field by field, the cache written and read back and a damaged cache
// refused, the weather kinds' records, the reply lines, UrlEncode and
// WeatherKindToIcon as tables.
#include <gtest/gtest.h>

#include <cstring>

#include "game/lobby/weatherfiles.h"

using namespace lobby;

namespace {

// Holds the weather records and texts to offsets and strings written out by hand, so a writer and
// a reader changed together would still be caught. Leeds() is the filled-in place that the record
// and cache tests copy and alter, with a negative valueB to show that the sign survives. Where
// input is refused, the tests also look at what the caller already held, because a failed read
// must not disturb it.
WeatherLocation Leeds() {
  WeatherLocation l;
  l.country = "GB";
  l.area = "Yorkshire";
  l.city = "Leeds";
  l.valueA = 12;
  l.valueB = -5;
  l.valueC = 40;
  l.valueD = 7;
  l.valueE = 3;
  l.day = 21;
  l.month = 12;
  l.year = 2026;
  l.kind = 3;
  return l;
}

TEST(WeatherFiles, PlaceRecordIsItsFieldsAtTheirOffsets) {
  std::vector<uint8_t> bytes;
  Leeds().Write(&bytes);
  ASSERT_EQ(bytes.size(), kWeatherLocationSize);
  // Comparing as C strings also demands the closing zero: "GB" and its zero fill the three bytes
  // before the area at 3.
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[0]), "GB");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[3]), "Yorkshire");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[153]), "Leeds");
  EXPECT_EQ(bytes[304], 12);
  EXPECT_EQ(bytes[306], 0xFB);  // -5, little-endian
  EXPECT_EQ(bytes[307], 0xFF);
  EXPECT_EQ(bytes[308], 40);
  EXPECT_EQ(bytes[310], 7);
  EXPECT_EQ(bytes[312], 3);
  EXPECT_EQ(bytes[313], 21);
  EXPECT_EQ(bytes[314], 12);
  // The year is little-endian: 0xEA + (0x07 << 8) = 234 + 1792 = 2026.
  EXPECT_EQ(bytes[316] | (bytes[317] << 8), 2026);
  EXPECT_EQ(bytes[320], 3);
  // An empty record: the 16-bit values and the kind -1, the bytes 255.
  std::vector<uint8_t> empty;
  WeatherLocation().Write(&empty);
  EXPECT_EQ(empty[304], 0xFF);
  EXPECT_EQ(empty[312], 255);
  // This is the last of the kind's four bytes, so -1 must be written at full width and not just in
  // the low byte.
  EXPECT_EQ(empty[323], 0xFF);
  // Over-long texts are cut to their fields.
  WeatherLocation longer = Leeds();
  longer.country = "GBR";
  longer.city = std::string(400, 'x');
  std::vector<uint8_t> cut;
  longer.Write(&cut);
  WeatherLocation back;
  ASSERT_TRUE(back.Read(cut.data(), cut.size(), 0));
  EXPECT_EQ(back.country, "GB");
  // The closing zero is kept when a text is cut: 149 characters and the zero fill 150 bytes, from
  // 153 to 302, clear of the values at 304.
  EXPECT_EQ(back.city, std::string(149, 'x'));
}

TEST(WeatherFiles, CacheWrittenReadBackAndDamagedCacheRefused) {
  WeatherLocation paris = Leeds();
  paris.city = "Paris";
  paris.kind = 2;
  const std::vector<uint8_t> cache = WriteWeatherCache({Leeds(), paris});
  // Eight header bytes and two records of 324 make 656.
  ASSERT_EQ(cache.size(), 8u + 2 * kWeatherLocationSize);
  // The magic has no closing zero, the count follows it directly, so it is compared by length.
  EXPECT_EQ(std::memcmp(cache.data(), "TWWD", 4), 0);
  EXPECT_EQ(cache[4], 2);
  std::vector<WeatherLocation> list;
  std::string why;
  ASSERT_TRUE(ReadWeatherCache(cache, &list, &why)) << why;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].city, "Leeds");
  EXPECT_EQ(list[1].city, "Paris");
  EXPECT_EQ(list[1].kind, 2);
  EXPECT_EQ(list[0].valueB, -5);

  std::vector<uint8_t> wrongMagic = cache;
  wrongMagic[0] = 'X';
  // One byte less leaves the second record incomplete, while the count below claims a third
  // record; both end in the same refusal, as the count exceeds the whole records present.
  std::vector<uint8_t> shortRecord(cache.begin(), cache.end() - 1);
  std::vector<uint8_t> countTooBig = cache;
  countTooBig[4] = 3;
  // Six bytes keep the magic intact, so the refusal is about the length and not the magic.
  const std::vector<uint8_t> header(cache.begin(), cache.begin() + 6);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } damaged[] = {
      {"wrong magic", wrongMagic, "TWWD"},
      {"short record", shortRecord, "fewer records"},
      {"count past the file", countTooBig, "fewer records"},
      {"short header", header, "too short"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    // The list starts with one entry so that a reader which cleared or filled it before failing
    // would be noticed.
    std::vector<WeatherLocation> kept = {paris};
    // Two cases expect the same words; without clearing, a message left from the previous round
    // could satisfy the check.
    why.clear();
    EXPECT_FALSE(ReadWeatherCache(d.bytes, &kept, &why));
    EXPECT_NE(why.find(d.reason), std::string::npos) << why;
    ASSERT_EQ(kept.size(), 1u);  // the list is left as it was
    EXPECT_EQ(kept[0].city, "Paris");
  }
}

TEST(WeatherFiles, KindRecordsAndTheirFile) {
  WeatherKindRecord storm;
  storm.kind = 3;
  storm.makesWeatherSystem = 1;
  storm.ops[kOpWorld1] = {1, 2.5f};
  storm.ops[kOpParam40] = {2, 7.0f};
  std::vector<uint8_t> bytes;
  storm.Write(&bytes);
  ASSERT_EQ(bytes.size(), kWeatherKindSize);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 1);  // world value 1's operation at 3, its value at 4
  float v = 0.0f;
  // The value is copied out of the byte buffer, which avoids reading a float through a cast
  // pointer.
  std::memcpy(&v, &bytes[4], 4);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_EQ(bytes[104], 2);  // the parameter at 40: at 104 and 108
  std::memcpy(&v, &bytes[108], 4);
  EXPECT_FLOAT_EQ(v, 7.0f);
  bytes.insert(bytes.end(), bytes.begin(), bytes.end());
  std::vector<WeatherKindRecord> kinds;
  std::string why;
  // No header or count precedes the records: their number follows from the size of the file.
  ASSERT_TRUE(ReadWeatherKinds(bytes, &kinds, &why));
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[1].ops[kOpParam40].code, 2);
  // A file ending inside a record is refused whole.
  bytes.pop_back();
  EXPECT_FALSE(ReadWeatherKinds(bytes, &kinds, &why));
  // These are the two records of the earlier read; the refused one neither emptied the list nor
  // left its single whole record there.
  EXPECT_EQ(kinds.size(), 2u);
  // Countries: fields cut at 2 and 34 characters, lines without "=" skipped.
  const std::vector<CountryEntry> c = ReadCountries("GB=United Kingdom\r\nnothing\nGBR=" + std::string(40, 'n') + "\n");
  ASSERT_EQ(c.size(), 2u);
  // The carriage return before the line's end is not part of the name.
  EXPECT_EQ(c[0].name, "United Kingdom");
  // The code GBR is cut, not refused, and the entry stays beside the earlier one with the same
  // code.
  EXPECT_EQ(c[1].code, "GB");
  EXPECT_EQ(c[1].name.size(), kCountryNameMax);
}

TEST(WeatherFiles, RepliesReadOrRefused) {
  WeatherLocation place;
  ASSERT_TRUE(ParseUserDataReply("1\nGB\nYorkshire\nLeeds\n", &place));
  EXPECT_EQ(place.city, "Leeds");
  // In turn: a first line of 0, no reply at all, a missing city, and a first line that is neither
  // 0 nor 1.
  for (const char* bad : {"0\n", "", "1\nGB\nYorkshire\n", "2\nGB\nY\nL\n"}) {
    WeatherLocation kept;
    EXPECT_FALSE(ParseUserDataReply(bad, &kept)) << bad;
    EXPECT_TRUE(kept.city.empty());
  }
  std::vector<WeatherLocation> list;
  // The second line is skipped (-1), the third is not nine numbers, the
  // fourth's empty first field is -1; two records, the last line first.
  ParseWeatherReply("21:12:2026:5:3:12:40:3:7\n-1:0:0:0:0:0:0:0:0\n1:2:x:4:5:6:7:8:9\n:1:1:1:1:1:1:1:1\n"
                    "22:12:2026:1:1:1:1:2:1\n",
                    place, &list);
  ASSERT_EQ(list.size(), 2u);
  // A line's fields run day, month, year, valueB, valueE, valueA, valueC, kind, valueD, which is
  // not the order of the stored record. This is the first line's record, at the back because later
  // lines go in front.
  EXPECT_EQ(list[1].day, 21);
  EXPECT_EQ(list[1].valueB, 5);
  EXPECT_EQ(list[1].valueE, 3);
  EXPECT_EQ(list[1].valueA, 12);
  EXPECT_EQ(list[1].valueC, 40);
  EXPECT_EQ(list[1].kind, 3);
  EXPECT_EQ(list[1].valueD, 7);
  // The reply holds only numbers; the city is taken from the place passed in.
  EXPECT_EQ(list[1].city, "Leeds");
  EXPECT_EQ(list[0].day, 22);
  std::vector<WeatherLocation> none;
  ParseWeatherReply("-1\n", place, &none);
  EXPECT_TRUE(none.empty());
}

TEST(WeatherFiles, UrlEncodeAndIconsAsTables) {
  // Letters pass unchanged while digits and dots are escaped too, so a date becomes escapes
  // throughout. The two-byte character shows that bytes above 127 must be treated as unsigned to
  // give %C3.
  const std::pair<std::string, std::string> encoded[] = {
      {"Leeds", "Leeds"},
      {"New York", "New%20York"},
      {"21.12.2026", "%32%31%2E%31%32%2E%32%30%32%36"},
      {"a&b=c", "a%26b%3Dc"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& [in, out] : encoded) EXPECT_EQ(UrlEncode(in), out) << in;
  // Several kinds share an icon: 2 and 6 give 4, 5 and 10 give 8, 8 and 12 give 2. Kinds outside 1
  // to 12 fall back to 1, which is also the icon of kind 4.
  const std::pair<int32_t, int32_t> icons[] = {{1, 0}, {2, 4}, {6, 4}, {3, 5},  {5, 8},  {10, 8}, {7, 7},
                                               {8, 2}, {12, 2}, {9, 3}, {11, 6}, {4, 1}, {0, 1},  {-1, 1}, {13, 1}};
  for (const auto& [kind, icon] : icons) EXPECT_EQ(WeatherKindToIcon(kind), icon) << kind;
  // Day and month are padded to two digits, day first.
  EXPECT_EQ(WeatherQueryDate(1, 2, 2026), "01.02.2026");
  WeatherLocation p;
  p.city = "Paris";
  // The literal text "(null)" counts as no area, just like an empty one, so neither it nor a stray
  // comma reaches the shown line.
  for (const char* noArea : {"", "(null)"}) {
    p.area = noArea;
    EXPECT_EQ(WeatherPlaceText(p, "France"), "Paris (France)");
  }
  p.area = "Ile";
  EXPECT_EQ(WeatherPlaceText(p, "France"), "Paris (Ile,France)");
}

}  // namespace
