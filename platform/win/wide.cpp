/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and offers null-tolerant length, copy and
 * compare for UTF-16 strings. The UTF conversions decode one code point at a time, check it, and
 * pass it to an append helper that encodes it. The Windows-1252 conversions map unit by unit
 * through one table for 0x80..0x9F, searched backwards for the return direction. The buffer forms
 * reserve room for the terminator before they write.
 */
#include "platform/win/wide.h"

#include <algorithm>

namespace platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their value.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Expects a valid code point; callers replace surrogates first. U+20AC takes the three-byte branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Above U+FFFF the value less 0x10000 is split into two ten-bit halves: U+1F600 leaves 0xF600,
// giving D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::size_t WideLength(const char16_t* text) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

std::size_t WideCopy(char16_t* dst, std::size_t dstChars, const char16_t* src) {
  if (dst == nullptr || dstChars == 0) return 0;
  std::size_t n = 0;
  if (src != nullptr) {
    // Testing n + 1 keeps one unit for the terminator: "hello" into 4 units stores "hel" and
    // returns 3.
    for (; n + 1 < dstChars && src[n] != 0; ++n) dst[n] = src[n];
  }
  dst[n] = 0;
  return n;
}

// A null pointer compares as an empty string. The loop ends at the first difference or at a shared
// NUL, so neither string is read past its end.
int WideCompareN(const char16_t* a, const char16_t* b, std::size_t maxChars) {
  static const char16_t kEmpty[1] = {0};
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  for (std::size_t i = 0; i < maxChars; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

int WideCompare(const char16_t* a, const char16_t* b) { return WideCompareN(a, b, static_cast<std::size_t>(-1)); }

std::u16string Utf8ToUtf16(std::string_view text, bool* valid) {
  std::u16string out;
  // Enough for the whole result: no sequence yields more units than it has bytes.
  out.reserve(text.size());
  bool ok = true;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int extra;
    char32_t c;
    // The smallest value that needs this sequence length. E0 80 80 decodes to 0, below 0x800, and
    // is rejected as overlong.
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      out += kReplacementChar;  // a stray continuation byte, C0/C1 or F5..FF
      ok = false;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool good = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        good = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    if (!good || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // One replacement for the bad sequence; resume at the byte that broke it.
      out += kReplacementChar;
      ok = false;
      // A complete sequence with a forbidden value is skipped whole; a broken one ends at the
      // offending byte, which is decoded afresh. E2 82 41 gives U+FFFD, then 'A'.
      i = good ? j : std::max(j, i + 1);
      continue;
    }
    AppendUtf16(out, c);
    i = j;
  }
  if (valid != nullptr) *valid = ok;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text, bool* valid) {
  std::string out;
  out.reserve(text.size());
  bool ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra increment below consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacementChar;
      ok = false;
    }
    AppendUtf8(out, c);
  }
  if (valid != nullptr) *valid = ok;
  return out;
}

char16_t AnsiCharToWide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh1252[c - 0x80];
  return static_cast<char16_t>(c);
}

char WideCharToAnsi(char16_t c) {
  // These ranges have the same number in both sets. U+0080..U+009F must go through the table,
  // where U+0081 is found but U+0080 is not and becomes '?'.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHigh1252[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::u16string AnsiToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += AnsiCharToWide(static_cast<unsigned char>(c));
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character, so it becomes one '?'.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
      out += '?';
      continue;
    }
    out += WideCharToAnsi(text[i]);
  }
  return out;
}

std::size_t AnsiToWide(const char* src, std::size_t srcLen, char16_t* dst, std::size_t dstChars) {
  if (dst == nullptr || dstChars == 0) return 0;
  std::size_t n = 0;
  if (src != nullptr) {
    // The length is tested before the byte is read, so src needs no NUL when srcLen is exact.
    for (; n < srcLen && src[n] != '\0' && n + 1 < dstChars; ++n) {
      dst[n] = AnsiCharToWide(static_cast<unsigned char>(src[n]));
    }
  }
  dst[n] = 0;
  return n;
}

// Input and output are counted separately because a surrogate pair consumes two units and writes
// one '?'. The return value is the output count.
std::size_t WideToAnsi(const char16_t* src, std::size_t srcLen, char* dst, std::size_t dstChars) {
  if (dst == nullptr || dstChars == 0) return 0;
  std::size_t in = 0;
  std::size_t out = 0;
  if (src != nullptr) {
    while (in < srcLen && src[in] != 0 && out + 1 < dstChars) {
      const char16_t c = src[in];
      if (c >= 0xD800 && c <= 0xDBFF && in + 1 < srcLen && src[in + 1] >= 0xDC00 && src[in + 1] <= 0xDFFF) {
        dst[out++] = '?';
        in += 2;
        continue;
      }
      dst[out++] = WideCharToAnsi(c);
      ++in;
    }
  }
  dst[out] = '\0';
  return out;
}

}  // namespace platform
