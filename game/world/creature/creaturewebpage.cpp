// The creature's web page and package in its player's profile folder: every
// value of the creature under its key, the page filled from the template and
// the package written beside it.
#include "game/world/creature/creaturewebpage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/world/creature/creature.h"
#include "platform/win/file.h"
#include "twfile/tw_file.h"

namespace {

// Templates are small text files: a larger one is not the game's.
constexpr std::uint64_t kTemplateMaxBytes = 1u << 20;
// Upper limit for one screenshot, 8 MiB: WritePackage passes over a larger file as it does a
// missing one.
constexpr std::uint64_t kScreenshotMaxBytes = 8u << 20;
constexpr int32_t kBeliefKinds = 24;
constexpr int32_t kFirstReceivedSpellText = 1046;
// The seven bands of ToBand give 1130 to 1136 and end right before kFirstAttentionText; one more
// band would run into its numbers.
constexpr int32_t kFirstNicenessText = 1130;
constexpr int32_t kFirstAttentionText = 1137;
constexpr size_t kDesireNameBytes = 32;

// The 249-byte limit leaves at least one zero byte in a 250-byte half of a package entry.
// WritePackage copies keys and values without checking their length and relies on this cut.
std::string Cut(std::string text) {
  if (text.size() > kCreatureHtmlTextMax) text.resize(kCreatureHtmlTextMax);
  return text;
}

// Works in one pass over the source, so the '&' of an entity just written is not escaped a second
// time.
std::string Escaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  platform::FileHandle file =
      platform::FileOpen(path.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (file == nullptr) return false;
  std::uint32_t done = 0;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const bool written = platform::FileWrite(file, bytes.data(), size, &done) && done == size;
  // FileClose stands first so that the file is closed after a failed write too; with the operands
  // swapped, && would skip it.
  return platform::FileClose(file) && written;
}

// Reports nothing: when the folder cannot be made, the caller learns of it from the failed open in
// WriteWhole.
void MakeFolder(const std::string& folder) {
  std::uint32_t attributes = 0;
  if (!platform::FileGetAttributes(folder.c_str(), &attributes)) platform::DirectoryCreate(folder.c_str());
}

// The 8-bit form of a wide text: characters outside the code page become '?'.
std::string Narrow(const char16_t* wide, size_t most) {
  std::string out;
  for (size_t i = 0; i < most && wide[i] != 0; ++i) {
    const char16_t c = wide[i];
    // Control characters and 0x7F become '?' as well. U+00E9 is kept as the byte 0xE9, U+0141
    // becomes '?'.
    out.push_back(c >= 0x20 && c < 0x100 && c != 0x7F ? static_cast<char>(c) : '?');
  }
  return out;
}

std::string Fixed2(float v) {
  // The largest float prints as 39 digits; with sign, point and two decimals that is 43
  // characters, so 64 bytes are enough.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

std::string Whole(int64_t v) { return std::to_string(v); }

// The band 0..6 of a value in [-1, 1].
int32_t ToBand(float v) {
  // The factor lies just under 7 so that v = 1 still gives 6: -1 gives 0, and 0 gives about 3.5
  // and so band 3.
  const float scaled = (v + 1.0f) / 2.0f * 6.9999995f;
  // Written as a negated test so that a NaN, which fails the comparison, also ends in band 0
  // before the cast.
  if (!(scaled > 0.0f)) return 0;
  return std::min(6, static_cast<int32_t>(scaled));
}

int32_t BeliefCount(const Creature& c, int32_t kind) { return c.mind.beliefs->CountOfType(kind); }

// Stand-in: the temple's creature room keeps no picture captions (they are empty), and the physique no
// itchiness (0). Replaced by: the creature room's captions and the physique's itchiness (CreaturePhysical).
std::string PictureCaption(int32_t /*i*/) { return {}; }
bool ReceivedSpellActive(const Creature& c, int32_t slot) { return c.receivedSpells.IsAffectedBy(slot); }
// The mind's count of the attention its player paid it.
int32_t PlayerAttention(const Creature& c) { return c.mind.attitude.attention; }
float Itchiness(const Creature& /*c*/) { return 0.0f; }

}  // namespace

// Older entries of the same key stay behind the new one and go into the package too, where the
// entries stand in reverse order of adding.
void CreatureHTMLValues::Add(const std::string& key, const std::string& value) {
  entries_.insert(entries_.begin(), Entry{Cut(key), Cut(value)});
}

// The result points into entries_ and holds until the next Add or Clear.
const std::string* CreatureHTMLValues::Find(const std::string& key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e.value;
  return nullptr;
}

// Builds the whole page in memory before the output is opened, so a template that cannot be read
// leaves an earlier page as it was.
bool CreatureHTMLValues::WriteFromTemplate(const std::string& templatePath, const std::string& outputPath) const {
  std::vector<std::uint8_t> bytes;
  if (!platform::FileReadAll(templatePath.c_str(), kTemplateMaxBytes, &bytes)) return false;
  const std::string text(bytes.begin(), bytes.end());
  std::string page;
  page.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find("[$", at);
    if (open == std::string::npos) {
      page.append(text, at, std::string::npos);
      break;
    }
    page.append(text, at, open - at);
    // A key ends at the next "$]" on the same line.
    const size_t close = text.find("$]", open + 2);
    const size_t lineEnd = text.find('\n', open);
    if (close == std::string::npos || (lineEnd != std::string::npos && close > lineEnd)) {
      // A marker with no end on its line is kept as text, and the scan goes on right behind it so
      // that markers on later lines are still replaced.
      page.append("[$");
      at = open + 2;
      continue;
    }
    // For "Hi [$name$]!" open is 3 and close is 9: the key is the 4 characters from 5, and the
    // scan goes on at 11. Values are appended to the page and not scanned, so a "[$" inside a
    // value is not expanded.
    const std::string* value = Find(text.substr(open + 2, close - open - 2));
    if (value != nullptr) page += Escaped(*value);
    else page.append(text, open, close + 2 - open);
    at = close + 2;
  }
  const size_t slash = outputPath.find_last_of("/\\");
  if (slash != std::string::npos) MakeFolder(outputPath.substr(0, slash));
  return WriteWhole(outputPath, page);
}

bool CreatureHTMLValues::WritePackage(const std::string& packagePath, const std::string& profileFolder) const {
  TWFile file;
  if (file.SetName(packagePath.c_str()) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) return false;
  // The zero fill supplies the NUL padding. Entry 2 starts at byte 1000 and its value at 1250.
  std::vector<std::uint8_t> block(entries_.size() * kCreatureHtmlEntryBytes, 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    std::uint8_t* entry = block.data() + i * kCreatureHtmlEntryBytes;
    std::memcpy(entry, entries_[i].key.data(), entries_[i].key.size());
    std::memcpy(entry + kCreatureHtmlEntryBytes / 2, entries_[i].value.data(), entries_[i].value.size());
  }
  TWFileSegmentInfo info;
  std::strcpy(info.Name, "CREATURE");
  info.Size = static_cast<std::uint32_t>(block.size());
  info.Data = block.data();
  // From here a failure is kept in ok instead of returned, so that Close still runs.
  bool ok = file.WriteSegment(&info) == TW_OK;
  // The screenshots are read first because their count is written ahead of them. The numbers keep
  // the files' own indexes: with files 0 and 3 present the count is 2 and the segments are
  // "_0.jpg" and "_3.jpg".
  std::vector<std::vector<std::uint8_t>> shots;
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < kCreatureScreenshots; ++i) {
    std::vector<std::uint8_t> shot;
    const std::string path = profileFolder + "\\creatureshot_" + std::to_string(i) + ".jpg";
    if (!platform::FileReadAll(path.c_str(), kScreenshotMaxBytes, &shot)) continue;
    shots.push_back(std::move(shot));
    numbers.push_back(i);
  }
  std::uint8_t count[4] = {static_cast<std::uint8_t>(shots.size()), 0, 0, 0};
  TWFileSegmentInfo pictures;
  std::strcpy(pictures.Name, "PICTURES");
  pictures.Size = 4;
  pictures.Data = count;
  ok = ok && file.WriteSegment(&pictures) == TW_OK;
  for (size_t i = 0; i < shots.size() && ok; ++i) {
    TWFileSegmentInfo shot;
    std::snprintf(shot.Name, sizeof shot.Name, "_%d.jpg", static_cast<int>(numbers[i]));
    shot.Size = static_cast<std::uint32_t>(shots[i].size());
    shot.Data = shots[i].data();
    ok = file.WriteSegment(&shot) == TW_OK;
  }
  return file.Close() == TW_OK && ok;
}

void Creature::ExportWebPage() {
  // 1, 2.
  CreatureHTMLValues values;
  const std::string shownName = Narrow(name, kCreatureNameSize);
  values.Add("name", shownName);
  values.Add("health", Fixed2(GetLife()));
  values.Add("alignment", Fixed2(alignment.value));
  values.Add("age", Whole(physique.age));
  values.Add("energy", Fixed2(physique.energy));
  values.Add("strength", Fixed2(physique.strength));
  values.Add("fatness", Fixed2(physique.fatness));
  values.Add("exhaustion", Fixed2(physique.exhaustion));
  values.Add("dehydration", Fixed2(physique.dehydration));
  values.Add("itchiness", Fixed2(Itchiness(*this)));
  values.Add("amount-of-poo", Fixed2(physique.poo));
  values.Add("num-people-killed", Whole(statistics[kStatPeopleKilled]));
  values.Add("num-animals-killed", Whole(statistics[kStatAnimalsKilled]));
  values.Add("num-creatures-killed", Whole(statistics[kStatCreaturesKilled]));
  values.Add("num-battles-fought", Whole(statistics[kStatBattlesFought]));
  values.Add("num-battles-won", Whole(statistics[kStatBattlesWon]));
  values.Add("num-poos", Whole(statistics[kStatPoos]));
  values.Add("num-mushrooms", Whole(statistics[kStatMushroomsEaten]));
  for (int32_t i = 0; i < kCreatureScreenshots; ++i)
    values.Add("picture_dialog_" + std::to_string(i), PictureCaption(i));
  const CreatureInitialDesireInfo* desires = CreatureInitialDesireInfoTable();
  for (int32_t d = 0; d < kDesires; ++d) {
    const char* text = desires[d].own.Text(0);
    // With the 7 characters of "desire-" the key has at most 39 bytes, so Add does not cut it.
    const std::string desireName(text, strnlen(text, kDesireNameBytes));
    values.Add("desire-" + desireName, Fixed2(mind.desires.value[d]));
  }
  for (int32_t kind = 0; kind < kBeliefKinds; ++kind)
    values.Add("beliefs_" + std::to_string(kind), Whole(BeliefCount(*this, kind)));
  // Reports the first active slot alone, with the number inside the key: slot 3 gives
  // "spell_received_1049". The other slots get no key, so template markers for them stay in the
  // page as written.
  for (int32_t n = 0; n < kReceivedSpellSlots; ++n) {
    if (!ReceivedSpellActive(*this, n)) continue;
    values.Add("spell_received_" + std::to_string(kFirstReceivedSpellText + n), "1");
    break;
  }
  values.Add("how_nice_player_has_been", Whole(kFirstNicenessText + ToBand(mind.attitude.niceness)));
  const int32_t turns = physique.turnsUpdated;
  // Stays 0 while no turns are counted, which avoids a division by zero. The 5.0 keeps the
  // fraction until the cast: 300 of 1000 turns give 1.5 and so 1; 1000 of 1000 give 5, which the
  // clamp lowers to 4.
  int32_t attention = 0;
  // (A count below 0 would name no text of the five: it reads as none.)
  if (turns > 0)
    attention = std::clamp<int32_t>(static_cast<int32_t>(5.0 * PlayerAttention(*this) / turns), 0, 4);
  values.Add("how_much_attention_player_has_given_me", Whole(kFirstAttentionText + attention));
  // 3, 4. The page's file name is the name made safe for a path, so a
  // remote player's name cannot reach outside the profile's "html" folder.
  const std::string profile = CurrentGame().Front().ProfileFolder();
  if (profile.empty()) return;
  // The result is not used: the package is written even when the page fails.
  values.WriteFromTemplate(kCreatureHtmlTemplate, profile + "\\html\\" + CreatureSafeFileName(name) + ".html");
  values.WritePackage(profile + "\\creature.twp", profile);
}
