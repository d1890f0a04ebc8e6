/*
 * Ties the sound engine to the running game: one GAudio and its provider are made by Start and
 * dropped by Stop, and the surroundings answer the engine's questions about camera, temple,
 * scripts and language. Each turn's end processes the sound tags, then gathers a MusicSituation
 * from the camera, towns, creatures and help record and passes it on to choose the music. The
 * sound map, stepped separately, supplies the atmosphere levels that the situation copies. Land
 * features hold their sounds through numbered handles, which are valid only until a session starts
 * or ends.
 */
#include "game/boot/gameaudio.h"

#include "game/boot/game.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/state/standins/standins.h"
#include "game/core/state/turnstandins.h"
#include "game/help/musicworld.h"
#include "game/help/soundtag.h"
#include "game/core/kernel/landscapequery.h"
#include "game/player/player.h"
#include "game/world/creature/creatures.h"
#include "game/world/people/town.h"
#include "game/world/features/terrainmap.h"
#include "game/world/weather/climate.h"
#include "game/core/balance/gamedate.h"
#include "game/script/gscript.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/camera/camera.h"

bool GameAudioSurroundings::GameReady() { return game_ != nullptr && game_->help.Exists(); }

bool GameAudioSurroundings::CameraPosition(TW3DVector* out) {
  *out = TW3DCamera::Get().eye;
  return true;
}

void GameAudioSurroundings::RenderView(TW3DVector* eye, TW3DVector* lookAt, TW3DVector* up) {
  const TW3DCamera& c = TW3DCamera::Get();
  *eye = c.eye;
  *lookAt = c.target;
  // The view matrix's columns are right, up, forward.
  *up = TW3DVector{c.view.m[3], c.view.m[4], c.view.m[5]};
}

int32_t GameAudioSurroundings::TempleState() { return game_->templeState; }

bool GameAudioSurroundings::WidescreenHeldByScript() { return game_->State().Context().Widescreen().FullyOn(); }

bool GameAudioSurroundings::ScriptSoundOff() {
  const GScript* host = TheScriptHost();
  return host != nullptr && host->gameSound != 0;
}

// Without a controller driving the local interface this answers 0, so the fight test in Situation
// then rests on the creature alone.
int32_t GameAudioSurroundings::InteractionMode() {
  InterfaceController* c = game_->GetLocalController();
  return c != nullptr ? c->State() : 0;
}

int32_t GameAudioSurroundings::LanguageIndex() { return game_->countryIndex; }

void GameAudio::Start(bool skipMusic, char cdDrive, const GAudioConfig& config) {
  // A second Start changes nothing: the first engine keeps its configuration until Stop.
  if (audio_ != nullptr) return;
  surroundings_.skipMusic = skipMusic;
  surroundings_.cdDrive = cdDrive;
  audio_ = std::make_unique<GAudio>(&surroundings_, config);
  sound_ = std::make_unique<GAudioSound>(audio_.get());
  GAudioSound* provider = sound_.get();
  // From here the context, the particle system and the land features refer to these objects, so
  // Stop has to withdraw all three links before freeing them.
  game_->State().Context().Install(static_cast<GameSound*>(provider));
  PSysSetAudioLink(provider);
  LandFeatures::SetSounds(this);
}

void GameAudio::Stop() {
  if (audio_ == nullptr) return;
  GameState& state = game_->State();
  // The silent provider goes back only if ours is still installed; one that replaced it since is
  // left in place. The particle link is treated alike.
  if (&state.Context().Sound() == sound_.get()) state.Context().Install(static_cast<GameSound*>(&state.StandIns().noSound));
  if (&PSysAudio() == sound_.get()) PSysSetAudioLink(nullptr);
  LandFeatures::SetSounds(nullptr);
  featureTags_.clear();
  // The provider was built on the engine's pointer, so it goes first.
  sound_.reset();
  audio_.reset();
}

void GameAudio::SessionStarts() {
  std::string why;
  // Read even with no engine running; a reported problem is only logged and the session goes on
  // with the values returned.
  balance_ = ReadSoundBalance(SoundInfoTable()[0], &why);
  if (!why.empty()) DebugPrintf("%s: the built-in values stand\n", why.c_str());
  soundMap_.values = balance_.map;
  if (audio_ == nullptr) return;
  audio_->Reset();
  audio_->ResetAtmos();
  // Clearing restarts the handles at 1, so a handle kept from an earlier session must not be used
  // again.
  featureTags_.clear();
}

// The engine itself stays for the next session; only its sounds and atmosphere banks are let go.
void GameAudio::SessionEnds() {
  if (audio_ == nullptr) return;
  audio_->Reset();
  audio_->ReleaseAtmosBanks();
  featureTags_.clear();
}

void GameAudio::TurnEnds(bool running, int32_t turnLengthMs) {
  if (audio_ == nullptr) return;
  // Tags advance on paused turns too; the music below needs a running turn and an active wave
  // system.
  audio_->Tags().ProcessAll(turnLengthMs);
  if (running && audio_->System()->TWWaveIsActive()) {
    GAudio::ThingMusicInfo* chosen = nullptr;
    const MusicSituation s = Situation(&chosen);
    ProcessMusic(*audio_, s);
    // A record in range that is disabled or already played is not marked as started.
    if (chosen != nullptr && s.thingMusicPlays) chosen->started = 1;
  } else {
    audio_->ProcessAtmos(0);
  }
  // Purged last, because chosen points into these records and must stay valid until it has been
  // marked.
  if (running) audio_->PurgeThingMusic();
}

void GameAudio::FindThingMusic(MusicSituation* s, GAudio::ThingMusicInfo** chosen) {
  // The first record (newest first) whose thing the eye is within range of.
  const TW3DVector eye = TW3DCamera::Get().eye;
  for (GAudio::ThingMusicInfo& r : audio_->ThingMusic()) {
    GameThing* thing = audio_->LiveThingOf(r);
    if (thing == nullptr || thing->IsActive() == 0) continue;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    if (!thing->GetWorldPosition(&at)) continue;
    const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
    const float range = audio_->GetMusicTypeDistance(r.type);
    // Squares are compared, and the edge counts as outside: offsets 30, 0 and 40 give 2500, which
    // a range of 50 rejects.
    if (dx * dx + dy * dy + dz * dz >= range * range) continue;
    s->thingMusicInRange = true;
    // The search ends at this record even when it may not play, so it hides older records that are
    // also in range.
    s->thingMusicPlays = r.enabled != 0 && r.played == 0;
    s->thingMusicType = r.type;
    // A fixed position moves only where the music sounds from; the range was tested against the
    // thing's own place.
    if (r.fixedPositionSet != 0) r.fixedPosition.ToWorld(&at);
    s->thingMusicAt = at;
    *chosen = &r;
    return;
  }
}

int32_t GameSoundMapLand::KindAtCell(int32_t x, int32_t z) { return GTerrainMap::GetKindAtCell(x, z); }

float GameSoundMapLand::GroundHeight(float x, float z) {
  const MapCoords at = MapCoords::FromWorldWithHeight(TW3DVector{x, 0.0f, z});
  return LandscapeHeightAt(at.x, at.z);
}

void GameSoundMapLand::Weather(const TW3DVector& at, int32_t* rain, int32_t* snow, int32_t* windX, int32_t* windZ) {
  const LocalWeather w = GClimate::GetLocalWeather(at, 0);
  *rain = w.rain;
  *snow = w.snow;
  *windX = w.windX;
  *windZ = w.windZ;
}

float GameSoundMapLand::Darkness() { return IsNight() ? 2.0f : 1.0f; }

// Situation copies the levels left by the latest call, so this must run before the turn's end for
// the music to follow the camera.
void GameAudio::ProcessSoundMap() {
  if (audio_ == nullptr) return;
  soundMap_.Process(TW3DCamera::Get().eye, soundLand_);
}

MusicSituation GameAudio::Situation(GAudio::ThingMusicInfo** chosen) {
  MusicSituation s;
  GAudio::ThingMusicInfo* record = nullptr;
  if (audio_ != nullptr) FindThingMusic(&s, &record);
  if (chosen != nullptr) *chosen = record;
  GameState& state = game_->State();
  s.videoPlaying = game_->VideoPlaying();
  s.landNumber = state.landNumber;
  s.templeState = game_->templeState;
  if (GPlayer* local = game_->GetLocalPlayer()) s.localAlignment = local->GetAlignment();
  // The creature's fight: the fight mode of the local interface, or the
  // local creature fighting near the eye.
  const TW3DVector eye = TW3DCamera::Get().eye;
  GPlayer* localPlayer = game_->GetLocalPlayer();
  s.creatureFight = surroundings_.InteractionMode() == kFightInteractionMode ||
                    (localPlayer != nullptr && MusicCreatureFightNear(CurrentGame().World().PlayerCreature(localPlayer), eye));
  // A single-player fight counts as big from land 4 on: land 3 gives false, while multiplayer
  // gives true on any land.
  s.bigFight = state.IsMultiplayer() || state.landNumber >= 4;
  s.gameTurn = state.data.gameTurn;
  const HelpSaveRecord& help = game_->help.Record();
  s.widescreenHeldOrMoving =
      (help.widescreenOn != 0 && help.widescreenOwner != 0) || game_->help.IsWidescreenMoving();
  if (const GScript* host = TheScriptHost()) s.alignmentMusic = host->alignmentMusic != 0;
  const MapCoords at = MapCoords::FromWorldWithHeight(eye);
  s.cameraHeightAboveGround = eye.y - LandscapeHeightAt(at.x, at.z);
  s.townRange = balance_.townRange;
  s.townNear = balance_.townNear;
  for (int32_t i = 0; i < kAtmosTypeCount; ++i) s.atmosTargets[i] = soundMap_.levels[i];
  MusicWorshipChant(eye, &s);
  if (const Creatures* creatures = BoundCreatures()) MusicDanceChant(creatures->List(), eye, &s);
  // The towns by the camera; the last town looked up among them (never
  // read through its pointer unless it is still a town of the land).
  for (Town* t : state.people.towns) {
    if (t == nullptr || t->IsActive() == 0) continue;
    const float d = at.Distance(t->position);
    // Only the addresses are compared, so a remembered town that has gone is never read;
    // lastActive then keeps its default. The match is made before the range test, so the last town
    // is reported however far away it is.
    if (t == audio_->lastTown) {
      s.lastActive = true;
      s.last = MusicTown{t, t->tribe, d};
    }
    // Ties keep the earlier town: with a range of 100 and distances 80, 60 and 60, the second is
    // chosen.
    if (d < s.townRange && (s.nearest.town == nullptr || d < s.nearest.distance)) s.nearest = MusicTown{t, t->tribe, d};
  }
  return s;
}

int32_t GameAudio::CreateOnThing(const LandFeatureMarker& marker, int32_t sound, const int32_t (&values)[7]) {
  if (audio_ == nullptr) return 0;
  // The values: follow, value A, value B, object, 3-D, bank, delay.
  SoundTagList::Args args;
  args.sample = static_cast<uint32_t>(sound);
  args.follow = static_cast<uint32_t>(values[0]);
  args.valueA = static_cast<uint32_t>(values[1]);
  args.valueB = static_cast<uint32_t>(values[2]);
  args.object = static_cast<uint32_t>(values[3]);
  args.is3D = static_cast<uint32_t>(values[4]);
  args.bank = values[5];
  args.delay = static_cast<uint32_t>(values[6]);
  SoundTag* tag = audio_->Tags().CreateAnchored(MapCoords(marker.x, marker.z, marker.height), args);
  if (tag == nullptr) return 0;
  featureTags_.push_back(tag);
  // The handle is the tag's index plus one, so the first is 1 and 0 can mean that no sound was
  // made.
  return static_cast<int32_t>(featureTags_.size());
}

void GameAudio::Remove(int32_t handle) {
  if (audio_ == nullptr || handle <= 0 || static_cast<size_t>(handle) > featureTags_.size()) return;
  SoundTag*& tag = featureTags_[static_cast<size_t>(handle) - 1];
  // The tag list may have dropped the tag by itself, so it is asked before the stored pointer is
  // used.
  if (tag != nullptr && audio_->Tags().Contains(tag)) audio_->Tags().Remove(tag);
  // The slot is emptied, not erased, so later handles keep their meaning: after removing 2 of
  // three, handle 3 still finds index 2. Removing the same handle twice does nothing.
  tag = nullptr;
}
