// The song memory's place in the drawn game: the media player the gathering
// room drives is the music source (a track's name hash is its song id), the
// calendar clock dates what was heard, and the local player's creature
// carries the memory in its mind file.
#include <ctime>

#include "game/boot/game.h"
#include "game/boot/gatheringroom.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemindfile.h"

void GGame::InstallSongMemory() {
  songMemory.musicSource = [] {
    MusicSourceState source;
    if (GatheringRoom* room = TheGatheringRoom(); room != nullptr && room->media.IsMediaPlayerAvailable()) {
      source.active = true;
      source.songId = static_cast<int32_t>(room->media.GetTrackHash());
    }
    return source;
  };
  songMemory.calendarNow = [] { return static_cast<int32_t>(std::time(nullptr)); };
  MindFileSongHooks hooks;
  hooks.save = [this](const Creature& c) {
    return c.Owner() != nullptr && c.Owner() == GetLocalPlayer() ? songMemory.Save() : std::vector<SongRecord>{};
  };
  hooks.load = [this](const Creature& c, const std::vector<SongRecord>& records) {
    songMemory.Load(&records, c.Owner() != nullptr && c.Owner() == GetLocalPlayer());
  };
  SetMindFileSongHooks(std::move(hooks));
}
