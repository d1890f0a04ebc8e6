// Effect text over arbitrary bytes. A text is either refused whole (an error
// naming the file and a line, no object kept) or loaded; a loaded text is
// written in the canonical form, which reloads and writes the same bytes
// again. An effect whose rules are all built then runs a few steps on flat
// ground with the local random source, within the per-effect atom cap.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/support/scratch_dir.h"
#include "game/core/kernel/gdata.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/effect_file.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/target_list.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The name headers effect texts use for their sounds and meshes (as the
// default world writes them).
constexpr char kSoundHeader[] = "enum SoundAction\n{\n\tSA_SPLASH = 0,\n\tSA_FIZZ,\n\tSA_BANG,\n\tSA_WHOOSH,\n\tSA_CRACKLE,\n};\n";
constexpr char kMeshHeader[] = "enum AllMeshes\n{\n\tMSH_SPARK_BALL = 0,\n\tMSH_RING,\n};\n";

struct World {
  World() : scratch("particles") {
    std::filesystem::create_directories(scratch.Folder() / "Data");
    scratch.Write("Data/SoundAction.h", reinterpret_cast<const std::uint8_t*>(kSoundHeader), sizeof kSoundHeader - 1);
    scratch.Write("Data/AllMeshes.h", reinterpret_cast<const std::uint8_t*>(kMeshHeader), sizeof kMeshHeader - 1);
    // The tables are read once, from the working folder; the fuzzer's own
    // paths stay relative to the folder it was started in.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Folder());
    Require(PSysNameTables::SoundIndexOf("SA_FIZZ") == 1);
    Require(PSysNameTables::MeshIndexOf("MSH_RING") == 1);
    Require(PSysNameTables::AnimIndexOf("MSH_RING") == 1);
    std::filesystem::current_path(started);
    data.syncSeed = 0x5EED;
    data.quickSeed = 0x5EED;
    BindGameData(&data);
  }
  fuzzsupport::ScratchDir scratch;
  GData data;
};

int32_t CountAtoms(const AtomCollection* c) {
  int32_t n = 0;
  for (; c != nullptr; c = c->next) {
    for (const AtomCore* a = c->atoms; a != nullptr; a = a->next) n += 1 + CountAtoms(a->subCollections);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > (1u << 16)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  PSysFileData file;
  if (!file.LoadText(0, "fuzz.txt", text)) {
    Require(file.LastError().rfind("fuzz.txt:", 0) == 0);
    Require(file.Children().empty());
    return 0;
  }
  std::string first;
  Require(file.WriteText(&first));
  PSysFileData again;
  Require(again.LoadText(0, "canonical.txt", first));
  std::string second;
  Require(again.WriteText(&second));
  Require(first == second);

  file.PrepareCreators();
  PSysRandomSource::SelectQuick();
  {
    PSysManager manager(&file);
    manager.Start();
    for (int step = 0; step < 12 && !manager.IsFinished(); ++step) {
      manager.Step(PSysUpdateParams(), 100);
      Require(CountAtoms(manager.collections) <= 200000);
    }
  }
  PSysRandomSource::SelectNull();
  return 0;
}
