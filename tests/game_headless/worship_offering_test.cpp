// Gifts at the first town's worship site on the default land: a dead tree
// the hand drops on the site's totem is an offering (both of the site's
// totals grow by its life x its value and the log goes), a thing that takes
// no wood refuses it, and a tree the hand holds is offered alike; the artifacts kept at the site grow on every
// thousandth turn by the dancers' share of the player's people, and a site
// that goes lets go of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/world/animals/animal.h"
#include "game/world/people/villager.h"
#include "game/world/features/townartifact.h"
#include "game/world/forests/deadtree.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

class WorshipOffering : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    Town* town = game_->people.FindTown(1);
    ASSERT_NE(town, nullptr);
    site_ = town->worshipSite;
    ASSERT_NE(site_, nullptr) << "the first town worships at its owner's temple";
    ASSERT_NE(site_->totem, nullptr);
  }
  DeadTree* Log(float life) {
    MapCoords at = site_->totem->position;
    at.x += 20 * 65536;
    return DeadTree::Create(at, &TreeInfoTable()[3], nullptr, life, 0.0f, 0.0f, 0.0f);
  }
  Fixed* Stone() {
    MapCoords at = site_->totem->position;
    at.z += 20 * 65536;
    return dynamic_cast<Fixed*>(
        MobileStatic::CreateOriented(at, &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  }
  WorshipSite* site_ = nullptr;
};

}  // namespace

TEST_F(WorshipOffering, ADeadTreeOrATreeDroppedOnTheTotemIsOfferedAndAStoneTakesNone) {
  const float totals[2] = {site_->worshipTotals[0], site_->worshipTotals[1]};
  DeadTree* log = Log(0.5f);
  ASSERT_NE(log, nullptr);
  ASSERT_NE(log->info, nullptr);
  const float value = log->info->ValueFactor();
  ASSERT_GT(value, 0.0f) << "the dead wood record is worth nothing";
  Fixed* stone = Stone();
  ASSERT_NE(stone, nullptr);

  // Not a totem and no taker of wood: refused, nothing changes.
  EXPECT_EQ(log->CanApplyTo(nullptr, stone), 0);
  EXPECT_EQ(log->ApplyTo(nullptr, stone, nullptr), 0);
  EXPECT_EQ(log->IsActive(), 1);

  ASSERT_EQ(log->CanApplyTo(nullptr, site_->totem), 1);
  EXPECT_EQ(log->ApplyTo(nullptr, site_->totem, nullptr), 22) << "an offered log leaves the hand";
  // life x (life x 0.5 + 0.5) x the record's value, on both totals alike.
  const float offered = 0.5f * (0.5f * 0.5f + 0.5f) * value;
  EXPECT_FLOAT_EQ(site_->worshipTotals[0] - totals[0], offered);
  EXPECT_FLOAT_EQ(site_->worshipTotals[1] - totals[1], offered);
  EXPECT_NE(log->flags & kThingRemoved, 0) << "an offered log goes";

  // A totem whose site has gone takes nothing: the log stays.
  DeadTree* second = Log(1.0f);
  ASSERT_NE(second, nullptr);
  WorshipSite* owner = site_->totem->site;
  site_->totem->site = nullptr;
  EXPECT_EQ(second->ApplyTo(nullptr, site_->totem, nullptr), 0);
  EXPECT_EQ(second->IsActive(), 1);
  site_->totem->site = owner;

  // A tree from the hand: its kind's value for its size, times its life.
  MapCoords at = site_->totem->position;
  at.x -= 20 * 65536;
  Tree* tree = Tree::Create(at, &TreeInfoTable()[3], nullptr, 1.0f, 0.0f, 0.5f);
  ASSERT_NE(tree, nullptr);
  const float before = site_->worshipTotals[0];
  const float worth = tree->GetSacrificeValue() * tree->GetLife();
  ASSERT_GT(worth, 0.0f);
  EXPECT_EQ(tree->CanApplyTo(nullptr, stone), 0);
  ASSERT_EQ(tree->CanApplyTo(nullptr, site_->totem), 1);
  EXPECT_EQ(tree->ApplyTo(nullptr, site_->totem, nullptr), 22) << "an offered tree leaves the hand";
  EXPECT_FLOAT_EQ(site_->worshipTotals[0] - before, worth);
  EXPECT_NE(tree->flags & kThingRemoved, 0);
}

TEST_F(WorshipOffering, ArtifactsAtTheSiteGrowEveryThousandTurnsAndAGoneSiteLetsThemGo) {
  auto* record = dynamic_cast<GWorshipSiteInfo*>(site_->info);
  ASSERT_NE(record, nullptr);
  record->own.SetF32(32, 0.01f);  // the record's artifact growth
  // The player's population is counted by its turn.
  for (int32_t i = 0; i < 3 && game_->players[site_->PlayerNumber()].GetPopulation() == 0; ++i) game_->ProcessTurn();
  const int32_t people = game_->players[site_->PlayerNumber()].GetPopulation();
  ASSERT_GT(people, 0);
  ASSERT_NE(site_->dance, nullptr);
  site_->dance->participants = 4;
  // t = K (1) x growth x dancers / people.
  const float t = 0.01f * 4.0f / static_cast<float>(people);
  EXPECT_FLOAT_EQ(site_->ArtifactGrowthNow(), t);

  Fixed* stone = Stone();
  ASSERT_NE(stone, nullptr);
  TownArtifact* kept = WorshipSiteAddArtifact(site_, stone, &game_->players[0]);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(SiteArtifactsOf(site_).size(), 1u);
  const float before = kept->power;
  ASSERT_LE(before, 1.0f);

  const struct {
    int32_t turn;
    bool grows;
  } cases[] = {{999, false}, {1000, true}, {1001, false}, {2000, true}};
  float expected = before;
  for (const auto& c : cases) {
    GetGameData()->gameTurn = c.turn;
    site_->GrowArtifacts();
    if (c.grows) expected += (expected > 1.0f ? 1.0f / expected : 1.0f) * 300.0f * t;
    EXPECT_FLOAT_EQ(kept->power, expected) << "turn " << c.turn;
  }

  // The site goes: its artifact stays with its stone, kept by no site.
  site_->Remove(false);
  EXPECT_EQ(kept->worshipSite, nullptr);
  EXPECT_TRUE(SiteArtifactsOf(site_).empty());
  EXPECT_EQ(ArtifactOf(stone), kept);
  record->own.SetF32(32, 0.0f);
}

// A villager or an animal the hand drops on the totem is sacrificed: the
// site's totals grow by its worth (a child's by a quarter more), a villager
// dies of the sacrifice (its town books it, the game counts one villager
// fewer) and goes, leaving the hand; a thing that is no totem refuses it, and
// a totem without its site or a protected villager puts it down untouched.
TEST_F(WorshipOffering, ALivingDroppedOnTheTotemIsSacrificedAndLeavesTheHand) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  std::vector<Villager*> people = town->Villagers();
  Villager* adult = nullptr;
  Villager* child = nullptr;
  Villager* spare = nullptr;
  for (Villager* v : people) {
    if (v->IsChild() != 0) {
      if (child == nullptr) child = v;
    } else if (adult == nullptr) {
      adult = v;
    } else if (spare == nullptr) {
      spare = v;
    }
  }
  ASSERT_NE(adult, nullptr);
  ASSERT_NE(spare, nullptr);
  Fixed* stone = Stone();
  ASSERT_NE(stone, nullptr);

  // Not a totem: refused, nothing changes.
  EXPECT_EQ(adult->CanApplyTo(nullptr, stone), 0);
  EXPECT_EQ(adult->ApplyTo(nullptr, stone, nullptr), 0);
  ASSERT_EQ(adult->CanApplyTo(nullptr, site_->totem), 1);

  const struct {
    const char* name;
    Villager* villager;
    float factor;
  } cases[] = {{"an adult", adult, 1.0f}, {"a child", child, 1.25f}};
  for (const auto& c : cases) {
    if (c.villager == nullptr) continue;  // the land's town may hold no child yet
    SCOPED_TRACE(c.name);
    const float totals[2] = {site_->worshipTotals[0], site_->worshipTotals[1]};
    const int32_t count = GetGameData()->villagerCount;
    const int32_t sacrificed = town->GetDeathsByReason(kDeathSacrificed);
    const float worth = c.villager->SacrificeWorth() * c.factor;
    ASSERT_GT(worth, 0.0f) << "the villager's kind has no worship value";
    EXPECT_EQ(c.villager->ApplyTo(nullptr, site_->totem, nullptr), 22) << "a sacrifice leaves the hand";
    EXPECT_FLOAT_EQ(site_->worshipTotals[0] - totals[0], worth);
    EXPECT_FLOAT_EQ(site_->worshipTotals[1] - totals[1], worth);
    EXPECT_NE(c.villager->flags & kThingRemoved, 0) << "the sacrificed villager goes";
    EXPECT_EQ(GetGameData()->villagerCount, count - 1);
    EXPECT_EQ(town->GetDeathsByReason(kDeathSacrificed), sacrificed + 1) << "its town books a sacrifice";
  }

  // Through the hand: held by player one's hand and let go on the totem, it
  // dies of the sacrifice and the hand is empty.
  if (Villager* held = [&]() -> Villager* {
        for (Villager* v : town->Villagers())
          if (v != spare && (v->flags & kThingRemoved) == 0) return v;
        return nullptr;
      }()) {
    GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
    ASSERT_NE(status, nullptr);
    GInterface* hand = status->GetInterface();
    ASSERT_NE(hand, nullptr);
    const int32_t sacrificed = town->GetDeathsByReason(kDeathSacrificed);
    ASSERT_EQ(hand->PickUpObject(held), 1);
    ASSERT_EQ(status->GetHeldObject(), held);
    EXPECT_NE(hand->OnApplyHeldTo(site_->totem, nullptr), 0);
    EXPECT_TRUE(status->IsHandEmpty()) << "the sacrifice left the hand";
    EXPECT_NE(held->flags & kThingRemoved, 0);
    EXPECT_EQ(town->GetDeathsByReason(kDeathSacrificed), sacrificed + 1) << "a held villager dies of it too";
  }

  // A totem whose site has gone, and a protected villager: put down there,
  // nothing taken.
  const float before = site_->worshipTotals[0];
  WorshipSite* owner = site_->totem->site;
  site_->totem->site = nullptr;
  EXPECT_EQ(spare->ApplyTo(nullptr, site_->totem, nullptr), 23);
  site_->totem->site = owner;
  spare->mapFlags |= kObjectProtected;
  EXPECT_EQ(spare->ApplyTo(nullptr, site_->totem, nullptr), 23);
  spare->mapFlags &= static_cast<uint16_t>(~kObjectProtected);
  EXPECT_EQ(spare->IsActive(), 1);
  EXPECT_FLOAT_EQ(site_->worshipTotals[0], before);

  // An animal: its worth, and it goes.
  MapCoords at = site_->totem->position;
  at.z -= 20 * 65536;
  constexpr int32_t kSheepRow = 4;
  Animal* sheep = Animal::CreateInNewFlock(at, &AnimalInfoTable()[kSheepRow], nullptr, 3);
  ASSERT_NE(sheep, nullptr);
  const float worth = sheep->SacrificeWorth();
  ASSERT_GT(worth, 0.0f);
  EXPECT_EQ(sheep->CanApplyTo(nullptr, stone), 0);
  ASSERT_EQ(sheep->CanApplyTo(nullptr, site_->totem), 1);
  EXPECT_EQ(sheep->ApplyTo(nullptr, site_->totem, nullptr), 22);
  EXPECT_NEAR(site_->worshipTotals[0] - before, worth, 1e-4f);
  EXPECT_NE(sheep->flags & kThingRemoved, 0);
}
