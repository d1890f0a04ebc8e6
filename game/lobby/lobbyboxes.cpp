/*
 * Turns lobby state into display lines, start codes and colours, and packs and reads the texts
 * that machines exchange in chat. A character file becomes text in CharacterFileText, is loaded
 * into a CharacterFileSender by Prepare and leaves it one chunk per due Step.
 * CharacterFileReceiver gathers the chunks by sender, accepting them only between a start and a
 * finish text, and ReadCharacterFileText turns a finished text back into bytes. Only the sender
 * and the receiver keep state between calls.
 */
#include "game/lobby/lobbyboxes.h"

#include <zlib.h>

#include <cstring>

#include "game/core/local/widetext.h"

namespace lobby {

namespace {

// Copies each char into one 16-bit unit without decoding, which is enough for the ASCII digits and
// sign that Number passes in.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::u16string Number(int64_t n) { return Widen(std::to_string(n)); }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A decimal of at most nine digits, the whole text.
bool ReadCount(const std::string& text, size_t* value) {
  // Nine digits give at most 999999999, so the sum below cannot overflow even a 32-bit size_t.
  if (text.empty() || text.size() > 9) return false;
  size_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  *value = v;
  return true;
}

}  // namespace

std::u16string ListedGameLine(const std::u16string& hostName, int32_t players, bool staging, int32_t gameVersion,
                              bool password, const LobbyText& text) {
  std::u16string line = hostName.empty() ? u"(none)" : hostName;
  line += u"(" + Number(players) + u")";
  if (!staging) line += text(6401);
  if (gameVersion != kLobbyGameVersion) line += text(6402);
  if (password) line += text(6403);
  return line;
}

// The order decides which text wins: without a chosen map nothing else is looked at, and missing
// maps count only once the numbers match. With a map for 4 players, 3 members give 4841 and 5 give
// 4840.
int32_t LobbyStartCheck(bool mapChosen, bool descriptionLoaded, uint32_t players, uint32_t members,
                        bool everyMemberHasMap) {
  if (!mapChosen) return 0;
  if (!descriptionLoaded) return 6732;
  if (members > players) return 4840;
  if (members < players) return 4841;
  return everyMemberHasMap ? 0 : 6711;
}

std::string HaveMapText(const std::vector<std::string>& maps) {
  std::string text = kHaveMapMarker;
  for (const std::string& m : maps) text += ":" + m;
  return text;
}

bool ReadHaveMapText(const std::string& text, std::vector<std::string>* maps) {
  if (!StartsWith(text, kHaveMapMarker)) return false;
  maps->clear();
  size_t at = std::strlen(kHaveMapMarker);
  // At the top of each pass `at` stands on the colon before a name, so ":A::B" after the marker
  // yields A and B, the empty name between them being dropped.
  while (at < text.size()) {
    if (text[at] != ':') return false;
    const size_t end = text.find(':', at + 1);
    std::string name = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!name.empty()) maps->push_back(std::move(name));
    at = end == std::string::npos ? text.size() : end;
  }
  return true;
}

bool ReadLoadedMapText(const std::string& text, std::string* map) {
  if (!StartsWith(text, kLoadedMapMarker)) return false;
  *map = text.substr(std::strlen(kLoadedMapMarker));
  return true;
}

void CharacterFileSender::Prepare(std::string text, uint32_t members, uint32_t now) {
  // Keeps the modulo below from dividing by zero and the period from being 0.
  if (members == 0) members = 1;
  text_ = std::move(text);
  at_ = 0;
  period_ = kCharacterPeriodPerMember * members;
  // With 4 members and a clock of 1002, 1002 % 4 is 2, so the first chunk waits 500 ms and later
  // ones follow at least 1000 ms apart.
  next_ = now + (now % members) * kCharacterPeriodPerMember;
}

std::string CharacterFileSender::Step(uint32_t now, bool inRoom, std::u16string* status) {
  if (text_.empty()) return {};
  if (!inRoom) {
    text_.clear();
    return {};
  }
  // The signed difference keeps the comparison right when the 32-bit millisecond clock wraps round
  // to 0.
  if (static_cast<int32_t>(now - next_) < 0) return {};
  const size_t n = std::min(kCharacterChunk, text_.size() - at_);
  std::string chunk = kCharacterChunkPrefix + text_.substr(at_, n);
  at_ += n;
  // Counted from now rather than from the old due time, so a late call does not set off a burst of
  // overdue chunks.
  next_ = now + period_;
  if (status != nullptr) *status = u"Sent: character file (" + Number(static_cast<int64_t>(text_.size() - at_)) + u" left)";
  // Must follow the status line, which still reads the text's size. A text of 1000 characters goes
  // out as 380, 380 and 240, with 620, 240 and 0 reported left.
  if (at_ >= text_.size()) text_.clear();
  return chunk;
}

bool CharacterFileReceiver::Receive(const std::u16string& sender, const std::string& text, std::u16string* status) {
  if (!StartsWith(text, "@@@") || text.size() < 6) return false;
  const std::string code = text.substr(3, 3);
  const std::u16string who = sender;
  if (code == "FDS") {
    const size_t slash = text.find('\\');
    size_t total = 0;
    // The total counts encoded characters, not file bytes, hence a bound above the file's own.
    if (slash == std::string::npos || !ReadCount(text.substr(slash + 1), &total) || total > kMaxCharacterFile * 2)
      return false;
    Record& r = records_[sender];
    // A new start discards whatever this sender had, even a finished file, so a transfer can be
    // repeated from the beginning.
    r = Record{};
    r.total = total;
    if (status != nullptr)
      *status = u"Got: start of character file from " + who + u", total length " + Number(static_cast<int64_t>(total));
    return true;
  }
  auto it = records_.find(sender);
  // Chunks and finish texts need an open record; once finished, it changes only through a new
  // start.
  if (it == records_.end() || it->second.finished) return false;
  Record& r = it->second;
  if (code == "FDD") {
    if (text.size() < 7 || text[6] != '\\') return false;
    const std::string chunk = text.substr(7);
    // Checked before appending, so a refused chunk leaves the record as it was and the text never
    // grows past the announced total.
    if (chunk.size() > kCharacterChunk || r.text.size() + chunk.size() > r.total) return false;
    r.text += chunk;
    if (status != nullptr)
      *status = u"Got: character file from " + who + u" (" + Number(static_cast<int64_t>(r.text.size())) + u" of " +
                Number(static_cast<int64_t>(r.total)) + u")";
    return true;
  }
  if (code == "FDF") {
    if (r.text.size() != r.total) {
      // A finish that comes too early drops the partial text, and the sender must begin again with
      // a start text.
      records_.erase(it);
      return false;
    }
    r.finished = true;
    if (status != nullptr) *status = u"Got: end of character file from " + who;
    return true;
  }
  return false;
}

bool CharacterFileReceiver::AllComplete(size_t members) const {
  size_t complete = 0;
  for (const auto& [name, r] : records_) complete += r.finished ? 1u : 0u;
  // An empty room does not count as complete.
  return members > 0 && complete >= members;
}

// The pointer refers to text inside the record, so it stops being valid when the sender starts
// again or the records are cleared.
const std::string* CharacterFileReceiver::File(const std::u16string& sender) const {
  auto it = records_.find(sender);
  return it != records_.end() && it->second.finished ? &it->second.text : nullptr;
}

std::string CharacterFileText(const std::vector<uint8_t>& data) {
  if (data.size() > kMaxCharacterFile) return {};
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  // Sized for zlib's worst case; compress then sets `size` to the bytes really written, and the
  // resize trims the rest.
  std::vector<uint8_t> out(4 + size);
  const uint32_t length = static_cast<uint32_t>(data.size());
  // The lowest byte goes first whatever the machine's own order: a length of 300 is stored as 2C
  // 01 00 00.
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  if (compress(out.data() + 4, &size, data.data(), static_cast<uLong>(data.size())) != Z_OK) return {};
  out.resize(4 + size);
  return ChatBase64Encode(out);
}

bool ReadCharacterFileText(const std::string& text, std::vector<uint8_t>* data) {
  std::vector<uint8_t> packed;
  if (!ChatBase64Decode(text, &packed) || packed.size() < 4) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(packed[static_cast<size_t>(i)]) << (8 * i);
  // The length comes from the text itself, so it is bounded before it decides an allocation.
  if (length > kMaxCharacterFile) return false;
  std::vector<uint8_t> out(length);
  uLongf size = length;
  // A stream longer than stated fails in uncompress, and a shorter one is caught by comparing the
  // sizes.
  if (uncompress(out.data(), &size, packed.data() + 4, static_cast<uLong>(packed.size() - 4)) != Z_OK || size != length)
    return false;
  *data = std::move(out);
  return true;
}

std::u16string LocalLobbyLine(const std::u16string& name, int32_t kind, int32_t players, bool playing,
                              const LobbyText& text) {
  // Both spaces stay when the kind adds no text, so "Ann" with 2 players reads "Ann  (2)".
  return name + u" " + (kind == 4 ? text(3555) : std::u16string()) + u" (" + Number(players) + u")" +
         (playing ? text(6401) : std::u16string());
}

std::u16string ChannelLine(const std::u16string& name, int32_t members, bool playing, const LobbyText& text) {
  return name + u"(" + Number(members) + u")" + (playing ? text(6401) : std::u16string());
}

uint32_t MemberColour(bool localHosts, bool memberIsHost, bool mapChosen, bool memberHasMap) {
  // The host's own entry stays green even when its map flag is unset, since only other members are
  // tested for the map.
  if (localHosts) return !memberIsHost && mapChosen && !memberHasMap ? kMemberRed : kMemberGreen;
  return memberIsHost ? kMemberHost : 0u;
}

uint32_t MemberMapColour(bool flagged, bool mapChosen, bool memberHasMap) {
  // The flag outranks the map test, so a flagged member is marked even when it has the map.
  if (flagged) return kMemberHost;
  return !mapChosen || memberHasMap ? kMemberGreen : kMemberRed;
}

}  // namespace lobby
