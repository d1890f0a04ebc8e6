// The rule families' saved data classes, for the save stream's factory.
#pragma once

#include <cstdint>

class PSysBase;

// A rule data object of that save type, empty (null for other types).
PSysBase* MakeRuleData(int32_t saveType);
