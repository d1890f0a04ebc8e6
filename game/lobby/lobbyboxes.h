// What the older lobby boxes (the server-list lobby box over the game-listing
// kit and the lobby box over the outside library's lobbies and channels)
// work out apart from their controls: a listed game's line and whether it
// can be joined, the host's start checks against the chosen map, the
// character file sent in chat-sized chunks and put together again from each
// sender's chunks, the have-map and map-loaded texts, the lines of the local
// lobbies and channels, and the members' colours.
//
// Contract: main thread. The texts a box shows are numbered language texts,
// looked up through the function handed in. What arrives in a chat line is
// another machine's: every length and code is checked, and a text that does
// not read changes nothing. LOCAL-only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lobby {

using LobbyText = std::function<std::u16string(int32_t number)>;

// The game version a listed game must have to be joined.
inline constexpr int32_t kLobbyGameVersion = 2;

// A listed game's line "%s(%d)%s%s%s": its host name ("(none)" without
// one), its players, and the texts for not staging (6401), another game
// version (6402) and a password (6403).
std::u16string ListedGameLine(const std::u16string& hostName, int32_t players, bool staging, int32_t gameVersion,
                              bool password, const LobbyText& text);
inline bool ListedGameJoinable(int32_t gameVersion) { return gameVersion == kLobbyGameVersion; }

// The host's start checks: 0 when the start goes ahead, else the text to
// show (6732 no map description, 4840 more members than the map's players,
// 4841 fewer, 6711 a member lacks the map); `players` the map's players.
int32_t LobbyStartCheck(bool mapChosen, bool descriptionLoaded, uint32_t players, uint32_t members,
                        bool everyMemberHasMap);

// The have-map message: the marker, ':' and the player's map names.
inline constexpr char kHaveMapMarker[] = "I-_H_A_V_E_-M_A+P-z";
inline constexpr char kLoadedMapMarker[] = "lOaDeDLaNdScApE";
std::string HaveMapText(const std::vector<std::string>& maps);
// The names of a have-map message; false when the text is not one.
bool ReadHaveMapText(const std::string& text, std::vector<std::string>* maps);
// A map-loaded text's map name; false when the text is not one.
bool ReadLoadedMapText(const std::string& text, std::string* map);

// The character file's chunks: "@@@FDD\" and at most 380 characters each,
// one a period apart (250 ms for each member of the room), the members'
// first sends spread by the clock.
inline constexpr size_t kCharacterChunk = 380;
inline constexpr uint32_t kCharacterPeriodPerMember = 250;
inline constexpr char kCharacterChunkPrefix[] = "@@@FDD\\";

class CharacterFileSender {
 public:
  void Prepare(std::string text, uint32_t members, uint32_t now);
  // The chunk due at `now` (empty: none), with its status line; the text
  // is dropped once sent whole or when the room is left (`inRoom` false).
  std::string Step(uint32_t now, bool inRoom, std::u16string* status);
  bool Sending() const { return !text_.empty(); }
  uint32_t Period() const { return period_; }
  uint32_t NextSend() const { return next_; }

 private:
  std::string text_;
  size_t at_ = 0;
  uint32_t period_ = 0;
  uint32_t next_ = 0;
};

// The character files of the room's members, each sender's put together
// from "@@@FDS\<total>" (start), "@@@FDD\<chunk>" and "@@@FDF" (finish).
inline constexpr size_t kMaxCharacterFile = 1u << 20;

class CharacterFileReceiver {
 public:
  // A chat text from a sender; false when it is no character-file text or
  // does not fit its record (a chunk before the start or past the total, a
  // total beyond the bound). `status` gets the line to show.
  bool Receive(const std::u16string& sender, const std::string& text, std::u16string* status);
  // Whether the files of at least `members` senders are complete.
  bool AllComplete(size_t members) const;
  // A sender's whole file (empty until complete).
  const std::string* File(const std::u16string& sender) const;
  void Clear() { records_.clear(); }

 private:
  struct Record {
    size_t total = 0;
    std::string text;
    bool finished = false;
  };
  std::map<std::u16string, Record> records_;
};

// The character file's text: the data's 32-bit length, its zlib form, as
// chat digits; and back (false for text that does not decode, inflate to
// its stated length or stay within the bound).
std::string CharacterFileText(const std::vector<uint8_t>& data);
bool ReadCharacterFileText(const std::string& text, std::vector<uint8_t>* data);

// A local lobby's line "%s %s (%d)%s": its name, text 3555 for kind 4, the
// players on its channel, text 6401 while it plays; a channel's line
// "%s(%d)%s".
std::u16string LocalLobbyLine(const std::u16string& name, int32_t kind, int32_t players, bool playing,
                              const LobbyText& text);
std::u16string ChannelLine(const std::u16string& name, int32_t members, bool playing, const LobbyText& text);

// The members' colours (0x00BBGGRR-style values as the lists take them).
inline constexpr uint32_t kMemberGreen = 65280;
inline constexpr uint32_t kMemberRed = 0xFF0000;
inline constexpr uint32_t kMemberHost = 255;
// After a refresh: the host sees everyone green but a member lacking the
// chosen map; a guest sees the host marked and the rest plain.
uint32_t MemberColour(bool localHosts, bool memberIsHost, bool mapChosen, bool memberHasMap);
// After the chosen map changed: a member whose have-map record is flagged
// is marked; the others green when they have it (or no map is chosen), red
// when they lack it.
uint32_t MemberMapColour(bool flagged, bool mapChosen, bool memberHasMap);

}  // namespace lobby
