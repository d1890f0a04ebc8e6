// The connection choice's address prompt: with "ForceLan" set the choice
// asks, once a visit, for the address of a host on the local network to
// join directly (a host whose beacons do not reach this machine). OK joins
// that host's lobby; a join that fails opens the prompt again over the
// choice, so the address can be corrected; NO goes back to the choice.
//
// Contract: main thread, inside the lobby front end (lobbyscreens.h), which
// owns it and does the join. LOCAL-only.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class LobbyFrontEnd;
class SetupButton;
class SetupEdit;
class SetupStaticText;

inline constexpr char16_t kAddressPromptText[] = u"Enter IP Address to connect to";

class MPFEAddressPrompt : public DialogBoxBase {
 public:
  explicit MPFEAddressPrompt(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  // Activation: the field emptied and focused.
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a);
  SetupStaticText* text = nullptr;
  SetupEdit* edit = nullptr;
  SetupButton* ok = nullptr;
  SetupButton* no = nullptr;

 private:
  LobbyFrontEnd* owner_;
};
