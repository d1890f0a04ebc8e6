#include "game/world/things/physicsconstants.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/kernel/numbertext.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr char kFileName[] = "data\\physicsconstants.txt";

constexpr float kMinimum[kPhysicsConstantCount] = {0.05f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f};
constexpr float kMaximum[kPhysicsConstantCount] = {3.0f, 240.0f, 10.0f, 3.0f, 1.0f, 4.0f};
constexpr const char* kColumn[kPhysicsConstantCount] = {"Density", "SpringK", "DampK",
                                                        "FrictionK", "RotDamp", "WindResist"};

// Our own values: dense rocks sink, wood and hay float; springs stiff enough
// that a thing rests a few hundredths of a unit deep in the ground.
constexpr PhysicsConstantsTable kDefaults = {
    {1.00f, 150.0f, 1.50f, 0.80f, 0.90f, 0.10f},  // 0 default unmovable
    {0.80f, 150.0f, 1.50f, 0.80f, 0.90f, 0.10f},  // 1 default movable
    {0.30f, 120.0f, 0.80f, 0.60f, 0.98f, 0.20f},  // 2 football
    {2.50f, 200.0f, 2.00f, 0.90f, 0.85f, 0.05f},  // 3 rock
    {1.20f, 150.0f, 1.50f, 0.70f, 0.90f, 0.10f},  // 4 pot
    {0.40f, 100.0f, 1.50f, 1.00f, 0.80f, 0.40f},  // 5 hay
    {0.70f, 150.0f, 2.00f, 1.00f, 0.80f, 0.10f},  // 6 tree
    {1.00f, 120.0f, 1.50f, 1.00f, 0.80f, 0.15f},  // 7 villager
    {1.00f, 120.0f, 1.50f, 1.00f, 0.80f, 0.15f},  // 8 animal
    {0.50f, 150.0f, 1.50f, 0.50f, 0.90f, 0.05f},  // 9 one-off spell
    {0.50f, 150.0f, 1.50f, 0.50f, 0.90f, 0.05f},  // 10 spell shield
    {2.00f, 200.0f, 2.00f, 0.90f, 0.85f, 0.05f},  // 11 fragment
    {0.90f, 80.0f, 2.00f, 1.20f, 0.70f, 0.20f},   // 12 droppings
    {0.50f, 150.0f, 1.50f, 0.50f, 0.90f, 0.05f},  // 13 vortex
    {0.30f, 120.0f, 0.60f, 0.50f, 0.98f, 0.20f},  // 14 toy ball
    {0.60f, 180.0f, 1.50f, 0.80f, 0.90f, 0.10f},  // 15 toy die
    {0.20f, 80.0f, 2.00f, 1.20f, 0.80f, 0.50f},   // 16 toy cuddly
    {0.70f, 150.0f, 2.00f, 1.00f, 0.80f, 0.10f},  // 17 movable scaffold
    {0.70f, 150.0f, 2.00f, 1.00f, 0.80f, 0.10f},  // 18 fence
    {0.60f, 150.0f, 1.50f, 0.80f, 0.90f, 0.10f},  // 19 skittle
    {2.00f, 200.0f, 1.50f, 0.60f, 0.95f, 0.05f},  // 20 bowling ball
    {0.50f, 100.0f, 1.50f, 1.00f, 0.80f, 0.20f},  // 21 champignon
    {0.50f, 100.0f, 1.50f, 1.00f, 0.80f, 0.20f},  // 22 magic mushroom
    {0.50f, 100.0f, 1.50f, 1.00f, 0.80f, 0.20f},  // 23 toadstool
};

PhysicsConstantsTable g_table = {};
std::string g_error;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next whitespace-separated word of the text.
class Words {
 public:
  Words(const char* text, uint32_t size) : text_(text, size) {}
  bool Next(std::string* word) {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return false;
    const size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    *word = text_.substr(start, at_ - start);
    return true;
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

bool ReadInteger(const std::string& word, int32_t* out) {
  if (word.empty() || word.size() > 9) return false;
  size_t i = 0;
  bool negative = false;
  if (word[0] == '-' || word[0] == '+') {
    negative = word[0] == '-';
    i = 1;
  }
  if (i >= word.size()) return false;
  int32_t value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    value = value * 10 + (word[i] - '0');
  }
  *out = negative ? -value : value;
  return true;
}

bool ReadNumber(const std::string& word, float* out) {
  const char* end = nullptr;
  const float value = ReadDecimalFloat(word.c_str(), &end);
  if (end != word.c_str() + word.size() || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

}  // namespace

const float* PhysicsConstantsRow(int32_t row) {
  if (row < 0 || row >= kPhysicsMaterialCount) row = 0;
  return g_table[row];
}

void ClearPhysicsConstants() {
  std::memset(g_table, 0, sizeof g_table);
  g_error.clear();
}

void SetPhysicsConstants(const PhysicsConstantsTable& table) { std::memcpy(g_table, table, sizeof g_table); }

const PhysicsConstantsTable& DefaultPhysicsConstants() { return kDefaults; }

bool ParsePhysicsConstants(const char* text, uint32_t size, PhysicsConstantsTable& out, std::string* error,
                           std::string* warnings) {
  Words words(text, size);
  std::string word;
  int32_t format = 0, count = 0;
  if (!words.Next(&word) || !ReadInteger(word, &format)) {
    *error = "the format number is missing or is not a whole number";
    return false;
  }
  if (!words.Next(&word) || !ReadInteger(word, &count)) {
    *error = "the row count is missing or is not a whole number";
    return false;
  }
  if (count < 1 || count > kPhysicsMaterialCount) {
    *error = "the row count " + std::to_string(count) + " is outside 1.." + std::to_string(kPhysicsMaterialCount);
    return false;
  }
  PhysicsConstantsTable table = {};
  for (int32_t row = 0; row < count; ++row) {
    for (int32_t column = 0; column < kPhysicsConstantCount; ++column) {
      const std::string where = "row " + std::to_string(row) + " " + kColumn[column];
      if (!words.Next(&word)) {
        *error = where + ": missing (the file ends after " + std::to_string(row) + " whole rows of " +
                 std::to_string(count) + ")";
        return false;
      }
      float value = 0.0f;
      if (!ReadNumber(word, &value)) {
        *error = where + ": \"" + word.substr(0, 32) + "\" is not a number";
        return false;
      }
      if (value <= kMinimum[column] || value >= kMaximum[column]) {
        const float clamped = value <= kMinimum[column] ? kMinimum[column] : kMaximum[column];
        if (value != clamped && warnings != nullptr) {
          *warnings += where + ": " + word.substr(0, 32) + " is out of range, " + std::to_string(clamped) + " used\n";
        }
        value = clamped;
      }
      table[row][column] = value;
    }
  }
  for (int32_t row = count; row < kPhysicsMaterialCount; ++row) {
    for (int32_t column = 0; column < kPhysicsConstantCount; ++column) table[row][column] = table[0][column];
  }
  std::memcpy(out, table, sizeof table);
  return true;
}

int LoadPhysicsConstantsFrom(const char* path) {
  void* bytes = nullptr;
  uint32_t size = 0;
  g_error.clear();
  if (TWOSFile::LoadFileAlloc(path, &bytes, &size) != TW_OK || bytes == nullptr) return 0;
  std::string error, warnings;
  const bool ok = ParsePhysicsConstants(static_cast<const char*>(bytes), size, g_table, &error, &warnings);
  std::free(bytes);
  if (!ok) {
    std::memcpy(g_table, kDefaults, sizeof g_table);
    g_error = std::string(path) + ": " + error + "; the shipped physics constants are used";
  } else if (!warnings.empty()) {
    g_error = std::string(path) + ": " + warnings;
  }
  if (!g_error.empty()) DebugPrintf("%s\n", g_error.c_str());
  return 1;
}

int LoadPhysicsConstants() { return LoadPhysicsConstantsFrom(kFileName); }

const std::string& PhysicsConstantsError() { return g_error; }
