/*
 * Passes placeholder values through the archive in a fixed order and keeps nothing that comes
 * back.
 */
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/systems/sound.h"

void GameSound::ArchiveMusicState(GameArchive& ar) { ArchiveSilentMusicState(ar); }

void ArchiveSilentMusicState(GameArchive& ar) {
  // A hashing archive gets nothing, so this state adds nothing to the hash.
  if (ar.Hashing()) return;
  int32_t count = 0;
  ar.Count(count, ar.EntryLimit(4), "the thing music list");
  for (int32_t i = 0; i < count && ar.Ok(); ++i) ar.UnusedThing();
  int32_t scriptMusic = 0, playing = 0;
  ar.Field(scriptMusic);
  ar.Field(playing);
  GameThing* town = nullptr;
  ar.Thing(town);
  float alignment = 0.0f;
  ar.Field(alignment);
}
