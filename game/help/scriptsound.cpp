// The scripts' sound and music through the sound manager: samples played,
// stopped and asked about by id word, the script music and its line marker,
// and the music attached to things. LOCAL-ONLY, as the provider is.
#include "game/core/kernel/gamething.h"
#include "game/help/gamesound.h"
#include "game/help/gaudio.h"
#include "game/help/helpsystem.h"

void GAudioSound::PlayScriptSample(int32_t bank, int32_t sample, uint32_t id, const TW3DVector* at, bool placed) {
  // A bank the manager does not hold plays nothing.
  TW_AudioBank* b = audio_->SampleBank(bank);
  if (b == nullptr || sample <= 0) return;
  TW_SamplePlayOptions r;
  r.Bank = b;
  r.SampleNumber = static_cast<uint32_t>(sample);
  r.Owner = id;
  r.Is3D = placed ? 1u : 0u;
  // The sample stays where it was placed: it follows no thing.
  r.FollowObject = 0;
  if (at != nullptr) {
    r.XOffset = at->x;
    r.YOffset = at->y;
    r.ZOffset = at->z;
  }
  audio_->PlaySample(&r);
}

void GAudioSound::StopScriptSample(int32_t bank, int32_t sample, uint32_t id) {
  if (audio_->SampleBank(bank) == nullptr) return;
  audio_->StopSample(static_cast<uint32_t>(sample), id, bank);
}

bool GAudioSound::ScriptSamplePlaying(int32_t bank, int32_t sample, uint32_t id) {
  if (audio_->SampleBank(bank) == nullptr) return false;
  return audio_->IsSamplePlaying(id, static_cast<uint32_t>(sample), bank) != 0;
}

// The say table's row of a text id: a line without a sample plays nothing.
void GAudioSound::PlayScriptSay(int32_t textId, uint32_t id, const TW3DVector* at, bool placed) {
  const SpokenLine line = HelpSpokenLine(textId);
  if (line.sample == 0) return;
  PlayScriptSample(line.bank, line.sample, id, placed ? at : nullptr, placed);
}

void GAudioSound::StopScriptSay(int32_t textId, uint32_t id) {
  const SpokenLine line = HelpSpokenLine(textId);
  if (line.sample != 0) StopScriptSample(line.bank, line.sample, id);
}

bool GAudioSound::ScriptSayPlaying(int32_t textId, uint32_t id) {
  const SpokenLine line = HelpSpokenLine(textId);
  return line.sample != 0 && ScriptSamplePlaying(line.bank, line.sample, id);
}

bool GAudioSound::WaveInstalled() { return audio_->IsWaveInstalled() != 0; }

void GAudioSound::SetScriptMusic(int32_t type) { audio_->SetScriptMusic(type); }

int32_t GAudioSound::CurrentMusic() { return audio_->currentMusic; }

int32_t GAudioSound::MusicLine() { return audio_->musicMarkerValue; }

void GAudioSound::ClearMusicLine() {
  audio_->musicMarkerValue = 0;
  audio_->musicMarkerCount = 0;
}

void GAudioSound::AttachThingMusic(int32_t type, GameThingWithPos* thing) { audio_->AttachThingMusic(type, thing); }

void GAudioSound::DetachThingMusic(GameThingWithPos* thing) { audio_->DetachThingMusic(thing); }

void GAudioSound::MoveThingMusic(GameThingWithPos* thing, GameThingWithPos* to) { audio_->MoveThingMusic(thing, to); }

void GAudioSound::EnableThingMusic(GameThingWithPos* thing, int32_t enabled) {
  audio_->EnableThingMusic(thing, enabled);
}

void GAudioSound::SetThingMusicPosition(GameThingWithPos* thing, const MapCoords& at) {
  audio_->SetThingMusicPosition(thing, at);
}

void GAudioSound::RestartThingMusic(GameThingWithPos* thing) { audio_->RestartThingMusic(thing); }

bool GAudioSound::ThingMusicPlayed(GameThingWithPos* thing) { return audio_->HasThingMusicPlayed(thing) != 0; }

float GAudioSound::ThingMusicDistance(GameThingWithPos* thing) { return audio_->GetThingMusicDistance(thing); }

float GAudioSound::MusicTypeDistance(int32_t type) { return audio_->GetMusicTypeDistance(type); }

