// The animals' animation selectors: the states' selector column and each
// kind's answers (fixed numbers and the speed, fall-code and random forms).
#include "game/world/animals/animalanimation.h"

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"

namespace {

using S = AnimalSelector;

// One answer of a kind to a selector.
struct Form {
  // The kind decides which of the fields a to e below are read and what each one means. Adding a
  // kind needs a case in Evaluate, and one that draws a random number must also join the mayDraw
  // test at its top.
  enum Kind : uint8_t {
    kNone,   // -1
    kFixed,  // a
    kA,      // a when faster than band 2's low speed, else b
    kH,      // horses: 61 at most band 3's low, 56 above its high, else 59
    kP,      // b below the walk speed, c above band d's high, else e
    kR,      // a or b at random
    kS,      // swallows: 27, 26 or 25 at random
    kD,      // a, or a + 1 for fall code 1
    kE,      // a + 1 or a at random
    kL,      // by fall code: 0 a, 1 b, 2 and 3 c
  };
  Kind kind = kNone;
  // Fields a kind doesn't read stay 0. Only kP reads d and e, and there d is a row of the speed
  // table, not an animation.
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

// An empty Form has kind kNone, so it evaluates to -1.
constexpr Form None() { return {}; }
constexpr Form N(int32_t n) { return {Form::kFixed, n}; }
constexpr Form A(int32_t fast, int32_t slow) { return {Form::kA, fast, slow}; }
// Carries no numbers of its own: the three horse animations stand in Evaluate, as do the three
// that Sw stands for.
constexpr Form H() { return {Form::kH}; }
// slow, speed band, fast, medium.
constexpr Form P(int32_t slow, int32_t band, int32_t fast, int32_t medium) {
  // The arguments come in another order than the fields, and a is filled with 0. P(102, 6, 103,
  // 113) stores b = 102, c = 103, d = 6 and e = 113.
  return {Form::kP, 0, slow, fast, band, medium};
}
constexpr Form R(int32_t x, int32_t y) { return {Form::kR, x, y}; }
constexpr Form Sw() { return {Form::kS}; }
constexpr Form D(int32_t n) { return {Form::kD, n}; }
constexpr Form E(int32_t n) { return {Form::kE, n}; }
constexpr Form L(int32_t x, int32_t y, int32_t z) { return {Form::kL, x, y, z}; }

// A kind's answers in the selector order of the table below (decide
// forwards: to stand, for birds to move).
struct Row {
  // The tables below fill these by position and all have the same type, so reordering or inserting
  // a field would silently shift every row's answers.
  Form move, dying, dead, eat, startEating, finishEating, sleep, chase, forage, inHand, landed, inFlight, stand;
};

// Every field takes the default Form, so a kind without animations gets -1 for any selector.
const Row kNoAnimations{};
// As an example of reading a row: a cow moves with 41 above band 2's low speed and 45 otherwise,
// and lands with 42 for fall code 0, 40 for 1 and 39 for 2 or 3.
const Row kCow{A(41, 45), N(31), D(29), E(35), N(37), N(44), N(42), None(), None(), N(38), L(42, 40, 39), N(43), N(42)};
const Row kSheep{A(141, 145), N(134), D(130), E(132), N(136), N(140), N(142), None(), None(), N(137),
                 L(142, 139, 138), N(143), N(142)};
const Row kHorse{H(), N(46), D(46), E(48), N(52), N(60), N(57), None(), None(), N(53), L(57, 55, 54), N(58), N(57)};
const Row kPig{A(125, 128), N(118), D(114), E(116), N(120), N(124), N(126), None(), None(), N(121),
               L(126, 123, 122), N(127), N(126)};
const Row kTortoise{N(172), N(171), N(171), N(171), N(171), N(171), N(171), None(), None(), N(171), N(171), N(171),
                    N(171)};
const Row kDove{R(8, 9), None(), N(8), N(8), None(), None(), N(8), None(), None(), None(), None(), N(8), N(8)};
const Row kSpellDove{N(23), None(), N(23), N(23), None(), None(), N(23), None(), None(), None(), None(), N(23), N(23)};
const Row kCrow{R(3, 4), None(), N(4), N(5), None(), None(), N(6), None(), None(), None(), None(), N(7), N(7)};
const Row kSwallow{Sw(), None(), N(26), N(27), None(), None(), N(27), None(), None(), None(), None(), N(27), N(27)};
const Row kPigeon{R(13, 14), None(), N(14), N(15), None(), None(), N(16), None(), None(), None(), None(), N(17), N(17)};
const Row kSeagull{R(18, 20), None(), N(19), N(20), None(), None(), N(21), None(), None(), None(), None(), N(22),
                   N(22)};
const Row kBat{N(1), None(), N(2), N(2), None(), None(), N(2), None(), None(), None(), None(), N(2), N(2)};
const Row kVulture{None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), N(8),
                   None()};
// The moving answer is 102 below the lion's walk speed, 103 above the high speed of band 6, and
// 113 between the two.
const Row kLion{P(102, 6, 103, 113), N(89), N(105), N(92), N(95), N(110), N(105), N(100), None(), N(98), N(112),
                N(106), N(106)};
const Row kLeopard{P(76, 8, 77, 85), N(65), N(79), N(66), N(69), N(82), N(79), N(74), None(), N(72), N(84), N(80),
                   N(80)};
const Row kTiger{P(160, 7, 161, 169), N(149), N(163), N(150), N(153), N(166), N(163), N(158), None(), N(164), N(168),
                 N(164), N(164)};
const Row kWolf{P(180, 9, 181, 188), N(173), N(183), N(174), N(175), N(185), N(183), N(179), None(), N(184), N(187),
                N(184), N(184)};
// Moves with 181 at any speed, where the wolf's row picks among three animations.
const Row kSpellWolf{N(181), N(181), N(181), N(174), N(175), N(185), N(183), N(179), None(), N(184), N(187), N(184),
                     N(184)};
const Row kPieceVillager{N(427), N(385), N(385), N(427), N(427), N(427), N(427), N(427), None(), N(385), N(427),
                         N(385), N(385)};

// The kind's answers by its save type (a puzzle piece answers as the kind
// it is made from; goats, zebras and plain animals have none).
const Row& RowOf(Animal* a) {
  // The rows are constants at file scope, so the returned reference stays valid. A kind with a new
  // save type gets -1 everywhere until it has a case here.
  switch (a->GetSaveType()) {
    case Cow::kSaveType: return kCow;
    case Sheep::kSaveType: case PieceSheep::kSaveType: return kSheep;
    case Horse::kSaveType: case PieceHorse::kSaveType: return kHorse;
    case Pig::kSaveType: case PiecePig::kSaveType: return kPig;
    case Tortoise::kSaveType: case PieceTortoise::kSaveType: return kTortoise;
    case Lion::kSaveType: case PieceLion::kSaveType: return kLion;
    case Leopard::kSaveType: return kLeopard;
    case Tiger::kSaveType: return kTiger;
    case Wolf::kSaveType: case PieceWolf::kSaveType: return kWolf;
    case SpellWolf::kSaveType: return kSpellWolf;
    case Dove::kSaveType: return kDove;
    case SpellDove::kSaveType: return kSpellDove;
    case Crow::kSaveType: return kCrow;
    case Swallow::kSaveType: return kSwallow;
    case Pigeon::kSaveType: return kPigeon;
    case Seagull::kSaveType: return kSeagull;
    case Bat::kSaveType: case SpellBat::kSaveType: return kBat;
    case Vulture::kSaveType: return kVulture;
    case PieceVillager::kSaveType: return kPieceVillager;
    default: return kNoAnimations;
  }
}

// Turns one table entry into an animation number, or -1 for none.
int32_t Evaluate(Animal* a, const Form& f, bool mayDraw) {
  // Without leave to draw, the random forms stop before GameRand is reached, so asking leaves the
  // synchronized generator where it was. The -1 can't be told apart from a kind that has no such
  // animation.
  if (!mayDraw && (f.kind == Form::kR || f.kind == Form::kS || f.kind == Form::kE)) return -1;
  const int32_t speed = a->speed;
  const int32_t fall = AnimalFallCode(a);
  switch (f.kind) {
    case Form::kNone: return -1;
    case Form::kFixed: return f.a;
    // The comparison is strict: an animal moving at exactly the low speed gets the slow answer.
    case Form::kA: return speed > SpeedBandLow(2) ? f.a : f.b;
    case Form::kH:
      // Both edges belong to the slower answer. If the band ran from 100 to 200, speed 100 would
      // give 61, 101 to 200 would give 59, and 201 would give 56.
      if (speed <= SpeedBandLow(3)) return 61;
      return speed > SpeedBandHigh(3) ? 56 : 59;
    case Form::kP: {
      GAnimalInfo* k = a->Kind();
      const int32_t walk = k != nullptr ? animalrecord::WalkSpeed(*k) : 0;
      // The walk speed is tested before the band, so an animal slower than its walk gets the slow
      // answer whatever the band holds. At exactly walk speed it already counts as medium or fast.
      if (speed < walk) return f.b;
      return speed > SpeedBandHigh(f.d) ? f.c : f.e;
    }
    case Form::kR: return GameRand(2, __FILE__, __LINE__) == 0 ? f.a : f.b;
    case Form::kS: {
      // Drawn once and kept, since a second call in the comparison below would advance the
      // generator again and skew the odds.
      const uint32_t r = GameRand(3, __FILE__, __LINE__);
      return r == 0 ? 27 : (r == 1 ? 26 : 25);
    }
    case Form::kD: return fall == 1 ? f.a + 1 : f.a;
    case Form::kE: return GameRand(2, __FILE__, __LINE__) == 0 ? f.a + 1 : f.a;
    case Form::kL: return fall == 0 ? f.a : (fall == 1 ? f.b : f.c);
  }
  // Each kind above returns, so this is reached only by a value outside the enum.
  return -1;
}

}  // namespace

// A row outside the table reads as 0 instead of running past its end; any positive speed then
// counts as above the band.
int32_t SpeedBandLow(int32_t row) {
  return row >= 0 && row < kSpeedThresholdCount ? SpeedThresholdTable()[row].own.I32(0) : 0;
}
int32_t SpeedBandHigh(int32_t row) {
  return row >= 0 && row < kSpeedThresholdCount ? SpeedThresholdTable()[row].own.I32(4) : 0;
}

// The landing side sits in the living flags from bit 4 up, so a masked value of 0x10 becomes fall
// code 1.
int32_t AnimalFallCode(const Animal* animal) { return (animal->livingFlags & kLivingLandingSide) >> 4; }

// Several states share one selector, so a row needs no entry for each state. The numbers are rows
// of the animal state table, partly named in animal.h.
AnimalSelector AnimalSelectorOf(int32_t state) {
  switch (state) {
    // Caught prey (17) already plays the dying animation, and prey held down (18) the dead one.
    case 14: case 16: case 17: return S::kDying;
    case 15: case 18: return S::kDead;
    case 33: return S::kEat;
    case 38: return S::kStartEating;
    case 39: return S::kFinishEating;
    case 35: case 51: return S::kSleep;
    case 40: return S::kChase;
    case 37: return S::kForage;
    case 24: return S::kInHand;
    case 11: return S::kLanded;
    case 10: return S::kInFlight;
    // Kept apart from standing because the answer depends on the animal, which isn't known here;
    // AnimalAnimation settles it.
    case 43: return S::kDecide;
    case 4: case 7: case 30: case 48: case 50: return S::kStand;
    // Wandering, stalking and fleeing end here, and so does any number that isn't a state.
    default: return S::kMove;
  }
}

// Picks the kind's row, then the selector's entry in it. With mayDraw set, a random form draws
// afresh on each call, so repeated calls may differ and each one advances the generator.
int32_t AnimalAnimation(Animal* animal, AnimalSelector selector, bool mayDraw) {
  if (animal == nullptr) return -1;
  const Row& r = RowOf(animal);
  switch (selector) {
    case S::kMove: return Evaluate(animal, r.move, mayDraw);
    case S::kDying: return Evaluate(animal, r.dying, mayDraw);
    case S::kDead: return Evaluate(animal, r.dead, mayDraw);
    case S::kEat: return Evaluate(animal, r.eat, mayDraw);
    case S::kStartEating: return Evaluate(animal, r.startEating, mayDraw);
    case S::kFinishEating: return Evaluate(animal, r.finishEating, mayDraw);
    case S::kSleep: return Evaluate(animal, r.sleep, mayDraw);
    case S::kChase: return Evaluate(animal, r.chase, mayDraw);
    case S::kForage: return Evaluate(animal, r.forage, mayDraw);
    case S::kInHand: return Evaluate(animal, r.inHand, mayDraw);
    case S::kLanded: return Evaluate(animal, r.landed, mayDraw);
    case S::kInFlight: return Evaluate(animal, r.inFlight, mayDraw);
    // A flying kind may have a random moving answer, such as R(3, 4), so this case can draw, and
    // gives -1 when mayDraw is false.
    case S::kDecide: return Evaluate(animal, animal->CanFly() != 0 ? r.move : r.stand, mayDraw);
    case S::kStand: return Evaluate(animal, r.stand, mayDraw);
  }
  return -1;
}
