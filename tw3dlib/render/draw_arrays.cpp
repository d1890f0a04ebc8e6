/*
 * Holds the one shared array set, built on the first Get().
 */
#include "tw3dlib/render/draw_arrays.h"

TW3DDrawArrays& TW3DDrawArrays::Get() {
  static TW3DDrawArrays arrays;
  return arrays;
}
