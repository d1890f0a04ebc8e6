// What the creature knows: its normal skills and magic types, the practice
// that teaches them, the queries of what it still lacks, its experience of
// each action, and the learner's saved record.
#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

namespace lb = learningbalance;

constexpr int32_t kListSkills = 0;
constexpr int32_t kListMagic = 1;
constexpr int32_t kNoList = 2;
// The turns between two magic practices that count apart.
constexpr int32_t kMagicPracticeGap = 50;

// The prerequisite of a magic type: (list, index); list 2 for none.
void Prerequisite(int32_t list, int32_t index, int32_t* needList, int32_t* needIndex) {
  *needList = kNoList;
  *needIndex = 0;
  if (list != kListMagic) return;
  static constexpr struct {
    int32_t magic, list, index;
  } kNeeds[] = {{2, 1, 1}, {3, 1, 1}, {5, 1, 4}, {6, 1, 4}, {8, 1, 7}, {9, 1, 8},
                {11, 1, 10}, {17, 1, 16}, {18, 1, 17}, {40, 0, 0}, {41, 0, 0}};
  for (const auto& n : kNeeds)
    if (n.magic == index) {
      *needList = n.list;
      *needIndex = n.index;
    }
}

const InfoBlock<88>& SkillRow(int32_t i) { return CreatureNormalActionKnownAboutTable()[i].own; }
const InfoBlock<88>& MagicRow(int32_t i) {
  return static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[i]).own;
}

// The magic type's effect class (its effect row's first creature-desire
// word; -1 without a row) and whether its spell seed row admits it.
int32_t EffectClass(int32_t type) {
  GMagicInfo* info = GetMagicInfo(type);
  GMagicEffectInfo* effect = info != nullptr ? info->GetEffectInfo() : nullptr;
  return effect != nullptr ? effect->CreatureDesire(0) : -1;
}
bool SeedAdmits(int32_t type) {
  GMagicInfo* info = GetMagicInfo(type);
  // Stand-in: the spell seed records carry no creature flag, so a magic type is admitted when it has a seed row.
  // Replaced by: the seed row's creature field.
  return info != nullptr && info->GetSpellSeedInfo() != nullptr;
}

float PracticeFactor(const Creature& c) {
  const CreatureInfo* kind = c.Kind();
  const float f = kind != nullptr ? kind->own.F32(lb::kKindPracticeFactor) : 1.0f;
  return std::isfinite(f) && f > 0.0f ? f : 1.0f;
}

// Stand-in: the creature's learning-progress display is not built; the fraction shown is dropped. Replaced by:
// Creature::ShowLearningProgress.
void ShowLearningProgress(Creature& /*c*/, float /*fraction*/) {}

// The owner holds the creature on the leash in mode 2.
bool LeashInModeTwo(Creature& c) {
  if (c.OwnerNumber() < 0) return false;
  LeashSystem& leash = CurrentGame().Leash();
  return leash.LeashHolder(&c) != nullptr && leash.LeashMode(c.OwnerNumber()) == 2;
}

}  // namespace

// ---- the known lists ----

bool CreatureActionsKnownAbout::IsKnown(int32_t list, int32_t index) const {
  if (list != 0 && list != 1) return false;
  for (int32_t e : lists_[list])
    if (e == index) return true;
  return false;
}

int32_t CreatureActionsKnownAbout::Count(int32_t list) const {
  return list == 0 || list == 1 ? static_cast<int32_t>(lists_[list].size()) : 0;
}

bool CreatureActionsKnownAbout::Add(int32_t list, int32_t index) {
  if ((list != 0 && list != 1) || IsKnown(list, index)) return false;
  if (index < 0 || index >= (list == 0 ? kSkills : kMagicTypes)) return false;
  lists_[list].push_back(index);
  return true;
}

void CreatureActionsKnownAbout::Remove(int32_t list, int32_t index) {
  if (list != 0 && list != 1) return;
  std::vector<int32_t>& l = lists_[list];
  for (std::size_t i = l.size(); i-- > 0;)
    if (l[i] == index) l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
}

void CreatureActionsKnownAbout::Archive(GameArchive& ar) {
  for (int32_t list = 0; list < 2; ++list) {
    const int32_t limit = list == 0 ? kSkills : kMagicTypes;
    int32_t count = static_cast<int32_t>(lists_[list].size());
    ar.Count(count, limit, "creature known actions");
    if (!ar.Ok()) return;
    if (ar.Reading()) lists_[list].assign(static_cast<std::size_t>(count), 0);
    for (int32_t& e : lists_[list]) {
      ar.Field(e);
      if (ar.Reading() && (e < 0 || e >= limit)) {
        ar.Fail("creature known action out of range");
        lists_[list].clear();
        return;
      }
    }
  }
}

void CreatureLearning::LearnKnown(Creature& c, int32_t list, int32_t index, bool advise) {
  if (known.Add(list, index) && advise) CreatureGiveHelp(c, list == 0 ? 6 : 7, index);
}

void CreatureLearning::SetKnown(Creature& c, int32_t list, int32_t index, bool on) {
  if (on)
    LearnKnown(c, list, index, true);
  else
    known.Remove(list, index);
}

// ---- practice ----

int32_t CreatureLearning::PractiseAction(Creature& c, int32_t list, int32_t i) {
  if (canPractise == 0) return 0;
  if (list == kListSkills ? (i < 0 || i >= CreatureActionsKnownAbout::kSkills)
                          : (list != kListMagic || i < 0 || i >= CreatureActionsKnownAbout::kMagicTypes))
    return 0;
  int32_t needList = kNoList, needIndex = 0;
  Prerequisite(list, i, &needList, &needIndex);
  if (needList != kNoList && !known.IsKnown(needList, needIndex)) return 0;
  const int32_t now = CurrentGameTurn();
  if (list == kListSkills) {
    const auto& row = SkillRow(i);
    if (c.developmentStage < row.I32(lb::kKnownLowestStage)) {
      CreatureGiveHelp(c, 10, i);
      return 0;
    }
    if (skillFirstPractice[i] == 0) skillFirstPractice[i] = now;
    ++skillPractices[i];
    const int32_t seconds = (now - skillFirstPractice[i]) / kCreatureTurnsPerSecond;
    if (static_cast<float>(seconds) >= row.F32(lb::kKnownPracticeTime)) {
      if (!known.IsKnown(kListSkills, i)) ShowLearningProgress(c, 1.0f);
      LearnKnown(c, kListSkills, i, true);
      return 1;
    }
    if (known.IsKnown(kListSkills, i)) return 0;
    CreatureGiveHelp(c, 8, i);
    ShowLearningProgress(c, 0.5f);
    return 0;
  }
  const auto& row = MagicRow(i);
  if (c.developmentStage < row.I32(lb::kKnownLowestStage)) {
    CreatureGiveHelp(c, 11, i);
    return 0;
  }
  if (magicLastPractice[i] == 0 || now - magicLastPractice[i] > kMagicPracticeGap) {
    magicPractices[i] += 1;
    if (LeashInModeTwo(c)) magicPractices[i] += 2;
  }
  magicLastPractice[i] = now;
  known.Add(kListMagic, i);
  const float need = static_cast<float>(row.I32(lb::kKnownPracticesNeeded)) * PracticeFactor(c);
  const float count = static_cast<float>(magicPractices[i]);
  if (count >= need) {
    CreatureGiveHelp(c, 7, i);
    if (count - need < 3.0f) ShowLearningProgress(c, 1.0f);
    return 1;
  }
  float p = need > 0.0f ? count / need : 1.0f;
  if (p > 1.0f) p = 1.0f;
  if (p >= 0.75f) CreatureGiveHelp(c, 9, i);
  ShowLearningProgress(c, p);
  return 0;
}

// ---- what the creature lacks ----

float CreatureLearning::GetUnknownFraction(int32_t type) const {
  if (type < 0 || type > 2) return 1.0f;
  int32_t counted = 0, unknown = 0;
  for (int32_t t = 0; t < CreatureActionsKnownAbout::kMagicTypes; ++t) {
    if (MagicRow(t).I32(lb::kKnownInUse) == 0 || !SeedAdmits(t)) continue;
    if (type != 0 && EffectClass(t) != type) continue;
    ++counted;
    if (!known.IsKnown(kListMagic, t)) ++unknown;
  }
  if (counted == 0) return 1.0f;
  float f = 1.0f - static_cast<float>(unknown / counted);
  return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

int32_t CreatureLearning::CountUnknownSkills() const {
  int32_t n = 0;
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i)
    if (SkillRow(i).I32(lb::kKnownInUse) != 0 && !known.IsKnown(kListSkills, i)) ++n;
  return n;
}

bool CreatureLearning::FindUnknownSkill(int32_t* list, int32_t* index) const {
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i)
    if (SkillRow(i).I32(lb::kKnownInUse) != 0 && !known.IsKnown(kListSkills, i)) {
      *list = kListSkills;
      *index = i;
      return true;
    }
  return false;
}

bool CreatureLearning::FindUnknownMagic(int32_t effectClass, int32_t* list, int32_t* index) const {
  for (int32_t t = 0; t < CreatureActionsKnownAbout::kMagicTypes; ++t) {
    if (MagicRow(t).I32(lb::kKnownInUse) == 0 || known.IsKnown(kListMagic, t) || !SeedAdmits(t)) continue;
    if ((effectClass == 1 || effectClass == 2) && EffectClass(t) != effectClass) continue;
    *list = kListMagic;
    *index = t;
    return true;
  }
  return false;
}

float CreatureLearning::GetActionExperience(int32_t action) const {
  if (action < 0 || action >= kActions) return 0.0f;
  const float full = CreatureActionInfoTable()[action].own.F32(lb::kActionFullExperience);
  if (!(full > 0.0f)) return 1.0f;
  const float f = static_cast<float>(experience[action]) / full;
  return f > 1.0f ? 1.0f : f;
}

// ---- the learner's saved record ----

void CreatureLearning::Archive(GameArchive& ar) {
  for (CreatureLearningTree& t : trees_) {
    t.Archive(ar);
    if (!ar.Ok()) return;
  }
  known.Archive(ar);
  ar.Field(fight);
  ar.Fields(skillPractices);
  ar.Fields(skillFirstPractice);
  ar.Fields(magicPractices);
  ar.Fields(magicLastPractice);
  ar.Fields(lastCompleted);
  ar.Fields(examined);
  ar.Fields(eaten);
  ar.Fields(spatOut);
  ar.Fields(desireValue);
  ar.Fields(desireTurn);
  ar.Fields(experience);
  ar.Field(lastRegardChange);
  ar.Field(canPractise);
  ar.Field(smoothedFeedback);
  ar.Field(moodFeedbackLevel);
  mimic.Archive(ar);
  if (!ar.Reading() || !ar.Ok()) return;
  for (int32_t d = 0; d < kDesires; ++d)
    if (trees_[d].Kind() != 0 || trees_[d].Desire() != d || trees_[kDesires + d].Kind() != 1 ||
        trees_[kDesires + d].Desire() != d) {
      ar.Fail("creature learning tree is not in its place");
      return;
    }
  if (!std::isfinite(fight) || fight < -1.0f || fight > 1.0f || !std::isfinite(smoothedFeedback) ||
      !std::isfinite(moodFeedbackLevel))
    ar.Fail("creature learning value is not a number in range");
}

// ---- the creature's side ----

// Stand-in: nothing in play practises a normal skill yet (the beliefs' watching of deeds, the reactions and
// the sub-actions do not call the practice), so a skill its development stage may learn counts as known until practice teaches it. Replaced
// by: the practice callers (the beliefs' watching, the reactions and the sub-actions' PractiseAction).
bool CreatureKnowsSkill(const Creature& c, int32_t skill) {
  if (skill < 0 || skill >= CreatureActionsKnownAbout::kSkills) return true;
  if (c.mind.learning.known.IsKnown(kListSkills, skill)) return true;
  return c.developmentStage >= SkillRow(skill).I32(lb::kKnownLowestStage);
}
