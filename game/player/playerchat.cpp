/*
 * Delivers a chat line to creatures through the shared game context, or has the local guidance
 * speak a canned phrase, and does nothing when there is no player world.
 */
#include "game/player/playerchat.h"

#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/help.h"

void CreaturesHearChat(int32_t writer, const uint8_t* recipients, int32_t recipientCount, const char16_t* text,
                       int32_t phrase, const char16_t* speaker) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  // A phrase number wins over any text passed with it, so creatures on every machine receive the
  // same data whatever its language.
  if (phrase >= 0) text = nullptr;
  else if (text == nullptr) return;
  GPlayer* from = world->PlayerRecord(writer & 7);
  if (from != nullptr && from->creature != nullptr) CurrentGame().Creatures().CreatureHearsChat(*from, text, phrase, speaker, 4);
  for (int32_t number = 0; number < 7; ++number) {
    GPlayer* p = world->PlayerRecord(number);
    // This ends the scan instead of skipping, so players numbered after the first empty or neutral
    // record hear nothing.
    if (p == nullptr || p->type == kPlayerNeutral) break;
    if (p->creature == nullptr || p == from) continue;
    if (recipientCount == 0) {
      CurrentGame().Creatures().CreatureHearsChat(*p, text, phrase, speaker, 0);
      continue;
    }
    for (int32_t i = 0; i < recipientCount; ++i)
      if (recipients[i] == number) CurrentGame().Creatures().CreatureHearsChat(*p, text, phrase, speaker, 0);
  }
}

void SpeakCannedPhrase(int32_t k) {
  if (k < 0 || k >= kCannedPhraseCount) return;
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->LocalPlayer() < 0) return;
  GPlayer* local = world->PlayerRecord(world->LocalPlayer());
  if (local == nullptr || local->GetActiveInterfaceStatus() == nullptr) return;
  // Phrase 0 speaks text 2137 and phrase 50 speaks 2187.
  CurrentGame().Help().SpeakMultiplayerPhrase(kFirstCannedPhraseText + k);
}
