/*
 * Turns a text into a masked record and back: marker, parameter, masked bytes ending in a zero,
 * then an unmasked check byte. Both directions step the same mask and check in the same order, so
 * they must change together.
 */
#include "platform/net/mail_encoding.h"

namespace TWMail {
namespace {

constexpr std::uint8_t kMarker = 0xB7;

// The mask stream: a small linear congruential sequence started from the parameter.
struct Mask {
  std::uint32_t state;
  explicit Mask(std::uint8_t parameter) : state(0x9E3779B9u ^ (parameter * 0x01010101u)) {}
  std::uint8_t Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(state >> 24);
  }
};

}  // namespace

std::vector<std::uint8_t> EncodeMemory(std::string_view text, std::uint8_t parameter) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() + 4);
  out.push_back(kMarker);
  out.push_back(parameter);
  Mask mask(parameter);
  std::uint8_t check = parameter;
  auto put = [&](std::uint8_t c) {
    // Covers the plain byte, not the masked one; multiplying first makes the result depend on byte
    // order.
    check = static_cast<std::uint8_t>((check * 31u) ^ c);
    out.push_back(static_cast<std::uint8_t>(c ^ mask.Next()));
  };
  for (char c : text) put(static_cast<std::uint8_t>(c));
  put(0);
  out.push_back(check);
  return out;
}

bool DecodeMemory(const std::uint8_t* data, std::size_t size, std::string* text) {
  text->clear();
  if (data == nullptr || size < 4 || data[0] != kMarker) return false;
  const std::uint8_t parameter = data[1];
  Mask mask(parameter);
  std::uint8_t check = parameter;
  std::string plain;
  // Stops before the check byte: "ab" is stored in 6 bytes, so i runs from 2 to 4.
  for (std::size_t i = 2; i + 1 < size; ++i) {
    std::uint8_t c = static_cast<std::uint8_t>(data[i] ^ mask.Next());
    check = static_cast<std::uint8_t>((check * 31u) ^ c);
    plain.push_back(static_cast<char>(c));
  }
  if (check != data[size - 1] || plain.empty() || plain.back() != '\0') return false;
  plain.pop_back();
  // With the terminator gone, a zero still inside the text is refused.
  if (plain.find('\0') != std::string::npos) return false;
  *text = std::move(plain);
  return true;
}

}  // namespace TWMail
