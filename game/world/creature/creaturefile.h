// The creature's own small files (its mind and physique files): a four-byte
// magic word, a 32-bit version, then 32-bit fields, little-endian; written
// whole to a temporary name beside the file and renamed over it, so a
// failed write keeps the old file.
// Contract: main (game) thread; the files handed over for later are written
// by a writer thread of this module's own. The files are the owner's record
// on disk (outside input when read back: a short or foreign file is refused).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CreatureFileWriter {
 public:
  explicit CreatureFileWriter(const char magic[4]);
  void Int(int32_t v);
  void Float(float v);
  // False when the folder cannot be made or the file not written.
  bool WriteTo(const std::string& path) const;

 private:
  std::vector<uint8_t> bytes_;
};

class CreatureFileReader {
 public:
  // Reads the whole file; Ok() is false for a missing file, a foreign magic
  // word or another version.
  CreatureFileReader(const std::string& path, const char magic[4]);
  bool Ok() const { return ok_; }
  // A field (0 and Ok() false past the end).
  int32_t Int();
  float Float();
  // Whether fields are left to read (a later section of the file).
  bool More() const { return ok_ && at_ < bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = false;
};

inline constexpr int32_t kCreatureFileVersion = 1;

// Writes the bytes to a temporary name beside the path and renames it over
// the path (its folders made first); false, the old file kept, on failure.
bool CreatureWriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The same write made by the writer thread: the caller hands the bytes over
// and goes on without waiting for the disk (the owner's periodic copy,
// written from inside a turn). A newer copy for a path whose older one is
// not written yet takes its place.
void CreatureWriteFileBytesLater(const std::string& path, std::vector<uint8_t> bytes);
// Waits until every write handed over is done; true when none failed since
// the last wait. The reads of these files, a write made now and a deletion
// wait first, so each sees the files as the game last asked for them.
bool CreatureFileWritesWait();
