// Learning from the player: the memory of the creature's recent deeds, the
// choice of the deed a stroke or slap is credited to, what one stroke or
// slap changes, the four kinds of lesson a deed teaches (the desire's
// strength, the targets and objects that suit it, the action's worth), the
// lesson lines the creature's display shows, and the built-in lesson.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/town.h"

namespace {

namespace lb = learningbalance;

constexpr int32_t kActionEatAlive = 11;
constexpr int32_t kActionEatObjectInHand = 276;
constexpr int32_t kDesireEat = 4;
constexpr int32_t kDesireLookAtPlayer = 9;
constexpr int32_t kDesireGoodDeeds = 7;
constexpr int32_t kDesireRestless = 22;
constexpr int32_t kDesireBored = 27;
constexpr int32_t kNoSource = 61;
constexpr int32_t kOriginIndirect = kLessonOriginIndirect;

constexpr const char* kOrigins[] = {"Direct player feedback", "Feedback from eating",
                                    "Indirect feedback from player watching"};

bool ValidDesire(int32_t d) { return d >= 0 && d < kCreatureInitialDesireInfoCount; }
bool ValidAction(int32_t a) { return a >= 0 && a < kCreatureActionInfoCount; }

const InfoBlock<432>& DesireRow(int32_t d) { return CreatureInitialDesireInfoTable()[d].own; }
const InfoBlock<256>& ActionRow(int32_t a) { return CreatureActionInfoTable()[a].own; }

bool DesireFlag(int32_t d, uint32_t offset) { return ValidDesire(d) && DesireRow(d).I32(offset) != 0; }

std::string DesireText(int32_t d, uint32_t offset) {
  if (!ValidDesire(d)) return "";
  const char* t = DesireRow(d).Text(offset);
  return std::string(t, strnlen(t, lb::kLessonTextBytes - 1));
}

float KindValue(const Creature& c, uint32_t offset) {
  const CreatureInfo* kind = c.Kind();
  return kind != nullptr ? kind->own.F32(offset) : 0.0f;
}

int32_t TurnsPerSecond() { return kCreatureTurnsPerSecond; }

// The plan as the learner judges it: the desire is one of the 40 with its
// target when its record says it needs one, the object is there, the action
// is a row and has its second object when its row needs one.
bool DeedPlanValid(const CreaturePlan& plan) {
  if (!ValidDesire(plan.desire)) return false;
  if (DesireRow(plan.desire).I32(desirebalance::kNeedsTarget) != 0 && plan.desireObject == nullptr) return false;
  if (plan.target == nullptr || plan.action == 0 || !IsCreatureAction(plan.action)) return false;
  return CreatureActionTableRow(plan.action).needsSecondObject == 0 || plan.extra != nullptr;
}

CreatureDeedObject Deed(const Creature& c, GameThing* thing) {
  CreatureDeedObject d;
  d.thing = thing;
  d.description = CreatureDescribeThing(c, thing);
  return d;
}

}  // namespace

std::string CreatureDesireName(int32_t desire) { return DesireText(desire, lb::kDesireName); }

// A deed record of a plan (the records feedback and the other learners make
// of their own plans).
CreatureContext CreatureDeedRecord(const Creature& c, const CreaturePlan& plan, int32_t source, bool indirect) {
  CreatureContext r;
  r.hasPlan = true;
  r.planValid = DeedPlanValid(plan);
  r.desire = plan.desire;
  r.action = plan.action;
  for (int32_t i = 0; i < 5; ++i) r.priorities[i] = plan.priorities[i];
  r.priority = plan.priority;
  r.target = Deed(c, plan.desireObject);
  r.object = Deed(c, plan.target);
  r.extra = Deed(c, plan.extra);
  r.source = source;
  r.indirect = indirect;
  // Stand-in: the beliefs hold no context belief of the creature's surroundings, so a deed's surroundings are
  // an empty context description. Replaced by: the clone of the mind's context belief.
  r.surroundings.MakeForType(objecttype::kContext);
  for (int32_t i = 0; i < 5; ++i) r.words[i] = c.actions.learningContext[i];
  return r;
}

CreatureAttributeList CreatureDescribeThing(const Creature& c, GameThing* thing) {
  CreatureAttributeList list;
  if (thing == nullptr) return list;
  list.MakeForType(AttributeObjectTypeOf(*thing));
  const int32_t player = c.OwnerNumber() >= 0 ? c.OwnerNumber() : 7;
  list.Evaluate(*thing, player, false);
  return list;
}

// ---- the deed records ----

float CreatureContext::GetCreditWeight(int32_t turn) const {
  if (!hasPlan || !ValidAction(action) || ActionRow(action).I32(lb::kActionEarnsFeedback) == 0) return 0.0f;
  if (!finished) return 1.0f;
  if (!seen) return 0.0f;
  const int32_t e = (turn - seenTurn) / TurnsPerSecond();
  const float w = ActionRow(action).F32(lb::kActionFeedbackWindow);
  if (!(static_cast<float>(e) < w)) return 0.0f;
  return 1.0f - static_cast<float>(e) / w;
}

CreatureContext* CreatureLessonArray::Get(int32_t i) {
  if (i < 0 || i >= count_) return nullptr;
  return &slots_[(next_ - 1 - i + 2 * kSize) % kSize];
}

const CreatureContext* CreatureLessonArray::Get(int32_t i) const {
  return const_cast<CreatureLessonArray*>(this)->Get(i);
}

bool CreatureLessonArray::Add(const CreatureContext& record, CreatureContext* forgotten) {
  if (count_ > 0 && !Get(0)->finished) {
    *Get(0) = record;
    return false;
  }
  const bool pushed = count_ == kSize;
  if (pushed && forgotten != nullptr) *forgotten = slots_[next_];
  slots_[next_] = record;
  next_ = (next_ + 1) % kSize;
  if (count_ < kSize) ++count_;
  return pushed;
}

CreatureLearning::CreatureLearning() {
  for (int32_t d = 0; d < kDesires; ++d) {
    trees_[d].Init(0, d);
    trees_[kDesires + d].Init(1, d);
  }
}

void CreatureLearning::ClearTrees() {
  for (CreatureLearningTree& t : trees_) t.ClearNodes();
}

void CreatureLearning::RecordDecision(Creature& c, int32_t source, int32_t indirect) {
  if (source < 0 || source >= kNoSource) return;
  CreatureContext forgotten;
  if (lessons.Add(CreatureDeedRecord(c, c.mind.plan, source, indirect != 0), &forgotten)) OnLessonForgotten(c, forgotten);
}

void CreatureLearning::ForgetRemovedThings() {
  for (int32_t i = 0; i < lessons.GetCount(); ++i) {
    CreatureContext* r = lessons.Get(i);
    for (CreatureDeedObject* o : {&r->target, &r->object, &r->extra})
      if (o->thing != nullptr && o->thing->IsActive() == 0) o->thing = nullptr;
  }
  for (GameThing** t : {&mimic.object, &mimic.lastObject, &mimic.lastTarget})
    if (*t != nullptr && (*t)->IsActive() == 0) *t = nullptr;
}

void CreatureLearning::MarkNewestSeen(int32_t turn) {
  if (CreatureContext* r = lessons.Get(0)) {
    r->seen = true;
    r->seenTurn = turn;
  }
}

void CreatureLearning::OnActionCompleted(int32_t action, int32_t turn) {
  if (CreatureContext* r = lessons.Get(0)) r->finished = true;
  if (mimic.mimicking != 0) ++mimic.repeatsDone;
  if (!ValidAction(action)) return;
  lastCompleted[action] = turn;
  ++experience[action];
}

float CreatureLearning::ChooseLessonToCredit(int32_t turn, CreatureContext* out, int32_t* at) const {
  float best = 0.0f;
  int32_t chosen = -1;
  for (int32_t i = 0; i < lessons.GetCount(); ++i) {
    const float s = lessons.Get(i)->GetCreditWeight(turn);
    if (s > best) {
      best = s;
      chosen = i;
    }
  }
  if (chosen >= 0 && out != nullptr) *out = *lessons.Get(chosen);
  if (at != nullptr) *at = chosen;
  return best;
}

// ---- one stroke or slap ----

void CreatureLearning::UpdateFeedbackMood(Creature& c, float x) {
  moodFeedbackLevel = moodFeedbackLevel * 0.7f + x * 0.05f;
  moodLastFeedback = x;
  moodLastFeedbackTurn = CurrentGameTurn();
  // The attitude to the player: its niceness (the running level), the last
  // feedback, and its pleased (1) or displeased (2) component by |x|.
  c.mind.attitude.TakeFeedback(x, CurrentGameTurn());
  smoothedFeedback = smoothedFeedback * 0.4f + x * 0.6f;
}

void CreatureLearning::ReceivePlayerFeedback(Creature& c, float amount) {
  // The amount comes from a packet: a value that is not a number would
  // poison every desire and weight it reaches.
  if (!std::isfinite(amount)) return;
  if (amount > 1.0f) amount = 1.0f;
  if (amount < -1.0f) amount = -1.0f;
  // 1. (What it holds is what it held when stroked: stopping may let go of it.)
  GameThing* held = c.physique.held;
  c.SetActivityText("player feedback", 1, 1);
  // 2.
  if (c.feedback == 0) return;
  GameThing* self = c.mind.selfBelief != nullptr ? c.mind.selfBelief : &c;
  // 3. A touch only makes the creature look at the player.
  if (std::fabs(amount) <= 0.01f) {
    // The look names the creature itself as its desire's object too: should
    // the desire's record ask for an object, a plan without one is not valid
    // and the look would never be played.
    const CreaturePlan look(kDesireLookAtPlayer, kActionLookAtCamera, self, self, nullptr, 1.0f);
    c.StartPlan(look, 0, 0);
    // Stand-in: the tool tips are not built: the touch's tip (3746, value 1.0) is not shown. Replaced by:
    // ShowToolTipWithValue.
    return;
  }
  // 4.
  CreatureContext newest;
  const bool hasNewest = lessons.GetCount() > 0;
  if (hasNewest) newest = *lessons.Get(0);
  UpdateFeedbackMood(c, amount);
  // 5. A stroke while holding something the deed says to eat.
  if (amount > 0.0f && held != nullptr && hasNewest && ValidAction(newest.action) &&
      ActionRow(newest.action).I32(lb::kActionStrokeMeansEat) != 0 && c.developmentStage >= 1) {
    c.mind.desires.SetDominant(kDesireEat);
    // The forced plan names the held thing as the hunger's object: a plan
    // without one is not valid, so the creature would be left standing with
    // the thing in its hand, its next choice taking over. The lesson's record
    // keeps no desire object: one that is also the thing acted on teaches no
    // choice of object.
    c.ForceAction(kDesireEat, held, kActionEatAlive, held, held, 0, 0);
    const CreaturePlan eat(kDesireEat, kActionEatAlive, nullptr, held, held, 1.0f);
    CreatureContext record = CreatureDeedRecord(c, eat, kNoSource, false);
    int32_t counter = 0;
    Learn(c, record, 1.0f, kLearnObjectToActOn, &counter, 0);
    c.mind.plans.routine = CreatureWhatNext::kLearntResponse;
    c.mind.plans.routineObject = nullptr;
    return;
  }
  // 6. A stroke while restless.
  if (amount > 0.0f && hasNewest && newest.desire == kDesireRestless) {
    c.SetActivityText("", 1, 1);
    c.mind.desires.Suppress(kDesireRestless, 1.3f);
    if (CreatureDesireSource* s = c.mind.desires.FindSource(43)) {
      s->level = 0.0f;
      s->threshold += 0.2f;
    }
    c.mind.plan.priority = 0.0f;
    c.mind.plan.priorities[0] = 0.0f;
    return;
  }
  // 7. The kind's smallest feedback that counts.
  const float v = KindValue(c, lb::kKindMinimumFeedback);
  if (amount >= 0.0f && amount < v) amount = v;
  if (amount < 0.0f && amount > -v) amount = -v;
  // 8.
  if (amount < 0.0f) {
    StopMimic();
    c.mind.plans.routine = CreatureWhatNext::kAfterFright;
    c.mind.plans.routineObject = self;
  }
  // 9.
  CreatureContext deed;
  int32_t credited = -1;
  const float score = ChooseLessonToCredit(CurrentGameTurn(), &deed, &credited);
  if (score == 0.0f || deed.desire > 40) return;
  // 10.
  if (amount > 0.0f) {
    if (mimic.mimicking != 0 && mimic.kind >= 0 && mimic.kind < kMimicKinds) {
      mimic.stage = 1;
      mimic.repeatsDone = 0;
      mimic.repeatsWanted = CreatureMimicInfoTable()[mimic.kind].own.I32(lb::kMimicRepeats);
      c.mind.desires.AddToSource(54, 0.3f);
    }
    c.mind.desires.Inhibit(kDesireBored, 90.0f);
  }
  // 11.
  if (c.developmentStage >= 2) {
    int32_t counter = 0;
    LearnFromLesson(c, deed, amount, 0, &counter);
    // The credited record keeps its used mark.
    if (CreatureContext* r = lessons.Get(credited)) r->used = r->used || deed.used;
  } else {
    const float g = std::fabs(amount) * 0.5f;
    if (amount < 0.0f) {
      c.mind.desires.AddToSource(9, g);
      c.mind.desires.AddToSource(18, g);
      CreatureGiveHelp(c, 37, 5);
      if (GameRand(2, "CreatureLearning", __LINE__) == 0) {
        c.mind.plans.routine = CreatureWhatNext::kAfterFright;
        c.mind.plans.routineObject = self;
      }
    } else {
      c.mind.desires.AddToSource(12, g);
      c.mind.desires.AddToSource(38, g);
      c.mind.desires.AddToSource(2, g);
      CreatureGiveHelp(c, 37, 4);
      if (GameRand(2, "CreatureLearning", __LINE__) == 0) {
        c.mind.plans.routine = CreatureWhatNext::kCommunicate;
        c.mind.plans.routineObject = self;
      }
    }
  }
  // 12.
  if (amount <= 0.0f && hasNewest && newest.planValid) {
    c.actions.restartPending = 0;
    c.SetActivityText("", 0, 0);
    c.mind.desires.Suppress(newest.desire, 1.3f);
    c.mind.desires.ClearDesireChanges();
    c.mind.plan.priority = 0.0f;
    c.mind.plan.priorities[0] = 0.0f;
  }
  // 13.
  c.attentionTimer = 0;
  // 14. A stroke repeats the rewarded deed on a thing of the same type.
  if (amount > 0.0f && deed.object.Present() && deed.object.thing != &c && deed.object.thing->IsActive() != 0 &&
      mimic.mimicking == 0) {
    CreaturePlan again(deed.desire, deed.action == kActionEatObjectInHand ? kActionEatAlive : deed.action,
                       deed.target.thing, deed.object.thing, deed.extra.thing, 1.0f);
    // Stand-in: the plan's object is not chosen among the beliefs about things of the deed's object's type:
    // the deed's own object is taken. Replaced by: the mind's object choice among beliefs of that type.
    if (CreatureCanDoAction(&c, again, again.action) && again.IsValid() && c.StartPlan(again, 1, 1) != 0)
      doingAsTold = 1;
  }
}

// ---- the four kinds of lesson ----

int32_t CreatureLearning::Learn(Creature& c, CreatureContext& record, float f, int32_t kind, int32_t* counter,
                                int32_t origin) {
  displayCountdown = static_cast<float>(120 * TurnsPerSecond());
  if (!record.planValid || !ValidDesire(record.desire)) {
    learnt = 0;
    return 0;
  }
  learnt = 1;
  lastFeedback = f;
  const int32_t d = record.desire;
  CreatureLearningTree* tree = nullptr;
  int32_t leaf = -1;
  auto teach = [&](int32_t entryBase, const CreatureAttributeList& description, float feedback) {
    const CreatureDesireDependency& deps = CreatureDesireDependencyTable()[d];
    for (int32_t i = -1; i < kDesires; ++i) {
      const int32_t desire = i < 0 ? d : i;
      if (i == d) continue;
      const float x = i < 0 ? 1.0f : deps.own.F32(4u * static_cast<uint32_t>(i));
      if (x == 0.0f) continue;
      CreatureLearningEpisode e;
      e.context.kind = entryBase == 0 ? kLearnActivityObject : kLearnObjectToActOn;
      e.context.desire = desire;
      e.context.action = 0;
      e.context.description = description;
      e.feedback = i < 0 ? feedback : feedback * x;
      CreatureLearningTree& t = trees_[entryBase + desire];
      t.AddEpisode(e);
      t.Rebuild();
      if (i < 0) {
        tree = &t;
        leaf = t.FindLeaf(description);
      }
    }
  };
  switch (kind) {
    case kLearnDesire:
      if (record.source < kNoSource) c.mind.desires.AdjustFromFeedback(d, record.source, f);
      break;
    case kLearnActivityObject:
      if (!record.target.Present()) return 0;
      teach(0, record.target.description, f);
      break;
    case kLearnObjectToActOn: {
      if (!record.object.Present() || record.object.thing == record.target.thing || record.object.thing == &c)
        return 0;
      float g = f;
      if (d == kDesireGoodDeeds) g = g < -0.5f ? -0.5f : (g > 0.5f ? 0.5f : g);
      teach(kDesires, record.object.description, g);
      break;
    }
    case kLearnMethod:
      if (ValidAction(record.action)) {
        float& w = c.actions.liking[record.action];
        w = w + (f - w) * 0.8f;
        w = w < -1.0f ? -1.0f : (w > 1.0f ? 1.0f : w);
      }
      break;
    default:
      break;
  }
  int32_t result = 0;
  if ((kind == kLearnActivityObject || kind == kLearnObjectToActOn) && tree != nullptr && leaf >= 0 &&
      tree->Nodes()[static_cast<std::size_t>(leaf)].parent >= 0)
    result = 1;
  record.used = true;
  messageKind = kind;
  WriteLessonMessage(c, record, *counter, tree, leaf, origin);
  ++*counter;
  return result;
}

void CreatureLearning::LearnFromLesson(Creature& c, CreatureContext& record, float f, int32_t origin,
                                       int32_t* counter) {
  if (!DesireFlag(record.desire, lb::kLearnsFromFeedback)) return;
  bool any = false;
  for (int32_t kind = kLearnDesire; kind <= kLearnMethod; ++kind)
    if (Learn(c, record, f, kind, counter, origin) == 1) any = true;
  CreatureGiveHelp(c, (f > 0.0f ? 0 : 1) + (any ? 4 : 0), any ? record.desire : record.source);
  // Stand-in: the attitude to the player keeps no word for a lesson to clear. Replaced by: that word of the
  // attitude to the player.
}

void CreatureLearning::OnLessonForgotten(Creature& c, CreatureContext& record) {
  record.state = 5;
  if ((record.seen || record.indirect) && !record.used && DesireFlag(record.desire, lb::kLearnsWhenForgotten))
    LearnIndirectly(c, record);
}

void CreatureLearning::LearnIndirectly(Creature& c, CreatureContext& record) {
  if (!record.indirect) return;
  const float f = KindValue(c, lb::kKindIndirectFeedback);
  int32_t counter = 0;
  if (record.target.Present()) Learn(c, record, f, kLearnActivityObject, &counter, kOriginIndirect);
  Learn(c, record, f, kLearnObjectToActOn, &counter, kOriginIndirect);
}

void CreatureLearning::WriteLessonMessage(const Creature& c, const CreatureContext& record, int32_t i,
                                          const CreatureLearningTree* tree, int32_t leaf, int32_t origin) {
  if (origin == kOriginIndirect || origin < 0 || origin > 2) return;
  if (i < 0 || i >= CreaturePreviousLesson::kLines) return;
  CreaturePreviousLesson& p = previousLesson;
  p.lines = i + 1;
  p.origin = kOrigins[origin];
  const char* actionName = IsCreatureAction(record.action) ? CreatureActionTableRow(record.action).name : "";
  const std::string desireName = DesireText(record.desire, lb::kDesireName);
  const std::string typeName = AttributeValueName(attributekind::kType, record.object.description.ObjectType());
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "Feedback: %.4f on action %s satisfying desire %s (acting on object %s)",
                static_cast<double>(lastFeedback), actionName, desireName.c_str(), typeName.c_str());
  p.summary = std::string(buffer).substr(0, 255);
  const char* w1 = lastFeedback > 0.0f ? "increase" : "decrease";
  const char* w2 = lastFeedback > 0.0f ? "choose" : "avoid";
  const bool hasLeaf = tree != nullptr && leaf >= 0;
  std::string targetText;
  if (record.target.Present() && record.target.thing != &c) targetText = hasLeaf ? tree->DescribeLeaf(leaf) : "nothing";
  std::string objectText;
  if (hasLeaf && record.object.thing != &c) objectText = tree->DescribeLeaf(leaf);
  const std::string t1 = DesireText(record.desire, lb::kLessonText);
  const std::string t2 = DesireText(record.desire, lb::kLessonText + lb::kLessonTextBytes);
  const std::string t3 = DesireText(record.desire, lb::kLessonText + 2 * lb::kLessonTextBytes);
  switch (messageKind) {
    case kLearnDesire:
      std::snprintf(buffer, sizeof buffer, "I've learnt to %s my %s", w1, t1.c_str());
      break;
    case kLearnActivityObject:
      std::snprintf(buffer, sizeof buffer, "I've learnt to %s %s when I %s", w2, targetText.c_str(), t2.c_str());
      break;
    case kLearnObjectToActOn:
      std::snprintf(buffer, sizeof buffer, "I've learnt to %s %s when I %s", w2, objectText.c_str(), t2.c_str());
      break;
    case kLearnMethod:
      std::snprintf(buffer, sizeof buffer, "I've learnt to %s %s when I %s %s", w2, actionName, t3.c_str(),
                    DesireFlag(record.desire, lb::kLessonAboutObject) ? objectText.c_str() : targetText.c_str());
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "Warning: Invalid learning type");
      break;
  }
  p.line[i] = std::string(buffer).substr(0, 255);
}

void CreatureLearning::LearnFromLeash(Creature& c, GameThing* object) {
  if (c.Owner() == nullptr || object == nullptr || c.OwnerNumber() < 0) return;
  LeashSystem& leash = CurrentGame().Leash();
  if (leash.LeashHolder(&c) == nullptr) return;
  const int32_t mode = leash.LeashMode(c.OwnerNumber());
  if (mode != 1 && mode != 3) return;
  const int32_t o = object->AsCreature() != nullptr ? 16 : 1;
  const int32_t first = mode == 1 ? 2 : o;
  const int32_t second = mode == 1 ? o : 2;
  int32_t counter = 0;
  for (auto [desire, feedback] : {std::pair{first, 1.0f}, std::pair{second, -1.0f}}) {
    // Stand-in: the target is the object itself, not the mind's belief about the object's real thing. Replaced by: Creature::GetBeliefForPlanObject.
    const int32_t action = CreatureDesireActionTable()[desire].own.I32(0);
    const CreaturePlan plan(desire, action, object, object, object, 1.0f);
    CreatureContext record = CreatureDeedRecord(c, plan, kNoSource, false);
    Learn(c, record, feedback, kLearnActivityObject, &counter, 0);
  }
}

// ---- the built-in lesson ----

void CreatureLearning::GiveInitialLesson() {
  namespace ak = attributekind;
  CreatureLearningEpisode e;
  e.feedback = 0.8f;
  e.context.kind = kLearnObjectToActOn;
  e.context.desire = kDesireEat;
  e.context.action = 0;
  CreatureAttributeList& v = e.context.description;
  v.MakeForType(objecttype::kVillager);
  const struct {
    int32_t kind, value;
  } values[] = {{ak::kAllegiance, 1},      {ak::kOrigin, 0},        {ak::kAnimate, 0},  {ak::kPlayerNumber, 0},
                {ak::kIsHarderThanMe, 0},  {ak::kCreatureType, 0},  {ak::kType, objecttype::kVillager},
                {ak::kSex, 0},             {ak::kVillagerJob, 0},   {ak::kLife, 1},     {ak::kOnFire, 1}};
  for (const auto& kv : values) v.SetValueOf(kv.kind, kv.value);
  CreatureLearningTree& tree = ObjectTree(kDesireEat);
  if (!tree.Episodes().empty()) return;
  tree.AppendEpisode(e);
  tree.Rebuild();
}

// ---- the creature's side ----

void CreatureRecordDecision(Creature& c, int32_t source, int32_t indirect) {
  c.mind.learning.RecordDecision(c, source, indirect);
}
