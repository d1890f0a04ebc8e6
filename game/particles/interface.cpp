/*
 * Builds a running effect from an effect-table index and passes the holder's calls on to the
 * manager it owns. Create sets the manager up before starting it; Update then steps it, holding a
 * synchronised effect to one step of the turn's length per game turn. The forwarding calls do
 * nothing without a manager, which is the state of an object made for loading until Archive has
 * read one.
 */
#include "game/particles/interface.h"

#include "game/particles/collection.h"
#include "game/particles/effect_file.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "game/particles/save.h"
#include "game/core/kernel/savefactory.h"
#include "platform/twlog/tw_debug_printf.h"

RZPSysInterface::~RZPSysInterface() { delete manager; }

RZPSysInterface* RZPSysInterface::Create(GameThing* spell, int32_t index, const TW3DVector* position,
                                         const TW3DVector* target, float strength, int32_t synchronised) {
  // Index 0 is refused along with negative ones, so usable entries run from 1 to kEffectTableSize
  // - 1.
  if (index <= 0 || index >= kEffectTableSize) return nullptr;
  BuildEffectFileTable();
  PSysFileData* file = GetEffectFile(index);
  if (file == nullptr) return nullptr;
  RZPSysInterface* effect = PSYS_NEW RZPSysInterface();
  if (effect == nullptr) return nullptr;
  effect->manager = PSYS_NEW PSysManager(file);
  if (effect->manager == nullptr) {
    delete effect;
    return nullptr;
  }
  PSysManager* m = effect->manager;
  m->spell = spell;
  effect->SetPosition(position != nullptr ? *position : TW3DVector{0, 0, 0});
  // Only the value 1 selects synchronised stepping; 2, for example, gives an unsynchronised
  // effect.
  m->synchronisedRandom = synchronised == 1 ? 1 : 0;
  if (spell != nullptr) effect->SetPlayer(PSysGame().SpellPlayer(spell));
  m->strength = strength;
  m->SetTarget(target != nullptr ? *target : TW3DVector{0, 0, 0});
  // Start comes last: it creates the initial collections and sends the spell an event carrying the
  // position, so both must already be set.
  m->Start();
  return effect;
}

void RZPSysInterface::SetPlayer(GPlayer* player) {
  if (manager != nullptr) manager->player = player;
}

int RZPSysInterface::Update(const PSysUpdateParams* params, uint32_t milliseconds) {
  if (manager == nullptr) return kPSysFinished;
  // An effect whose file asks for deletion on close-down ends here without another step, even with
  // atoms alive. Others keep stepping until IsFinished agrees.
  if (manager->HasSignal(kSignalCloseDown) && manager->effectFile != nullptr &&
      manager->effectFile->deleteOnCloseDown) {
    return kPSysFinished;
  }
  if (manager->synchronisedRandom != 0) {
    // A synchronised effect moves game state: one step per turn, of the
    // turn's length, or machines would disagree.
    const int32_t turn = PSysGame().GameTurn();
    const uint32_t turnLength = PSysGame().MillisecondsPerTurn();
    // A refused update still reports whether the effect has ended, so the holder can let go of it.
    // The initial INT32_MIN lets the first update after creation or loading through.
    if (turn == lastTurnStepped) {
      DebugPrintf("Synchronised particle effect updated twice in turn %d: refused\n", turn);
      return manager->IsFinished() ? kPSysFinished : kPSysRunning;
    }
    if (milliseconds != turnLength) {
      DebugPrintf("Synchronised particle effect updated with %u ms (a turn is %u ms): a turn is used\n",
                  milliseconds, turnLength);
      milliseconds = turnLength;
    }
    lastTurnStepped = turn;
  }
  // Null params mean an enabled effect with zero vectors; Step then turns the zero emit direction
  // into +x.
  const PSysUpdateParams defaults;
  return manager->Process(params != nullptr ? *params : defaults, milliseconds);
}

int RZPSysInterface::UpdateOneTurn(const PSysUpdateParams* params) {
  return Update(params, PSysGame().MillisecondsPerTurn());
}

void RZPSysInterface::AddTargetPosition(const TW3DVector& position) {
  if (manager != nullptr) manager->targets.AddPosition(position);
}

void RZPSysInterface::AddTargetObject(GameThing* object) {
  if (manager != nullptr) manager->targets.AddObject(object);
}

void RZPSysInterface::CloseDown() {
  if (manager != nullptr) manager->Signal(kSignalCloseDown);
}

void RZPSysInterface::SetStrength(float strength) {
  if (manager != nullptr) manager->strength = strength;
}

void RZPSysInterface::SetAge(float seconds) {
  if (manager != nullptr) manager->age = seconds;
}

void RZPSysInterface::SetPosition(const TW3DVector& position) {
  if (manager != nullptr) manager->SetPosition(position);
}

// Unlike SetPosition, this also shifts the atoms that already exist.
void RZPSysInterface::MoveTo(const TW3DVector& position) {
  if (manager != nullptr) manager->MoveTo(position);
}

void RZPSysInterface::SetAlpha(uint8_t alpha) {
  if (manager != nullptr) manager->alpha = alpha;
}

const TW3DVector* RZPSysInterface::GetPosition() { return manager != nullptr ? &manager->position : nullptr; }

void RZPSysInterface::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ParticleRef(ar, manager);
  // The default constructor makes no manager, so a load that leaves it null is turned into a
  // failure.
  if (ar.Reading() && ar.Ok() && manager == nullptr) ar.Fail("a particle effect has no manager");
}

namespace {

GameThing* MakeEffectForLoad() { return PSYS_NEW RZPSysInterface(); }

}  // namespace

void RegisterParticleEffectSaveClass() {
  RegisterSaveClass(kParticleEffectSaveType, &MakeEffectForLoad, "RZPSysInterface");
}
