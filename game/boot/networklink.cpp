#include "game/boot/networklink.h"

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/messageboxes.h"
#include "game/boot/texttable.h"
#include "game/core/local/global.h"
#include "game/player/playerchat.h"
#include "game/player/playerneighbours.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

void GameNetworkLink::NetworkPoll() { game_.gathering.NetworkPoll(game_.network.pingServer); }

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
    ThePlayerNeighbours().CreatureHearsChat(*local, text.c_str(), name.c_str(), flags);
}

void GameNetworkLink::ReceiveChat(int32_t sender, const ChatPacket& packet) {
  if (packet.phrase) SpeakCannedPhrase(packet.phraseIndex);
  // A line for this machine's player: from another player, to everybody or
  // with this player among those addressed.
  if (sender == game_.localPlayer) return;
  bool addressed = packet.addressCount == 0;
  for (uint32_t i = 0; i < packet.addressCount; ++i) addressed = addressed || packet.addressed[i] == game_.localPlayer;
  if (!addressed) return;
  const std::u16string text =
      packet.phrase ? GameText(static_cast<int32_t>(kChatFirstPhraseText) + packet.phraseIndex) : packet.text;
  const GPlayer* from = game_.GetPlayerBySessionPosition(sender);
  std::u16string name;
  if (from != nullptr)
    for (const char* c = from->name; *c != 0; ++c) name.push_back(static_cast<unsigned char>(*c));
  game_.gathering.AddLine(kGatheringChatLine, name + u": " + text, GameTickNow());
}

void GameNetworkLink::AddScreenMessage(int32_t sender, const std::string& text) {
  ::AddScreenMessage(sender, text.c_str());
}
