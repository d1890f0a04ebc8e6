#include "game/world/creature/creaturefile.h"

#include <cstring>

#include "platform/win/file.h"

CreatureFileWriter::CreatureFileWriter(const char magic[4]) {
  bytes_.assign(magic, magic + 4);
  Int(kCreatureFileVersion);
}

void CreatureFileWriter::Int(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

void CreatureFileWriter::Float(float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  Int(static_cast<int32_t>(u));
}

namespace {
// Every folder of the path made in turn (the file layer resolves each
// component without regard to letter case, so an existing "scripts" folder
// takes "Scripts\\CreatureMind").
void MakeFolders(const std::string& path) {
  for (size_t at = path.find_first_of("/\\"); at != std::string::npos; at = path.find_first_of("/\\", at + 1)) {
    const std::string folder = path.substr(0, at);
    std::uint32_t attributes = 0;
    if (!folder.empty() && !platform::FileGetAttributes(folder.c_str(), &attributes))
      platform::DirectoryCreate(folder.c_str());
  }
}
}  // namespace

bool CreatureWriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  MakeFolders(path);
  const std::string temporary = path + ".new";
  platform::FileHandle file =
      platform::FileOpen(temporary.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (file == nullptr) return false;
  std::uint32_t done = 0;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const bool written = platform::FileWrite(file, bytes.data(), size, &done) && done == size;
  const bool closed = platform::FileClose(file);
  if (!written || !closed || !platform::FileReplace(temporary.c_str(), path.c_str())) {
    platform::FileDelete(temporary.c_str());
    return false;
  }
  return true;
}

bool CreatureFileWriter::WriteTo(const std::string& path) const { return CreatureWriteFileBytes(path, bytes_); }

CreatureFileReader::CreatureFileReader(const std::string& path, const char magic[4]) {
  // The files are a few hundred bytes: a larger one is foreign.
  if (!platform::FileReadAll(path.c_str(), 65536, &bytes_)) return;
  if (bytes_.size() < 8 || std::memcmp(bytes_.data(), magic, 4) != 0) return;
  at_ = 4;
  ok_ = true;
  if (Int() != kCreatureFileVersion) ok_ = false;
}

int32_t CreatureFileReader::Int() {
  if (!ok_ || at_ + 4 > bytes_.size()) {
    ok_ = false;
    return 0;
  }
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
  at_ += 4;
  return static_cast<int32_t>(u);
}

float CreatureFileReader::Float() {
  const auto u = static_cast<uint32_t>(Int());
  float v = 0.0f;
  std::memcpy(&v, &u, sizeof v);
  return v;
}
