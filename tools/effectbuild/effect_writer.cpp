#include "tools/effectbuild/effect_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/particles/effect_file.h"
#include "game/particles/property.h"
#include "tools/effectbuild/picture_script.h"

namespace fs = std::filesystem;

namespace effectbuild {

namespace {

// A file that already holds the bytes is left as it is, so that a build that
// changes no effect touches nothing a running game or a test copying the
// world reads.
bool HoldsAlready(const fs::path& path, const void* data, std::size_t size) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != size || ec) return false;
  std::ifstream in(path, std::ios::binary);
  std::string held(size, '\0');
  if (!in.read(held.data(), static_cast<std::streamsize>(size))) return size == 0;
  return std::equal(held.begin(), held.end(), static_cast<const char*>(data));
}

bool WriteWhole(const fs::path& path, const void* data, std::size_t size) {
  if (HoldsAlready(path, data, size)) return true;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return false;
  }
  fs::rename(temp, path, ec);
  return !ec;
}

// The sounds effect texts may name (the particle sound bank's effects).
constexpr char kSoundHeader[] =
    "// The particle sounds effect files name, by their index in the particle sound bank.\n"
    "enum SoundAction\n{\n\tSA_SPLASH = 0,\n\tSA_FIZZ,\n\tSA_BANG,\n\tSA_WHOOSH,\n\tSA_CRACKLE,\n};\n";
// Meshes effect files may name from the game's mesh table.
constexpr char kMeshHeader[] =
    "// The meshes of the game's mesh table that effect files may name.\n"
    "enum AllMeshes\n{\n\tMSH_SPARK_BALL = 0,\n\tMSH_RING,\n};\n";

float Dot(int x, int y, int cell) {
  // A soft round dot filling most of its cell.
  const float c = (cell - 1) * 0.5f;
  const float dx = (static_cast<float>(x) - c) / (c + 0.5f), dy = (static_cast<float>(y) - c) / (c + 0.5f);
  const float r = std::sqrt(dx * dx + dy * dy);
  return std::clamp(1.0f - r, 0.0f, 1.0f);
}

}  // namespace

std::vector<uint8_t> SpriteSheetPixels() {
  std::vector<uint8_t> rgb(256 * 256 * 3);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const float d = Dot(x % 32, y % 32, 32);
      const auto v = static_cast<uint8_t>(std::lround(160.0f + 95.0f * d));
      uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 256 + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return rgb;
}

std::vector<uint8_t> SpriteSheetAlpha() {
  std::vector<uint8_t> a(256 * 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      a[static_cast<std::size_t>(y) * 256 + x] = static_cast<uint8_t>(std::lround(255.0f * Dot(x % 32, y % 32, 32)));
    }
  }
  return a;
}

// The flame sheet: 8 x 8 cells of 32 pixels, each a tongue of flame rising
// from the cell's foot, hot white-yellow at its root and orange at its tip;
// the cells lean and stretch a little each, so that running through them
// flickers.
void FlameSheet(std::vector<uint8_t>* rgb, std::vector<uint8_t>* alpha) {
  rgb->assign(256 * 256 * 3, 0);
  alpha->assign(256 * 256, 0);
  for (int cell = 0; cell < 64; ++cell) {
    const int cx = (cell % 8) * 32, cy = (cell / 8) * 32;
    const float lean = 0.18f * std::sin(static_cast<float>(cell) * 0.785f);
    const float reach = 0.8f + 0.15f * std::cos(static_cast<float>(cell) * 1.3f);
    for (int y = 0; y < 32; ++y) {
      // t: 0 at the cell's foot (its last row), 1 at the tip.
      const float t = (31.0f - static_cast<float>(y)) / 31.0f / reach;
      for (int x = 0; x < 32; ++x) {
        const float u = (static_cast<float>(x) - 15.5f) / 15.5f - lean * t;
        const float width = t >= 1.0f ? 0.0f : 0.75f * std::sqrt(std::max(0.0f, 1.0f - t)) * std::min(1.0f, 4.0f * t + 0.4f);
        const float a = width > 0.0f ? std::clamp(1.0f - std::fabs(u) / width, 0.0f, 1.0f) : 0.0f;
        const std::size_t at = static_cast<std::size_t>(cy + y) * 256 + static_cast<std::size_t>(cx + x);
        uint8_t* p = &(*rgb)[at * 3];
        p[0] = 255;
        p[1] = static_cast<uint8_t>(std::lround(std::clamp(235.0f - 110.0f * t, 0.0f, 255.0f)));
        p[2] = static_cast<uint8_t>(std::lround(std::clamp(170.0f - 150.0f * t, 0.0f, 255.0f)));
        (*alpha)[at] = static_cast<uint8_t>(std::lround(255.0f * std::sqrt(a)));
      }
    }
  }
}

// The smoke sheet: 8 x 8 cells of 32 pixels, each a soft grey-white puff
// on black, and its alpha file: each pixel as opaque as it is bright, so
// the black between the puffs shows nothing.
std::vector<uint8_t> SmokeSheetPixels() {
  std::vector<uint8_t> rgb(256 * 256 * 3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float d = Dot(x % 32, y % 32, 32);
      const auto v = static_cast<uint8_t>(std::lround(230.0f * std::sqrt(d)));
      uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 256 + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  return rgb;
}

Result WritePictures(const std::string& sourceDir, const std::string& worldDir) {
  Result result;
  const fs::path world = fs::absolute(worldDir);
  auto put = [&](const std::string& relative, const void* data, std::size_t size) {
    if (WriteWhole(world / relative, data, size)) {
      result.written.push_back(relative);
    } else {
      result.errors.push_back(relative + ": cannot be written");
    }
  };
  const std::vector<uint8_t> sheet = SpriteSheetPixels(), alpha = SpriteSheetAlpha();
  for (const char* name : {"S_SpriteSheet1", "S_SpriteSheet2", "S_SpriteSheet3", "S_LightSheetStars"}) {
    put(std::string("Data/Textures/") + name + ".raw", sheet.data(), sheet.size());
    put(std::string("Data/Textures/") + name + "a.raw", alpha.data(), alpha.size());
  }
  std::vector<uint8_t> flames, flameAlpha;
  FlameSheet(&flames, &flameAlpha);
  put("Data/Textures/S_Fire.raw", flames.data(), flames.size());
  put("Data/Textures/S_Firea.raw", flameAlpha.data(), flameAlpha.size());
  const std::vector<uint8_t> smoke = SmokeSheetPixels();
  put("Data/Textures/smoke.raw", smoke.data(), smoke.size());
  std::vector<uint8_t> smokeAlpha(256 * 256);
  for (std::size_t i = 0; i < smokeAlpha.size(); ++i) smokeAlpha[i] = smoke[i * 3];
  put("Data/Textures/smokea.raw", smokeAlpha.data(), smokeAlpha.size());
  // The engine's other effect pictures, drawn from their shapes (a folder
  // without the shape text has none to draw).
  if (const fs::path pictures = fs::path(sourceDir) / "pictures.txt"; fs::exists(pictures)) {
    std::ifstream in(pictures, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Picture> drawn;
    std::string error;
    if (!in) {
      result.errors.push_back(pictures.string() + ": cannot be read");
    } else if (!DrawPictures(text.str(), pictures.filename().string(), &drawn, &error)) {
      result.errors.push_back(error);
    }
    for (const Picture& p : drawn) {
      put(p.WorldPath(), p.rgb.data(), p.rgb.size());
      if (p.writeAlpha) put(p.AlphaWorldPath(), p.alpha.data(), p.alpha.size());
    }
  }

  return result;
}

Result WriteEffects(const std::string& sourceDir, const std::string& worldDir) {
  Result result;
  const fs::path world = fs::absolute(worldDir);
  auto put = [&](const std::string& relative, const void* data, std::size_t size) {
    if (WriteWhole(world / relative, data, size)) {
      result.written.push_back(relative);
    } else {
      result.errors.push_back(relative + ": cannot be written");
    }
  };
  put("Data/SoundAction.h", kSoundHeader, sizeof kSoundHeader - 1);
  put("Data/AllMeshes.h", kMeshHeader, sizeof kMeshHeader - 1);
  const Result pictures = WritePictures(sourceDir, worldDir);
  result.written.insert(result.written.end(), pictures.written.begin(), pictures.written.end());
  result.errors.insert(result.errors.end(), pictures.errors.begin(), pictures.errors.end());

  std::vector<fs::path> sources;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sourceDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("SF_", 0) == 0 && entry.path().extension() == ".txt") {
      sources.push_back(entry.path());
    }
  }
  if (ec) result.errors.push_back(sourceDir + ": cannot be listed");
  std::sort(sources.begin(), sources.end());

  // The texts name sounds and meshes through the world's headers.
  const fs::path before = fs::current_path();
  fs::current_path(world, ec);
  PSysNameTables::Reset();
  for (const fs::path& source : sources) {
    std::ifstream in(source, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    PSysFileData file;
    if (!in || !file.LoadText(0, source.filename().string(), text.str())) {
      result.errors.push_back(file.LastError().empty() ? source.string() + ": cannot be read" : file.LastError());
      continue;
    }
    std::string canonical;
    if (!file.WriteText(&canonical)) {
      result.errors.push_back(source.filename().string() + ": cannot be written back");
      continue;
    }
    put("Data/Spells/ZSpellFiles/" + source.filename().string(), canonical.data(), canonical.size());
  }
  PSysNameTables::Reset();
  fs::current_path(before, ec);
  return result;
}

}  // namespace effectbuild
