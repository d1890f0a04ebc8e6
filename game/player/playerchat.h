// Chat between players as the world hears it: a chat line (typed or a
// canned phrase) is heard by the creatures of the players it concerns, and a
// canned phrase is spoken by this machine's guidance.
// Contract: main (game) thread. CreaturesHearChat is GAME STATE (every
// machine runs it for every chat command, alike: creatures keep the line in
// their chat log); SpeakCannedPhrase is LOCAL.
#pragma once

#include <cstdint>

inline constexpr int32_t kCannedPhraseCount = 51;
inline constexpr int32_t kFirstCannedPhraseText = 2137;

// The writer's creature hears its own line (flags 4); every other game
// player's creature hears it when it goes to everybody (no recipients),
// else once for each recipient byte naming that player. A typed line is its
// text with phrase -1; a canned phrase is its number (0..50) with no text,
// never this machine's words for it.
void CreaturesHearChat(int32_t writer, const uint8_t* recipients, int32_t recipientCount, const char16_t* text,
                       int32_t phrase, const char16_t* speaker);
// The local status's guidance speaks canned phrase k (0..50; others are
// ignored) when this machine has an interface.
void SpeakCannedPhrase(int32_t k);
