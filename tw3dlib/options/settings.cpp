// The engine's settings setters, the started flag and the screen fade colour.
#include "tw3dlib/options/settings.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "tw3dlib/render/render_states.h"

namespace {

// The land layering and small-bump switches are not kept here: their setters below pass them on to
// the graphics options.
struct Settings {
  int started = 0;
  int wire = 0;
  std::uint32_t fadeColour = 0;
  std::int32_t hardwareTnL = 1;
  std::int32_t maxVRAM = TW3DSettings::kDefaultMaxVRAM;
  float shadowDistance = TW3DSettings::kDefaultShadowDistance;
  std::int32_t agpMemory = 0;
  std::int32_t swapTextureAgpVsLocal = 0;
  std::int32_t showDebugInfo = 0;
  std::int32_t allocMouseSurface = 0;
  // One char more than the longest name kept, for the terminator.
  char landscapeFile[TW3DSettings::kLandscapeFileChars + 1] = {};
};

Settings gSettings;

}  // namespace

namespace TW3DRender {

int IsStarted() { return gSettings.started; }
void SetStarted(int started) { gSettings.started = started; }

void SetFillMode(int wire) {
  // Stored before the device check, so FillModeWire reports the request even without a device. In
  // that case no state is sent, and a later call is needed to apply it.
  gSettings.wire = wire;
  if (Device() == nullptr) return;
  // The cache skips an unchanged state and forgets a refused one, so a
  // refused change is sent again next time.
  SetRenderStateCached(platform::d3d::RS_FILLMODE, wire != 0 ? 2 : 3);
}

int FillModeWire() { return gSettings.wire; }

void SetScreenFade(std::uint32_t colour) { gSettings.fadeColour = colour; }
std::uint32_t ScreenFadeColour() { return gSettings.fadeColour; }
// The top byte is the alpha: 0x80000000 counts as fading, 0x00FFFFFF does not.
bool IsScreenFading() { return (gSettings.fadeColour >> 24) != 0; }

void BuildScreenFadeQuad(int width, int height, int letterbox, std::uint32_t colour,
                         platform::d3d::TLVertex vertices[4], std::uint16_t indices[6]) {
  // A non-zero letterbox is the bar height plus one. With 61 and a height of 480 the bars are 60
  // high, so the quad runs from row 60 to row 419; 0 and 1 both cover the whole height.
  const int b = letterbox != 0 ? letterbox - 1 : 0;
  const float left = 0.0F;
  const float right = static_cast<float>(width - 1);
  const float top = static_cast<float>(b);
  const float bottom = static_cast<float>(height - 1 - b);
  // The corners are already in screen pixels, with 1.0 as the reciprocal depth, so no transform is
  // applied to them.
  vertices[0] = {left, top, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F};
  vertices[1] = {right, top, 0.0F, 1.0F, colour, 0, 1.0F, 0.0F};
  vertices[2] = {right, bottom, 0.0F, 1.0F, colour, 0, 1.0F, 1.0F};
  vertices[3] = {left, bottom, 0.0F, 1.0F, colour, 0, 0.0F, 1.0F};
  // Two triangles sharing the diagonal from top left to bottom right.
  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(indices, kIndices, sizeof(kIndices));
}

}  // namespace TW3DRender

namespace TW3DSettings {

void SetHardwareTnL(std::int32_t value) { gSettings.hardwareTnL = value; }
std::int32_t HardwareTnL() { return gSettings.hardwareTnL; }

void SetMaxVRAM(std::int32_t bytes) { gSettings.maxVRAM = bytes; }
std::int32_t MaxVRAM() { return gSettings.maxVRAM; }

void SetWireframe(std::int32_t on) { TW3DRender::SetFillMode(on); }

// Keeps its own copy, so the caller's string need not outlive the call. Null empties the name, and
// a longer name is cut to kLandscapeFileChars.
void SetLandscapeFile(const char* name) {
  char* file = gSettings.landscapeFile;
  if (name == nullptr) {
    file[0] = '\0';
    return;
  }
  // The length is bounded before copying, which leaves room for the terminator written below.
  const std::size_t length = strnlen(name, kLandscapeFileChars);
  std::memcpy(file, name, length);
  file[length] = '\0';
}
// Points at the live buffer: the text changes with the next SetLandscapeFile.
const char* LandscapeFile() { return gSettings.landscapeFile; }

// Writes the flag that SetDetailLevel also sets, so a later call of that with skipLast at 0
// replaces this value.
void SetFixeLand(std::int32_t value) { TW3DOptions().singleLayerLand = value; }

void SetSmallBump(std::int32_t value) { SetUseSmallBump(value); }

// The argument is the bit pattern of a float, not a number to convert: 1065353216 (0x3F800000)
// means a distance of 1.0.
void SetShadowDistance(std::int32_t floatBits) { gSettings.shadowDistance = std::bit_cast<float>(floatBits); }
float ShadowDistance() { return gSettings.shadowDistance; }

void SetAgpMemory(std::int32_t bytes) { gSettings.agpMemory = bytes; }
std::int32_t AgpMemory() { return gSettings.agpMemory; }
void SetSwapTextureAgpVsLocal(std::int32_t value) { gSettings.swapTextureAgpVsLocal = value; }
std::int32_t SwapTextureAgpVsLocal() { return gSettings.swapTextureAgpVsLocal; }
void SetShowDebugInfo(std::int32_t value) { gSettings.showDebugInfo = value; }
std::int32_t ShowDebugInfo() { return gSettings.showDebugInfo; }
void SetAllocMouseSurface(std::int32_t value) { gSettings.allocMouseSurface = value; }
std::int32_t AllocMouseSurface() { return gSettings.allocMouseSurface; }

}  // namespace TW3DSettings
