// NoFrontEnd: the explicit "none" of FrontEnd (game/core/kernel/systems/frontend.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/frontend.h"

// None: no end-game box or message; the profile's values and folder through the current profile; not an Asian
// language; no debug text overlay (its pages print nothing) and no language texts. Replaced by: the front end.
class NoFrontEnd : public FrontEnd {
 public:
  bool IsInternetGame() override { return false; }
  int32_t LocalNetworkEndFlag() override { return 0; }
  bool EndGameBoxShown() override { return false; }
  void PopSetupBox() override {}
  void ShowEndGameBox(const EndGameBoxFields& /*fields*/) override {}
  void ShowPlayerDefeatedMessage(const GPlayer& /*defeated*/) override {}
  bool ReadProfileDouble(const char* name, double* value) override;
  void WriteProfileDouble(const char* name, double value) override;
  // The current profile's folder as the profile store names it.
  std::string ProfileFolder() override;
  // The profile in use, as the profile store names it.
  std::u16string ProfileName() override;
  // The profile's "creature name" value; a profile that names none keeps "?".
  std::u16string ProfileCreatureName() override;
  uint32_t WallClockSeconds() override { return 0; }
  uint32_t ScriptInstructionCount() override { return 0; }
  bool HasNetworkSession() override { return false; }
  const char* SessionGameData() override { return ""; }
  void SessionSlotMembers(int32_t /*slot*/, int32_t userIds[4], int32_t clanIds[4]) override {
    for (int i = 0; i < 4; ++i) userIds[i] = clanIds[i] = 0;
  }
  bool ProgramVersion(int32_t* /*major*/, int32_t* /*minor*/, int32_t* /*checksum*/) override { return false; }
  bool AsianLanguage() override { return false; }
};
