#include "platform/twlog/tw_logger.h"

// The DirectX result codes the display and device layers return. Codes are
// the DirectX values (0x8876xxxx is the DirectDraw facility); the row with
// code 0 and a text is a real row, the table ends at the null text.
const TWErrorCode TW_DX_Errors[] = {
    {0x00000000u, "DD_OK"},
    {0x80004001u, "DDERR_UNSUPPORTED"},
    {0x80004005u, "DDERR_GENERIC"},
    {0x8007000Eu, "DDERR_OUTOFMEMORY"},
    {0x80070057u, "DDERR_INVALIDPARAMS"},
    {0x88760078u, "DDERR_INVALIDMODE"},
    {0x88760082u, "DDERR_INVALIDOBJECT"},
    {0x88760091u, "DDERR_INVALIDPIXELFORMAT"},
    {0x887600E1u, "DDERR_NOEXCLUSIVEMODE"},
    {0x887600FFu, "DDERR_NOTFOUND"},
    {0x887601AEu, "DDERR_SURFACEBUSY"},
    {0x887601C2u, "DDERR_SURFACELOST"},
    {0x8876021Cu, "DDERR_WASSTILLDRAWING"},
    {0x88760245u, "DDERR_EXCLUSIVEMODEALREADYSET"},
    {0x88760248u, "DDERR_NOTLOCKED"},
    {0x8876024Eu, "DDERR_UNSUPPORTEDMODE"},
    {0, nullptr},
};
