// SHA-256 and the salted, stretched password hash the online service keeps
// in place of passwords. Pure functions, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lobbyserver {

std::array<uint8_t, 32> Sha256(const uint8_t* data, size_t length);
// SHA-256 over salt and password, then over the digest again, `rounds` times.
std::array<uint8_t, 32> PasswordHash(const std::vector<uint8_t>& salt, const std::string& password, uint32_t rounds);
std::string HexText(const uint8_t* data, size_t length);

}  // namespace lobbyserver
