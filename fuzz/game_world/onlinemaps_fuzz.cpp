// Map files, thumbnail files and map lists over arbitrary bytes. The first
// byte chooses what the rest is: a thumbnail file, a map file (unpacked when
// it is read), the global list, the local list, or a map-set text. What is
// read must be refused whole or written back to the same bytes; a local list
// written and read again must come back reversed. Any fault shows under the
// sanitizers; a broken round trip aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/world/onlinemaps.h"

namespace {

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The run's own working folder, so the lists' fixed names stay inside it.
// libFuzzer reads its inputs by path while it runs: give it absolute folders.
// The folder goes when the run ends, so runs leave nothing behind.
struct RunFolder {
  std::filesystem::path path;
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void EnterFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  static RunFolder folder{std::filesystem::temp_directory_path() / ("veldmark_fuzz_maps_" + std::to_string(::getpid()))};
  const std::filesystem::path& dir = folder.path;
  std::filesystem::create_directories(dir / "Online Maps");
  std::filesystem::current_path(dir);
  // One map present, so global list lines can name a map that exists.
  const std::vector<std::uint8_t> map = BuildMapFile("LOAD_LANDSCAPE(\"x\")", {1, 2, 3});
  Write("Online Maps/mpm_2p_1.map", map.data(), map.size());
  std::filesystem::create_directories("out");
}

void SameMarkers(const std::vector<MapMarker>& a, const std::vector<MapMarker>& b) {
  if (a.size() != b.size()) std::abort();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].row != b[i].row || a[i].column != b[i].column || a[i].player != b[i].player) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterFolder();
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 5;
  const std::uint8_t* body = data + 1;
  const std::size_t length = size - 1;
  switch (mode) {
    case 0: {  // a thumbnail file
      Write("in.thm", body, length);
      ServerLandscapeMap map;
      if (!map.ReadThumbnail("in.thm")) {
        if (map.ThumbnailLoaded() || !map.Temples().empty() || !map.Picture().empty()) std::abort();
        break;
      }
      ThumbnailContent c;
      c.townPlayers = map.TownPlayerCount();
      c.description = map.Description();
      c.temples = map.Temples();
      c.towns = map.Towns();
      c.side = map.PictureSide();
      c.picture = map.Picture();
      // The plain form comes back byte for byte; either form reads back alike.
      const std::vector<std::uint8_t> plain = BuildThumbnailFile(c);
      const bool wasPlain = length >= kThumbnailTextBytes && std::string(reinterpret_cast<const char*>(body), kThumbnailTextBytes) == kThumbnailText;
      if (wasPlain && plain != std::vector<std::uint8_t>(body, body + length)) std::abort();
      const std::vector<std::uint8_t> packed = BuildCompressedThumbnailFile(c);
      Write("back.thm", packed.data(), packed.size());
      ServerLandscapeMap back;
      if (!back.ReadThumbnail("back.thm") || back.Picture() != map.Picture() || back.Description() != map.Description())
        std::abort();
      SameMarkers(back.Temples(), map.Temples());
      SameMarkers(back.Towns(), map.Towns());
      break;
    }
    case 1: {  // a map file
      Write("Online Maps/in.map", body, length);
      ServerLandscapeMap map;
      if (!map.ReadMap(".\\Online Maps\\in.map")) {
        if (map.MapLoaded() || !map.Script().empty()) std::abort();
        break;
      }
      if (BuildMapFile(map.Script(), map.Landscape()) != std::vector<std::uint8_t>(body, body + length)) std::abort();
      map.WriteScript(".\\out");
      break;
    }
    case 2: {  // the global list
      Write("Online Maps/GlobalList.txt", body, length);
      MapSet set;
      if (!MapList::ReadGlobal(&set)) std::abort();
      for (const MapEntry& e : set.entries)
        if (e.mapPresent == 0 || !IsSafeMapName(e.file)) std::abort();
      break;
    }
    case 3: {  // the local list: written back and read again, reversed
      Write("Online Maps/localmaps.txt", body, length);
      MapSet set;
      if (!MapList::ReadLocal(&set)) std::abort();
      if (!MapList::WriteLocal(set)) std::abort();
      MapSet back;
      if (!MapList::ReadLocal(&back) || back.Count() != set.Count()) std::abort();
      for (int32_t i = 0; i < set.Count(); ++i) {
        const MapEntry& a = set.entries[static_cast<std::size_t>(i)];
        const MapEntry& b = back.entries[static_cast<std::size_t>(set.Count() - 1 - i)];
        if (a.file != b.file || a.name != b.name || a.number != b.number || a.identifier != b.identifier) std::abort();
      }
      break;
    }
    default: {  // a map-set text, and an entry record from a peer
      MapSet set;
      MapList::Split(&set, std::string(reinterpret_cast<const char*>(body), length));
      MapSet again;
      MapList::Split(&again, MapList::Join(set));
      if (MapList::Join(again) != MapList::Join(set)) std::abort();
      if (length >= MapEntry::kRecordBytes) {
        const MapEntry e = MapEntry::Decode(body);
        std::uint8_t out[MapEntry::kRecordBytes];
        e.Encode(out);
        if (MapEntry::Decode(out).file != e.file) std::abort();
      }
      break;
    }
  }
  return 0;
}
