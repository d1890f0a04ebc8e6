// DebugPrintf lives in the logging layer (platform/twlog/tw_debug_printf.h);
// this name stays for code written before it moved.
#pragma once

#include "platform/twlog/tw_debug_printf.h"
