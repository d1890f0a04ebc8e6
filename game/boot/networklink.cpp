#include "game/boot/networklink.h"

#include "game/boot/game.h"
#include "game/core/local/global.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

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
}

void GameNetworkLink::ShowOutOfSync() {
  // The out-of-sync box belongs to the front end's boxes; play goes on.
  ShowMessage("The game is out of sync: the state files oos.txt, oos.dat and oos.lnd were written");
}

void GameNetworkLink::ClearPressedKeys() { TWWin::Keyboard().ClearState(); }

void GameNetworkLink::RequestQuit() { game_.RequestQuit(); }

void GameNetworkLink::ReceiveChat(int32_t sender, const ChatPacket& packet) {
  // The gathering room shows chat lines; without it a line is only logged.
  std::string text;
  for (char16_t c : packet.text) text.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
  if (packet.phrase) DebugPrintf("Chat from player %d: phrase %d\n", sender, packet.phraseIndex);
  else DebugPrintf("Chat from player %d: %s\n", sender, text.c_str());
}

void GameNetworkLink::AddScreenMessage(int32_t sender, const std::string& text) {
  ::AddScreenMessage(sender, text.c_str());
}
