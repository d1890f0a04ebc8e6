// Direct3D 7's state defaults.
#include "platform/d3d/states.h"

#include <bit>

#include "platform/d3d/d3d.h"

namespace platform::d3d {

namespace {

struct Default {
  int state;
  std::uint32_t value;
};

// Every render state Direct3D 7 knows, with a fresh device's value
// (ZENABLE depends on the depth buffer and is handled apart).
constexpr Default kRenderDefaults[] = {
    {1, 0},   // ANTIALIAS none
    {4, 1},   // TEXTUREPERSPECTIVE
    {7, 0},   // ZENABLE
    {8, 3},   // FILLMODE solid
    {9, 2},   // SHADEMODE Gouraud
    {10, 0},  // LINEPATTERN
    {14, 1},  // ZWRITEENABLE
    {15, 0},  // ALPHATESTENABLE
    {16, 1},  // LASTPIXEL
    {19, BLEND_ONE},
    {20, BLEND_ZERO},
    {22, 3},  // CULLMODE counter-clockwise
    {23, CMP_LESSEQUAL},
    {24, 0},  // ALPHAREF
    {25, CMP_ALWAYS},
    {26, 0},                                   // DITHERENABLE
    {27, 0},                                   // ALPHABLENDENABLE
    {28, 0},                                   // FOGENABLE
    {29, 0},                                   // SPECULARENABLE
    {30, 0},                                   // ZVISIBLE
    {33, 0},                                   // STIPPLEDALPHA
    {34, 0},                                   // FOGCOLOR
    {35, 0},                                   // FOGTABLEMODE none
    {36, 0},                                   // FOGSTART 0.0
    {37, std::bit_cast<std::uint32_t>(1.0F)},  // FOGEND
    {38, std::bit_cast<std::uint32_t>(1.0F)},  // FOGDENSITY
    {40, 0},                                   // EDGEANTIALIAS
    {41, 0},                                   // COLORKEYENABLE
    {47, 0},                                   // ZBIAS
    {48, 0},                                   // RANGEFOGENABLE
    {52, 0},                                   // STENCILENABLE
    {53, 1},                                   // STENCILFAIL keep
    {54, 1},                                   // STENCILZFAIL keep
    {55, 1},                                   // STENCILPASS keep
    {56, CMP_ALWAYS},                          // STENCILFUNC
    {57, 0},                                   // STENCILREF
    {58, 0xFFFFFFFFu},                         // STENCILMASK
    {59, 0xFFFFFFFFu},                         // STENCILWRITEMASK
    {60, 0xFFFFFFFFu},                         // TEXTUREFACTOR
    {128, 0},
    {129, 0},
    {130, 0},
    {131, 0},
    {132, 0},
    {133, 0},
    {134, 0},
    {135, 0},  // WRAP0..7
    {136, 1},  // CLIPPING
    {137, 1},  // LIGHTING
    {138, 0},  // EXTENTS
    {139, 0},  // AMBIENT
    {140, 0},  // FOGVERTEXMODE none
    {141, 1},  // COLORVERTEX
    {142, 1},  // LOCALVIEWER
    {143, 0},  // NORMALIZENORMALS
    {144, 0},  // COLORKEYBLENDENABLE
    {145, 1},  // DIFFUSEMATERIALSOURCE colour 1
    {146, 2},  // SPECULARMATERIALSOURCE colour 2
    {147, 0},  // AMBIENTMATERIALSOURCE material
    {148, 0},  // EMISSIVEMATERIALSOURCE material
    {151, 0},  // VERTEXBLEND off
    {152, 0},  // CLIPPLANEENABLE
};

const Default* FindRender(int state) {
  for (const Default& d : kRenderDefaults)
    if (d.state == state) return &d;
  return nullptr;
}

}  // namespace

bool RenderStateExists(int state) { return FindRender(state) != nullptr; }

std::uint32_t RenderStateDefault(int state, bool hasDepthBuffer) {
  if (state == RS_ZENABLE) return hasDepthBuffer ? 1 : 0;
  const Default* d = FindRender(state);
  return d != nullptr ? d->value : 0;
}

bool StageStateExists(int type) { return type >= 1 && type <= 24; }

std::uint32_t StageStateDefault(int stage, int type) {
  switch (type) {
    case TSS_COLOROP:
      return stage == 0 ? TOP_MODULATE : TOP_DISABLE;
    case TSS_ALPHAOP:
      return stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    case TSS_COLORARG1:
    case TSS_ALPHAARG1:
      return TA_TEXTURE;
    case TSS_COLORARG2:
    case TSS_ALPHAARG2:
      return TA_CURRENT;
    case TSS_TEXCOORDINDEX:
      return static_cast<std::uint32_t>(stage);
    case TSS_ADDRESS:
    case TSS_ADDRESSU:
    case TSS_ADDRESSV:
      return TADDRESS_WRAP;
    case TSS_MAGFILTER:
    case TSS_MINFILTER:
      return TFILTER_POINT;
    case TSS_MIPFILTER:
      return 1;  // none
    case 21:
      return 1;  // MAXANISOTROPY
    default:
      return 0;
  }
}

}  // namespace platform::d3d
