// The game's side of the network base: the login name rule, the player's
// user-data block, the single-player session's opening, the local-network
// game that the multiplayer front end joins (host or player), and the
// lost-connection box.
// Contract: main thread, between sessions (the front-end loop) except the
// lost-connection check, which the frame loop makes. The sessions and the
// user belong to the platform's net base (TheNetBase()). LOCAL: names, ids,
// addresses and boxes are this machine's; what reaches game state is only
// the session the game then attaches, which every machine shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"

class GGame;
struct GameSetupOptions;

// The user-data block: the symbol record's 2088 bytes whose last word holds
// the flags; with a drawn symbol flag 2 is set and 2048 bytes follow (255
// first, then the drawing).
inline constexpr uint32_t kUserDataRecordSize = 2088;
inline constexpr uint32_t kUserDataDrawnSize = 2048;
inline constexpr uint32_t kUserDataDrawnFlag = 2;
// The most of the profile's file string the lobby carries.
inline constexpr uint32_t kUserFileMaxChars = 48;

// The language texts of the network base's boxes.
inline constexpr int32_t kLostConnectionText = 6668;

// `text` without the characters that are not printable (below 32, 127, and
// the control block 128..159).
std::u16string KeepPrintable(const std::u16string& text);
// The login name: the profile's login name, printable; when that is empty
// the creature's name, printable; when still empty "_" and the tick count
// modulo 10000 in four digits.
std::u16string ChooseLoginName(const std::u16string& profileLogin, const std::u16string& creatureName, uint32_t tick);
// The user-data block for a symbol record (shorter records are padded with
// zeros, longer ones cut) and an optional drawn symbol (null: none).
std::vector<uint8_t> BuildUserData(const std::vector<uint8_t>& symbolRecord, const uint8_t* drawnSymbol,
                                   uint32_t drawnLength);

// Logs the player in with the login name rule (current profile) and opens
// the single-player session; the session gets the user-data block. TW_ERROR
// when the login fails.
TW_RETURN OpenSinglePlayerSession();

// The local-network game the front end takes the player to, read from the
// network settings key: "HostPlayers" (2..8) hosts a game for that many
// players on this machine; otherwise "JoinAddress" joins the game hosted
// there. `map` is the game's map name every machine receives.
struct LanGameChoice {
  bool host = false;
  uint32_t players = 0;
  std::string address;
  std::string map = "DefaultLand";
  bool Chosen() const { return host || !address.empty(); }
};
LanGameChoice ReadLanGameChoice();

// The session's start data the host sends every machine: the map's name,
// then ";date=" and the host's local civil time in seconds (what the
// real-date natives start from), and with a set-up record ";setup=" and
// its chat digits (a lobby channel's start carries the host's no other way).
std::vector<uint8_t> MakeSessionStartData(const std::string& map, int64_t date, const std::string& setupDigits = {});
// The map's name of the start data (up to the first ';').
std::string SessionMapName(const std::vector<uint8_t>& data);
// The host's date of the start data: false (nothing set) when it has none
// or it is not a plain decimal number that fits.
bool SessionStartDate(const std::vector<uint8_t>& data, int64_t* date);
// The host's set-up record of the start data: 0 when it carries none, 1
// when it was read into *out, -1 (nothing set, the reason in *why) when the
// record is damaged or unusable.
int SessionStartSetup(const std::vector<uint8_t>& data, GameSetupOptions* out, std::string* why);

// Opens the chosen networked session and waits for every player (the
// settings' start time-out). True when the game was joined; false with the
// reason, the network base reset, otherwise.
bool JoinLanGame(const LanGameChoice& choice, std::string* why);

// The lost-connection box (text 6668; its button closes it and quits the
// game): shown once a session when a networked game's connection is gone.
// True when it was shown by this call.
bool CheckLostConnection(GGame& game);

// Opens a file or a web address with the desktop's opener (the login box's
// and the multiplayer front end's links). False when no opener could start.
bool OpenDocument(const std::string& file);

// The library's join call-back the game's start-up installs: it always agrees.
int AgreeToJoin();

// The lobby channel's start: the login name the lobby shows for this player
// and a fresh local-network user id.
std::u16string LobbyLoginName();
uint32_t NewLanUserId();
// Opens the lock-step session of a game started in a lobby channel: the
// host (no address) or a member joining at the host's address, with the
// channel's members as the expected players in order. The user logs in
// under `name` with `userId`. The host's start data names `map` with its
// civil date. False with the reason (the network base reset) when no
// session results.
bool OpenLobbySession(const std::string* hostAddress, const std::vector<std::u16string>& memberNames,
                      const std::vector<uint32_t>& memberIds, const std::u16string& name, uint32_t userId,
                      const std::string& map, std::string* why);
