/*
 * Turns the species code in an animal's record into an object of the matching class, through a
 * constant table of maker functions indexed by that code.
 */
#include "game/world/animals/animalspecies.h"

#include "game/world/animals/animalrecord.h"

namespace {

// A constructor has no address, so each class gets a function of one shared signature that the
// table can hold.
template <class Kind>
Animal* Make(const MapCoords& at, GAnimalInfo* kind, uint32_t age) {
  return new (__FILE__, __LINE__) Kind(at, kind, age);
}

using Maker = Animal* (*)(const MapCoords&, GAnimalInfo*, uint32_t);

// By species code; the codes 5, 7 and 17 to 19 make nothing.
constexpr Maker kMakers[] = {
    &Make<Lion>,      &Make<Tiger>,     &Make<Wolf>,      &Make<Leopard>,   &Make<Sheep>,      nullptr,
    &Make<Tortoise>,  nullptr,          &Make<Cow>,       &Make<Horse>,     &Make<Pig>,        &Make<Crow>,
    &Make<Dove>,      &Make<Swallow>,   &Make<Pigeon>,    &Make<Seagull>,   &Make<Bat>,        nullptr,
    nullptr,          nullptr,          &Make<SpellDove>, &Make<SpellBat>,  &Make<SpellWolf>,  &Make<PieceLion>,
    &Make<PieceSheep>, &Make<PieceWolf>, &Make<PieceVillager>,
};
constexpr int32_t kSpeciesCodes = static_cast<int32_t>(sizeof kMakers / sizeof kMakers[0]);
// Codes are positions, so an entry added or dropped would shift later species; this catches a
// changed count, not a swap.
static_assert(kSpeciesCodes == 27);

}  // namespace

bool AnimalSpeciesIsMade(int32_t code) { return code >= 0 && code < kSpeciesCodes && kMakers[code] != nullptr; }

Animal* Animal::CreateOfSpecies(const MapCoords& at, GAnimalInfo* kind, uint32_t age) {
  if (kind == nullptr) return nullptr;
  const int32_t code = animalrecord::Species(*kind);
  // The range test must precede the lookup: 27 fails on range, 5 on its null entry.
  if (code < 0 || code >= kSpeciesCodes || kMakers[code] == nullptr) return nullptr;
  // A summoned wolf is made full grown whatever the age asked.
  Animal* made = kMakers[code](at, kind, code == 22 ? 0u : age);
  if (made == nullptr) return nullptr;
  // Runs after construction, so virtual calls reach the species' own overrides.
  made->InitDisplay(at);
  return made;
}
