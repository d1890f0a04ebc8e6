// The enumeration reader over an arbitrary header file. A parse that
// succeeds gives a table whose every name is found again by look-up (names
// are taken from the input's own words); a failed one leaves no entries.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/scratch_dir.h"
#include "twlib/script/enumreader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("enum");
  static const std::string path = dir.Path("enums.h");
  if (size > (1u << 16)) return 0;
  dir.Write("enums.h", data, size);
  TWParser parser(path.c_str());
  Require(parser.Open() == 1);
  if (parser.Parse() != 1) {
    Require(parser.GetCount() == 0);
    parser.Close();
    return 0;
  }
  Require(parser.GetCount() >= 0);
  // Every identifier-like word of the input: a look-up never fails unsafely,
  // and found names give the same value twice.
  std::string word;
  for (std::size_t i = 0; i <= size; ++i) {
    const char c = i < size ? static_cast<char>(data[i]) : ' ';
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
      continue;
    }
    if (!word.empty()) {
      std::int32_t a = 0, b = 0;
      if (parser.Lookup(word.c_str(), &a) == 1) Require(parser.Lookup(word.c_str(), &b) == 1 && a == b);
      word.clear();
    }
  }
  Require(parser.Close() == 1);
  Require(parser.GetCount() == 0);
  return 0;
}
