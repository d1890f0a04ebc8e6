/*
 * Turns bytes into padded Base64 text and back in memory, keeping no state between calls. Encoding
 * packs three bytes into a 24-bit word and cuts it into four 6-bit indexes into kAlphabet;
 * decoding maps characters back through Value and undoes the packing. Decoding is strict: one bad
 * group empties the output and fails the whole text.
 */
#include "platform/http/web_encoding.h"

namespace platform::http {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string WebEncode(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // A lone byte gives two characters and two '=': 0x4D becomes "TQ==".
  if (size - i == 1) {
    std::uint32_t v = p[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (size - i == 2) {
    std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool WebDecode(std::string_view text, std::vector<std::uint8_t>* out) {
  out->clear();
  if (text.size() % 4 != 0) return false;
  out->reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int a = Value(text[i]), b = Value(text[i + 1]);
    // -2 marks padding, accepted only in the last group; elsewhere '=' goes through Value and
    // comes back as -1.
    int c = text[i + 2] == '=' && last ? -2 : Value(text[i + 2]);
    int d = text[i + 3] == '=' && last ? -2 : Value(text[i + 3]);
    // The last test refuses padding followed by a character, as in "TQ=x".
    if (a < 0 || b < 0 || c == -1 || d == -1 || (c == -2 && d != -2)) {
      out->clear();
      return false;
    }
    std::uint32_t v = (a << 18) | (b << 12) | ((c < 0 ? 0 : c) << 6) | (d < 0 ? 0 : d);
    out->push_back(static_cast<std::uint8_t>(v >> 16));
    if (c >= 0) out->push_back(static_cast<std::uint8_t>(v >> 8));
    if (d >= 0) out->push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}

}  // namespace platform::http
