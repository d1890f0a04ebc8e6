// Vortex saves: the file a landscape vortex carries things through from one
// land to the next. Each thing that goes in writes itself as one land set-up
// line; on the other side the lines are read back one at a time, each making
// its thing again about a placement point. The vortex file lives in the
// player's game folder and is copied beside a saved game so that a load
// finds it as it was.
//
// Contract: main (game) thread. GAME STATE: a vortex save is a game thing of
// the game heap; what it reads back makes things of the game. The file is
// this machine's: its path never enters the saved-state hash (only the mode
// and the read count do). A saved path is not trusted: a load keeps only its
// file name and puts it in the game folder again, and the copy beside the
// save is named from the save's own path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"

class Object;
class TWReleasedOSFile;

inline constexpr int32_t kVortexSaveType = 262;

class VortexSave : public GameThing {
 public:
  enum Mode : uint8_t { kWriting = 0, kReading = 1 };

  // The factory's load form: no file.
  VortexSave();
  ~VortexSave() override;
  // The file "<game folder>\<name>": read from the start (created empty when
  // missing), or created anew for writing. Without a file the vortex reads
  // and writes nothing. Null for a name that is not a plain file name.
  static VortexSave* Create(const std::string& name, bool reading);
  // Vortex saves made since the program started.
  static int32_t Made();

  // The object writes its set-up line about the placement point; 1 when it
  // wrote one.
  int WriteObject(Object* object, const MapCoords& placement);
  // The next line makes its thing about the placement point; 1 with the
  // thing it made (which may be none), 0 at the end of the file.
  int ReadNextObject(const MapCoords& placement, GameThing** out);
  // The file again: read-only when reading, the existing file when writing.
  int Reopen();

  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  int32_t GetSaveType() override { return kVortexSaveType; }
  const char* GetDebugName() override { return "VortexSave:"; }

  const std::string& Path() const { return path_; }
  uint8_t GetMode() const { return mode_; }
  int32_t ReadCount() const { return readCount_; }
  bool HasFile() const;

 private:
  void CloseFile();
  std::unique_ptr<TWReleasedOSFile> file_;
  std::string path_;
  uint8_t mode_ = kWriting;
  int32_t readCount_ = 0;
};
