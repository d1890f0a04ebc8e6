/*
 * Turns UTF-16 text into marked base64 digits and back, three bytes to four digits at a time, and
 * does the same for raw bytes without the marker. Both pairs share the group steps and the digit
 * alphabet. The wide pair demands full groups with padding and returns static buffers, while the
 * chat pair fills containers of the caller and accepts digits whose padding is absent.
 */
#include "game/core/local/widetext.h"

#include <cstring>

namespace {

// A digit's position here is its value, so DigitValue must change together with this string.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789[]";
constexpr char kPad = '_';
constexpr int kMarkerLength = 3;

// 512 characters are 1024 bytes, which make 342 groups or 1368 digits; the marker and the
// terminator come on top.
char g_encoded[2][kMarkerLength + kWideTransportMaxDigits + 1];
char16_t g_decoded[2][kWideTransportMaxChars + 1];
int g_encodeTurn = 0;
int g_decodeTurn = 0;

// The value of a digit character, or -1.
int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '[') return 62;
  if (c == ']') return 63;
  return -1;
}

}  // namespace

int NeedsWideEncoding(const char16_t* text) {
  if (text == nullptr) return 0;
  for (; *text != 0; ++text) {
    if ((*text & 0xFF00u) != 0) return 1;
  }
  return 0;
}

int IsWideEncoded(const char* text) {
  return text != nullptr && std::strncmp(text, kWideTransportMarker, kMarkerLength) == 0 ? 1 : 0;
}

// The bytes 0x41 0x00 (the letter A as UTF-16) with count 2 give the values 16, 16, 0, 0, which
// read "QQA" plus one padding character.
void EncodeWideGroup(const uint8_t* bytes, int count, uint8_t values[4]) {
  const uint8_t b0 = bytes[0];
  const uint8_t b1 = count > 1 ? bytes[1] : 0;
  const uint8_t b2 = count > 2 ? bytes[2] : 0;
  values[0] = static_cast<uint8_t>(b0 >> 2);
  values[1] = static_cast<uint8_t>(((b0 & 3) << 4) | (b1 >> 4));
  values[2] = static_cast<uint8_t>(((b1 & 15) << 2) | (b2 >> 6));
  values[3] = static_cast<uint8_t>(b2 & 63);
}

// The casts drop the bits that belong to the byte before: values 16 and 16 give 65 for the first
// byte, while 16 << 4 = 256 is cut to 0 for the second.
void DecodeWideGroup(const uint8_t values[4], uint8_t bytes[3]) {
  bytes[0] = static_cast<uint8_t>((values[0] << 2) | (values[1] >> 4));
  bytes[1] = static_cast<uint8_t>((values[1] << 4) | (values[2] >> 2));
  bytes[2] = static_cast<uint8_t>((values[2] << 6) | values[3]);
}

const char* EncodeWideText(char16_t* text) {
  g_encodeTurn ^= 1;
  char* out = g_encoded[g_encodeTurn];
  std::memcpy(out, kWideTransportMarker, kMarkerLength);
  char* digits = out + kMarkerLength;
  int length = 0;
  if (text != nullptr) {
    while (length < kWideTransportMaxChars && text[length] != 0) ++length;
    // This writes into the caller's buffer, which must have room for 513 units when no terminator
    // comes earlier.
    if (length == kWideTransportMaxChars) text[kWideTransportMaxChars] = 0;
  }
  uint8_t bytes[kWideTransportMaxChars * 2];
  for (int i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  const int count = length * 2;
  int written = 0;
  for (int at = 0; at < count; at += 3) {
    uint8_t values[4];
    EncodeWideGroup(bytes + at, count - at < 3 ? count - at : 3, values);
    for (uint8_t v : values) digits[written++] = kDigits[v];
  }
  // One character is 2 bytes and ends in one pad; two characters are 4 bytes, whose second group
  // holds a single byte and ends in two pads.
  if (count % 3 == 1) {
    digits[written - 2] = kPad;
    digits[written - 1] = kPad;
  } else if (count % 3 == 2) {
    digits[written - 1] = kPad;
  }
  digits[written] = '\0';
  return out;
}

const char16_t* DecodeWideText(const char* text) {
  if (!IsWideEncoded(text)) return nullptr;
  const char* digits = text + kMarkerLength;
  const size_t length = std::strlen(digits);
  // The length limit also keeps the writes to values within its array.
  if (length > static_cast<size_t>(kWideTransportMaxDigits) || length % 4 != 0) return nullptr;
  // Padding only as the last one or two characters of the last group.
  size_t pads = 0;
  if (length > 0 && digits[length - 1] == kPad) pads = (length > 1 && digits[length - 2] == kPad) ? 2 : 1;
  const size_t n = length - pads;
  uint8_t values[kWideTransportMaxDigits];
  for (size_t i = 0; i < n; ++i) {
    const int v = DigitValue(digits[i]);
    if (v < 0) return nullptr;
    values[i] = static_cast<uint8_t>(v);
  }
  for (size_t i = n; i < length; ++i) values[i] = 0;
  // "QQA_" has n = 3 and gives 0 + 2 % 4 = 2 bytes; eight digits with two pads have n = 6 and give
  // 3 + 5 % 4 = 4 bytes.
  const size_t byteCount = pads == 0 ? (length / 4) * 3 : (n / 4) * 3 + (n - 1) % 4;
  if (byteCount % 2 != 0 || byteCount / 2 > static_cast<size_t>(kWideTransportMaxChars)) return nullptr;

  uint8_t bytes[kWideTransportMaxDigits / 4 * 3];
  for (size_t g = 0; g < length / 4; ++g) DecodeWideGroup(values + 4 * g, bytes + 3 * g);
  // The turn changes after the last check, so a refused text leaves both earlier results intact.
  g_decodeTurn ^= 1;
  char16_t* out = g_decoded[g_decodeTurn];
  const size_t chars = byteCount / 2;
  for (size_t i = 0; i < chars; ++i) out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  out[chars] = 0;
  return out;
}

std::string ChatBase64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const int count = bytes.size() - at < 3 ? static_cast<int>(bytes.size() - at) : 3;
    uint8_t values[4];
    EncodeWideGroup(bytes.data() + at, count, values);
    // A group of count bytes fills count + 1 digits, and the rest is padding.
    for (int i = 0; i < 4; ++i) out.push_back(i <= count ? kDigits[values[i]] : kPad);
  }
  return out;
}

bool ChatBase64Decode(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t digits = text.find(kPad);
  if (digits == std::string::npos) digits = text.size();
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] != kPad) return false;
  // A lone last digit carries 6 bits, too few for a byte.
  if (digits % 4 == 1) return false;
  std::vector<uint8_t> out;
  out.reserve(digits / 4 * 3 + 2);
  for (size_t at = 0; at < digits; at += 4) {
    uint8_t values[4] = {};
    const size_t n = digits - at < 4 ? digits - at : 4;
    for (size_t i = 0; i < n; ++i) {
      const int v = DigitValue(text[at + i]);
      if (v < 0) return false;
      values[i] = static_cast<uint8_t>(v);
    }
    uint8_t group[3];
    DecodeWideGroup(values, group);
    // n digits hold n - 1 whole bytes, so 2 digits give 1 byte and 4 give 3.
    out.insert(out.end(), group, group + (n - 1));
  }
  *bytes = std::move(out);
  return true;
}
