/*
 * Supplies the setup program's texts by index, from an optional text file with built-in English
 * defaults behind it. Load fills one slot per line it can read completely, and Get returns the
 * slot if it is filled, otherwise the default for the edition. The line number in the file,
 * counted from 0, is therefore the text index used by the dialogs.
 */
#include "setup/setup_text.h"

#include <vector>

#include "platform/win/file.h"
#include "platform/win/wide.h"

namespace setup {
namespace {

// The position is the index, so inserting or moving an entry shifts all later texts and the file
// lines that replace them. The dialogs rely on fixed numbers: 49 and 50 are the e-mail questions,
// and 52 is shown under title 53.
const char* const kDefaults[kSetupTextCount] = {
    "&Cancel",
    "OK",
    "Internet",
    "Sound",
    "Graphics",
    "E-Mail settings",
    "Custom...",
    "Disable Internet weather system ",
    "Disable all sound and music",
    "&Fullscreen",
    "Direct3D Driver:",
    "Resolution:",
    "Colour Depth:",
    "Graphics Detail Level:",
    "POP3 Settings",
    "Check for Internet e-mail (villagers from contact list)",
    "Use Outlook instead of POP3",
    "Player Profile:",
    "Server Address",
    "User Name",
    "Password",
    "Shadows on Objects",
    "Reflection of objects",
    "Lighting on Objects",
    "Use detail textures",
    "Shadows on Landscape",
    "Reflection of Landscape",
    "Use hi-res textures",
    "Weather FX",
    "Enable Fogging",
    "Cloud Shadows",
    "Clouds",
    "Volume Lighting",
    "Shadow Maps",
    "Reflections",
    "Villagers in Citadel",
    "Light Glows",
    "Draw Distance",
    "Water tiling",
    "Rain Splashes",
    "Temple Interior",
    "Objects",
    "Weather / Special FX",
    "Landscape",
    "Setup Version 1.0",
    "Copyright \xC2\xA9 2000 Tarnwick Studios Ltd. All rights reserved.",
    "&Save && Exit",
    "You cannot edit profile email settings as you have no profiles",
    "Warning",
    ("You have changed your settings for this profile, do you wish to save them before switching to another "
     "profile?"),
    "You have changed your settings for this profile, do you wish to save them?",
    "Question",
    "There is a problem with your DirectX subsystem",
    "Error",
    "15 Bit Colour",
    "16 Bit Colour",
    "24 Bit Colour",
    "32 Bit Colour",
    "Cannot write to the registry, please check your access priviledges.",
    "Lowest Detail",
    "Low Detail",
    "Medium Detail",
    "High Detail",
    "Maximum Detail",
    "Custom Detail [Advanced]",
    "SUPER Detail!",
    "Veldmark Setup",
    "Advanced Graphics Options",
    "Profile Email Settings",
};

// The largest text file read: far more than 69 lines of 2040 characters.
constexpr std::uint64_t kMaxFileBytes = 1u << 20;
// Counted in 16-bit units and including the line end, not in characters of the UTF-8 result.
constexpr std::size_t kLineChars = 2040;

}  // namespace

// The expansion differs only in entries 59 and 66; the rest comes from the shared table. An index
// out of range gives an empty text, never null.
const char* DefaultSetupText(Edition edition, int index) {
  if (index < 0 || index >= kSetupTextCount) return "";
  if (edition == Edition::Wenmarsh) {
    if (index == 59) return "Minimum Detail";
    if (index == 66) return "Veldmark Wenmarsh Setup";
  }
  return kDefaults[index];
}

void SetupTexts::Load(const std::string& folder) {
  // Cleared before the file is opened, so a failed read leaves all defaults in place and nothing
  // from an earlier Load.
  loaded_.fill(std::nullopt);
  std::string path = folder;
  // An empty folder gets no separator, which keeps the path relative instead of pointing at the
  // root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += "SetupStrings.txt";
  std::vector<std::uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMaxFileBytes, &bytes)) return;

  // After the byte-order mark, 16-bit units; a line ends at a line feed (or
  // when 2040 units were read). A line cut short by the end of the file keeps
  // its default.
  std::size_t pos = 2;
  for (int entry = 0; entry < kSetupTextCount; ++entry) {
    std::u16string line;
    bool complete = false;
    // Needs two bytes per unit, so an odd last byte is ignored and a file shorter than the mark
    // yields no line.
    while (pos + 2 <= bytes.size()) {
      // The low byte comes first: 0x41 0x00 is 'A'.
      char16_t c = static_cast<char16_t>(bytes[pos] | (bytes[pos + 1] << 8));
      pos += 2;
      line.push_back(c);
      if (c == u'\n' || line.size() >= kLineChars) {
        complete = true;
        break;
      }
    }
    // Ends the whole load; this entry and all later ones keep their defaults, while the earlier
    // ones stay loaded.
    if (!complete) return;
    // The text is the line without its last two units (the CR LF line end);
    // a line shorter than that is empty.
    line.resize(line.size() >= 2 ? line.size() - 2 : 0);
    // "OK" with its line end is four units and is stored as two. A blank line stores an empty
    // text, which counts as loaded and hides the default.
    loaded_[static_cast<std::size_t>(entry)] = platform::Utf16ToUtf8(line);
  }
}

// A reference to a loaded text lasts only until the next Load; one to a default or to the empty
// text stays valid.
const std::string& SetupTexts::Get(int index) const {
  static const std::string empty;
  if (index < 0 || index >= kSetupTextCount) return empty;
  const auto& text = loaded_[static_cast<std::size_t>(index)];
  if (text) return *text;
  // Defaults are kept as strings for the table's life.
  static std::array<std::array<std::string, kSetupTextCount>, 2> defaults = [] {
    // Row 0 is the base edition and row 1 the expansion, matching the index in the return below.
    // Both are built on first use, so tables of either edition can share them.
    std::array<std::array<std::string, kSetupTextCount>, 2> d;
    for (int i = 0; i < kSetupTextCount; ++i) {
      d[0][static_cast<std::size_t>(i)] = DefaultSetupText(Edition::Base, i);
      d[1][static_cast<std::size_t>(i)] = DefaultSetupText(Edition::Wenmarsh, i);
    }
    return d;
  }();
  return defaults[edition_ == Edition::Base ? 0 : 1][static_cast<std::size_t>(index)];
}

}  // namespace setup
