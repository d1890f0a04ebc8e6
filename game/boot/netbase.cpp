/*
 * Turns the current profile into a login name and a user-data block, then opens single-player,
 * local-network or lobby sessions with them on the shared network base. A host packs map, date and
 * optional set-up record into one text of ';'-separated fields, which the readers here take apart
 * again on each machine. The networked openers log in first, fill a create-info second and create
 * the session last; a failure on that path resets the base and hands back a reason. Once a game
 * runs, a separate check watches for the loss of its connection.
 */
#include "game/boot/netbase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/messageboxes.h"
#include "game/boot/playerprofile.h"
#include "game/boot/playersymbols.h"
#include "game/boot/texttable.h"
#include "game/core/setup/gamesetupoptions.h"
#include "platform/net/netsettings.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/process.h"

namespace {

// The channel a local-network game is played on.
constexpr char16_t kLanChannel[] = u"Veldmark";

std::u16string ProfileString(const char* name) {
  char16_t buffer[256] = {};
  uint32_t length = 256;
  if (TWNetGetCurrentProfileString(name, buffer, &length) != TW_OK) return {};
  // The clamp keeps the read inside the buffer should a longer length be reported. Trailing zeros
  // are then dropped, so a value made only of terminators counts as empty and the login name's
  // fallbacks still apply.
  std::u16string text(buffer, std::min<uint32_t>(length, 256));
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

// A user id for a local-network game: no service hands ids out there, so
// each machine picks one at random (29 bits, never 0); the session's players
// are told apart by them.
uint32_t LanUserId() {
  std::random_device random;
  // Zero doubles as the "not drawn yet" value, so the loop repeats until the masked draw lies in
  // 1..0x1FFFFFFF.
  uint32_t id = 0;
  while (id == 0) id = random() & 0x1FFFFFFFu;
  return id;
}

}  // namespace

std::u16string KeepPrintable(const std::u16string& text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text)
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) kept.push_back(c);
  return kept;
}

std::u16string ChooseLoginName(const std::u16string& profileLogin, const std::u16string& creatureName, uint32_t tick) {
  std::u16string name = KeepPrintable(profileLogin);
  if (name.empty()) name = KeepPrintable(creatureName);
  if (name.empty()) {
    // Five characters and the terminator fit in the eight bytes, because the modulo holds the
    // number to four digits: tick 123456 gives "_3456", and tick 20007 gives "_0007".
    char digits[8];
    std::snprintf(digits, sizeof digits, "_%04u", tick % 10000u);
    for (const char* c = digits; *c != 0; ++c) name.push_back(static_cast<char16_t>(*c));
  }
  return name;
}

std::vector<uint8_t> BuildUserData(const std::vector<uint8_t>& symbolRecord, const uint8_t* drawnSymbol,
                                   uint32_t drawnLength) {
  std::vector<uint8_t> data(kUserDataRecordSize, 0);
  // At most 2084 bytes are copied here. The last four hold the flags word, which is worked out
  // separately and written at the end.
  std::copy_n(symbolRecord.begin(), std::min<size_t>(symbolRecord.size(), kUserDataRecordSize - 4), data.begin());
  uint32_t flags = 0;
  // Flags are taken over only from a full-length record; a shorter one starts from zero. They are
  // read lowest byte first, the same order in which they are written back.
  if (symbolRecord.size() >= kUserDataRecordSize)
    for (int b = 0; b < 4; ++b) flags |= static_cast<uint32_t>(symbolRecord[kUserDataRecordSize - 4 + b]) << (8 * b);
  // The record's own drawn flag is not relied on. It is cleared and set again only when a drawing
  // is really appended, so flag and size agree: 2088 bytes without it, 4136 with it.
  flags &= ~kUserDataDrawnFlag;
  if (drawnSymbol != nullptr) {
    flags |= kUserDataDrawnFlag;
    // Only the bytes added by the resize become 255, so a drawing shorter than 2048 bytes keeps
    // 255 in its tail.
    data.resize(kUserDataRecordSize + kUserDataDrawnSize, 255);
    std::copy_n(drawnSymbol, std::min(drawnLength, kUserDataDrawnSize), data.begin() + kUserDataRecordSize);
  }
  for (int b = 0; b < 4; ++b) data[kUserDataRecordSize - 4 + b] = static_cast<uint8_t>(flags >> (8 * b));
  return data;
}

// Map "DefaultLand" with date 1000 gives "DefaultLand;date=1000", and a set-up record follows as
// ";setup=" and its digits. The map name must hold no ';', since SessionMapName stops at the first
// one.
std::vector<uint8_t> MakeSessionStartData(const std::string& map, int64_t date, const std::string& setupDigits) {
  std::string text = map + ";date=" + std::to_string(date);
  if (!setupDigits.empty()) text += ";setup=" + setupDigits;
  return std::vector<uint8_t>(text.begin(), text.end());
}

int SessionStartSetup(const std::vector<uint8_t>& data, GameSetupOptions* out, std::string* why) {
  static constexpr char kTag[] = ";setup=";
  const std::string text(data.begin(), data.end());
  const size_t at = text.find(kTag);
  if (at == std::string::npos) return 0;
  // The tag's sizeof counts its terminating zero, hence the minus one: the digits start seven
  // characters after the match.
  const size_t from = at + sizeof kTag - 1;
  const size_t end = text.find(';', from);
  const std::string digits = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  return ReadLobbyStartRecordText(digits, out, why) ? 1 : -1;
}

std::string SessionMapName(const std::vector<uint8_t>& data) {
  std::string map;
  for (uint8_t c : data) {
    if (c == ';') break;
    map.push_back(static_cast<char>(c));
  }
  return map;
}

bool SessionStartDate(const std::vector<uint8_t>& data, int64_t* date) {
  static constexpr char kTag[] = ";date=";
  const std::string text(data.begin(), data.end());
  const size_t at = text.find(kTag);
  if (at == std::string::npos) return false;
  size_t i = at + sizeof kTag - 1;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i >= text.size()) return false;
  int64_t value = 0;
  for (; i < text.size() && text[i] != ';'; ++i) {
    // The bound is tested before the multiplication, so value * 10 + 9 cannot overflow. Any other
    // character before the next ';' rejects the date, and *date stays untouched because it is
    // written only after the loop.
    if (text[i] < '0' || text[i] > '9' || value > (INT64_MAX - 9) / 10) return false;
    value = value * 10 + (text[i] - '0');
  }
  *date = negative ? -value : value;
  return true;
}

namespace {

// The name's last fallback is drawn from the game's tick (the platform's
// tick count in play): the name enters every machine's game state through
// the session, so a harness that drives the tick gets the same game each run.
std::u16string CurrentLoginName() {
  return ChooseLoginName(ProfileString("login name"), ProfileString("creature name"), GameTickNow());
}

// The player's data block: its profile's symbol record (the chosen symbol
// and the name of the user logo), and the user's own symbol of that number,
// packed, when it is loaded (the drawn symbol other machines paint).
std::vector<uint8_t> LocalUserData() {
  const std::u16string name = TWNetGetCurrentUsedProfile();
  const SymbolRecord record = LocalSymbolRecord(CurrentPlayerProfile().playerSymbol, name.empty() ? u"Player" : name);
  // The mask limits the index to 0..15 whatever number the record carries.
  const std::vector<uint8_t>& own = LoadedUserSymbols()[static_cast<size_t>(record.chosen & 15)];
  // A symbol whose size is not the full square is treated as not loaded, and the block then goes
  // out without a drawing. This also protects PackUserSymbol, which gets a bare pointer and no
  // length.
  if (own.size() != static_cast<size_t>(kUserSymbolSide * kUserSymbolSide))
    return BuildUserData(SymbolRecordBlock(record), nullptr, 0);
  const std::array<uint8_t, kPackedSymbolBytes> packed = PackUserSymbol(own.data());
  return BuildUserData(SymbolRecordBlock(record), packed.data(), kUserDataDrawnSize);
}

}  // namespace

namespace {

// The lobbies' copy of the player's description: the user-data block and
// the profile's file string (at most 48 characters).
void PublishUserData(const std::vector<uint8_t>& data) {
  TWLobby::UserData = data;
  // The cut to 48 comes before the narrowing, which yields one byte per UTF-16 unit, so the limit
  // holds for the stored string too. Units outside ASCII become '?'.
  const std::u16string file = ProfileString("file").substr(0, kUserFileMaxChars);
  TWLobby::UserFile.clear();
  for (char16_t c : file) TWLobby::UserFile.push_back(c < 0x80 ? static_cast<char>(c) : '?');
}

}  // namespace

TW_RETURN OpenSinglePlayerSession() {
  TWNetBase* base = TheNetBase();
  if (TWNetBase::OpenLocalSessionAs(base, CurrentLoginName(), ProfileString("login password")) != TW_OK)
    return TW_ERROR;
  const std::vector<uint8_t> data = LocalUserData();
  // Publishing has to come before SetUserData below, which reads the block from TWLobby's copy and
  // not from the local one.
  PublishUserData(data);
  base->CloseLobbies();
  base->GetSession()->SetUserData(TWLobby::UserData.data(), TWLobby::UserDataLen());
  return TW_OK;
}

LanGameChoice ReadLanGameChoice() {
  LanGameChoice choice;
  uint32_t players = 0;
  // Hosting wins when both settings exist. A count outside 2..8, such as 1 or 9, is ignored and
  // the join address is tried; with neither, Chosen() is false and JoinLanGame refuses.
  if (RegistryRetrieveULong(kNetSettingsKey, "HostPlayers", &players) == TW_OK && players >= 2 && players <= 8) {
    choice.host = true;
    choice.players = players;
    return choice;
  }
  char address[256] = {};
  if (RegistryRetrieveString(kNetSettingsKey, "JoinAddress", address, sizeof address) == TW_OK) choice.address = address;
  return choice;
}

bool JoinLanGame(const LanGameChoice& choice, std::string* why) {
  TWNetBase* base = TheNetBase();
  // Shared exit for failures: it stores the reason if the caller wants one and resets the base, so
  // no half-opened session remains for the next attempt.
  auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    TWNetBase::Reset(base);
    return false;
  };
  if (!choice.Chosen()) return fail("no local-network game is set up");
  TWNetUser* user = base->GetUser();
  // A user left logged in from an earlier session is logged out first, so that the login below
  // takes the current profile's name.
  if (user->IsLoggedIn()) user->Logout();
  if (user->Login(CurrentLoginName(), ProfileString("login password")) != TW_OK) return fail("the login failed");
  user->SetId(LanUserId());
  TWSessionCreateInfo info;
  info.host = choice.host;
  info.address = choice.address;
  info.channelName = kLanChannel;
  info.playerCount = choice.players;
  if (choice.host) {
    // The host's civil time, read once here: every machine's scripts start
    // from it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The offset turns UTC into local civil time: 1000000 at one hour east becomes 1003600. If the
    // conversion fails, plain UTC is sent.
    const int64_t offset = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
    info.sessionData = MakeSessionStartData(choice.map, static_cast<int64_t>(now) + offset);
  }
  info.settings = TWNetLoadSettings();
  // The data block goes with the greeting: every machine paints this
  // player's symbol from it.
  info.userData = LocalUserData();
  std::string error;
  if (TWNetBase::CreateSession(base, info, &error) != TW_OK) return fail(error);
  // Blocks until the start event arrives or the settings' time-out passes; only a result of 0
  // counts as started.
  if (base->WaitForEvent6002(info.settings.startTimeout) != 0) return fail("the game did not start");
  // The host's date is every machine's start for the scripts' real date: a
  // session without it would leave each machine to its own clock.
  int64_t date = 0;
  // Host and joiners both pass this check. A missing session stands in as empty data, which has no
  // date and so fails; the parsed value itself is not used further here.
  if (!SessionStartDate(base->GetSession() != nullptr ? base->GetSession()->GetGameData() : std::vector<uint8_t>{}, &date))
    return fail("the host sent no start date");
  return true;
}

bool CheckLostConnection(GGame& game) {
  if (!game.State().IsMultiplayer() || game.lostConnectionShown) return false;
  TWConnection* connection = TheNetBase()->GetConnection();
  TWSession* session = TheNetBase()->GetSession();
  // A missing connection or session object counts as lost, just like a reported disconnect.
  if (connection != nullptr && session != nullptr && !connection->IsDisconnected()) return false;
  // Packets or events already received are still waiting, so the notice is held back until they
  // are used up; a later call then shows it.
  if (session != nullptr && (session->NextPacketIsSuperpacket() || session->PeekEvent() != nullptr)) return false;
  // Set before the box is shown, so later calls return at the first test and the box does not come
  // up again.
  game.lostConnectionShown = true;
  DebugPrintf("The connection to the game's host is lost\n");
  ShowLostConnectionBox(GameText(kLostConnectionText));
  return true;
}

bool OpenDocument(const std::string& file) { return platform::ShellOpenDocument(file); }

int AgreeToJoin() { return 1; }

std::u16string LobbyLoginName() { return CurrentLoginName(); }

uint32_t NewLanUserId() { return LanUserId(); }

bool OpenLobbySession(const std::string* hostAddress, const std::vector<std::u16string>& memberNames,
                      const std::vector<uint32_t>& memberIds, const std::u16string& name, uint32_t userId,
                      const std::string& map, std::string* why) {
  TWNetBase* base = TheNetBase();
  auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    TWNetBase::Reset(base);
    return false;
  };
  // Names and ids are parallel lists, one entry per player, so their lengths must match; one to
  // eight members are accepted.
  if (memberNames.empty() || memberNames.size() != memberIds.size() || memberNames.size() > 8)
    return fail("the channel's members do not make a game");
  TWNetUser* user = base->GetUser();
  if (user->IsLoggedIn()) user->Logout();
  if (user->Login(name, ProfileString("login password")) != TW_OK) return fail("the login failed");
  user->SetId(userId);
  TWSessionCreateInfo info;
  // A null address, not an empty one, marks this machine as the host.
  info.host = hostAddress == nullptr;
  if (hostAddress != nullptr) info.address = *hostAddress;
  info.channelName = kLanChannel;
  info.memberNames = memberNames;
  info.memberIds = memberIds;
  if (info.host) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const int64_t offset = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
    // The host's set-up record goes with it: every machine plays the land it sets up.
    info.sessionData =
        MakeSessionStartData(map, static_cast<int64_t>(now) + offset, LobbyStartRecordText(GetGameSetupOptions()));
  }
  info.settings = TWNetLoadSettings();
  info.userData = LocalUserData();
  std::string error;
  // Success means only that the session was created: unlike JoinLanGame, this neither waits for
  // the start event nor checks the start date.
  if (TWNetBase::CreateSession(base, info, &error) != TW_OK) return fail(error);
  return true;
}
