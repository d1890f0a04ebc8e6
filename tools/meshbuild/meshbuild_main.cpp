// meshbuild: gathers mesh and animation files into the game's packs.
//   meshbuild meshpack <out.g3d> <mesh.t3d>...   writes the "MESHES" segment (no texture segments)
//   meshbuild animpack <out.anm> <anim.anm>...   writes "Body" and one "Vesper%d" segment per file
// Every input is checked with the engine's own parsers first; nothing is
// written when one is refused.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/anim/anim_image.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

bool ReadFile(const char* path, std::vector<std::uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool CheckMesh(const std::vector<std::uint8_t>& b, std::string* error) {
  t3d::MeshLayout layout;
  return t3d::ParseMeshImage(b.data(), static_cast<std::uint32_t>(b.size()), &layout, error);
}

// A pack member's frame table must start right after its header.
bool CheckAnim(const std::vector<std::uint8_t>& b, std::string* error) {
  tw3danim::Header h;
  std::vector<tw3danim::PartRef> parts;
  if (!tw3danim::ParseHeader(b.data(), static_cast<std::uint32_t>(b.size()), &h, error)) return false;
  if (h.frameTable != tw3danim::kHeaderSize) {
    *error = "frame table not right after the header";
    return false;
  }
  return tw3danim::ParseFrames(b.data() + tw3danim::kHeaderSize, static_cast<std::uint32_t>(b.size()) - tw3danim::kHeaderSize,
                               tw3danim::kHeaderSize, tw3danim::kHeaderSize, h.frameCount, h.partCount, &parts, error);
}

}  // namespace

int main(int argc, char** argv) {
  const bool meshes = argc >= 4 && std::strcmp(argv[1], "meshpack") == 0;
  const bool anims = argc >= 4 && std::strcmp(argv[1], "animpack") == 0;
  if (!meshes && !anims) {
    std::fprintf(stderr, "usage: meshbuild meshpack <out.g3d> <mesh.t3d>...\n       meshbuild animpack <out.anm> <anim.anm>...\n");
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> inputs;
  for (int i = 3; i < argc; ++i) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFile(argv[i], &bytes)) {
      std::fprintf(stderr, "meshbuild: cannot read %s\n", argv[i]);
      return 1;
    }
    if (!(meshes ? CheckMesh(bytes, &error) : CheckAnim(bytes, &error))) {
      std::fprintf(stderr, "meshbuild: %s refused: %s\n", argv[i], error.c_str());
      return 1;
    }
    inputs.push_back(std::move(bytes));
  }
  std::string error;
  const bool ok = meshes ? meshbuild::WriteMeshPack(argv[2], {}, inputs, &error)
                         : meshbuild::WriteAnimPackFiles(argv[2], inputs, &error);
  if (!ok) {
    std::fprintf(stderr, "meshbuild: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
