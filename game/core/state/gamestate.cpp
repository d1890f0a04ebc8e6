#include "game/world/people/town.h"
#include "game/core/state/vortexsave.h"
#include "game/world/magic/seedgraphic.h"
#include "game/core/state/landscapevortex.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/scaffold.h"
#include "game/world/rocks/fragment.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"

#include <cmath>

#include "game/core/balance/gamedate.h"
#include "game/world/features/arena.h"
#include "game/world/features/football.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/local/debuglog.h"
#include "game/core/state/commandrules.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/physicscommands.h"
#include "game/core/state/creaturecommands.h"
#include "game/core/state/leashcommands.h"
#include "game/core/state/puzzlecommands.h"
#include "game/core/state/totemcommands.h"
#include "game/core/state/statemagicseeds.h"
#include "game/core/state/meshlistfeed.h"
#include "game/core/state/savegame.h"
#include "game/core/state/turnstandins.h"
#include "game/player/gamestats.h"
#include "game/player/ginterface.h"
#include "game/player/influencering.h"
#include "game/player/interfacecommands.h"
#include "game/player/interfacestatus.h"
#include "game/script/scripthighlight.h"
#include "game/script/interaction.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptsaveclasses.h"
#include "game/temple/templedata.h"
#include "game/world/features/firefly.h"
#include "game/world/magic/spell.h"
#include "game/world/landload.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/listhooks.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/reward.h"
#include "game/world/things/saveclasses.h"
#include "game/world/things/worldthings.h"
#include "game/world/fish/fishschool.h"
#include "game/world/things/whale.h"
#include "game/world/weather/weatherthing.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/scripts.h"

namespace {
struct GameStateState {
  GameState* state = nullptr;
};
const PerGame<GameStateState> kPerGame;

// The storms' flash intervals: a chance decision of the simulation, so from
// the synchronized generator.
float StormFlashInterval(float minimum, float maximum) {
  return minimum + GameFloatRand(maximum - minimum, __FILE__, __LINE__);
}

// The save-game factory's objects that exist already: the game itself, the
// eight players by number, and each player's interface and its status (one
// a player: the first it holds) and its statistics by the player's number.
GameThing* ResolveExistingThing(int32_t type, int32_t index) {
  auto& own = *kPerGame;
  if (own.state == nullptr) return nullptr;
  if (type == kGameSaveType) return index == 0 ? own.state : nullptr;
  if (index < 0 || index >= kPlayerCount) return nullptr;
  GPlayer& player = own.state->players[index];
  if (type == kPlayerSaveType) return &player;
  if (type == kInterfaceSaveType) {
    for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot)
      if (GInterface* i = player.GetInterface(slot)) return i;
    return nullptr;
  }
  if (type == kInterfaceStatusSaveType) return player.GetFirstInterfaceStatus();
  if (type == kLeashSaveType) {
    GInterfaceStatus* status = player.GetFirstInterfaceStatus();
    return status != nullptr ? &status->Leash() : nullptr;
  }
  if (type == kGameStatsSaveType) return player.EnsureGameStats();
  return nullptr;
}

// A self-activating highlight waits for its id in the temple's lists of the
// bound game: its registry of read texts (five categories of at most 48),
// saved with the game, so a loaded game answers alike.
class TempleHighlightLists final : public ScriptHighlightIdLists {
 public:
  bool IdInList(int32_t list, int32_t id) override { return TempleData().readTexts.Contains(id, list); }
};
TempleHighlightLists g_templeHighlightLists;

// The scripts' challenge snapshots go to the temple's list of the bound game,
// stamped with the game turn.
void StoreScriptSnapshot(const ScriptSnapshot& snap) {
  SnapshotInput in;
  in.id = snap.id;
  in.scriptName = snap.scriptName;
  in.titleText = snap.detail;
  in.alignment = snap.alignment;
  in.progress = snap.success;
  if (snap.position != nullptr) in.cameraPosition = *snap.position;
  if (snap.focus != nullptr) in.cameraFocus = *snap.focus;
  in.gold = snap.kind;
  GameState* state = kPerGame->state;
  TempleData().snapshots.AddOrUpdate(in, snap.count, snap.values, snap.types, snap.takePicture,
                                     state != nullptr ? state->data.gameTurn : 0);
}
}  // namespace

GameState* TheGameState() { return kPerGame->state; }
void SetTheGameState(GameState* state) { kPerGame->state = state; }

int32_t GameState::GameTurn() { return data.gameTurn; }

bool StatisticsStepDue(int32_t gameTurn, bool paused) { return gameTurn % (paused ? 5 : 10) == 0; }

namespace {

// Command 43: a spot visual of a kind (checked 0..49 by the dispatcher) at
// the record's world point, for every sender alike.
void SpotVisualCommandRow(const CheckedCommand& c, void*) {
  const CommandVector v = c.record->Vector(8);
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  const MapCoords at = MapCoords::FromWorldWithHeight(TW3DVector{v.x, v.y, v.z});
  GParticleContainer::CreateSpotVisual(at, c.record->Int32(20), 1.0f, nullptr);
}

}  // namespace

bool GameState::CreatureAdviser::SpiritBusy() { return game_.Context().Help().IsSpiritBusy(); }
bool GameState::CreatureAdviser::CreatureHelpOn() { return game_.Context().Help().CreatureHelpOn(); }
bool GameState::CreatureAdviser::InsideTemple() { return game_.Context().Rooms().TempleShown(); }
void GameState::CreatureAdviser::ResetStack() { game_.Context().Help().CreatureHelpResetStack(); }
void GameState::CreatureAdviser::Push(float value) { game_.Context().Help().CreatureHelpPush(value); }
void GameState::CreatureAdviser::StartScript(const char* name) { game_.Context().Help().CreatureHelpStartScript(name); }

GameState::ContextBinding::ContextBinding(GameContext& context, GameStandIns& standIns, GameSky& sky)
    : context_(context), previous_(BindGameContext(&context)) {
  standIns.InstallAll(context);
  // The game's own day: no stand-in answers for it.
  GameSky* daySky = &sky;
  context.Install(static_cast<DaySky*>(daySky));
}

GameState::ContextBinding::~ContextBinding() {
  if (BoundGameContext() == &context_) BindGameContext(previous_);
}

GameState::GameState() : gameWorld_(&CurrentGameWorld()) {
  // The object comes zero-filled; these are the words that start otherwise.
  flags = 0x20;
  BindGameData(&data);
  BindPeople(&people);
  BindTemples(&temples);
  BindAnimals(&animals);
  BindCreatures(&creatures);
  SetMapTownDirectory(&townDirectory_);
  // The game state's own providers over the stand-ins its binding installed.
  context_.Install(static_cast<ScriptHost*>(&script));
  context_.Install(static_cast<GameWorld*>(&world_));
  context_.Install(static_cast<TownSystem*>(&towns_));
  context_.Install(static_cast<CreatureSystem*>(&creatures_));
  context_.Install(static_cast<LeashSystem*>(&leash_));
  context_.Install(static_cast<JobSiteSystem*>(&jobSites_));
  context_.Install(static_cast<TempleSystem*>(&temple_));
  context_.Install(static_cast<StatisticsSystem*>(&statistics_));
  context_.Install(static_cast<FootpathFiles*>(&footpathLoader_));
  context_.Install(static_cast<AnimationTable*>(&animations_));
  // Clearing the map empties the session's pending events.
  context_.Install(static_cast<SessionEvents*>(&events_));
  context_.Install(static_cast<SceneWidescreen*>(&widescreen_));
  context_.Install(static_cast<HelpScripts*>(&helpScripts_));
  context_.Install(static_cast<FireSystem*>(&fires));
  context_.Install(static_cast<FlockSystem*>(&animals));
  context_.Install(static_cast<TreeSystem*>(&trees));
  context_.Install(static_cast<ForestSystem*>(&forests));
  context_.Install(static_cast<MagicSystem*>(&magic_));
  context_.Install(static_cast<ReactionSystem*>(&reactions_));
  context_.Install(static_cast<AlignmentSystem*>(&alignment_));
  context_.Install(static_cast<ComputerPlayerSystem*>(&computerPlayers));
  // The particle system's steps, answers and running effects' save class.
  particles_.Install(context_);
  townInfluenceMultiplier = 1.0f;
  playerInfluenceMultiplier = 1.0f;
  flags |= kGameAutosave;
  inTurn = 1;
  fireflyParameter = FireFly::kDefaultWanted;
  // A new game: no firefly reward yet, and the first nightfall fills the list.
  FireFly::ResetGlobals();
  PuzzleGame::ResetGlobals();
  TW3DWeather::OpenCells();
  TW3DStorm::SetRandomInterval(&StormFlashInterval);
  GClimate::ResetGame();
  GClimate::SetDebugPage(&turnstandin::ClimateDebugPage);
  // The packet checks what this machine sends by the rules its dispatcher
  // checks what every machine reads by; a session sets them again.
  dispatcher.SetRules(GameCommandRules(true));
  packet.SetRules(&dispatcher.Rules());
  InstallNetworkCommands(*this);
  InstallPhysicsCommands(*this);
  InstallTotemCommands(dispatcher);
  InstallSeedCommands(dispatcher);
  InstallPuzzleCommands(dispatcher);
  InstallScriptClickCommands(dispatcher);
  SetScriptSnapshotStore(&StoreScriptSnapshot);
  SetScriptHighlightIdLists(&g_templeHighlightLists);
  InstallLeashCommands(dispatcher);
  InstallCreatureCommands(dispatcher, &sessionMinds);
  dispatcher.SetHandler(kCmdCreateSpotVisual, &SpotVisualCommandRow, nullptr);
  SetTheGlobalLists(&lists);
  SetGlobalListsWipeHooks({&ScriptManage::ReleaseAll, &GClimate::RemoveAll});
  Animals::InstallListHooks();
  GArena::InstallListHooks();
  ScriptHighlight::InstallListHooks();
  SetGlobalListClassHooks(kGlobalListInfluenceRing, {&InfluenceRing::Count, &InfluenceRing::CollectList,
                                                     &InfluenceRing::AcceptsLoaded, &InfluenceRing::AppendLoaded});
  RegisterWorldSaveClasses();
  RegisterScriptSaveClasses();
  VELDMARK_SAVE_CLASS(kInfluenceRingSaveType, InfluenceRing);
  VELDMARK_SAVE_CLASS(kVortexSaveType, VortexSave);
  VELDMARK_SAVE_CLASS(LandscapeVortexIn::kSaveType, LandscapeVortexIn);
  VELDMARK_SAVE_CLASS(LandscapeVortexOut::kSaveType, LandscapeVortexOut);
  VELDMARK_SAVE_CLASS(LandscapeVortexVolc::kSaveType, LandscapeVortexVolc);
  VELDMARK_SAVE_CLASS(kComputerPlayerSaveType, GComputerPlayer);
  VELDMARK_SAVE_CLASS(kComputerSeenSaveType, GComputerSeen);
  VELDMARK_SAVE_CLASS(kComputerSpellCastSaveType, GComputerSpellCast);
  VELDMARK_SAVE_CLASS(kComputerQueueSaveType, GComputerPlayerQueue);
  VELDMARK_SAVE_CLASS(kComputerAttitudeSaveType, GComputerAttitudeToPlayer);
  SetExistingThingResolver(&ResolveExistingThing);
  SetCreatureNotices(creatures_.WorldNotices());
  // Each player record is its number from the start (saved games name the
  // players by it, set up or not).
  for (int32_t i = 0; i < kPlayerCount; ++i) players[i].number = i;
  kPerGame->state = this;
  // The creature's help reaches this machine's player through this game's adviser.
  SetCreatureHelpAdviser(&creatureAdviser_);
  // The interface's commands run on the sender's interface.
  InstallInterfaceCommands(&dispatcher);
  SetPlayerWorld(this);
  SetHandThrowSink(&handFlight_);
  SetPhysicsThrowerKeys(&handFlight_);
  // The game's reaction list lives as long as its world.
  Reaction::OpenList();
}

GameState::~GameState() {
  auto& own = *kPerGame;
  TW_ASSERT("Game", &CurrentGameWorld() == gameWorld_, "a game state destroyed with another world bound", );
  // The world's things go before the lists and the map that hold them: the
  // members die lists first, and a thing freed by its list would be left
  // linked in the map's cells.
  if (TheGameMap() == &map && &TheGlobalLists() == &lists) {
    // A thing still in a hand goes with the world: the hands let go of it
    // first, so that no hand names a freed thing when the interfaces go.
    for (GPlayer& p : players)
      for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot)
        if (GInterface* face = p.GetInterface(slot); face != nullptr && face->Status() != nullptr)
          while (face->Status()->PopHeld() != nullptr) {
          }
    InfluenceRing::RemoveAll();
    LandscapeVortex::RemoveAll();
    DeleteAllWorldThings();
  }
  Reaction::CloseList();
  // No advice reaches an adviser that dies with this object.
  if (&CreatureHelpAdviserInUse() == &creatureAdviser_) SetCreatureHelpAdviser(nullptr);
  // The set-up module must not keep a world that dies with this object.
  RemoveSetupWorld();
  // The climates go with the game (their clouds with the storms).
  GClimate::RemoveAll();
  GClimate::ResetGame();
  GClimate::SetDebugPage(nullptr);
  TW3DStorm::DeleteAll();
  TW3DStorm::SetRandomInterval(nullptr);
  TW3DWeather::CloseCells();
  if (GetGameData() == &data) BindGameData(nullptr);
  if (BoundPeople() == &people) BindPeople(nullptr);
  if (BoundTemples() == &temples) BindTemples(nullptr);
  if (BoundAnimals() == &animals) BindAnimals(nullptr);
  if (BoundCreatures() == &creatures) BindCreatures(nullptr);
  if (&TheMapTownDirectory() == &townDirectory_) SetMapTownDirectory(nullptr);
  if (&TheCreatureNotices() == creatures_.WorldNotices()) SetCreatureNotices(nullptr);
  if (&TheGlobalLists() == &lists) {
    Animals::UninstallListHooks();
    GArena::UninstallListHooks();
    ScriptHighlight::UninstallListHooks();
    SetTheGlobalLists(nullptr);
    SetGlobalListsWipeHooks({});
    SetGlobalListClassHooks(kGlobalListInfluenceRing, {});
  }
  if (own.state == this) own.state = nullptr;
  // The players' interfaces go before the world they ask.
  for (GPlayer& p : players) p.DeleteOwned();
  computerPlayers.Forget();
  if (ThePlayerWorld() == this) SetPlayerWorld(nullptr);
  SetHandThrowSink(nullptr);
  if (ThePhysicsThrowerKeys() == &handFlight_) SetPhysicsThrowerKeys(nullptr);
  particles_.Uninstall();
  // The members go after this body: what their destruction asks, the
  // stand-ins answer, not this object's own providers, which go with them.
  standIns_.InstallAll(context_);
}

void GameState::Remove(bool) {
  CloseAllGameLogFiles();
  removed_ = true;
}

// ---- players ----

GPlayer* GameState::GetPlayer(int32_t n) { return n >= 0 && n < kPlayerCount ? &players[n] : nullptr; }

GPlayer* GameState::GetNextPlayer(GPlayer* previous) {
  const int32_t next = previous == nullptr ? 0 : static_cast<int32_t>(previous - players) + 1;
  return GetPlayer(next);
}

GPlayer* GameState::GetNextPlayerInUse(GPlayer* previous) {
  for (GPlayer* p = GetNextPlayer(previous); p != nullptr; p = GetNextPlayer(p))
    if (p - players == kNeutralPlayer || p->type != kPlayerUnused) return p;
  return nullptr;
}

GPlayer* GameState::GetNextGamePlayer(GPlayer* previous) {
  const int32_t next = previous == nullptr ? 0 : static_cast<int32_t>(previous - players) + 1;
  if (next > 6 || players[next].type == kPlayerNeutral) return nullptr;
  return &players[next];
}

GPlayer* GameState::GetNextGamePlayerInUse(GPlayer* previous) {
  for (GPlayer* p = GetNextGamePlayer(previous); p != nullptr; p = GetNextGamePlayer(p))
    if (p->type != kPlayerUnused) return p;
  return nullptr;
}

int32_t GameState::CountPlayersInGame() {
  int32_t n = 0;
  for (GPlayer* p = GetNextGamePlayerInUse(nullptr); p != nullptr; p = GetNextGamePlayerInUse(p))
    if (p->type != kPlayerUnused && p->state < 4) ++n;
  return n;
}

GPlayer* GameState::GetPlayerBySessionPosition(int32_t n) {
  if (n < 0 || n >= kPlayerCount) return nullptr;
  return GetPlayer(sessionPositions[n]);
}

GInterface* GameState::GetPlayerInterfaceBySessionPosition(int32_t n) {
  GPlayer* p = GetPlayerBySessionPosition(n);
  if (p == nullptr) return nullptr;
  GInterface* first = nullptr;
  for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot) {
    GInterface* face = p->GetInterface(slot);
    if (face == nullptr) continue;
    if (face->NetworkPlayer() != nullptr && face->NetworkPlayer()->number == n) return face;
    if (first == nullptr && face->NetworkPlayer() == nullptr) first = face;
  }
  return first;
}

int32_t GameState::FindPlayerBySessionUser(uint32_t userId) {
  for (int32_t k = 0; k < 8 && k < kPlayerCount; ++k)
    for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot) {
      const GInterface* face = players[k].GetInterface(slot);
      if (face != nullptr && face->NetworkPlayer() != nullptr && face->NetworkPlayer()->userId == userId)
        return face->NetworkPlayer()->number;
    }
  return -1;
}

GPlayer* GameState::FindFirstPlayerWithoutCreature() {
  for (GPlayer* p = GetNextGamePlayer(nullptr); p != nullptr; p = GetNextGamePlayer(p))
    if (p->creature == nullptr) return p;
  return nullptr;
}

int32_t GameState::CountHumanAndComputerPlayers() {
  int32_t n = 0;
  for (const GPlayer& p : players)
    if ((p.type == kPlayerHuman || p.type == kPlayerComputer) && p.inGame != 0 && p.state < 4) ++n;
  return n;
}

// ---- the session link ----

void GameState::AttachSession(TWSession* newSession) {
  session = newSession;
  // The session's command rules, alike on every machine of it.
  dispatcher.SetRules(GameCommandRules(session == nullptr || session->IsSinglePlayer()));
  network.ResetForSession();
  sessionSink = SessionCommandSink(session);
  packet.SetSink(&sessionSink);
}

void GameState::ForgetSession() {
  packet.Clear();
  packet.SetSink(nullptr);
  session = nullptr;
  sessionSink = SessionCommandSink(nullptr);
}

void GameState::DetachSession() {
  packet.Clear();
  packet.SetSink(nullptr);
  if (session != nullptr) session->DropPending();
  session = nullptr;
  sessionSink = SessionCommandSink(nullptr);
}

// ---- the game turn ----

void GameState::RunTurn(const TurnCommands& commands) {
  const GameWorldScope inWorld(*gameWorld_);
  DispatchCommands(commands);
  ProcessTurn();
}

void GameState::DispatchCommands(const TurnCommands& commands) {
  const GameWorldScope inWorld(*gameWorld_);
  const uint32_t refusedBefore = dispatcher.RefusedCount();
  for (const TurnBlock& block : commands.blocks)
    dispatcher.ReadBlock(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), block.writer);
  CountSync(kSyncRefused, dispatcher.RefusedCount() - refusedBefore);
  network.SendSync();
  // The per-turn reset: the staging record's code and the per-turn counters.
  packet.Outgoing().SetCode(0);
  ClearSyncCounts();
}

void GameState::RunSessionTurn() {
  const GameWorldScope inWorld(*gameWorld_);
  TurnCommands commands;
  network.TakeTurnCommands(&commands);
  RunTurn(commands);
}

void GameState::ProcessTurn() {
  const GameWorldScope inWorld(*gameWorld_);
  BeginTurn();
  if (!IsPaused()) {
    UpdateWorld();
  } else if ((flags & kGamePhysicsWhilePaused) != 0) {
    UpdatePhysicsObjects();
  }
  EndTurn();
  // After the turn's own processing: one queued walker's side look-ahead
  // (it makes and removes things and draws from the synchronised generator).
  ResolveWalkerSides();
}

void GameState::BeginTurn() {
  ++data.turnSteps;
  if (!IsPaused()) ++data.gameTurn;
  // The date's step at the turn's start has nothing to do: the date moves in
  // the world's step.
}

namespace {

// The world's turn in its fixed order. Deferred deletion runs at its own
// place (32), so a thing removed in a turn lives out that turn and the next
// pass only marks it. The numbers missing are this machine's own steps
// (help, advisers, bookmarks, hand glows, voices, guidance, confirmations,
// camera, the online database, the low-memory rule): the local game
// object runs them after the turn.
const GameState::WorldStep kWorldSteps[] = {
    {1, "Whale::ProcessAll", &GameState::ProcessWhales},
    {2, "UpdateSkyLighting", &GameState::UpdateSkyLighting},
    {3, "wind vector", &GameState::UpdateWindVector},
    {4, "PSysPreTurn", &GameState::ParticlesPreTurn},
    {5, "date update", &GameState::UpdateGameDate},
    {6, "InfluenceRing::ProcessAll", &GameState::ProcessInfluenceRings},
    {7, "GPlayer::ProcessAll", &GameState::ProcessPlayers},
    {8, "Dance::ProcessAll", &GameState::ProcessDances},
    {9, "GlobalGameLists::ProcessAll", &GameState::ProcessGlobalLists},
    {10, "Forest::ProcessAll", &GameState::ProcessForests},
    {11, "living things", &GameState::ProcessLivings},
    {12, "FireEffect::ProcessAll", &GameState::ProcessFire},
    {13, "Ball::ProcessAll", &GameState::ProcessBalls},
    {14, "Reaction::ProcessAll", &GameState::ProcessReactions},
    {15, "Spell::ProcessAll", &GameState::ProcessSpells},
    {16, "SpotVisual::ProcessAll", &GameState::ProcessSpotVisuals},
    {17, "FireFly::ProcessAll", &GameState::ProcessFireflies},
    {18, "PhysicsObject::UpdateAll", &GameState::UpdatePhysicsObjects},
    {19, "PSysTurn", &GameState::ParticlesTurn},
    {20, "GScript::ProcessTurn", &GameState::ProcessScript},
    {23, "AdvanceTimeOfDay", &GameState::AdvanceTime},
    {24, "WeatherThing::ProcessAll", &GameState::ProcessWeatherThings},
    {26, "UpdateScriptHighlights", &GameState::ProcessScriptHighlights},
    {27, "GClimate::Update", &GameState::UpdateClimate},
    {28, "GBelief::ProcessAll", &GameState::ProcessBeliefs},
    {29, "CHand::ProcessTurn", &GameState::ProcessHand},
    {31, "MobileObject::AddPositionsToSyncCheck", &GameState::AddPositionsToSyncCheck},
    {32, "deferred deletion", &GameState::RunDeferredDeletion},
    {33, "Reward::ProcessAll", &GameState::ProcessRewards},
    {37, "UpdateInfluenceRings", &GameState::UpdateInfluenceRings},
    {39, "Fragment::Release", &GameState::ReleaseFragments},
    {42, "script reset", &GameState::ApplyScriptReset},
};

}  // namespace

const GameState::WorldStep* GameState::WorldSteps(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kWorldSteps / sizeof kWorldSteps[0]);
  return kWorldSteps;
}

void GameState::UpdateWorld() {
  for (const WorldStep& step : kWorldSteps) {
    if (stepObserver_ != nullptr) stepObserver_(step.number, step.name, stepObserverContext_);
    (this->*step.run)();
  }
}

void GameState::ProcessWhales() { Whale::ProcessAll(); }
void GameState::UpdateSkyLighting() {
  // The weather's turn: the storms step and the weather cells go stale (the
  // sky's light is this machine's, after the turn).
  TW3DWeather::UpdateTurn(0.1f);
}

void GameState::UpdateWindVector() {
  int8_t x = 0;
  int8_t z = 0;
  GClimate::PackedWind(&x, &z);
  windX = static_cast<float>(x) * 0.125f;
  windY = 0.0f;
  windZ = static_cast<float>(z) * 0.125f;
  const float squared = windX * windX + windZ * windZ;
  if (squared > 0.0f) {  // a zero wind stays zero
    const float inverse = FastInvSqrt(squared);
    windX *= inverse;
    windZ *= inverse;
  }
}

void GameState::ParticlesPreTurn() { Context().Particles().PreTurn(); }
void GameState::UpdateGameDate() { GetGameDate().UpdateDate(data.gameTurn); }
void GameState::ProcessInfluenceRings() { InfluenceRing::UpdateAllRings(); }

void GameState::ProcessPlayers() {
  // Every player's turn (its temple's turn, its towns' statistics and
  // population), influence and defeat (creatures and computer players answer
  // through their stand-ins).
  GPlayer::ProcessAllPlayers();
  // Each player's towns, in the order the player lists them.
  people.ProcessTowns();
}

void GameState::ProcessDances() {
  // Every group behaviour's turn: a dance's own step (waiting, its time,
  // its place) and then its time line and groups.
  ProcessGroupBehaviours();
}
void GameState::ProcessGlobalLists() {
  ProcessWorldThingLists();  // the global lists' step (GlobalGameLists::ProcessAll)
  FishSchool::UpdateAll(100, data.gameTurn);  // the fish farms' schools and plots, a turn of 100 ms
  Scaffold::ProcessAll();  // the scaffolds' turn on the map, in the mobile list's order
  PuzzleGame::ProcessAll();  // the puzzles after the other lists; the turn's click point is cleared
}
void GameState::ProcessForests() { Context().Forests().ProcessAll(); }
void GameState::ProcessLivings() { ProcessLivingThings(); }
void GameState::ProcessFire() { fires.ProcessAll(); }
void GameState::ProcessBalls() { Ball::ProcessAll(); }
void GameState::ProcessReactions() { Reaction::UpdateAll(); }
void GameState::ProcessSpells() {
  Spell::UpdateAll();
  SpellSeedGraphic::UpdateAll(data.gameTurn);
  UpdateAllVortices();
  // The temples' worship sites follow the spells' step.
  GPlayer::UpdateTemplesWorship();
  GPlayer::UpdateTemplesSites();
  temples.ProcessWorshipSites();
}
void GameState::ProcessSpotVisuals() { ProcessAllSpotVisuals(); }
void GameState::ProcessFireflies() { FireFly::ProcessAll(fireflyParameter); }
void GameState::UpdatePhysicsObjects() { ::UpdatePhysicsObjects(); }
void GameState::ParticlesTurn() { Context().Particles().Turn(); }

void GameState::ProcessScript() {
  if ((flags & kGameResetting) == 0) Context().Scripts().ProcessTurn();
}

void GameState::AdvanceTime() { AdvanceTimeOfDay(GetGameDate().timeOfDayRate * 0.1f, 0.1f); }
void GameState::ProcessWeatherThings() { WeatherThing::ProcessAll(); }
void GameState::ProcessScriptHighlights() { UpdateScriptHighlights(data.gameTurn); }
void GameState::UpdateClimate() { GClimate::ProcessAll(); }
void GameState::ProcessBeliefs() { TallyTownBeliefs(people, data.gameTurn, landNumber); }
void GameState::ProcessHand() {
  // Every status of every player, on every machine (the local hand on
  // screen takes its turn after the turn).
  UpdateAllStatuses();
}
void GameState::AddPositionsToSyncCheck() { syncCheck += AddMobilePositionsToSyncCheck(); }
void GameState::RunDeferredDeletion() {
  // A computer god's hand action that names a thing removed during this turn
  // goes before the turn ends, so no saved game and no next turn sees a queue
  // that names it (every machine drops it at this same point).
  computerPlayers.DropHandActionsOnRemovedThings();
  ProcessDeferredDeletions(false);
}
void GameState::ProcessRewards() { Reward::UpdateAll(); }
void GameState::ReleaseFragments() { Fragment::ProcessAll(); }

void GameState::ApplyScriptReset() {
  if (scriptResetRequest == 0) return;
  // The things scripts hold are let go before the machine reboots.
  ScriptManage::ReleaseAll();
  Context().Scripts().Reset();  // reboots the machine and clears the host's lists
  Context().Scripts().StartScript("KeepRunningControl");
  tutorial = 0;
  // Whatever the scripts restricted on the player's side is free again.
  script.SetInterfaceInteraction(0);
  scriptResetRequest = 0;
}

void GameState::EndTurn() {
  SetGameFloatMode();
  if ((flags & kGameFlagMapRefreshRequest) != 0) map.ApplyRefreshRequest(&flags);
  turnstandin::ClearRemovedGlobalObjects();
  flags &= ~kGameClearedEachTurn;
  if ((flags & kGameAutosave) != 0 && gameOver == 0 && Autosave(false)) ++autosaves;
  // A save a script asked for in this turn's step runs here, between turns.
  if (const int32_t slot = script.TakeSaveRequest(); slot >= 0) {
    const SaveGameResult saved = SaveToSlot(*this, slot);
    if (!saved.ok) DebugPrintf("The script's save in slot %d failed: %s\n", slot, saved.error.c_str());
  }
  network.DebugSaveTick();
  if (!IsMultiplayer() && localHooks_ != nullptr) localHooks_->CheckGameOver();
  if (StatisticsStepDue(data.gameTurn, IsPaused())) {
    ++statisticsSteps;
    GameStats::StatisticsStep(Context().Display().LastFrameRate());
  }
}

float GameState::InfluenceAt(int32_t player, const MapCoords& point) {
  GPlayer* record = PlayerRecord(player);
  return record != nullptr ? GetPlayerInfluence(point, record, nullptr, 0.0f, true) : 0.0f;
}

float GameState::LocalInfluenceAt(int32_t player, const MapCoords& point) {
  GPlayer* record = PlayerRecord(player);
  return record != nullptr ? GetPlayerInfluence(point, record, nullptr, 1.0f, true) : 0.0f;
}

void GameState::RequestInfluenceRingUpdate(float a, float b) {
  if (std::fabs(a - b) > 0.01f) influenceUpdate = 1;
}

void GameState::UpdateInfluenceRings() {
  if (influenceUpdate == 0 || data.gameTurn % 10 != 0) return;
  // The renderer's ring list is rebuilt from the players' citadels and town
  // parts once those exist; the request is served either way.
  influenceUpdate = 0;
}

void GameState::SetGatheringFlag(bool on) {
  if (on) flags |= kGameGathering;
  else flags &= ~kGameGathering;
}

// ---- the land's set-up values ----

void GameState::InstallSetupWorld() {
  setupWorld.Clear();
  SetSetupWorld(&setupWorld);
  // Every thing the land sets up is measured by the mesh it shows (its
  // footprint, collision shape and flight body), from the pack's file read
  // alike on every machine, headless or drawn.
  FeedMeshListFromPack();
}

void GameState::RemoveSetupWorld() {
  if (GetSetupWorld() != &setupWorld) return;
  SetSetupWorld(nullptr);
  setupWorld.Clear();
  UnloadLand();
  SetMeshList(nullptr, 0);
}

bool GameState::ScriptLink::RunLandLine(const char* line) {
  return line != nullptr && SetupRunText(std::string(line) + "\n") != 0;
}
