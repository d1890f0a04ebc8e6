#include "game/boot/networklink.h"

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/messageboxes.h"
#include "game/boot/statsbox.h"
#include "game/boot/keycommands.h"
#include "game/boot/texttable.h"
#include "platform/net/session.h"
#include "platform/win/file.h"
#include "game/core/local/global.h"
#include "game/player/playerchat.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "tw3dlib/landscape/landscape.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"

void GameNetworkLink::NetworkPoll() { game_.gathering.NetworkPoll(game_.State().network.pingServer); }

void GameNetworkLink::SetClockRate(float rate) {
  game_.clock.SetRate(rate);
}

void GameNetworkLink::PauseClock() {
  if (!game_.clock.IsPaused()) game_.clock.Pause();
}

void GameNetworkLink::ResumeClock() {
  if (game_.clock.IsPaused()) game_.clock.Resume();
}

void GameNetworkLink::ResyncClock() { game_.ResyncGameClock(); }

void GameNetworkLink::ShowMessage(const std::string& text) {
  DebugPrintf("%s\n", text.c_str());
  ::AddScreenMessage(game_.localPlayer, text.c_str());
  std::u16string wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  ShowNetworkMessageBox(wide);
}

void GameNetworkLink::ShowOutOfSync() {
  DebugPrintf("The game is out of sync: the state files oos.txt, oos.dat and oos.lnd were written\n");
  ShowOutOfSyncBox(GameText(kOutOfSyncText));
}

void GameNetworkLink::WriteLandscapeImage(const std::string& path) {
  if (TW3DLandscape::IsLoaded() != 1) return;
  if (TW3DLandscape::SaveImage(path.c_str()) == 0) DebugPrintf("The landscape could not be written to %s\n", path.c_str());
}

void GameNetworkLink::ReturnToFrontEnd() { game_.RequestReturnToFrontEnd(); }

void GameNetworkLink::ClearPressedKeys() { TWWin::Keyboard().ClearState(); }

void GameNetworkLink::RequestQuit() { game_.RequestQuit(); }

std::u16string GameNetworkLink::PhraseText(int32_t k) {
  if (k < 0 || k >= kCannedPhraseCount) return {};
  return GameText(kFirstCannedPhraseText + k);
}

void GameNetworkLink::EchoChannelChat(const std::u16string& text, int32_t, const std::u16string& name,
                                      int32_t flags) {
  game_.gathering.AddLine(kGatheringChatLine, name + u": " + text, GameTickNow());
  GPlayer* local = game_.GetLocalPlayer();
  if (local != nullptr && local->creature != nullptr)
    CurrentGame().Creatures().CreatureHearsChat(*local, text.c_str(), -1, name.c_str(), flags);
}

void GameNetworkLink::ReceiveChat(int32_t sender, const ChatPacket& packet) {
  TWSession* session = game_.State().session;
  const int32_t localNumber = session != nullptr ? session->GetLocalPlayerNumber() : 0;
  std::u16string text;
  if (packet.phrase) {
    text = PhraseText(packet.phraseIndex);
    SpeakCannedPhrase(packet.phraseIndex);
  } else {
    text = packet.text;
  }
  // The sender's name: its session player's, else its player record's.
  std::u16string name;
  if (const TWPlayer* writer = session != nullptr ? session->GetPlayerFromNum(sender) : nullptr) {
    name = writer->name;
  } else if (const GPlayer* from = game_.State().GetPlayerBySessionPosition(sender)) {
    name = from->name;
  }
  // Listed in the gathering room when it comes from another player and is
  // meant for everybody or for this machine's player.
  if (sender != localNumber) {
    bool listed = packet.addressCount == 0;
    for (uint32_t i = 0; i < packet.addressCount; ++i) listed = listed || packet.addressed[i] == localNumber;
    if (listed) game_.gathering.AddLine(kGatheringChatLine, name + u": " + text, GameTickNow());
  }
  // Heard by the sender's creature as its own line, then by every other
  // player's creature it is meant for (once per byte naming it).
  HearChat(sender, sender, name, text, kChatHeardOwnLine);
  for (int32_t number = 0; number < static_cast<int32_t>(kChatMaxAddressed); ++number) {
    if (number == sender) continue;
    if (packet.addressCount == 0) {
      HearChat(number, sender, name, text, 0);
      continue;
    }
    for (uint32_t i = 0; i < packet.addressCount; ++i)
      if (packet.addressed[i] == number) HearChat(number, sender, name, text, 0);
  }
}

void GameNetworkLink::HearChat(int32_t hearer, int32_t sender, const std::u16string& name, const std::u16string& text,
                               uint32_t flags) {
  // Stand-in for the creature's hearing (its speech over it and its chat
  // log): no creature exists, so the player it belongs to hears instead;
  // only this machine's player can be shown anything, as a screen message,
  // and its lines go to the profile's chat log.
  if (game_.State().session == nullptr || hearer != game_.State().session->GetLocalPlayerNumber()) return;
  const GPlayer* from = game_.State().GetPlayerBySessionPosition(sender);
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  // The hearer's own line shows without its name.
  const bool own = (flags & kChatHeardOwnLine) != 0;
  ::AddScreenMessage(own || from == nullptr ? -1 : from->number, narrow.c_str());
  ++chatLinesHeard;
  // A player with a creature has its line logged by the creature's hearing.
  const GPlayer* hearing = game_.State().GetPlayerBySessionPosition(hearer);
  if (hearing == nullptr || hearing->creature == nullptr) AppendChatLog(name, text);
}

std::string FormatTextWith(const std::u16string& text, const std::string& value) {
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  if (narrow.empty()) return value;
  const size_t at = narrow.find("%s");
  if (at == std::string::npos) return narrow + " " + value;
  return narrow.substr(0, at) + value + narrow.substr(at + 2);
}

std::string GameNetworkLink::PlayerLeftText(const std::string& name) {
  if (GameText(kPlayerLeftText).empty()) return NetworkLocal::PlayerLeftText(name);
  return FormatTextWith(GameText(kPlayerLeftText), name);
}

void GameNetworkLink::AddScreenMessage(int32_t sender, const std::string& text) {
  ::AddScreenMessage(sender, text.c_str());
}

std::string ChatLogLine(const std::u16string& name, const std::u16string& text) {
  // The 8-bit code page's form: characters outside it become '?'; at most
  // 1023 bytes of each.
  auto narrow = [](const std::u16string& wide) {
    std::string out;
    for (size_t i = 0; i < wide.size() && out.size() < 1023; ++i)
      out.push_back(wide[i] >= 0x20 && wide[i] < 0x100 && wide[i] != 0x7F ? static_cast<char>(wide[i]) : '?');
    return out;
  };
  return narrow(name) + ": " + narrow(text) + "\n";
}

void AppendChatLog(const std::u16string& name, const std::u16string& text) {
  const std::string folder = ProfileDirectory();
  if (folder.empty()) return;
  platform::DirectoryCreate("Profiles");
  platform::DirectoryCreate(folder.c_str());
  const std::string path = folder + "\\chat.log";
  platform::FileHandle file =
      platform::FileOpen(path.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::OpenAlways);
  if (file == nullptr) return;  // a log that cannot be opened is skipped
  const std::string line = ChatLogLine(name, text);
  uint32_t done = 0;
  platform::FileSeek(file, 0, 2, nullptr);
  platform::FileWrite(file, line.data(), static_cast<uint32_t>(line.size()), &done);
  platform::FileClose(file);
}

bool GameNetworkLink::ShowEndGameStatistics(const float* values) {
  EndGameBox* box = TheEndGameBox();
  return box != nullptr && box->ShowRanking(values);
}
