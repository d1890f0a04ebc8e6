// The set-up files' reader: every line goes through the engine's command-
// script reader (twlib/script/twscript.h), which holds the blocks ("IF" ..
// "ENDIF", nested), the variables ("SLONG", "FLOAT", "CBYTE", "NAME = v")
// and the engine's own commands; the caller's commands are one a line,
// KEYWORD(arg, arg, ...) or KEYWORD arg arg, arguments read by the letters
// of the caller's table (N a 32-bit integer or a named constant, F a float,
// A a bare text, L a quoted name); "rem" and "//" start a comment. A file may
// be 8-bit text or UTF-16 (with a byte-order mark, or without one and
// little-endian). A caller's line is checked more strictly than the engine's
// reader checks, as outside input needs: a line with an unknown keyword, a
// missing or extra argument, or a number that does not read whole is refused
// with its file and line and the run goes on with the next line, so one bad
// line loses nothing else.
// Contract: main thread; no shared state (each run owns its argument record,
// its open blocks and its variables).
// The reader feeds game state only through its caller's handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int kSetupMaxArgs = 12;
// Texts (and lines) longer than the engine reader's slot are refused.
inline constexpr std::size_t kSetupTextSlot = 2047;

// One row of a command table: the upper-case keyword and up to 12 letters.
struct SetupCommand {
  const char* keyword;
  const char* letters;  // "" for none
};

// The argument record of one line: for argument k, the raw text (every
// letter), the integer (N) and the float (F).
struct SetupArgs {
  std::string text[kSetupMaxArgs];
  int32_t number[kSetupMaxArgs] = {};
  float real[kSetupMaxArgs] = {};
  int count = 0;
};

struct SetupLineError {
  std::string file;
  int32_t line = 0;
  std::string message;
};

// What a handler is told about the line it carries out; Refuse records the
// line as refused (nothing of it may have been applied).
class SetupLine {
 public:
  SetupLine(const std::string& file, int32_t line, std::vector<SetupLineError>* errors)
      : file_(file), line_(line), errors_(errors) {}
  void Refuse(const std::string& message);
  bool Refused() const { return refused_; }
  const std::string& File() const { return file_; }
  int32_t Line() const { return line_; }

 private:
  const std::string& file_;
  int32_t line_;
  std::vector<SetupLineError>* errors_;
  bool refused_ = false;
};

// (row index in the table, arguments, the line) -> the command's answer.
using SetupHandler = std::function<int(int command, const SetupArgs& args, SetupLine& line)>;

struct SetupRunResult {
  bool opened = false;  // the file could be read (always true for texts)
  int32_t lines = 0;    // command lines carried out
  std::vector<SetupLineError> errors;
};

// A file's bytes as 8-bit text: UTF-16 (a byte-order mark FF FE or FE FF, or
// none and a zero second byte) becomes UTF-8; anything else is kept.
std::string SetupFileText(const std::string& bytes);
// Runs every line of a text (a file's bytes, see SetupFileText); `name`
// labels the messages.
SetupRunResult RunSetupText(const std::string& text, const std::string& name, const SetupCommand* table,
                            int count, const SetupHandler& handler);
// Reads a file (backslash paths and any letter case, through the platform
// layer) and runs it. Every refused line also goes to the debugger output.
SetupRunResult RunSetupFile(const std::string& path, const SetupCommand* table, int count,
                            const SetupHandler& handler);
// Writes every refused line of a run to the debugger output
// (RunSetupFile does this itself).
void ReportSetupErrors(const SetupRunResult& result);
// The printf format of a table row: the keyword, "(", "%s, " (A), "%f, " (F),
// "\"%s\", " (L) or "%d, " (N) per letter, the last ", " removed, ")\n".
std::string FormatSetupSignature(const SetupCommand& row);
