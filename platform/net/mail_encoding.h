// The stored form of the per-profile mail texts (server, user name, password).
//
// This is OBFUSCATION, NOT SECURITY: it keeps the texts from showing in the
// clear in a profile file or over a shoulder, nothing more; anyone with this
// code reads them back. The profile files themselves are private to the user.
// Texts are encoded with their terminating zero, as the profile format keeps
// them; each field passes its own fixed one-byte parameter.
//
// Contract: pure functions, any thread. Never log the input or the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TWMail {

// The fixed parameters of the three profile fields (never change: stored
// profiles depend on them).
inline constexpr std::uint8_t kServerNameParameter = 0x53;
inline constexpr std::uint8_t kUserNameParameter = 0x75;
inline constexpr std::uint8_t kPasswordParameter = 0x9D;

// Encodes `text` plus a terminating zero.
std::vector<std::uint8_t> EncodeMemory(std::string_view text, std::uint8_t parameter);
// Decodes what EncodeMemory made; false (text cleared) for anything else:
// a wrong marker, a damaged check byte, or no terminating zero.
bool DecodeMemory(const std::uint8_t* data, std::size_t size, std::string* text);

}  // namespace TWMail
