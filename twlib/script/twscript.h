// TWScript: the engine's command scripts. Line-oriented text files of
// commands, one statement after another: built-in commands (display mode,
// engine options, resources loaded into 100 numbered slots), typed
// variables ("SLONG", "FLOAT", "CBYTE" and "NAME = value"), "IF" <command
// and its arguments> <operator> <operand> ... "ENDIF" blocks (20 levels),
// a caller's own commands (handed to its handler with the parsed arguments)
// and a caller's own named constants. Built twice from one template: narrow
// (8-bit text) and wide (UTF-16; a file may start with a byte-order mark,
// little- or big-endian, or have none, and is then read as little-endian).
//
// Contract: the thread that calls (the game's main thread); one object is
// never used from two threads. The argument record and the resource slots
// are shared by every object of a build. Numbers are read without the
// locale (the same on every machine). The built-in engine commands go to
// the engine hooks a higher layer installs (TWScriptSetEngineHooks); until
// one does, the option commands do nothing and answer TW_OK and the screen,
// bitmap, sprite and font loaders answer TW_ERROR. A script feeds game state
// only through its caller's handler.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"

inline constexpr int kTWScriptMaxArgs = 12;
inline constexpr int kTWScriptMaxDepth = 20;
inline constexpr int kTWScriptResourceSlots = 100;
// A token or text holds at most this many characters (longer ones are cut).
inline constexpr std::size_t kTWScriptTextSlot = 2047;

// One row of a command table: the keyword (upper case, ASCII) and up to 12
// argument letters ("N" number, "F" float, "A" text, "L" quoted text); a
// space or the end ends the list. A table ends with a row whose name is null.
struct TWScriptCommand {
  const char* name;
  const char* letters;
};

// Built-in command ids (1-based rows of the built-in table).
enum TWScriptBuiltIn : int32_t {
  kTWOpenScreen = 1, kTWBuildAllMntTexture, kTWD3DSetup, kTWSwapTextureAgpVsLocal, kTWMntName,
  kTWUseLowTexture, kTWShowDebugInfo, kTWSetAgpMem, kTWSetVramMem, kTWUseSmallBump, kTWUseWireframe,
  kTWSetVanishObjectDist, kTWAllocMouseSurface, kTWOpenKeyboard, kTWOpenMouse, kTWOpenSound, kTWLoadBmp,
  kTWLoadSpritesDepth, kTWLoadSprites, kTWLoadData, kTWLoadFontDepth, kTWLoadFont, kTWSetTransparency,
  kTWSlong, kTWFloat, kTWCbyte, kTWIf, kTWEndif, kTWRem, kTWVarMarker
};
const TWScriptCommand* TWScriptBuiltInTable();  // 30 rows and the end row

template <class Ch>
struct TWScriptArgsT {
  std::basic_string<Ch> Text[kTWScriptMaxArgs];
  int32_t Number[kTWScriptMaxArgs] = {};
  float Float[kTWScriptMaxArgs] = {};
};

// The engine's side of the built-in commands (ids 1-13, 17-19, 21-23), with
// the arguments in narrow text; null entries keep the defaults above.
struct TWScriptEngineHooks {
  TW_RETURN (*command)(int32_t id, const TWScriptArgsT<char>& args) = nullptr;
  // Loads a bitmap (17) or sprite set (18, 19: mode 3 for 16 bits, 1 for 24)
  // and answers the loaded object (null with the loader's code on failure).
  void* (*loadImage)(int32_t id, const char* file, int32_t mode, TW_RETURN* code) = nullptr;
  int32_t (*screenDepth)() = nullptr;
};
void TWScriptSetEngineHooks(const TWScriptEngineHooks& hooks);

// The resource slots (shared by both builds).
struct TWScriptResource {
  int32_t kind = 0;  // 0 empty, 1 raw data, 2 bitmap, 3 sprite set
  void* object = nullptr;
  std::vector<uint8_t> data;  // kind 1
  std::string name;
};
TWScriptResource& TWScriptResourceSlot(int32_t slot);  // 0..99
struct TWScriptResourceBinding {
  void** address;  // null ends the table
  int32_t slot;
};
void TWScriptResourcesBind(const TWScriptResourceBinding* table);

template <class Ch>
class TWScriptT {
 public:
  using Text = std::basic_string<Ch>;
  using Args = TWScriptArgsT<Ch>;
  using CommandHandler = int (*)(int32_t index, Args& args, void* context);
  using ConstantHandler = int (*)(int32_t index, int32_t* value, void* context);

  TWScriptT() = default;
  ~TWScriptT() { Discard(); }
  TWScriptT(const TWScriptT&) = delete;
  TWScriptT& operator=(const TWScriptT&) = delete;

  // Every run answers TW_OK: a missing file runs nothing, and the first
  // failing line ends the file (LastRunStoppedAt tells which, 0 for none).
  TW_RETURN Run(const char* path);
  TW_RETURN RunWithConstants(const char* path, const char* const* constants, ConstantHandler handler,
                             void* context = nullptr);
  TW_RETURN RunWithCommands(const char* path, const TWScriptCommand* commands, CommandHandler handler,
                            void* context = nullptr);
  TW_RETURN RunWithCommandsAndConstants(const char* path, const TWScriptCommand* commands, CommandHandler handler,
                                        void* context, const char* const* constants, ConstantHandler constantHandler);
  // The same over a text already in memory (the file's bytes as read).
  TW_RETURN RunBytes(const std::vector<uint8_t>& bytes, const TWScriptCommand* commands, CommandHandler handler,
                     void* context, const char* const* constants, ConstantHandler constantHandler);
  int32_t LastRunStoppedAt() const { return stoppedAt_; }

  // For callers that feed lines themselves.
  void SetCommands(const TWScriptCommand* commands, CommandHandler handler, void* context = nullptr);
  // With true, a keyword of the caller's table is the caller's command even
  // where a built-in command has the same keyword (off by default: the
  // built-in table is looked up first).
  void SetCallerCommandsFirst(bool first) { callerFirst_ = first; }
  TW_RETURN ParseLine(const Text& line);
  void ResetBlocks() { depth_ = -1; }
  // Reads the next line of an open file (one character at a time up to a
  // line feed: a byte in the narrow build, two little-endian bytes in the
  // wide) into `line`, keeping at most `capacity` characters, and parses it
  // unless it is empty. True when the caller may read on; false when the
  // file ended (a last line without a line feed is still parsed), a read
  // failed or the line failed. `File` reads like TWOSFile:
  // TW_RETURN Read(void*, uint32_t count, uint32_t* done).
  template <class File>
  bool ParseNextLine(File& file, Text* line, std::size_t capacity = kTWScriptTextSlot);
  // Reads and discards `count` lines; true when all were read (the last may
  // lack its line feed), false when the file ended or a read failed first.
  template <class File>
  bool SkipLines(File& file, Text* line, int32_t count, std::size_t capacity = kTWScriptTextSlot);
  int32_t Depth() const { return depth_; }
  TW_RETURN Execute(int32_t id, Args& args);

  // The argument record of this build.
  static Args& Arguments();
  // Whether the lines now fall inside a block whose condition did not hold.
  bool Skipping() const { return InSkipped(); }
  // Whether a declared variable has the name (upper case).
  bool IsVariable(const char* name) const { return FindVariable(name) != nullptr; }
  // The variable's number, float or text (false when there is none).
  bool GetNumber(const char* name, int32_t* out) const;
  bool GetFloat(const char* name, float* out) const;
  bool GetText(const char* name, Text* out) const;

 private:
  struct Variable {
    int32_t type = 0;  // 0 number, 1 text, 2 float
    std::string name;
    int32_t number = 0;
    float real = 0.0f;
    Text text;
    bool assigned = false;
  };
  struct State {
    int32_t depth = -1;
    uint8_t ifResults[kTWScriptMaxDepth] = {};
    const TWScriptCommand* commands = nullptr;
    CommandHandler handler = nullptr;
    void* context = nullptr;
    const char* const* constants = nullptr;
    ConstantHandler constantHandler = nullptr;
  };
  struct Cursor {
    const Text* line;
    std::size_t pos = 0;
    bool endOfLine = false;
  };

  void Discard() { variables_.clear(); }
  // One line of the file into `line` (cut to `capacity`): 1 ended by a line
  // feed, 0 the file ended (or a read failed) after it.
  template <class File>
  static int ReadLine(File& file, Text* line, std::size_t capacity);
  bool InSkipped() const { return depth_ != -1 && ifResults_[depth_] == 0; }
  Text ReadToken(Cursor& c, bool* quoted);
  int32_t Classify(const Text& token, bool quoted) const;
  const Variable* FindVariable(const std::string& name) const;
  Variable* FindVariable(const std::string& name);
  TW_RETURN ReadArguments(Cursor& c, const char* letters, int first, Args& args);
  TW_RETURN EvaluateIf(Args& args);
  bool OperandValue(const Text& text, int32_t* value);
  TW_RETURN Declare(int32_t type, const Text& name);

  int32_t depth_ = -1;
  uint8_t ifResults_[kTWScriptMaxDepth] = {};
  std::vector<Variable> variables_;  // newest last
  const TWScriptCommand* commands_ = nullptr;
  CommandHandler handler_ = nullptr;
  void* context_ = nullptr;
  const char* const* constants_ = nullptr;
  ConstantHandler constantHandler_ = nullptr;
  int32_t stoppedAt_ = 0;
  bool callerFirst_ = false;
};

template <class Ch>
template <class File>
int TWScriptT<Ch>::ReadLine(File& file, Text* line, std::size_t capacity) {
  line->clear();
  for (;;) {
    uint8_t bytes[sizeof(Ch)] = {};
    uint32_t done = 0;
    if (file.Read(bytes, static_cast<uint32_t>(sizeof(Ch)), &done) != TW_OK || done != sizeof(Ch)) return 0;
    Ch ch = static_cast<Ch>(bytes[0]);
    if constexpr (sizeof(Ch) == 2) ch = static_cast<Ch>(bytes[0] | (bytes[1] << 8));
    if (ch == static_cast<Ch>('\n')) return 1;
    if (line->size() < capacity) line->push_back(ch);
  }
}

template <class Ch>
template <class File>
bool TWScriptT<Ch>::ParseNextLine(File& file, Text* line, std::size_t capacity) {
  const int more = ReadLine(file, line, std::min(capacity, kTWScriptTextSlot));
  if (!line->empty() && ParseLine(*line) != TW_OK) return false;
  return more != 0;
}

template <class Ch>
template <class File>
bool TWScriptT<Ch>::SkipLines(File& file, Text* line, int32_t count, std::size_t capacity) {
  for (int32_t i = 0; i < count; ++i) {
    if (ReadLine(file, line, capacity) == 0 && line->empty()) return false;
  }
  return true;
}

using TWScript = TWScriptT<char>;
using TWScriptWide = TWScriptT<char16_t>;

// The prototype of a row: keyword, "(", "%d, " (N), "%f, " (F), "%s, " (A),
// "\"%s\", " (L), the last ", " removed, ")\n".
std::string TWScriptFormatSignature(const TWScriptCommand& row);
// A file's UTF-16 bytes as text: a byte-order mark (FF FE or FE FF) is taken
// off and sets the byte order; without one the text is read little-endian.
std::u16string TWScriptDecodeWide(const std::vector<uint8_t>& bytes);
