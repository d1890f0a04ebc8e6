// cameradata <source.txt> <world folder>: writes Data/camera.edt, the
// zone files Data/Zones/<name> of the source and the camera's pictures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/cameradata/camera_pictures.h"
#include "tools/cameradata/camera_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cameradata <source.txt> <world folder>\n");
    // Wrong usage exits with 2, while a failed read, parse or write exits with 1.
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cameradata: %s cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  CameraSource source;
  std::string error;
  // Parsing finishes before the first write, so a faulty source leaves the world folder untouched.
  if (!ParseCameraSource(text.str(), &source, &error)) {
    std::fprintf(stderr, "cameradata: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  const fs::path world(argv[2]);
  // Makes missing folders first, since std::ofstream does not create them, and replaces an
  // existing file.
  auto write = [](const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  };
  bool ok = write(world / "Data" / "camera.edt", BuildCameraFile(source));
  // The write stands before `&& ok`, so it runs even after an earlier one failed; the other way
  // round, one failure would skip all the files that follow.
  for (const auto& [name, zones] : source.zoneFiles) ok = write(world / "Data" / "Zones" / name, BuildZoneFile(zones)) && ok;
  for (const auto& [name, bytes] : BuildCameraPictures()) ok = write(world / name, bytes) && ok;
  if (!ok) std::fprintf(stderr, "cameradata: a file could not be written\n");
  return ok ? 0 : 1;
}
