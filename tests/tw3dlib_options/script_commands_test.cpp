// The engine command scripts' built-in commands reach the engine once its
// hooks are installed: every setting command stores its value (megabytes
// turned into bytes, the vanish distance squared), the landscape name and
// the transparent colour are set; before the hooks the same lines change
// nothing.
#include "tw3dlib/options/script_commands.h"

#include <gtest/gtest.h>

#include <bit>

#include <string>
#include <vector>

#include "tw3dlib/options/settings.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/script/twscript.h"

namespace {

TW_RETURN RunText(const std::string& text) {
  TWScript script;
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return script.RunBytes(bytes, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(ScriptCommands, EverySettingCommandReachesTheEngineOnlyOnceInstalled) {
  const std::string lines =
      "SET_AGP_MEM 8\nSET_VRAM_MEM 16\nSWAP_TEXTURE_AGP_VS_LOCAL 1\nSHOW_DEBUG_INFO 1\nALLOC_MOUSE_SURFACE 1\n"
      "SET_VANISH_OBJECT_DIST 30\nD3D_SETUP 0\nMNT_NAME \"Data\\Land2.lnd\"\nSET_TRANSPARENCY 255 0 128\n"
      "BUILD_ALL_MNT_TEXTURE 1\nSET_AGP_MEM 4000\n";
  TWScriptSetEngineHooks(TWScriptEngineHooks{});
  TW3DSettings::SetAgpMemory(0);
  TW3DSettings::SetShadowDistance(std::bit_cast<std::int32_t>(700.0F));
  ASSERT_EQ(RunText(lines), TW_OK);
  EXPECT_EQ(TW3DSettings::AgpMemory(), 0) << "without the engine's hooks the options change nothing";
  EXPECT_FLOAT_EQ(TW3DSettings::ShadowDistance(), 700.0F);

  TW3DInstallScriptCommands();
  ASSERT_EQ(RunText(lines), TW_OK);
  EXPECT_EQ(TW3DSettings::MaxVRAM(), 16 * 1048576);
  EXPECT_EQ(TW3DSettings::SwapTextureAgpVsLocal(), 1);
  EXPECT_EQ(TW3DSettings::ShowDebugInfo(), 1);
  EXPECT_EQ(TW3DSettings::AllocMouseSurface(), 1);
  EXPECT_FLOAT_EQ(TW3DSettings::ShadowDistance(), 900.0F);  // 30 squared
  EXPECT_EQ(TW3DSettings::HardwareTnL(), 1) << "D3D_SETUP always stores 1";
  EXPECT_STREQ(TW3DSettings::LandscapeFile(), "Data\\Land2.lnd");
  EXPECT_EQ(TWTransparentColour24[0], 128);  // blue, green, red
  EXPECT_EQ(TWTransparentColour24[1], 0);
  EXPECT_EQ(TWTransparentColour24[2], 255);
  // 4000 megabytes do not fit 32 bits: the most it can hold, not a wrapped value.
  EXPECT_EQ(TW3DSettings::AgpMemory(), INT32_MAX);
  ASSERT_EQ(RunText("SET_AGP_MEM 8\n"), TW_OK);
  EXPECT_EQ(TW3DSettings::AgpMemory(), 8 * 1048576);

  TWScriptSetEngineHooks(TWScriptEngineHooks{});
  TW3DSettings::SetMaxVRAM(TW3DSettings::kDefaultMaxVRAM);
  TW3DSettings::SetShadowDistance(std::bit_cast<std::int32_t>(TW3DSettings::kDefaultShadowDistance));
  TW3DSettings::SetLandscapeFile(nullptr);
}

}  // namespace
