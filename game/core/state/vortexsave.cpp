#include "game/core/state/vortexsave.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamesetupworld.h"
#include "game/core/state/savegame.h"
#include "game/world/things/object.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "twfile/tw_os_file.h"

namespace {

int32_t g_made = 0;
constexpr uint32_t kPathCapacity = 1024;
// A vortex file is a few lines per thing; a copy larger than this is refused.
constexpr uint64_t kMaxVortexFileBytes = 64u << 20;

// A plain file name: no folder, no drive, no way up.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

std::string InGameFolder(const std::string& name) { return SaveGameFolder() + "\\" + name; }

// The last part of a path (after its last separator).
std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The whole of one file over another; false when either side refuses.
bool CopyWhole(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(from.c_str(), kMaxVortexFileBytes, &bytes)) return false;
  TWOSFile out;
  if (out.Open(to.c_str(), TW_OSFILE_NEW) != TW_OK) return false;
  uint32_t done = 0;
  const bool wrote = bytes.empty() ||
                     (out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done) == TW_OK && done == bytes.size());
  return out.Close() == TW_OK && wrote;
}

}  // namespace

VortexSave::VortexSave() { ++g_made; }

VortexSave::~VortexSave() { CloseFile(); }

int32_t VortexSave::Made() { return g_made; }

bool VortexSave::HasFile() const { return file_ != nullptr && file_->IsOpen(); }

void VortexSave::CloseFile() {
  if (file_ != nullptr && file_->IsOpen()) file_->Close();
  file_.reset();
}

VortexSave* VortexSave::Create(const std::string& name, bool reading) {
  if (!IsPlainName(name)) return nullptr;
  auto* vortex = new (__FILE__, __LINE__) VortexSave();
  if (vortex == nullptr) return nullptr;
  vortex->path_ = InGameFolder(name);
  vortex->mode_ = reading ? kReading : kWriting;
  vortex->file_ = std::make_unique<TWReleasedOSFile>();
  const char* path = vortex->path_.c_str();
  const bool opened = (reading && vortex->file_->Open(path, TW_OSFILE_READ_ONLY) == TW_OK) ||
                      vortex->file_->Open(path, TW_OSFILE_NEW) == TW_OK;
  if (!opened) vortex->file_.reset();
  return vortex;
}

int VortexSave::WriteObject(Object* object, const MapCoords& placement) {
  if (object == nullptr || !HasFile()) return 0;
  // A pass of its own, so the object writes even when a land writer's pass
  // already met it.
  BeginThingPass();
  std::string line;
  if (object->WriteSetupLine(&line, &placement) != 1) return 0;
  uint32_t done = 0;
  if (!line.empty() && (file_->Write(line.data(), static_cast<uint32_t>(line.size()), &done) != TW_OK ||
                        done != line.size()))
    DebugPrintf("VortexSave: %s could not be written\n", path_.c_str());
  return 1;
}

int VortexSave::ReadNextObject(const MapCoords& placement, GameThing** out) {
  *out = nullptr;
  ++readCount_;
  if (!HasFile()) return 0;
  // One line, one command (a load skips as many lines as were read).
  std::string line;
  char c = 0;
  uint32_t done = 0;
  while (file_->Read(&c, 1, &done) == TW_OK && done == 1 && c != '\n')
    if (c != '\r') line += c;
  if (line.empty()) return 0;
  SetupThing* made = SetupRunSingleLine(line, placement);
  if (auto* placed = dynamic_cast<GameSetupWorld::PlacedThing*>(made); placed != nullptr) *out = placed->object;
  return 1;
}

int VortexSave::Reopen() {
  CloseFile();
  file_ = std::make_unique<TWReleasedOSFile>();
  const int mode = mode_ == kReading ? TW_OSFILE_READ_ONLY : TW_OSFILE_READ_WRITE;
  if (file_->Open(path_.c_str(), mode) != TW_OK) {
    file_.reset();
    return 0;
  }
  return 1;
}

void VortexSave::Remove(bool deleteNow) {
  CloseFile();
  path_.clear();
  GameThing::Remove(deleteNow);
}

void VortexSave::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(mode_);
  ar.Field(readCount_);
  if (ar.Reading() && ar.Ok() && (mode_ > kReading || readCount_ < 0)) {
    ar.Fail("a vortex save is damaged");
    return;
  }
  // The paths are this machine's: never part of the state's hash.
  if (ar.Hashing()) return;
  GameOSFile* file = ar.File();
  const std::string copyName = file != nullptr && !file->savePath.empty() ? file->savePath + "vor" : std::string();
  char path[kPathCapacity] = {};
  char copy[kPathCapacity] = {};
  if (ar.Writing()) {
    std::snprintf(path, sizeof path, "%s", path_.c_str());
    std::snprintf(copy, sizeof copy, "%s", copyName.c_str());
  }
  ar.Text(path, sizeof path, "a vortex file's path");
  ar.Text(copy, sizeof copy, "a vortex file's copy");
  if (!ar.Ok()) return;
  if (ar.Writing()) {
    if (copyName.empty() || !HasFile()) return;
    // The file as it stands now goes beside the save; writing or reading
    // then goes on where it was.
    uint32_t at = 0;
    file_->Tell(&at);
    CloseFile();
    if (!CopyWhole(path_, copyName)) DebugPrintf("VortexSave: %s could not be kept with the save\n", path_.c_str());
    if (Reopen() == 1) file_->Seek(static_cast<int32_t>(at), 0);
    return;
  }
  // Only the saved file name is kept, in this machine's game folder; the
  // copy is the one beside the save being read, whatever the file says.
  const std::string name = BaseName(path);
  if (!IsPlainName(name)) {
    ar.Fail("a vortex save names no plain file");
    return;
  }
  path_ = InGameFolder(name);
  if (!copyName.empty() && !CopyWhole(copyName, path_))
    DebugPrintf("VortexSave: no copy of %s beside the save\n", path_.c_str());
}

void VortexSave::AfterLoad() {
  if (path_.empty() || (!HasFile() && Reopen() == 0)) return;
  if (mode_ == kWriting) {
    file_->Seek(0, 2);
    return;
  }
  // Reading goes on after the lines already read.
  char c = 0;
  uint32_t done = 0;
  for (int32_t lines = 0; lines < readCount_;) {
    if (file_->Read(&c, 1, &done) != TW_OK || done != 1) break;
    if (c == '\n') ++lines;
  }
}
