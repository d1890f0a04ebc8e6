// gamepeer beside a drawn host: the game a drawn host started from a lobby
// channel or an older lobby box is played here as the drawn game plays it. The game heap, the game object
// and the one-time tables are made in the program's order before the lobby
// (so the session base lies where the drawn game's does); once the lobby's
// start has made the session, the host's start record sets the game's set-up
// options (a channel's start carries it in the session's start data), every team's
// creature package gives its player's mind, and the session start the drawn game runs (its seeds, the land
// the record names, the land's scripts, the host's date, this player's
// creature command) builds the same game on this machine. The turns run
// through the game's own dispatcher with no stand-in handlers, and this
// peer sends no commands of its own beyond its creature's: every command the
// drawn host sends runs here as it runs there.
//
// Output, in the out folder: sync.txt (one line per turn: the game turn and
// the sync record sent at its start), open.txt once the session is open,
// events.txt (what the peer saw: out of sync, leaves, refusals) and
// character.txt (the size of the host's character file, server list only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrawnHostGameOptions {
  int number = 0;
  int players = 2;
  uint32_t turns = 100;
  std::string out;
  std::string bind;
  uint32_t offset = 0;
  uint32_t idle = 100;
  std::string maps;
  std::string mapServer;
  std::string mindFile;
  // One of the four: the drawn host's local-network lobby channel (its
  // beacon looked for at `peers`), the older lobby box's own lobby at this
  // host, the online service whose listed game is joined, or the lobby
  // server whose first named channel is joined.
  bool channelLobby = false;
  std::vector<std::string> peers;
  std::string olderLobbyHost;
  std::string serverList, lobbyServer, account, passwordFile;
};

// Exit codes as gamepeer's: 0 every turn ran, 1 bad options (a channel's
// host must be the drawn game), 3 no start, 4 connection lost, 5 the world
// or the start record could not be had.
int PlayBesideDrawnHost(const DrawnHostGameOptions& options);
