// The music director: at the end of each game turn it decides which music
// plays, in this priority: temple music, script music, creature-fight music,
// the worship chant by a temple, the dance chant about a creature, music
// attached to things, the music of the town by the camera; with none, the
// music stops. It then moves the fourteen atmosphere loops toward the levels
// asked for and moves the 3-D listener.
//
// Contract: main (game) thread, inside GAudio's turn step; the three
// call-backs (music ended, script music ended, music marker) run on the
// audio library's music thread and write only GAudio's atomic words.
// LOCAL-ONLY: what plays is this machine's. The situation it reads (the
// temple view, the creature's fight, the chants, the towns about the camera)
// is read from game state and the camera by the drawn game each turn; the
// director never changes game state.
#pragma once

#include <cstdint>

#include "game/help/gaudio.h"
#include "tw3dlib/maths/vector.h"

class GameThing;

// Music types named by the director.
inline constexpr int32_t kMusicGenericEvil = 1;
inline constexpr int32_t kMusicDefaultTown = 5;
inline constexpr int32_t kMusicCitadelEvil = 44;
inline constexpr int32_t kMusicCreatureFight = 74;
inline constexpr int32_t kMusicCreatureBigFight = 75;
inline constexpr int32_t kMusicTownVolume = 80;
// A town's finished music is held back this many updates while it would be chosen again.
inline constexpr int32_t kMusicRepeatHold = 3500;

// The 3-band alignment of a 7-band value: 0 evil, 1 neutral, 2 good.
int32_t MusicBandOf7(int32_t band7);
// The 3-band alignment of an alignment value (-1..1).
int32_t MusicBand(float alignment);
// A tribe's town music of a band; a tribe of 9 or more gives type 5.
int32_t TownMusicType(int32_t tribe, int32_t band);
// A tribe's chant (its _VOX chant when more than 8 take part); 5 for a tribe of 9 or more.
int32_t ChantMusicType(int32_t tribe, int32_t count);

// A town the director reads: none when `town` is null.
struct MusicTown {
  GameThing* town = nullptr;
  int32_t tribe = 0;
  float distance = 0.0f;  // from the camera
};

// What the director reads of the game and the camera this turn.
struct MusicSituation {
  bool videoPlaying = false;
  int32_t landNumber = 0;
  // The temple view: the game's temple state and the local player's alignment.
  int32_t templeState = 0;
  float localAlignment = 0.0f;
  // The local creature's fight: the interaction mode is 16, or a running
  // fight of the creature is nearer than 100 units to the eye. Big: the
  // land's word after its number is set, the game is networked or the land
  // is 4 or later.
  bool creatureFight = false;
  bool bigFight = false;
  // The worship chant by the nearest temple and the dance chant about a creature.
  bool worship = false;
  int32_t worshipTribe = 0, worshipCount = 0;
  TW3DVector worshipAt{0.0f, 0.0f, 0.0f};
  bool dance = false;
  int32_t danceTribe = 0, danceCount = 0;
  TW3DVector danceAt{0.0f, 0.0f, 0.0f};
  // Thing music: a record of the list in range (it plays when enabled and
  // not played, else only holds the town music back).
  bool thingMusicInRange = false;
  bool thingMusicPlays = false;
  int32_t thingMusicType = 0;
  TW3DVector thingMusicAt{0.0f, 0.0f, 0.0f};
  // Town music: a camera, widescreen neither held by a script nor moving,
  // the scripts' alignment music on, past turn 20.
  bool camera = true;
  bool widescreenHeldOrMoving = false;
  bool alignmentMusic = true;
  int32_t gameTurn = 0;
  float cameraHeightAboveGround = 0.0f;
  // The towns' two ranges: the wide one R and the near one r.
  float townRange = 400.0f;
  float townNear = 200.0f;
  // The nearest town within R, and the last town's state (its distance and
  // whether it is still active; null last town: none).
  MusicTown nearest;
  MusicTown last;
  bool lastActive = false;
  // The atmosphere targets the ambient sound map asks for.
  float atmosTargets[kAtmosTypeCount] = {};
};

// What a step asks the library to play.
struct MusicRequest {
  int32_t type = 0;
  uint32_t volume = 127;
  uint32_t startChunk = 1;
  bool secondHalf = false;
  bool loop = false;
  bool fadeIn = false;
  bool is3D = false;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  enum class Callback : uint8_t { kNone, kTown, kScript } callback = Callback::kNone;
  uint32_t userValue = 0;
};

// The director's answer for a turn: the step that played (0: none) and its
// request, when it made one.
struct MusicChoice {
  int32_t step = 0;
  bool request = false;
  MusicRequest music;
  bool stopAllSamples = false;  // entering the temple
  bool stopMusic = false;       // no step played, or script music ended
};

// Chooses the music (changing the director's words in `audio` as the steps
// say) without playing it: the choice table the turn step carries out.
MusicChoice ChooseMusic(GAudio& audio, const MusicSituation& s);

// The whole turn step: choose and play, move the atmospheres toward their
// targets, move the listener; only while wave output is active.
void ProcessMusic(GAudio& audio, const MusicSituation& s);

// One atmosphere level's step toward its target (0.04 between 0.1 and 0.8,
// else 0.02, stopping at the target).
float StepAtmosLevel(float level, float target);

// The call-backs (the music thread's): they reach the bound manager.
void TownMusicEnded(std::uint32_t group);
void ScriptMusicEnded(std::uint32_t type);
void MusicMarker(const char* text);
