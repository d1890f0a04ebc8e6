/*
 * Reads the weather source line by line and collects two buffers, country lines as text and
 * weather kinds as binary records. The first word of a line chooses its rule; blank lines and
 * lines whose first word starts with '#' are skipped. The first faulty line ends the run, and both
 * files are handed over only after the last line has passed, so a failure leaves `out` as it was.
 */
#include "tools/worlddata/inetweather_writer.h"

#include <cstdlib>
#include <sstream>

#include "game/lobby/weatherfiles.h"

namespace {

// Gives the index into a kind's operations, or -1 for an unknown name, which the caller must
// refuse before indexing. Names match exactly, case included.
int TargetOp(const std::string& name) {
  using namespace lobby;
  static const std::pair<const char*, int> kTargets[] = {
      {"world1", kOpWorld1}, {"world2", kOpWorld2}, {"world3", kOpWorld3}, {"world4", kOpWorld4},
      {"world5", kOpWorld5}, {"world6", kOpWorld6}, {"cloudcount", kOpParam32}, {"darkness", kOpParam36},
      {"height", kOpParam40}, {"fall", kOpParam44}, {"bigmin", kOpParam48}, {"bigmax", kOpParam52},
      {"smallmin", kOpParam56}, {"smallmax", kOpParam60}};
  for (const auto& [n, op] : kTargets)
    if (name == n) return op;
  return -1;
}

}  // namespace

bool BuildInetWeatherFiles(const std::string& text, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* out,
                           std::string* error) {
  std::string countries;
  std::vector<uint8_t> kinds;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "world/inetweather.txt line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "country") {
      std::string rest;
      // Takes the rest of the line whole, since a country's name may contain spaces.
      std::getline(words, rest);
      const size_t start = rest.find_first_not_of(' ');
      rest = start == std::string::npos ? std::string() : rest.substr(start);
      const size_t eq = rest.find('=');
      if (eq == std::string::npos || eq == 0 || eq > lobby::kCountryCodeMax || eq + 1 >= rest.size())
        return fail("a country is CODE=Name");
      countries += rest + "\r\n";
    } else if (word == "kind") {
      lobby::WeatherKindRecord k;
      int kind = 0;
      // The upper limit is the largest value the record's 16-bit number can hold.
      if (!(words >> kind) || kind < 0 || kind > 32767) return fail("a kind needs its number");
      k.kind = static_cast<int16_t>(kind);
      while (words >> word) {
        if (word == "system") {
          k.makesWeatherSystem = 1;
          continue;
        }
        const size_t eq = word.find('='), colon = word.find(':');
        if (eq == std::string::npos || colon == std::string::npos || colon < eq) return fail("bad operation " + word);
        // For "darkness=add:0.5" the name ends at 8 and the colon is at 12, giving "add" and 0.5,
        // stored as code 1. A target named twice on a line keeps its last operation.
        const int op = TargetOp(word.substr(0, eq));
        const std::string how = word.substr(eq + 1, colon - eq - 1);
        char* end = nullptr;
        const float value = std::strtof(word.c_str() + colon + 1, &end);
        // Characters left over after the number make the operation bad.
        if (op < 0 || *end != 0 || (how != "set" && how != "add" && how != "sub")) return fail("bad operation " + word);
        k.ops[op].code = how == "set" ? 0 : how == "add" ? 1 : 2;
        k.ops[op].value = value;
      }
      k.Write(&kinds);
    } else {
      return fail("unknown line " + word);
    }
  }
  out->push_back({"scripts/country.tww", std::vector<uint8_t>(countries.begin(), countries.end())});
  out->push_back({"scripts/weatherinfo.tww", kinds});
  return true;
}
