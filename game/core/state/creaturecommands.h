// The dispatcher rows of the hand laid on a creature: a reaction its body
// plays (39), the stroke value given as feedback to a creature (89) or to a
// player's creature in thousandths (57), a hard slap taken by the
// sender's creature (99), the player's mood brought to a creature as its
// command data (88) and the sender's creature swapping minds with another
// (96, only for the sender's own creature); the lesson chooser's: the
// creature practises again when it closes (56), the deed it shows moves to
// an older (66) or newer (67) one of the player's creature; and the fight's: the sender's
// own creature starts or ends a fight (80) and queues a spell move (90),
// refused alike on every machine for any creature the sender does not own.
// At a session's start the sender's creature is made at a cell (78) from
// the mind its player brought (or its clan's text form), or, when it
// brought none, from the mind folder's file of its player's name ("Dummy"
// for a player no network player drives), once, in place of a creature the
// land gave it, with its network words set.
// Contract: main thread, inside the game turn. GAME STATE: every machine,
// the sender's too, runs them alike, so the body a reaction moves and the
// life a slap takes are the same everywhere (the sender's hand only shows
// its own move ahead of the turn, never changing the body).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CommandDispatcher;
class GPlayer;

// A clan's creature may come as a text in place of a mind:
// "CLANCREATECREATURE" (in any letter case), the creature's kind as two
// decimal digits, then its name (UTF-8) to the text's end or its
// terminator. The session's command makes such a creature of that kind,
// grown through every stage, and names it.
inline constexpr char kClanCreatureTextPrefix[] = "CLANCREATECREATURE";
inline constexpr size_t kClanCreatureTextPrefixLength = sizeof kClanCreatureTextPrefix - 1;
// Whether the bytes are meant as the text form (they begin with the prefix).
bool IsClanCreatureText(const uint8_t* bytes, size_t size);
// The kind (0..16) and name of a text form; false with the reason when the
// text is damaged: a kind that is not two digits or no kind of creature, a
// name that is empty, too long for a creature, not UTF-8 or holds a control
// character, or bytes after the terminator.
bool ReadClanCreatureText(const uint8_t* bytes, size_t size, int32_t* kind, std::u16string* name, std::string* why);

// The minds a session's players brought, by game player (one per player
// record of the game), and whether each player's session creature was
// asked for already (a player without a mind is loaded by its name once).
inline constexpr int32_t kSessionMindPlayers = 8;
struct SessionMinds {
  std::array<std::vector<uint8_t>, kSessionMindPlayers> minds{};
  std::array<uint8_t, kSessionMindPlayers> asked{};

  std::vector<uint8_t>& operator[](size_t player) { return minds[player]; }
  const std::vector<uint8_t>& operator[](size_t player) const { return minds[player]; }
  size_t size() const { return minds.size(); }
  // A new session: no mind brought, no creature asked for.
  void Clear() {
    for (std::vector<uint8_t>& mind : minds) mind.clear();
    asked.fill(0);
  }
};
// The mind folder's file a player's creature is loaded from when it
// brought no mind: its name made a plain file name, or "Dummy" when no
// network player drives it.
inline constexpr char kSessionStandInMind[] = "Dummy";
std::string SessionMindFileName(const GPlayer& player);
// That file read; false with the reason when its name is no plain file
// name, or the file is missing, damaged or of no kind of creature.
bool ReadSessionMindFile(const GPlayer& player, std::vector<uint8_t>* bytes, std::string* why);

// `sessionMinds`: the game's (borrowed; it outlives the dispatcher's use).
void InstallCreatureCommands(CommandDispatcher& dispatcher, SessionMinds* sessionMinds = nullptr);
