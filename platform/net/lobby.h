// The lobbies the net base holds: the local-network lobby, a second lobby
// and the remote lobby. No lobby server exists in this build, so a lobby is
// an object that can be opened and closed; the user-data block the lobby
// layers describe the player with, the "game running" flag and the internal
// lobby server's shut-down are the library-wide values the network base's
// operations set and read.
//
// Contract: main thread only; owned by the net base (TWNetBase), made and
// deleted by its construction and Reset. LOCAL: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TWLobby {
 public:
  bool IsOpen() const { return open_; }
  void Open() { open_ = true; }
  void Close() { open_ = false; }

  // The library's internal lobby server: shut down (nothing runs here; the
  // count tells how often it was asked).
  static void ShutdownInternalLobbyServer() { ++shutdowns; }
  static inline uint32_t shutdowns = 0;
  // A multiplayer game runs (set by the game's start; cleared by the reset).
  static inline bool GameRunning = false;
  // The player's user-data block and profile file string, as the lobby
  // layers hand them to others.
  static inline std::vector<uint8_t> UserData;
  static inline std::string UserFile;
  static uint32_t UserDataLen() { return static_cast<uint32_t>(UserData.size()); }
  // The call-back the library asks before it joins a game for the player
  // (the game's start-up sets one that always agrees); null: none set.
  static inline int (*MGJCallback)() = nullptr;

 private:
  bool open_ = false;
};
