/*
 * Replaces Thai vowels and marks that follow certain characters by codes from 0xF701 to 0xF717,
 * using two flags kept from one call to the next, so a text's characters must be passed in order
 * and without gaps.
 */
#include "tw3dlib/font/thai_shaping.h"

namespace {

struct ShapingState {
  bool afterTall = false;   // the last consonant rises above the line
  bool afterUpper = false;  // an upper vowel already sits above it
};
ShapingState gState;

}  // namespace

void TWResetThaiShaping() { gState = ShapingState{}; }

int TWShapeThai(int code) {
  ShapingState& s = gState;
  if (code < 0x0E00 || code > 0x0E50) {
    s = ShapingState{};
    return code;
  }
  if (code <= 0x0E30) {
    s.afterTall = code == 0x0E1B || code == 0x0E1D || code == 0x0E1F || code == 0x0E2C;
    return code;
  }
  if (code <= 0x0E47) {
    const bool tall = s.afterTall;
    s.afterUpper = code == 0x0E31 || (code >= 0x0E34 && code <= 0x0E37) || code == 0x0E47;
    if (!tall) return code;
    if (code == 0x0E31) return 0xF710;
    if (code == 0x0E47) return 0xF712;
    if (code >= 0x0E34 && code <= 0x0E36) return 0xF701 + (code - 0x0E34);
    return code;
  }
  if (code <= 0x0E4C) {
    int shaped = code;
    // Tested first because both flags can hold: 0x0E48 right after 0x0E1B becomes 0xF705, but with
    // 0x0E34 in between it becomes 0xF713.
    if (s.afterUpper)
      shaped = 0xF713 + (code - 0x0E48);
    else if (s.afterTall)
      shaped = 0xF705 + (code - 0x0E48);
    s = ShapingState{};
    return shaped;
  }
  s = ShapingState{};
  return code;
}
