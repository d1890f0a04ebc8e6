/*
 * Holds the installed link pointer; while it is null, a static default object answers.
 */
#include "game/particles/display/local_link.h"

namespace {

PSysLocalLink g_default;
PSysLocalLink* g_link = nullptr;

}  // namespace

PSysLocalLink& PSysLocal() { return g_link != nullptr ? *g_link : g_default; }

void PSysSetLocalLink(PSysLocalLink* link) { g_link = link; }
