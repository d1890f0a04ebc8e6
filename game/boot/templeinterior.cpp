// The temple interior's side of the game: its rooms with what they ask of
// the game (the help system, the front end's modal boxes, the frame time),
// its light from the land, and the frame's pointer events given to it.
#include <algorithm>
#include <utility>
#include <memory>
#include <vector>

#include "game/boot/creaturedetailsbox.h"
#include "game/boot/creaturetemplebody.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/messageboxes.h"
#include "game/boot/renderlink.h"
#include "game/boot/skipboxes.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/templesavename.h"
#include "game/boot/texttable.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/influencesource.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/temple.h"
#include "game/temple/challengeroom.h"
#include "game/temple/creatureroom.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/creature/creature.h"
#include "game/world/display/citadelpeople.h"
#include "game/world/display/creaturedisplay.h"
#include "game/world/display/seedgraphicdisplay.h"
#include "game/world/magic/spell.h"
#include "game/temple/creditsroom.h"
#include "game/temple/optionsroom.h"
#include "game/temple/templedata.h"
#include "game/temple/savedgamesroom.h"
#include "game/temple/universeroom.h"
#include "game/boot/frontenddialogs.h"
#include "game/temple/templerooms.h"
#include "game/frontend/setuptoolkit.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The game's own sample bank (the audio system's bank 1).
constexpr int32_t kGameSoundBank = 1;

// The saved-games room's caption: the date centred at the top, its shadow
// first two pixels left and up; the name (or the slot's standard
// description) word-wrapped below in the screen's middle half.
void DrawSavedGamesCaption(const SavedGamesCaption& caption) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font == nullptr || TW3DRender::Device() == nullptr) return;
  const TWScreen& screen = TWWin::Screen();
  const float width = static_cast<float>(screen.Width), height = static_cast<float>(screen.Height);
  const float size = static_cast<float>(caption.textSize);
  const float depth = 1.1f * TW3DCamera::Get().nearDistance;
  const uint32_t a = static_cast<uint32_t>(caption.alpha) << 24;
  const uint32_t shadow = a, yellow = a | 0xFFFF00u;
  if (!caption.title.empty()) {
    const int n = static_cast<int>(caption.title.size());
    const float x = (width - TW3DFont::GetTextWidth(font, caption.title.c_str(), n, size)) / 2.0f;
    TW3DFont::DrawText(font, caption.title.c_str(), n, x, 10.0f, depth, size, &shadow, 0, nullptr, 0.0f, height);
    TW3DFont::DrawText(font, caption.title.c_str(), n, x + 2.0f, 12.0f, depth, size, &yellow, 0, nullptr, 0.0f,
                       height);
  }
  if (caption.body.empty()) return;
  const float left = width / 4.0f, right = width * 3.0f / 4.0f;
  for (const auto& [top, colour] : {std::pair{size + 12.0f, &shadow}, std::pair{size + 10.0f, &yellow}})
    TW3DFont::DrawTextInBox(font, caption.body.c_str(), left, top - 1.0f, top - 1.0f, right, height + 1.0f,
                            height + 1.0f, top, depth, size, colour, 1, 1, 0);
}

}  // namespace

void GGame::InstallInteriorRooms() {
  interiorShared.landSource = &interiorLand;
  // The hub's check boxes over this game's display flags, heard through
  // the game's sound bank (no influence is drawn on the model yet).
  TempleHubServices hub;
  hub.displayFlags = [] { return &TempleData().displayFlags; };
  hub.playSample = [this](int32_t sample, int32_t pitch) { state_.Context().Sound().PlayGameSampleAtPitch(sample, pitch); };
  hub.text = [](int32_t number) { return GameText(number); };
  // The markers: each player's standing temple and its creature, in the
  // player's colour on this land, and the challenge snapshots.
  hub.temples = [this] {
    std::vector<TempleHubMarkerSource> out;
    for (int32_t n = 0; n < kPlayerCount; ++n) {
      const GPlayer* p = state_.GetPlayer(n);
      InfluenceSource source;
      if (p != nullptr && p->type != kPlayerUnused && state_.Context().Temple().TempleInfluence(*p, &source))
        out.push_back({source.position.x, source.position.z, p->GetColour(state_.LandNumber())});
    }
    return out;
  };
  hub.creatures = [this] {
    std::vector<TempleHubMarkerSource> out;
    for (int32_t n = 0; n < kPlayerCount; ++n) {
      const GPlayer* p = state_.GetPlayer(n);
      if (p == nullptr || p->type == kPlayerUnused || p->creature == nullptr) continue;
      const MapCoords at = p->creature->GetPosition();
      out.push_back({at.x, at.z, p->GetColour(state_.LandNumber())});
    }
    return out;
  };
  hub.snapshots = [] { return &TempleData().snapshots; };
  // Every running spell of the game's list, marked by its record's seed.
  hub.spells = [] {
    std::vector<TempleHubSpellSource> out;
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) {
      const GMagicInfo* info = s->GetMagicInfo();
      if (info == nullptr || s->IsStopped()) continue;
      TW3DVector at{};
      s->GetWorldPosition(&at);
      out.push_back({s, info->SpellSeedIndex(), at.x, at.z});
    }
    return out;
  };
  hub.drawSeedGraphic = [this](const void* key, const TW3DVector& at, int32_t seedType, float scale, int32_t frameMs) {
    DrawTempleSeedGraphic(key, at, seedType, scale, frameMs);
  };
  hub.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  // The hub's camera: its ways out to the rooms that are ready, its jump
  // to the drawn land's ground (no force-feedback device is driven).
  hub.camera.groundHeight = [](float x, float z) {
    return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
  };
  hub.camera.roomReady = [this](int32_t room) { return interior.RoomAt(room).IsReady(); };
  hub.camera.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  hub.camera.stopHelpScripts = [this] {
    if (interiorShared.services.stopHelpScripts) interiorShared.services.stopHelpScripts();
  };
  hub.camera.startScript = [this](const char* script) {
    if (interiorShared.services.startTempleScript) interiorShared.services.startTempleScript(script);
  };
  hub.camera.requestLeave = [this] { interior.RequestLeave(); };
  hub.camera.jump = &interiorJump;
  InstallTempleRooms(interior, interiorShared, std::move(hub));
  TempleRoomServices& s = interiorShared.services;
  s.modal = [] { return SetupBoxesHoldPointer(); };
  s.helpExists = [this] { return state_.Context().Help().Exists(); };
  s.helpBusy = [this] { return state_.Context().Help().HoldsInput(); };
  // The rooms and their cameras step by the game's frame time, as the
  // temple's fade and doors do (the renderer's clock runs apart from the
  // game's tick source).
  s.frameSeconds = [this] { return static_cast<float>(std::max(0, lastFrameMs)) * 0.001f; };
  s.playPageSound = [this](int32_t sample) { state_.Context().Sound().PlayGameSample(sample); };
  interiorShared.cameraServices.tickCount = [] { return GameTickNow(); };
  interiorShared.cameraServices.actionHeld = [this](int32_t action) { return keyBindings.IsActionActive(action); };
  interiorShared.cameraServices.modal = [] { return SetupBoxesHoldPointer(); };
  interiorShared.cameraServices.gameOver = [this] { return state_.gameOver != 0; };

  // The saved-games room over the game's slot keeper, asking through the
  // game's message box and the save-name dialog.
  SavedGamesRoomServices rooms;
  rooms.ask = [](int32_t text, std::function<void(bool)> answer) { ShowTempleQuestion(GameText(text), std::move(answer)); };
  rooms.askName = [](std::function<void(const std::u16string&)> confirm) {
    TheTempleSaveNameRoom().SetConfirm(std::move(confirm));
    if (DialogBoxSaveMessage* dialog = TheSaveNameDialog()) dialog->Show();
  };
  rooms.multiplayer = [this] { return state_.IsMultiplayer(); };
  rooms.entryMode = [this] { return interior.EntryMode(); };
  rooms.thisRoomCurrent = [this] { return interior.CurrentRoom() == kTempleSavedGamesRoom; };
  rooms.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  rooms.text = [](int32_t number) { return GameText(number); };
  // Ten turns a second of this game's play.
  rooms.playSeconds = [this] { return static_cast<double>(state_.data.gameTurn) * 0.1; };
  rooms.alignment = [this] {
    const GPlayer* local = GetLocalPlayer();
    return local != nullptr ? local->GetAlignment() : 0.0f;
  };
  rooms.asianLanguage = [] { return IsAsianLanguage(); };
  rooms.drawCaption = [](const SavedGamesCaption& caption) { DrawSavedGamesCaption(caption); };
  interior.SetRoom(kTempleSavedGamesRoom, std::make_unique<SavedGamesRoom>(interiorShared, saveSlots, std::move(rooms)));

  // The rooms that open only once the hub has been seen ask the hub.
  const auto hubVisited = [this] {
    const auto* hubRoom = dynamic_cast<const TempleHubRoom*>(&interior.RoomAt(kTempleHub));
    return hubRoom != nullptr && hubRoom->Visited();
  };
  const auto goToRoom = [this](int32_t room) { interior.GoToRoom(room); };
  OptionsRoomServices options;
  options.multiplayer = [this] { return state_.IsMultiplayer(); };
  options.startedFromSave = [this] { return startKind == kStartSavedGame; };
  // The running game's session is the one the room asks for.
  options.sessionValue = [this] { return state_.session != nullptr ? 1 : 0; };
  options.hubVisited = hubVisited;
  options.thisRoomCurrent = [this] { return interior.CurrentRoom() == kTempleOptionsRoom; };
  options.goToRoom = goToRoom;
  interior.SetRoom(kTempleOptionsRoom, std::make_unique<GameOptionsRoom>(interiorShared, std::move(options)));
  UniverseRoomServices universe;
  universe.skirmish = [this] { return state_.skirmish != 0; };
  universe.hubVisited = hubVisited;
  universe.entryMode = [this] { return interior.EntryMode(); };
  universe.thisRoomCurrent = [this] { return interior.CurrentRoom() == kTempleUniverseRoom; };
  universe.frontEndRunning = [] { return false; };
  universe.goToRoom = goToRoom;
  interior.SetRoom(kTempleUniverseRoom, std::make_unique<UniverseRoom>(interiorShared, std::move(universe)));

  ChallengeRoomServices challenges;
  TempleData().snapshots.SetHolds(&challengePictures);
  challenges.snapshots = [] { return &TempleData().snapshots; };
  challenges.skirmish = [this] { return state_.skirmish != 0; };
  challenges.multiplayer = [this] { return state_.IsMultiplayer(); };
  challenges.sessionValue = [this] { return state_.session != nullptr ? 1 : 0; };
  challenges.hubVisited = hubVisited;
  challenges.gameTurn = [this] { return static_cast<int32_t>(state_.data.gameTurn); };
  challenges.turnMs = [] { return 100; };
  challenges.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  challenges.text = [](int32_t number) { return GameText(number); };
  challenges.leaveTemple = [this] { LeaveTemple(); };
  // The snapshot's script started again (its arguments and camera move
  // wait for the script host's replay).
  challenges.replay = [this](const ChallengeSnapshot& snapshot) {
    if (snapshot.scriptName[0] != 0) state_.Context().Scripts().StartScript(snapshot.scriptName);
  };
  challenges.tickCount = [] { return GameTickNow(); };
  interior.SetRoom(kTempleChallengeRoom,
                   std::make_unique<ChallengeRoom>(interiorShared, interior.Fade(), std::move(challenges)));

  // The creature room over the local player's creature: the fighting
  // moves it knows and its alignment for the belts; its desires, feelings
  // and miracles are not asked of it yet.
  CreatureRoomServices creature;
  const auto localCreature = [this]() -> const Creature* {
    const GPlayer* local = GetLocalPlayer();
    return local != nullptr ? local->creature : nullptr;
  };
  creature.hasCreature = [localCreature] { return localCreature() != nullptr; };
  creature.loopSample = [this](int32_t sample, const TW3DVector& at, const void* owner) {
    state_.Context().Sound().PlayOwnedSample(kGameSoundBank, sample, at, owner, true);
  };
  creature.stopSample = [this](const void* owner) { state_.Context().Sound().StopOwnedSample(owner); };
  creature.moveKnown = [localCreature](int32_t move) {
    const Creature* c = localCreature();
    return c != nullptr && c->mind.learning.known.IsKnown(0, move);
  };
  creature.mindAlignment = [localCreature] {
    const Creature* c = localCreature();
    return c != nullptr ? c->alignment.value : 0.0f;
  };
  // The miracles it knows: each type's practices over those its kind
  // needs (a type that needs none is wholly learnt), named by its effect
  // row's text, shown by its record's seed.
  creature.magic = [localCreature] {
    std::vector<CreatureRoomMagic> known;
    const Creature* c = localCreature();
    if (c == nullptr) return known;
    for (int32_t type = 1; type < CreatureActionsKnownAbout::kMagicTypes; ++type) {
      if (!c->mind.learning.known.IsKnown(1, type)) continue;
      const GMagicInfo* info = GetMagicInfo(type);
      const GMagicEffectInfo* effect = info != nullptr ? info->GetEffectInfo() : nullptr;
      const float need = c->GetMagicTypeValue(type);
      CreatureRoomMagic m;
      m.type = type;
      m.learnt = need > 0.0f ? static_cast<float>(c->mind.learning.magicPractices[type]) / need : 1.0f;
      m.nameText = effect != nullptr ? effect->ToolTip() : 0;
      m.seedType = info != nullptr ? info->SpellSeedIndex() : -1;
      known.push_back(m);
    }
    return known;
  };
  // The plinths' seeds are drawn as the land's seed graphics are, for the
  // local player, at their place in the room.
  creature.drawSeedGraphic = [this](const void* key, const TW3DVector& at, int32_t seedType, float scale,
                                    int32_t frameMs) { DrawTempleSeedGraphic(key, at, seedType, scale, frameMs); };
  // The creature's places are the movement mesh's, read on the first
  // entry; its body is the one the land shows, moved into the room.
  creature.roomPlaces = [this](TW3DVector out[3]) {
    if (templeWalkMesh.Empty()) return false;
    for (int32_t i = 0; i < 3; ++i) {
      const CitadelWalkMesh::Frame& f = templeWalkMesh.roomFrames[i];
      out[i] = {f[9], f[10], f[11]};
    }
    return true;
  };
  creature.creatureScale = [localCreature] {
    const Creature* c = localCreature();
    return c != nullptr ? c->body.userSize : 1.0f;
  };
  creature.drawCreature = [this](const TW3DVector& at, uint32_t light) {
    const GPlayer* local = GetLocalPlayer();
    return local != nullptr && local->creature != nullptr && CreatureDisplay::DrawMovedTo(local->creature, at, light);
  };
  // Its own room body, posed by the room: a copy of the land's.
  creature.makeBody = [localCreature](const TW3DVector& at, float scale) -> std::unique_ptr<CreatureRoomBody> {
    const Creature* c = localCreature();
    if (c == nullptr) return nullptr;
    return CreatureTempleBody::Make(c->body, at, scale);
  };
  creature.requestLeave = [this] { interior.RequestLeave(); };
  // The creature panel beside the creature: its name and alignment.
  creature.showCreaturePanel = [localCreature] {
    CreatureDetailsBox* box = TheCreatureDetailsBox();
    const Creature* c = localCreature();
    if (box == nullptr) return;
    CreatureDetails details;
    if (c != nullptr) {
      // The name fills its field at most, ended or not.
      const char16_t* end = std::find(c->name, c->name + kCreatureNameSize, u'\0');
      details.name.assign(c->name, end);
      details.alignment = c->alignment.value;
    }
    box->SetCreature(c != nullptr ? &details : nullptr);
    if (!box->IsCurrent()) box->Show();
  };
  creature.closeCreaturePanel = [] {
    CreatureDetailsBox* box = TheCreatureDetailsBox();
    if (box == nullptr) return;
    box->SetCreature(nullptr);
    if (box->IsCurrent()) PopSetupBox();
  };
  creature.profileFolder = [this] { return paths.GetProfileDir(); };
  creature.creaturePanelCurrent = [] {
    const CreatureDetailsBox* box = TheCreatureDetailsBox();
    return box != nullptr && box->IsCurrent();
  };
  creature.multiplayer = [this] { return state_.IsMultiplayer(); };
  creature.skirmish = [this] { return state_.skirmish != 0; };
  creature.hubVisited = hubVisited;
  creature.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  creature.text = [](int32_t number) { return GameText(number); };
  interior.SetRoom(kTempleCreatureRoom, std::make_unique<CreatureRoom>(interiorShared, std::move(creature)));

  CreditsRoomServices credits;
  credits.multiplayer = [this] { return state_.IsMultiplayer(); };
  credits.startedFromSave = [this] { return startKind == kStartSavedGame; };
  credits.hubVisited = hubVisited;
  credits.people = [] { return std::vector<std::u16string>{u"Veldmark", u"The Veldmark team"}; };
  credits.readTexts = [] { return &TempleData().readTexts; };
  credits.text = [](int32_t number) { return GameText(number); };
  credits.helpSuppressed = [this] { return interior.HelpSuppressed(); };
  // The help system's history of shown texts, the newest first.
  credits.history = [this] {
    std::vector<CreditsHistoryEntry> entries;
    for (int32_t age = 0; const HelpHistoryRecord* r = help.GetHistory(age); ++age)
      entries.push_back({r->speakerKind, r->textId});
    return entries;
  };
  // The room is made below: the box reaches it through this holder.
  auto creditsRoom = std::make_shared<CreditsRoom*>(nullptr);
  credits.historyBox = [creditsRoom](bool shown) {
    HistoryBox* box = TheHistoryBox();
    if (box == nullptr) return;
    if (!shown) {
      if (box->IsCurrent()) PopSetupBox();
      return;
    }
    CreditsRoom* room = *creditsRoom;
    box->page = [room] { return room != nullptr ? room->HistoryPage() : 0; };
    box->setPage = [room](int32_t start) {
      if (room != nullptr) room->SetHistoryPage(start);
    };
    box->Show();
  };
  auto made = std::make_unique<CreditsRoom>(interiorShared, std::move(credits));
  *creditsRoom = made.get();
  interior.SetRoom(kTempleCreditsRoom, std::move(made));
}

void GGame::DrawTempleSeedGraphic(const void* key, const TW3DVector& at, int32_t seedType, float scale,
                                  int32_t frameMs) {
  // The land's seed graphics stand at a map place and a height over its
  // ground: the room point becomes both.
  MapCoords where(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f));
  where.height = at.y - TW3DLandscape::GetHeight(where.x, where.z);
  SeedGraphicDisplay::DrawKindAt(key, where, seedType, GetLocalPlayer(), scale, 255, frameMs);
}

float GGame::InteriorHost::LandAlignment() {
  // The local player's lean (-1 evil .. 1 good) as the land's 0 .. 2.
  const GPlayer* local = game->GetLocalPlayer();
  return local != nullptr ? std::clamp(local->GetAlignment(), -1.0f, 1.0f) + 1.0f : 1.0f;
}

uint32_t GGame::InteriorHost::TickCount() { return GameTickNow(); }

void GGame::TempleMouseStep() {
  TWMouse& mouse = TWWin::Mouse();
  const uint8_t events = mouse.Events;
  int32_t kind = kTempleNoButton;
  if ((events & TWMouseLeftDown) != 0) kind = kTemplePress;
  else if ((events & TWMouseLeftUp) != 0) kind = kTempleRelease;
  else if ((events & TWMouseRightDown) != 0) kind = kTemplePress2;
  else if ((events & TWMouseRightUp) != 0) kind = kTempleRelease2;
  interior.HandleMouse(mouse.X, mouse.Y, kind);
}
