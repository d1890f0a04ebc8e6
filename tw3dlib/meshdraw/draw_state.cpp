/*
 * Holds the single draw-state record; Reset assigns it in place, so references from Get stay
 * valid.
 */
#include "tw3dlib/meshdraw/draw_state.h"

namespace {
TW3DDrawState gState;
}

TW3DDrawState& TW3DDrawState::Get() { return gState; }

void TW3DDrawState::Reset() { gState = TW3DDrawState{}; }
