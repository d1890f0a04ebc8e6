/*
 * Picks at most one piece of music a turn, starts it, and eases the atmosphere loops toward their
 * levels. ProcessMusic gets a MusicChoice from ChooseMusic, makes the stops it names, and lets
 * Play turn its request into library options. Words in GAudio carry the state between turns: the
 * town type playing, the script's music, the finished type held back and a resume chunk for each
 * music group. The end call-backs change those words, and the next ChooseMusic acts on them.
 */
#include "game/help/musicdirector.h"

#include <algorithm>
#include <cstdlib>

#include "game/world/creature/creaturealignment.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

constexpr int32_t kTribes = 9;
// Each base starts three types in a row, one for each band: tribe 2 in band 2 gives 7 + 2 = 9.
// Tribes 0 and 1 share theirs.
constexpr int32_t kTownBase[kTribes] = {4, 4, 7, 10, 13, 16, 19, 22, 25};
constexpr int32_t kChantBase[kTribes] = {28, 28, 30, 32, 34, 36, 38, 40, 42};
// No music is chosen on this land.
constexpr int32_t kSilentLand = 6;
constexpr int32_t kTownMusicFromTurn = 20;

// The chunk a music type's group resumes from (1 without a group).
uint32_t StartChunk(GAudio& audio, TW_AudioBank* bank) {
  const int32_t g = bank != nullptr ? bank->TWBankGetMusicGroupId() : 0;
  // Group ids count from 1 and the table from 0, so an id outside 1..GroupCount must stop here or
  // the index below would leave the table.
  if (g < 1 || static_cast<uint32_t>(g) > audio.GroupCount() || audio.GroupPositions() == nullptr) return 1;
  const int32_t p = audio.GroupPositions()[g - 1].load();
  return p > 0 ? static_cast<uint32_t>(p) : 1u;
}

MusicRequest Request(GAudio& audio, int32_t type, bool loop, bool fadeIn) {
  MusicRequest r;
  r.type = type;
  r.startChunk = StartChunk(audio, audio.MusicBank(type));
  r.loop = loop;
  r.fadeIn = fadeIn;
  return r;
}

// The town the camera is by: its music type, 0 for none; the last town moves.
int32_t ChooseTown(GAudio& audio, const MusicSituation& s) {
  const int32_t band = MusicBand(audio.landAlignment);
  if (audio.lastTown != nullptr && !s.lastActive) audio.lastTown = nullptr;
  if (s.nearest.town != nullptr && s.cameraHeightAboveGround < s.townRange) {
    if (s.nearest.distance < s.townNear) {
      audio.lastTown = s.nearest.town;
      return TownMusicType(s.nearest.tribe, band);
    }
    // Between the two ranges the last town keeps its music although another is now nearest. With
    // ranges 200 and 400, last town A at 260 and nearest town B at 230, A's music stays; once B is
    // under 200 the test above switches to B.
    if (audio.lastTown != nullptr && audio.lastTown != s.nearest.town && s.lastActive &&
        s.last.distance < s.townRange)
      return TownMusicType(s.last.tribe, band);
  }
  audio.lastTown = nullptr;
  return kMusicGenericEvil + band;
}

}  // namespace

// A value above 6 falls back to neutral, while one below 0 counts as evil.
int32_t MusicBandOf7(int32_t b) {
  if (b <= 1) return 0;
  if (b <= 4) return 1;
  if (b <= 6) return 2;
  return 1;
}

int32_t MusicBand(float alignment) { return MusicBandOf7(GAlignment::ToBand(alignment)); }

int32_t TownMusicType(int32_t tribe, int32_t band) {
  if (tribe < 0 || tribe >= kTribes) return kMusicDefaultTown;
  return kTownBase[tribe] + band;
}

int32_t ChantMusicType(int32_t tribe, int32_t count) {
  if (tribe < 0 || tribe >= kTribes) return kMusicDefaultTown;
  // Eight singers give the tribe's first chant and nine its second: for tribe 2, type 30 or 31.
  return kChantBase[tribe] + (count > 8 ? 1 : 0);
}

// Returns at the first step that holds. Steps 1, 2, 4 and 5 give way to later ones when their bank
// is missing; 3 and 6 hold without one. Call it once a turn, and carry out its request, because it
// counts repeats and marks music as playing.
MusicChoice ChooseMusic(GAudio& audio, const MusicSituation& s) {
  MusicChoice c;
  TW_AudioSystem* sys = audio.System();
  // Clearing both words makes the script or town music count as not playing, so it is requested
  // afresh after the video.
  if (s.videoPlaying) {
    audio.currentMusic = -1;
    audio.scriptMusicPlaying = 0;
    return c;
  }
  if (sys == nullptr || sys->TWMusicIsInstalled() == 0 || s.landNumber == kSilentLand) return c;
  // Ends a step. A null request means the step holds but starts nothing, so what plays now goes on
  // and later steps are not tried. Step 7 sets its own words before coming here.
  const auto played = [&](int32_t step, const MusicRequest* r) {
    c.step = step;
    if (r != nullptr) {
      c.request = true;
      c.music = *r;
    }
    // After every step but the script's and the town's: no script music, no current music.
    if (step != 2 && step != 7) {
      audio.scriptMusicPlaying = 0;
      audio.currentMusic = -1;
    } else if (step == 2) {
      audio.currentMusic = -1;
    }
    return c;
  };
  // 1. Temple music.
  if (s.templeState != 1) {
    audio.inTempleMusic = false;
  } else {
    // The flag limits the stopping of samples to the turn the temple is entered.
    if (!audio.inTempleMusic) {
      c.stopAllSamples = true;
      audio.inTempleMusic = true;
    }
    const int32_t type = kMusicCitadelEvil + MusicBand(s.localAlignment);
    if (audio.MusicBank(type) != nullptr) {
      const MusicRequest r = Request(audio, type, true, true);
      return played(1, &r);
    }
  }
  // 2. Script music.
  const int32_t script = audio.scriptMusic;
  // The script's music already runs, and a new request would restart it. If the temple step
  // cleared this word meanwhile, the script type is still set, so its music starts again from
  // chunk 1 afterwards.
  if (script != 0 && audio.scriptMusicPlaying != 0) return played(2, nullptr);
  if (script != 0 && audio.MusicBank(script) != nullptr) {
    MusicRequest r = Request(audio, script, false, false);
    r.startChunk = 1;
    r.callback = MusicRequest::Callback::kScript;
    r.userValue = static_cast<uint32_t>(script);
    audio.scriptMusicPlaying = 1;
    return played(2, &r);
  }
  // ScriptMusicEnded zeroes the type but leaves the playing word set; that pair is how the end is
  // noticed here, a single time. The steps below may still choose music in the same turn.
  if (script == 0 && audio.scriptMusicPlaying != 0) {
    c.stopMusic = true;
    audio.currentMusic = -1;
    audio.scriptMusicPlaying = 0;
  }
  // 3. The creature's fight (playing even without its bank).
  if (s.creatureFight) {
    const int32_t type = s.bigFight ? kMusicCreatureBigFight : kMusicCreatureFight;
    if (audio.MusicBank(type) == nullptr) return played(3, nullptr);
    const MusicRequest r = Request(audio, type, false, true);
    return played(3, &r);
  }
  // 4. The worship chant at the temple's totem.
  if (s.worship) {
    const int32_t type = ChantMusicType(s.worshipTribe, s.worshipCount);
    if (audio.MusicBank(type) != nullptr) {
      MusicRequest r = Request(audio, type, true, false);
      r.is3D = true;
      r.at = s.worshipAt;
      return played(4, &r);
    }
  }
  // 5. The dance chant about the creature.
  if (s.dance) {
    const int32_t type = ChantMusicType(s.danceTribe, s.danceCount);
    if (audio.MusicBank(type) != nullptr) {
      MusicRequest r = Request(audio, type, true, true);
      r.is3D = true;
      r.at = s.danceAt;
      return played(5, &r);
    }
  }
  // 6. Music attached to a thing in range.
  if (s.thingMusicInRange) {
    if (!s.thingMusicPlays || audio.MusicBank(s.thingMusicType) == nullptr) return played(6, nullptr);
    TW_AudioBank* bank = audio.MusicBank(s.thingMusicType);
    // A type with a group loops and fades in, resuming at its group's chunk; one without plays
    // once from chunk 1.
    const bool grouped = bank->TWBankGetMusicGroupId() > 0;
    MusicRequest r = Request(audio, s.thingMusicType, grouped, grouped);
    r.is3D = true;
    r.at = s.thingMusicAt;
    return played(6, &r);
  }
  // 7. The town by the camera.
  if (s.camera && !s.widescreenHeldOrMoving && s.alignmentMusic && s.gameTurn > kTownMusicFromTurn) {
    const int32_t t = ChooseTown(audio, s);
    if (t != 0) {
      bool hold = false;
      if (t == audio.finishedMusic) {
        // TownMusicEnded zeroes the counter, so updates 1 to 3499 are held and fall through to
        // step 8; the 3500th lets the type play again. Choosing a different type drops the hold at
        // once.
        if (++audio.repeatCounter < kMusicRepeatHold) hold = true;
        else audio.finishedMusic = 0;
      } else {
        audio.finishedMusic = 0;
      }
      TW_AudioBank* bank = hold ? nullptr : audio.MusicBank(t);
      if (bank != nullptr) {
        // The chosen type is already on, so nothing is requested and it plays on without a
        // restart.
        if (t == audio.currentMusic) return played(7, nullptr);
        MusicRequest r = Request(audio, t, true, true);
        r.volume = kMusicTownVolume;
        r.secondHalf = r.startChunk >= sys->TWBankGetNumberOfSamples(bank) / 2;
        r.callback = MusicRequest::Callback::kTown;
        // TownMusicEnded gets this group id back and rewinds that group.
        r.userValue = static_cast<uint32_t>(bank->TWBankGetMusicGroupId());
        audio.currentMusic = t;
        audio.scriptMusicPlaying = 0;
        return played(7, &r);
      }
    }
  }
  // 8. None played.
  c.step = 0;
  c.stopMusic = true;
  audio.scriptMusicPlaying = 0;
  audio.currentMusic = -1;
  return c;
}

float StepAtmosLevel(float level, float target) {
  const float step = level > 0.1f && level <= 0.8f ? 0.04f : 0.02f;
  // Clamping to the target keeps the level from swinging about it: 0.5 toward 0.52 stops at 0.52,
  // not 0.54.
  if (level < target) return std::min(target, level + step);
  if (level > target) return std::max(target, level - step);
  return level;
}

namespace {

// Each active music slot's group resumes two chunks on.
void RecordMusicPositions(GAudio& audio) {
  TW_AudioSystem* sys = audio.System();
  if (sys == nullptr || sys->TWMusicIsActive() == 0 || audio.GroupPositions() == nullptr) return;
  for (int32_t t = 0; t < kMusicTypeCount; ++t) {
    TW_AudioBank* bank = audio.MusicBank(t);
    if (bank == nullptr) continue;
    TW_MusicInfo* slot = sys->TWMusicGetInfo(bank);
    const int32_t g = bank->TWBankGetMusicGroupId();
    if (slot == nullptr || sys->TWMusicGetStatus(slot) == 0 || g < 1 || static_cast<uint32_t>(g) > audio.GroupCount())
      continue;
    // Types of one group share this word, so if two are active the higher type's position stays.
    audio.GroupPositions()[g - 1] = static_cast<int32_t>(sys->TWMusicGetCurrentChunk(slot)) + 2;
  }
}

void Play(GAudio& audio, const MusicRequest& m) {
  TW_AudioSystem* sys = audio.System();
  // Positions come from active slots, so they are saved before the new piece is started.
  RecordMusicPositions(audio);
  TW_MusicPlayOptions o;
  o.bank = audio.MusicBank(m.type);
  o.volume = m.volume;
  o.start_chunk = m.startChunk;
  o.loop_count = m.loop ? 1u : 0u;
  o.fade_in = m.fadeIn ? 1u : 0u;
  o.use_3d = m.is3D ? 1u : 0u;
  o.position = TWAudioPoint{m.at.x, m.at.y, m.at.z};
  if (m.callback == MusicRequest::Callback::kTown) o.end_callback = &TownMusicEnded;
  if (m.callback == MusicRequest::Callback::kScript) {
    o.end_callback = &ScriptMusicEnded;
    o.marker_callback = &MusicMarker;
  }
  o.callback_data = m.userValue;
  TW_MusicInfo* slot = audio.PlayMusic(&o);
  if (slot != nullptr && m.is3D) sys->TWMusicSet3DPosition(slot, m.at.x, m.at.y, m.at.z);
  DebugPrintf("Music Playing=%s\n", MusicTypeName(m.type));
}

}  // namespace

void ProcessMusic(GAudio& audio, const MusicSituation& s) {
  TW_AudioSystem* sys = audio.System();
  if (sys == nullptr || sys->TWWaveIsActive() == 0) return;
  const MusicChoice c = ChooseMusic(audio, s);
  if (c.stopAllSamples) sys->TWSampleStopAll();
  // The script music's end stops the music before the step that follows plays.
  if (c.stopMusic && c.step == 0) RecordMusicPositions(audio);
  // This stop must come after the saving of positions, which needs active slots, and before Play,
  // whose new piece it would otherwise cut off.
  if (c.stopMusic) sys->TWMusicStop(1);
  if (c.request) Play(audio, c.music);
  // The atmospheres toward the levels asked for (none inside the temple).
  for (int32_t i = 0; i < kAtmosTypeCount; ++i) {
    audio.atmosTargets[i] = s.templeState == 1 ? 0.0f : s.atmosTargets[i];
    TW_AudioBank* bank = audio.AtmosBank(i);
    if (bank != nullptr) sys->TWAtmosSetGroup(bank, audio.landAlignment > -0.6f ? 1u : 2u);
    // Levels move even without a bank or during a video; in the temple they fade toward 0 rather
    // than jump.
    audio.atmosLevels[i] = StepAtmosLevel(audio.atmosLevels[i], audio.atmosTargets[i]);
    if (bank != nullptr) sys->TWAtmosSetBankVolume(bank, static_cast<int32_t>(audio.atmosLevels[i] * 127.0f));
  }
  audio.UpdateListener();
  if (!s.videoPlaying) audio.ProcessAtmos(1);
}

void TownMusicEnded(std::uint32_t group) {
  GAudio* audio = BoundGAudio();
  if (audio == nullptr) return;
  if (group >= 1 && group <= audio->GroupCount() && audio->GroupPositions() != nullptr)
    audio->GroupPositions()[group - 1] = 1;
  // The type must be copied before currentMusic is cleared below, or the hold in ChooseMusic would
  // have nothing to match.
  audio->finishedMusic = audio->currentMusic.load();
  audio->repeatCounter = 0;
  audio->currentMusic = -1;
}

void ScriptMusicEnded(std::uint32_t type) {
  GAudio* audio = BoundGAudio();
  // If the script has asked for another type meanwhile, the old one's end must not cancel it.
  if (audio != nullptr && static_cast<int32_t>(type) == audio->scriptMusic) audio->scriptMusic = 0;
}

void MusicMarker(const char* text) {
  GAudio* audio = BoundGAudio();
  if (audio == nullptr || text == nullptr) return;
  const char first = text[0];
  // "L12" sets the value to 12 and restarts the count at 1; each P or W marker after it adds one.
  // An L without digits gives 0.
  if (first == 'L' || first == 'l') {
    audio->musicMarkerValue = static_cast<int32_t>(std::strtol(text + 1, nullptr, 10));
    audio->musicMarkerCount = 1;
  } else if (first == 'P' || first == 'p' || first == 'W' || first == 'w') {
    ++audio->musicMarkerCount;
  }
}
