/*
 * Answers the questions of the guidance and spooky-voice code from the running game, and carries
 * their sound and help requests back to it. The queries read the game state, the local player's
 * camera focus, the temples and the creatures afresh on each call. Where the audio manager,
 * controller or temples are not there, they give a neutral answer or do nothing. The two turn
 * functions at the end drive the voices and the guidance.
 */
#include "game/boot/guidancelink.h"

#include <cstring>

#include "game/boot/game.h"
#include "game/boot/texttable.h"
#include "game/control/interfacecontroller.h"
#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/world/temple/temple.h"
#include "game/help/guidanceworld.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "tw3dlib/sky/sky.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"

namespace {

// The system's registered user name, where the setup of the machine keeps it.
constexpr const char* kUserInfoKey = "Software\\Microsoft\\MS Setup (ACME)\\User Info";

std::u16string Widen(const char* text) {
  std::u16string out;
  // The step through unsigned char keeps bytes above 127 positive where char is signed: 0xE9
  // becomes 0x00E9, not 0xFFE9.
  for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

}  // namespace

uint32_t GameGuidanceSurroundings::GameTurn() { return static_cast<uint32_t>(game_->State().data.gameTurn); }

int32_t GameGuidanceSurroundings::HelpLevel() {
  const HelpSaveRecord& r = game_->help.Record();
  // The stored level counts only while didYouKnow is on; otherwise callers see level 0, whatever
  // the record holds.
  return r.didYouKnow != 0 ? r.helpLevel : 0;
}

bool GameGuidanceSurroundings::OnFirstLand() {
  GameState& s = game_->State();
  // The land number alone does not decide it, because multiplayer and skirmish games can also
  // report land 1.
  return s.LandNumber() == 1 && !s.IsMultiplayer() && !s.IsSkirmish();
}

int32_t GameGuidanceSurroundings::PlayerNumber() { return game_->localPlayer; }

int32_t GameGuidanceSurroundings::SpokenSample(int32_t textId) {
  const SpokenLine line = HelpSpokenLine(textId);
  // A line that belongs to another bank gives 0, since its sample number would mean a different
  // sound in the guidance bank.
  return line.bank == kBankGuidance ? line.sample : 0;
}

void GameGuidanceSurroundings::PlaySample(const GuidanceRequest& r) {
  GAudio* audio = game_->gameAudio.Manager();
  if (audio == nullptr) return;
  TW_SamplePlayOptions o;
  o.Bank = audio->SampleBank(r.bank);
  o.SampleNumber = static_cast<uint32_t>(r.sample);
  // The owner passes through 32 unsigned bits so that a negative number is not sign-extended: -1
  // becomes 4294967295. SetSamplePitch converts in the same way, which lets it find the sample
  // again by the same owner value.
  o.Owner = static_cast<uintptr_t>(static_cast<uint32_t>(r.owner));
  o.Volume = static_cast<uint32_t>(r.volume);
  o.Pitch = static_cast<uint32_t>(r.pitch);
  o.Pan = static_cast<uint32_t>(r.pan);
  o.FollowObject = 0;
  o.Is3D = r.positional ? 1 : 0;
  // Position and distances are filled in only for a positional request; otherwise they keep the
  // defaults of the options.
  if (r.positional) {
    TW3DVector at;
    r.position.ToWorld(&at);
    o.XPos = at.x;
    o.YPos = at.y;
    o.ZPos = at.z;
    o.MaxDistance = r.maxDistance;
    o.MinDistance = r.minDistance;
  }
  // A request whose bank is missing is dropped without a sound.
  if (o.Bank != nullptr) audio->PlaySample(&o);
}

void GameGuidanceSurroundings::SetSamplePitch(int32_t bank, int32_t owner, int32_t sample, int32_t pitch) {
  GAudio* audio = game_->gameAudio.Manager();
  // Both the manager and the bank are tested, as the bank is passed straight on to the pitch call.
  if (audio == nullptr || audio->SampleBank(bank) == nullptr) return;
  audio->SetSamplePitch(audio->SampleBank(bank), static_cast<uintptr_t>(static_cast<uint32_t>(owner)),
                        static_cast<uint32_t>(sample), static_cast<uint32_t>(pitch));
}

void GameGuidanceSurroundings::SayHelp(int32_t textId, const char* script) {
  game_->help.StartHelpScript(textId, textId, script);
  game_->help.SetGroupTime(8);
}

bool GameGuidanceSurroundings::LocalNightTime() { return game_->spookyVoices.IsNightTime(); }

float GameGuidanceSurroundings::Alignment() {
  const GPlayer* player = game_->GetLocalPlayer();
  // Without a local player the alignment reads as neutral zero.
  return player != nullptr ? player->GetAlignment() : 0.0f;
}

bool GameGuidanceSurroundings::SkyAtNight() { return IsNight(); }

float GameGuidanceSurroundings::MoonPhase() {
  // Peeked: reading the sky's date here would take its change from the sky,
  // which then never turns the moon to a new phase.
  return GuidanceMoonPhase(TW3DSky::PeekMoonPhaseAngle());
}

bool GameGuidanceSurroundings::NearestTown(GuidanceTownView* out) {
  InterfaceController* local = game_->GetLocalController();
  const GInterfaceStatus* status = local != nullptr ? local->Status() : nullptr;
  // Distance is judged from the camera's focus, not from the player's own towns. Without a
  // controller or status the result is false and out is left untouched.
  return status != nullptr && GuidanceNearestTown(game_->State().people, status->CameraFocus(), out);
}

GuidanceTempleView GameGuidanceSurroundings::NearestTempleSite() {
  InterfaceController* local = game_->GetLocalController();
  const GInterfaceStatus* status = local != nullptr ? local->Status() : nullptr;
  const Temples* temples = BoundTemples();
  // Either one missing yields a default view, so the caller receives a value in every case.
  if (status == nullptr || temples == nullptr) return {};
  return GuidanceTempleSite(temples->Of(game_->localPlayer), status->CameraFocus());
}

// The view is built in layers: the people's state first, then the temple's part if temples are
// bound, then the creature threat, to which each rival adds its share. GuidanceHeartbeat must come
// first because it creates the view the others add to.
HeartbeatView GameGuidanceSurroundings::Heartbeat() {
  const int32_t player = game_->localPlayer;
  HeartbeatView view = GuidanceHeartbeat(game_->State().people, player);
  if (const Temples* temples = BoundTemples()) GuidanceTempleHeart(temples->Of(player), &view);
  // The rivals' creatures near the player's towns.
  for (int32_t rival = 0; rival < kTemplePlayers; ++rival)
    if (rival != player) view.creatureThreat += GuidanceCreatureThreat(player, CurrentGame().Creatures().PlayerCreature(rival));
  return view;
}

const int32_t* GameGuidanceSurroundings::Record(int32_t record) {
  // The result points into the member buffer record_, so the next call can overwrite it; a caller
  // that needs two records must copy the first.
  return GuidanceRecord(record, record_) ? record_ : nullptr;
}

int32_t GameSpookySurroundings::GameMode() { return game_->State().gameMode; }

std::u16string GameSpookySurroundings::NameText(int32_t textId) {
  const TextEntry* t = GameTextEntry(textId);
  // An unknown number falls back to entry 0, and to an empty string if that is absent too.
  if (t == nullptr) t = GameTextEntry(0);
  return t != nullptr ? t->text : std::u16string();
}

std::vector<std::u16string> GameSpookySurroundings::NameCandidates() {
  std::vector<std::u16string> names;
  names.push_back(TWNetGetCurrentUsedProfile());
  // The lobby account's name is not kept apart from the profile's here.
  char buffer[512] = {};
  // The registered name is added only when the registry read succeeds, so the list holds one or
  // two names, with the profile's first.
  if (RegistryRetrieveString(kUserInfoKey, "DefName", buffer, sizeof buffer) == TW_OK) names.push_back(Widen(buffer));
  return names;
}

void GameSpookySurroundings::PlayVoice(const SpookyVoiceRequest& r) {
  GAudio* audio = game_->gameAudio.Manager();
  // The voice is skipped when there is no manager or its bank is not loaded, so the options below
  // always carry a real bank. No owner or position is set, unlike in PlaySample.
  if (audio == nullptr || audio->SampleBank(kSpookyBank) == nullptr) return;
  TW_SamplePlayOptions o;
  o.Bank = audio->SampleBank(kSpookyBank);
  o.SampleNumber = static_cast<uint32_t>(r.sample);
  o.Volume = static_cast<uint32_t>(r.volume);
  o.Pitch = static_cast<uint32_t>(r.pitch);
  o.Pan = static_cast<uint32_t>(r.pan);
  o.FollowObject = 0;
  audio->PlaySample(&o);
}

void GameSpookySurroundings::OfferGuidance(int32_t oneOff) { game_->guidance.TryOneOffGuidance(oneOff); }

void SpookyVoicesTurn(GGame& game) { game.spookyVoices.Update(); }

void GuidanceTurn(GGame& game) {
  game.guidance.ProcessTownNeeds();
  game.guidance.CheckFullMoon();
  game.guidance.UpdateHeartBeat(true);
}
