// The registry store file over arbitrary text. A store that reads is walked
// whole (every key of both roots and every value); a value is then written
// and the store walked again: everything that was there is still there,
// unchanged and in its order, and the new value reads back. A store that does
// not read refuses the write too and is left byte for byte as it was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "platform/win/registry.h"

namespace {

using platform::RegResult;
using platform::RegRoot;
using platform::RegValue;

void Require(bool condition) {
  if (!condition) std::abort();
}

// (root, key path) to the key's values in stored order.
using Snapshot = std::map<std::pair<int, std::string>, std::vector<std::pair<std::string, RegValue>>>;

bool Same(const RegValue& a, const RegValue& b) {
  if (a.type == platform::RegType::Double && b.type == platform::RegType::Double && std::isnan(a.number) &&
      std::isnan(b.number))
    return true;
  return a == b;
}

bool Walk(RegRoot root, const std::string& path, int depth, Snapshot* out) {
  if (depth > 64) return true;  // deep enough to show a fault
  auto& values = (*out)[{static_cast<int>(root), path}];
  for (std::uint32_t i = 0;; ++i) {
    std::string name;
    RegValue value;
    const RegResult r = platform::RegistryEnumValue(root, path, i, &name, &value);
    if (r == RegResult::NotFound) break;
    if (r != RegResult::Ok) return false;
    values.emplace_back(name, value);
  }
  for (std::uint32_t i = 0;; ++i) {
    std::string name;
    const RegResult r = platform::RegistryEnumKey(root, path, i, &name);
    if (r == RegResult::NotFound) break;
    if (r != RegResult::Ok) return false;
    Require(!name.empty());
    if (!Walk(root, path.empty() ? name : path + "\\" + name, depth + 1, out)) return false;
  }
  return true;
}

bool WalkAll(Snapshot* out) {
  out->clear();
  return Walk(RegRoot::CurrentUser, "", 0, out) && Walk(RegRoot::LocalMachine, "", 0, out);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("registry");
  static const std::string store = [] {
    platform::RegistrySetStorePath(dir.Path("registry"));
    return dir.Path("registry");
  }();
  if (size > (1u << 14)) return 0;
  dir.Write("registry", data, size);

  Snapshot before;
  if (!WalkAll(&before)) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Require(platform::RegistryWriteDWord(RegRoot::CurrentUser, "Fuzz\\Added", "FuzzAdded", 7) ==
            RegResult::StoreError);
    Require(ReadAll(store) == text);
    return 0;
  }
  Require(platform::RegistryWriteDWord(RegRoot::CurrentUser, "Fuzz\\Added", "FuzzAdded", 7) == RegResult::Ok);
  std::uint32_t back = 0;
  Require(platform::RegistryReadDWord(RegRoot::CurrentUser, "fuzz\\added", "fuzzadded", &back) == RegResult::Ok);
  Require(back == 7);

  Snapshot after;
  Require(WalkAll(&after));
  Require(after.size() <= before.size() + 2);  // at most "Fuzz" and "Fuzz\Added" are new
  for (const auto& [where, values] : before) {
    auto it = after.find(where);
    Require(it != after.end());
    Require(it->second.size() >= values.size());
    const bool addedKey = where.first == static_cast<int>(RegRoot::CurrentUser) && Lower(where.second) == "fuzz\\added";
    for (std::size_t j = 0; j < values.size(); ++j) {
      Require(it->second[j].first == values[j].first);
      if (!(addedKey && Lower(values[j].first) == "fuzzadded")) Require(Same(it->second[j].second, values[j].second));
    }
  }
  return 0;
}
