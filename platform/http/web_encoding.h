// The web encoding of upload bodies: standard Base64 (RFC 4648, with '='
// padding, no line breaks), so binary files travel as plain text in a request.
//
// Contract: pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

std::string WebEncode(const void* data, std::size_t size);
// False (output cleared) for text that is not valid padded Base64.
bool WebDecode(std::string_view text, std::vector<std::uint8_t>* out);

}  // namespace platform::http
