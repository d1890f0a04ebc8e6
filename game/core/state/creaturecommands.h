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
// the mind its player brought (or its clan's text form), once (the mind is
// used up), in place of a creature the land gave it, with its network words
// set.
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
// record of the game).
inline constexpr int32_t kSessionMindPlayers = 8;
using SessionMinds = std::array<std::vector<uint8_t>, kSessionMindPlayers>;

// `sessionMinds`: the game's (borrowed; it outlives the dispatcher's use).
void InstallCreatureCommands(CommandDispatcher& dispatcher, SessionMinds* sessionMinds = nullptr);
