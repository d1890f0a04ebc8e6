// Result codes shared by every library of the engine.
#pragma once

using TW_RETURN = int;

inline constexpr TW_RETURN TW_OK = 0;
inline constexpr TW_RETURN TW_FAIL = 2;       // refused or busy; may succeed later
inline constexpr TW_RETURN TW_ERROR = 3;      // hard failure or refused call
inline constexpr TW_RETURN TW_NO_MEMORY = 4;
