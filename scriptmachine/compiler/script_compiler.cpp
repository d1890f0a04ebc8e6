// The compiler driver: one compile run per source file.
#include "scriptmachine/compiler/script_compiler.h"

#include <exception>

#include "platform/twlog/tw_sprintf.h"
#include "platform/win/threads.h"
#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/scanner.h"
#include "scriptmachine/compiler/script_parser.h"
#include "scriptmachine/compiler/source_file.h"
#include "scriptmachine/vm/twvm.h"

namespace {

// The machine's declaration checks report through the parser, so that their
// lines carry file, line and token like the compiler's own.
void MachineReport(void* context, bool error, const char* text) {
  auto* parser = static_cast<ScriptParser*>(context);
  if (error) {
    parser->ReportError(text);
  } else {
    parser->ReportWarning(text);
  }
}

// The parser recurses once per nesting level of the source, and a source
// may nest as deep as the parser's stack allows (10,000 entries): more than
// a thread's usual stack holds. The parse runs on a thread of its own with
// room for that, while the calling thread waits for it; so it still runs
// alone, and the machine's and the host's call-backs see no other thread
// at work. The room is reserved, not used, until a source nests that deep
// (the sanitizer build needs about 64 MB at the deepest).
constexpr std::size_t kParseStackBytes = std::size_t{128} << 20;

// The parse's result; -1 when no thread could be had for it.
int ParseWithRoom(ScriptParser& parser) {
  int result = 0;
  std::exception_ptr failure;
  platform::Thread thread;
  const bool started = thread.Start(
      "ScriptParse",
      [&] {
        try {
          result = parser.Parse();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      platform::kThreadPriorityNormal, kParseStackBytes);
  if (!started) return -1;
  thread.Join();
  if (failure) std::rethrow_exception(failure);
  return result;
}

std::int32_t Compile(TWVM& vm, const char* path, std::string_view text, const char* headerFolder) {
  std::vector<ScriptParser::ScannerReport> scanned;
  ScriptScanner scanner(text, [&](bool error, const char* message, std::int32_t line, const std::string& token) {
    scanned.push_back(ScriptParser::ScannerReport{error, message, line, token});
  });
  ScriptParser parser(vm, ScriptCompilerDefines(), path, scanner.LexAll(),
                      [&vm](std::int32_t level, const std::string& line) { vm.Message(level, line.c_str()); });
  parser.scannerReports = std::move(scanned);

  ScriptDefines& defines = ScriptCompilerDefines();
  if (vm.firstCompileSinceReboot) {
    defines.ClearGlobalAndLocal();
    if (!defines.GameEnumsImported() && headerFolder) {
      // Its reports do not count: the parse starts the count afresh.
      defines.ImportGameEnums(
          headerFolder, [&](const char* message) { parser.ReportError(message); },
          [&](const char* message) { vm.Message(kVMLevelError, message); });
    }
    vm.firstCompileSinceReboot = false;
  }

  vm.SetCompilerReport(&MachineReport, &parser);
  int result = ParseWithRoom(parser);
  vm.SetCompilerReport(nullptr, nullptr);
  if (result < 0) {
    vm.Message(kVMLevelError, "Memory allocation error\n");
    result = 1;
  }
  if (result != 0) {
    vm.compileFailed = true;
    return 3;
  }
  return 0;
}

}  // namespace

ScriptDefines& ScriptCompilerDefines() {
  static ScriptDefines defines;
  return defines;
}

std::int32_t ScriptCompileFile(TWVM& vm, const char* path, const char* headerFolder, void* file) {
  const auto text = ReadOpenSourceFile(file);
  if (!text) {
    vm.Message(kVMLevelError, TWSPrintf("Unable to open file for parsing:%s", path ? path : ""));
    return 2;
  }
  return Compile(vm, path ? path : "", *text, headerFolder);
}

std::int32_t ScriptCompileText(TWVM& vm, const char* path, std::string_view text, const char* headerFolder) {
  if (vm.compileFailed) return 2;
  if (vm.FileParsed(path)) {
    vm.Message(kVMLevelNote, TWSPrintf("Compilation ignored: Repeated File:%s", path));
    return 0;
  }
  return Compile(vm, path, text, headerFolder);
}

void ScriptCompilerInstall(TWVM& vm) { vm.compileFile = &ScriptCompileFile; }
