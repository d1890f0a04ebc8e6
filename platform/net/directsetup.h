// The DirectX set-up query the game start-up asks: the installed DirectX
// version. (The free video memory is the display layer's answer:
// platform::ddraw::AvailableVideoMemory.)
//
// Contract: any thread; a pure answer, local-only. Our renderer offers what
// the game needs of DirectX 7, so the version is always 7.
#pragma once

#include <cstdint>

// The version word 0x00040007 (DirectX 7) and revision 0; returns 1.
int DirectXSetupGetVersion(uint32_t* version, uint32_t* revision);
