/*
 * Reads a leading decimal number through one template over std::from_chars, instantiated for
 * double and for float.
 */
#include "game/core/kernel/numbertext.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace {

template <typename T>
T ReadNumber(const char* text, const char** end) {
  // Set before blanks are skipped, so a text without a number leaves *end at its very start.
  if (end != nullptr) *end = text;
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  // from_chars takes a minus sign only; a plus sign is skipped (but not "+-").
  if (*p == '+' && p[1] != '-') ++p;
  T value = 0;
  const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0;
  if (end != nullptr) *end = result.ptr;
  // Out of range, from_chars leaves value alone but moves ptr on: "1e999x" gives 0 with *end at
  // the x.
  return result.ec == std::errc() ? value : T{0};
}

}  // namespace

double ReadDecimalNumber(const char* text, const char** end) { return ReadNumber<double>(text, end); }
float ReadDecimalFloat(const char* text, const char** end) { return ReadNumber<float>(text, end); }
