// The creature body file over arbitrary bytes: whatever loads has every
// stored animation readable, advances without reaching outside its
// tables, and writes back to bytes that load and write back the same. The
// game's own device-free reading of the same bytes gives a reason when it
// refuses, reads whatever the drawn body loads, and its bound body steps
// and acts.
// The small body's meshes and slots are written into a scratch folder by
// the content tool once, at start; the seeds are the tool's body file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/creaturebuild/creature_build.h"
#include "tw3dlib/creature/body_file.h"
#include "tw3dlib/creature/creature_body.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Prepared() {
  static const bool ready = [] {
    std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                    ("veldmark_fuzz_creature_" + std::to_string(static_cast<unsigned long>(::getpid())));
    std::filesystem::create_directories(scratch);
    std::vector<std::string> written;
    std::string error;
    if (!creaturebuild::WriteCreatureFiles(VELDMARK_SMALL_BODY_DIR, scratch.string(), &written, &error)) return false;
    std::filesystem::current_path(scratch);
    static const std::filesystem::path kept = scratch;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(kept, ignored);
    });
    return true;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Require(Prepared());
  if (size > 1U << 20) return 0;
  {
    std::ofstream out("Data/CTR/fuzz.cbn", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TW3DBodyFile file;
  std::string why;
  const bool gameRead = TW3DReadBodyFile("fuzz", &file, &why);
  Require(gameRead || !why.empty());
  if (gameRead) {
    TW3DBodyCore core;
    file.Bind(&core);
    core.StartStaticAnimation(32);
    core.SetNextIndividualAnimation(63);
    for (int i = 0; i < 4; ++i) core.StepFrame(100, core.position);
    core.Reset(1, 1);
    core.StartTurn(2.0F);
    for (int i = 0; i < 4; ++i) core.StepFrame(100, core.position);
  }
  TW3DCreature body;
  if (body.LoadBody("fuzz", 0) == 0) {
    Require(!Morphable::LoadErrorText().empty());
    return 0;
  }
  Require(gameRead);
  // Stored and derived animations always read; the morphed form's blends
  // may be refused (targets of fewer frames) but never reach outside.
  for (int id = 0; id < kMorphAnimIds; ++id) {
    for (int form = 1; form < kMorphAnimSets; ++form)
      if (body.animSet[1].state[static_cast<std::size_t>(id)] != 0) Require(body.GetFormAnimation(id, form) != nullptr);
    body.GetFormAnimation(id, 0);
  }
  for (int id = 0; id < kMorphAnimIds; ++id)
    if (TW3DJointAnim* anim = body.GetAnimation(id)) {
      body.AdvanceAnimation(id, anim->duration > 0 ? anim->duration - 1 : 0, 37);
      body.ClearEventQueue();
    }
  body.morphWeightA = -1.0F;
  body.morphWeightB = 0.7F;
  body.UpdateMorph();
  Require(body.SaveBody("Data/CTR/first.cbn") == 1);
  TW3DCreature again;
  Require(again.LoadBody("first", 0) == 1);
  Require(again.SaveBody("Data/CTR/second.cbn") == 1);
  Require(ReadAll("Data/CTR/first.cbn") == ReadAll("Data/CTR/second.cbn"));
  return 0;
}
