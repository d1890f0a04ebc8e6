// landimage: writes the image form (".lnd") of a landscape file.
//   landimage <landscape file> <out.lnd>
//   landimage --seeds <landscape file> <folder>   the image reader's fuzz seeds:
//     a whole file without tables, one cut short, one whose count lies and
//     one whose blocks share an atlas page.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_image_format.h"

namespace {

// Keeps the save's result aside so that the loaded landscape is freed whether or not the save
// worked.
bool Convert(const char* in, const char* out) {
  TW3DLandscape::SetFileName(in);
  if (TW3DLandscape::Load() == 0) {
    std::fprintf(stderr, "landimage: %s: %s\n", in, TW3DLandscape::LastLoadError());
    return false;
  }
  const bool ok = TW3DLandscape::SaveImage(out) != 0;
  TW3DLandscape::FreeData();
  if (!ok) std::fprintf(stderr, "landimage: cannot write %s\n", out);
  return ok;
}

// A file that does not open leaves the stream failed and the write does nothing, so the one test
// at the end covers both.
bool Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// Derives all four seeds from one real image, which is written to a temporary file, read back and
// parsed for its section positions and block count. No seed is written until the paged one has
// parsed.
bool Seeds(const char* in, const std::string& folder) {
  const std::string whole = folder + "/whole.tmp";
  if (!Convert(in, whole.c_str())) return false;
  std::ifstream f(whole, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Closed first because Windows does not delete a file that is still open.
  f.close();
  std::remove(whole.c_str());
  using namespace TW3DLandscapeImage;
  View view;
  std::string error;
  if (!Parse(bytes.data(), bytes.size(), &view, &error)) {
    std::fprintf(stderr, "landimage: own file refused: %s\n", error.c_str());
    return false;
  }
  // Without the tables: header counts 0, then blocks, noise and shading.
  std::vector<std::uint8_t> bare(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + 4));
  std::memset(bare.data() + 1028, 0, 8);
  // Block numbers start at 1, so a blockCount of 5 means 4 stored blocks, and block n lies at
  // index n - 1.
  bare.insert(bare.end(), view.blocks, view.blocks + static_cast<std::size_t>(view.blockCount - 1) * kBlockBytes);
  bare.insert(bare.end(), view.noise, view.noise + kMapBytes);
  bare.insert(bare.end(), view.shading, view.shading + kMapBytes);
  std::vector<std::uint8_t> cut(bare.begin(), bare.begin() + static_cast<std::ptrdiff_t>(bare.size() / 2));
  std::vector<std::uint8_t> lying = bare;
  lying[1028] = 3;  // three materials that are not there
  // One atlas page (all of its texels 0) holding every block's region.
  std::vector<std::uint8_t> paged(bare.begin(), bare.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes));
  // Stands in place of the four-byte word that bare keeps after its header, which is why the
  // blocks are copied below from kHeaderBytes + 4.
  PutU32(paged, 1);
  for (std::uint32_t v : {0u, 0u, view.blockCount - 1, 0u}) PutU32(paged, v);
  constexpr std::uint32_t kTexels = 256 * 256;
  std::vector<std::uint8_t> image(kSurfaceImageHeaderBytes + kTexels, 0);
  auto put = [&image](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // The length counts this word too. The description starts right after it, so an offset of 4 + n
  // is n bytes into the description.
  put(0, kSurfaceImageHeaderBytes + kTexels);
  put(4, kSurfaceDescriptionBytes);
  put(4 + 4, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, sizes, pixel format, linear size
  put(4 + 8, 256);
  put(4 + 12, 256);
  // DXT3 packs 4 x 4 texels into 16 bytes, so the texel count, 65536, is also the byte count.
  put(4 + 16, kTexels);
  put(4 + 72, 32);
  put(4 + 76, 0x4);          // a FourCC format
  put(4 + 80, 0x33545844u);  // "DXT3"
  put(4 + 104, 0x1800);
  paged.insert(paged.end(), image.begin(), image.end());
  const std::size_t blocksAt = paged.size();
  paged.insert(paged.end(), bare.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + 4), bare.end());
  for (std::uint32_t n = 1; n < view.blockCount; ++n) {
    std::uint8_t* b = paged.data() + blocksAt + static_cast<std::size_t>(n - 1) * kBlockBytes;
    // Four regions of 64 texels to a row: block 6 has index 5, so x = 64, y = 64 and u = v = 0.25.
    const std::uint32_t x = (n - 1) % 4 * 64, y = (n - 1) / 4 * 64;
    std::vector<std::uint8_t> fields;
    PutU32(fields, 0);
    const float u = static_cast<float>(x) / 256.0f, v = static_cast<float>(y) / 256.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &u, 4);
    PutU32(fields, bits);
    std::memcpy(&bits, &v, 4);
    PutU32(fields, bits);
    PutU32(fields, x);
    PutU32(fields, y);
    std::memcpy(b + kAtlasNumberAt, fields.data(), fields.size());
  }
  // The page has room for 16 regions; a 17th would start at y = 256, past its edge. The count is
  // tested first because Parse refills view.
  if (view.blockCount - 1 > 16 || !Parse(paged.data(), paged.size(), &view, &error)) {
    std::fprintf(stderr, "landimage: the paged seed is refused: %s\n", error.c_str());
    return false;
  }
  return Put(folder + "/bare.lnd", bare) && Put(folder + "/cut.lnd", cut) && Put(folder + "/lying_count.lnd", lying) &&
         Put(folder + "/one_page.lnd", paged);
}

}  // namespace

int main(int argc, char** argv) {
  TW3DMem::Open();
  // Exit code 1 means the work failed, 2 a wrong command line.
  if (argc == 4 && std::strcmp(argv[1], "--seeds") == 0) return Seeds(argv[2], argv[3]) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: landimage <landscape file> <out.lnd> | landimage --seeds <landscape file> <folder>\n");
    return 2;
  }
  return Convert(argv[1], argv[2]) ? 0 : 1;
}
