// The compiler driver: one compile run per source file.
#include "scriptmachine/compiler/script_compiler.h"

#include "platform/twlog/tw_sprintf.h"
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
  const int result = parser.Parse();
  vm.SetCompilerReport(nullptr, nullptr);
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
