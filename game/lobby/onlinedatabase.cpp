/*
 * Stores a clan's creature and sends the game's statistics through OnlineService, then reports
 * each outcome through Poll. A Start makes its service call at once and keeps the outcome with
 * Finish; the next Poll hands it out a single time, running OnResult first if the call succeeded.
 * For statistics, OnResult matches the ranking against the player table and passes the bytes to
 * the sender, so both must be set before that Poll. Creatures travel as hex text around a length
 * and a zlib stream, which ReadCommandText and StoredPackage turn back into bytes.
 */
#include "game/lobby/onlinedatabase.h"

#include <zlib.h>

#include <cstring>

#include "game/lobby/filetransfer.h"

namespace lobby {

namespace {

constexpr char kCommandHead[] = "!!CFILE:ENC_NO:CLAN_";
constexpr uint32_t kMaxCreatureFile = 8u << 20;

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

// Takes lowercase digits only, the form Hex writes; -1 marks any other character.
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int32_t MultiplayerDatabase::Poll() {
  if (busy_ == 0) return 0;
  // Cleared first so that an outcome is reported once; a further Poll gives 0 until another Start
  // succeeds in making a request.
  busy_ = 0;
  if (!ok_) return 3;
  OnResult();
  return 2;
}

// The service call has already returned by the time a request is busy, so this only drops its
// unreported outcome.
void MultiplayerDatabase::Cancel() { busy_ = 0; }

std::string CreatureDatabase::CommandText(uint32_t clanId, const std::vector<uint8_t>& file) {
  // The file travels compressed: its 32-bit length, then the zlib stream.
  uLongf size = compressBound(static_cast<uLong>(file.size()));
  std::vector<uint8_t> packed(4 + size);
  const uint32_t length = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) packed[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  if (compress(packed.data() + 4, &size, file.data(), static_cast<uLong>(file.size())) != Z_OK) return {};
  // compress has replaced the worst-case bound in `size` with the real length, so the unused tail
  // is cut before encoding.
  packed.resize(4 + size);
  return kCommandHead + std::to_string(clanId) + ":DATA:" + Hex(packed);
}

bool CreatureDatabase::ReadCommandText(const std::string& text, uint32_t* clanId, std::vector<uint8_t>* file) {
  const size_t head = sizeof kCommandHead - 1;
  if (text.compare(0, head, kCommandHead) != 0) return false;
  const size_t data = text.find(":DATA:", head);
  // One to nine digits are accepted, which keeps the clan number within 32 bits.
  if (data == std::string::npos || data == head || data - head > 9) return false;
  uint32_t clan = 0;
  for (size_t i = head; i < data; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    clan = clan * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  const std::string hex = text.substr(data + 6);
  // Ten digits are five bytes: the four of the length and at least one of the stream.
  if (hex.size() < 10 || hex.size() % 2 != 0) return false;
  std::vector<uint8_t> packed(hex.size() / 2);
  for (size_t i = 0; i < packed.size(); ++i) {
    const int hi = Nibble(hex[2 * i]), lo = Nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    packed[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= uint32_t{packed[static_cast<size_t>(i)]} << (8 * i);
  // The stated length is outside input, so it is held to 8 MiB before the buffer is allocated.
  if (length > kMaxCreatureFile) return false;
  std::vector<uint8_t> out(length);
  uLongf size = length;
  if (uncompress(out.data(), &size, packed.data() + 4, static_cast<uLong>(packed.size() - 4)) != Z_OK || size != length)
    return false;
  *clanId = clan;
  *file = std::move(out);
  return true;
}

bool CreatureDatabase::StoredPackage(const std::string& stored, uint32_t clanId, std::vector<uint8_t>* package) {
  static constexpr char kTextForm[] = "CLANCREATECREATURE";
  constexpr size_t kTextFormLength = sizeof kTextForm - 1;
  // A text shorter than the marker skips the loop, which otherwise stops at the first letter that
  // differs.
  bool textForm = stored.size() >= kTextFormLength;
  for (size_t i = 0; textForm && i < kTextFormLength; ++i) {
    char c = stored[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    textForm = c == kTextForm[i];
  }
  if (textForm) {
    CreaturePackage text;
    text.mind.assign(stored.begin(), stored.end());
    text.mind.push_back(0);
    *package = text.Build();
    return true;
  }
  uint32_t storedClan = 0;
  std::vector<uint8_t> file;
  // Only a command text names a clan, so only this form is checked against `clanId`.
  if (!ReadCommandText(stored, &storedClan, &file) || storedClan != clanId) return false;
  *package = std::move(file);
  return true;
}

int32_t CreatureDatabase::Start(OnlineService* service, uint32_t clanId, bool leading, const std::vector<uint8_t>& mind,
                                const std::vector<uint8_t>& userData, float value) {
  // Comes before the checks so that an earlier outcome cannot surface after a Start that returns
  // 0.
  Cancel();
  if (service == nullptr || clanId == 0 || !leading) return 0;
  CreaturePackage package;
  package.value = value;
  package.mind = mind;
  package.userData = userData;
  const std::string text = CommandText(clanId, package.Build());
  if (text.empty()) return 0;
  // A refused store still makes Start return 1; the failure shows as 3 from the next Poll.
  Finish(service->StoreClanCreature(clanId, text));
  return 1;
}

bool BuildStatsAnswer(const std::vector<OnlineStat>& records, const std::array<uint32_t, kStatsPlayers>& playerIds,
                      bool session, std::array<float, kStatsPlayers>* answer) {
  answer->fill(0.0f);
  if (!session) return false;
  for (const OnlineStat& r : records) {
    // Stopping here also keeps an id of 0 from matching unused table entries. With ids 7 and 9 and
    // records for 9, 0 and 7, only the second entry is filled and the first stays 0.
    if (r.playerId == 0) break;
    for (size_t k = 0; k < kStatsPlayers; ++k)
      if (playerIds[k] == r.playerId) (*answer)[k] = r.value;
  }
  return true;
}

std::vector<uint8_t> StatsAnswerBytes(const std::array<float, kStatsPlayers>& answer) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kStatsPlayers * 4);
  for (float f : answer) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    // Shifting fixes the byte order on every machine: 1.0f, bits 3F800000, becomes 00 00 80 3F.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  return bytes;
}

int32_t StatsDatabase::Start(OnlineService* service, bool serverHere, bool statisticsWanted, const std::string& text) {
  Cancel();
  if (service == nullptr || !serverHere || !statisticsWanted) return 0;
  ranking_.clear();
  // A refusal is returned directly and leaves nothing pending, so the next Poll gives 0.
  if (!service->SendStats(text, &ranking_)) return 3;
  Finish(true);
  return 1;
}

int32_t StatsDatabase::OnResult() {
  // The answer is built before the sender is tested, so Answer() is up to date even when no sender
  // is set.
  if (BuildStatsAnswer(ranking_, ids_, session_, &answer_) && send_) send_(StatsAnswerBytes(answer_));
  return 0;
}

}  // namespace lobby
