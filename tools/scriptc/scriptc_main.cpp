// scriptc: compiles script source files into one compiled-script image
// ("Challenge.chl" unless told otherwise), the way the game would compile
// them in order, so that the game can load the image instead.
//
//   scriptc [-I header-folder] [-o image] [-l list-file] [source...]
//
// A list file names one source per line (relative to the list's folder);
// blank lines and lines starting with "//" are skipped. Messages go to the
// standard error stream. Exit code 0 when the image was written, 1 when a
// file did not compile, 2 on a usage or file error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scriptmachine/compiler/script_compiler.h"
#include "scriptmachine/compiler/source_file.h"
#include "scriptmachine/native_table.h"
#include "scriptmachine/vm/twvm.h"

namespace {

std::int32_t Print(std::int32_t level, const char* text) {
  (void)level;
  std::fputs(text, stderr);
  const std::size_t n = std::strlen(text);
  if (n == 0 || text[n - 1] != '\n') std::fputc('\n', stderr);
  return 0;
}

bool ReadList(const std::string& list, std::vector<std::string>& sources) {
  const auto text = ReadSourceFile(list.c_str());
  if (!text) return false;
  const std::size_t slash = list.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : list.substr(0, slash + 1);
  std::size_t at = 0;
  while (at <= text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 2, "//") != 0) sources.push_back(folder + line.substr(first));
    at = end + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string headers;
  std::string output = "Challenge.chl";
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "-I" || a == "-o" || a == "-l") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "-I") headers = v;
      if (a == "-o") output = v;
      if (a == "-l" && !ReadList(v, sources)) {
        std::fprintf(stderr, "scriptc: cannot read list %s\n", v.c_str());
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "usage: scriptc [-I header-folder] [-o image] [-l list-file] [source...]\n");
      return 2;
    } else {
      sources.push_back(a);
    }
  }
  if (sources.empty()) {
    std::fprintf(stderr, "usage: scriptc [-I header-folder] [-o image] [-l list-file] [source...]\n");
    return 2;
  }
  TWVM vm;
  std::vector<NativeFunctionTable> table(kNativeFunctionCount);
  vm.Initialise(VMHostInterface{table.data(), &Print, nullptr, nullptr, 0, nullptr});
  for (const std::string& source : sources) {
    const auto text = ReadSourceFile(source.c_str());
    if (!text) {
      std::fprintf(stderr, "Unable to open file for parsing:%s\n", source.c_str());
      return 2;
    }
    if (ScriptCompileText(vm, source.c_str(), *text, headers.empty() ? nullptr : headers.c_str()) != 0) return 1;
  }
  if (vm.SaveBinary(output.c_str()) != kVMOk) {
    std::fprintf(stderr, "scriptc: cannot write %s\n", output.c_str());
    return 2;
  }
  return 0;
}
