// Atmospherics: loop beds faded in and out by group and bank volume, and
// one-shot sounds scheduled at random intervals around the listener.
#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twaudio/audio_internal.h"

namespace {

// State shared by all banks. Entries are held by pointer so their addresses stay the same while
// they move between lists, because playing slots refer to them through AtmosEntry.
struct AtmosManager {
  std::list<std::unique_ptr<TWAtmosEntry>> schedule;  // ascending due tick
  std::list<TWAtmosLoop> loops;
  // Advances by one per running TWAtmosProcess call while one-shots are scheduled; due ticks are
  // measured against it.
  std::uint32_t tick = 0;
  std::uint32_t diagonal = 0;
  // Set when closing, and keeps TWAtmosProcess idle until TWAtmosOpen clears it.
  bool finished = false;
  // One-shot entries of released banks stay owned here until close, so a
  // slot still pointing at one never sees freed memory.
  std::list<std::unique_ptr<TWAtmosEntry>> retired;
};

AtmosManager gAtmos;

// Spreads the wait around ten ticks per interval unit, 60 percent either way. An interval of 10
// gives d = 60: a draw of 0 yields 40 ticks and a draw of 32767 yields 160.
std::uint32_t DueTick(std::uint32_t tick, std::int32_t interval) {
  const std::uint32_t i = static_cast<std::uint32_t>(interval);
  const std::uint32_t d = i * 600 / 100;
  return tick + 10 * i - d + (AudioCRand() * 2 * d) / 32767;
}

// Inserts before the first entry whose due tick is not earlier, scanning from `from`.
void InsertSorted(std::unique_ptr<TWAtmosEntry> e, std::list<std::unique_ptr<TWAtmosEntry>>::iterator from) {
  auto it = from;
  while (it != gAtmos.schedule.end() && (*it)->DueTick < e->DueTick) ++it;
  gAtmos.schedule.insert(it, std::move(e));
}

// Gives the front entry a new due tick and sorts it back in. The schedule must not be empty.
void Reschedule() {
  auto head = std::move(gAtmos.schedule.front());
  gAtmos.schedule.pop_front();
  head->DueTick = DueTick(gAtmos.tick, head->Record->AtmosInterval);
  InsertSorted(std::move(head), gAtmos.schedule.begin());
}

// Sounds of group 0 belong to whichever group the bank has selected.
bool InGroup(std::uint32_t group, const TW_AudioBank* bank) { return group == 0 || group == bank->AtmosGroup; }

}  // namespace

void TW_AudioSystem::TWAtmosOpen() {
  AudioSeedWithTime();
  gAtmos.finished = false;
  AtmosInstalled = 1;
}

// The order matters: AtmosClosing makes the fade below final, the fade detaches slots from their
// beds before the lists go, and AtmosInstalled is cleared last because TWAtmosProcess checks it.
void TW_AudioSystem::TWAtmosClose() {
  if (!AtmosInstalled || !Created) return;
  AtmosClosing = 1;
  TWAtmosProcess(0);
  gAtmos.schedule.clear();
  gAtmos.loops.clear();
  gAtmos.retired.clear();
  gAtmos.tick = 0;
  AtmosInstalled = 0;
}

// Sorts a bank's records by interval: 0 makes a loop bed, a positive value a scheduled one-shot,
// and a negative one or sample number 0 is skipped. Pointers into SampleTable are kept, so the
// table must not be reallocated while the bank is registered.
void TW_AudioSystem::AtmosRegisterBank(TW_AudioBank* bank) {
  if (!AtmosInstalled) return;
  AudioSeedWithTime();
  bool anyOneShot = false;
  std::uint32_t smallest = 0;
  for (auto& r : bank->SampleTable) {
    if (r.AtmosInterval < 0 || r.AtmosSampleNumber == 0) continue;
    // Without its own volume bit a record plays at full volume, 127.
    const std::uint32_t volume = (r.DefaultsMask & 0x20) ? (r.VolumeWord & 0xFFFF) : 127;
    if (r.AtmosInterval == 0) {
      TWAtmosLoop loop;
      loop.Bank = bank;
      loop.Record = &r;
      loop.TargetVolume = static_cast<std::int32_t>(std::min<std::uint32_t>(volume, 127));
      loop.Group = r.AtmosGroup();
      gAtmos.loops.push_back(loop);
      continue;
    }
    auto e = std::make_unique<TWAtmosEntry>();
    e->Bank = bank;
    e->Record = &r;
    e->Volume = std::min<std::uint32_t>(volume, 127);
    e->Group = r.AtmosGroup();
    e->DueTick = DueTick(gAtmos.tick, r.AtmosInterval);
    if (!anyOneShot || e->DueTick < smallest) smallest = e->DueTick;
    anyOneShot = true;
    InsertSorted(std::move(e), gAtmos.schedule.begin());
  }
  if (!anyOneShot) return;
  gAtmos.tick = smallest - 20;  // the first one-shot sounds 20 ticks from now
  // Moving the tick can leave entries of other banks overdue. They get new due ticks so they do
  // not all sound one after another. The loop ends because a positive interval lands at least 4
  // ticks ahead.
  while (!gAtmos.schedule.empty() && gAtmos.schedule.front()->DueTick < gAtmos.tick) {
    auto head = std::move(gAtmos.schedule.front());
    gAtmos.schedule.pop_front();
    head->DueTick = DueTick(gAtmos.tick, head->Record->AtmosInterval);
    InsertSorted(std::move(head), gAtmos.schedule.begin());
  }
}

// Stops and drops the bank's beds, but only takes its one-shots off the schedule; their entries
// move to the retired list. It reads the beds' records, so the bank's table must still exist.
void TW_AudioSystem::AtmosRemoveBank(TW_AudioBank* bank) {
  for (auto it = gAtmos.loops.begin(); it != gAtmos.loops.end();) {
    if (it->Bank == bank) {
      TWSampleStop(bank, static_cast<std::uintptr_t>(-1), it->Record->AtmosSampleNumber);
      it = gAtmos.loops.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = gAtmos.schedule.begin(); it != gAtmos.schedule.end();) {
    if ((*it)->Bank == bank) {
      gAtmos.retired.push_back(std::move(*it));
      it = gAtmos.schedule.erase(it);
    } else {
      ++it;
    }
  }
}

// With run at 0, fades out everything at once. Otherwise performs one step: fade one-shots of
// unselected groups, start or stop beds, move bed volumes, then play at most one due one-shot.
// Fades and waits are counted in calls, so the call rate sets their speed.
void TW_AudioSystem::TWAtmosProcess(int run) {
  if (!AtmosInstalled || !Created || !SampleSlots) return;
  if (run == 0) {
    // Every atmosphere sound fades together: one 20 ms wait for all of them.
    std::vector<TW_SampleInfo*> batch;
    for (std::uint32_t i = 0; i < MaxSamp; ++i)
      if (SampleSlots[i].AtmosEntry && SampleSlots[i].Playing) batch.push_back(&SampleSlots[i]);
    // A bed's slot may already be in the batch through its AtmosEntry, so duplicates are left out.
    for (auto& loop : gAtmos.loops)
      if (loop.Slot && loop.Slot->Playing && std::find(batch.begin(), batch.end(), loop.Slot) == batch.end())
        batch.push_back(loop.Slot);
    FadeStop(batch.data(), batch.size());
    for (auto& loop : gAtmos.loops) {
      if (loop.Slot) loop.Slot->AtmosEntry = nullptr;
      loop.Playing = 0;
    }
    // Outside closing, the beds are merely marked as not playing, and the next running call can
    // start them again.
    if (AtmosClosing) gAtmos.finished = true;
    return;
  }
  if (gAtmos.finished) return;

  // 1. One-shots of other groups fade out.
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    if (!s.Playing || !s.AtmosEntry || s.AtmosEntry == kAtmosLoop) continue;
    const TWAtmosEntry* e = s.AtmosEntry;
    // Falls by 5 per call, so 100 reaches 0 after 20 calls. The test against 5 keeps the result
    // from going negative.
    if (e->Group != 0 && e->Group != e->Bank->AtmosGroup && s.Volume >= 5)
      TWSampleSetVolume(&s, static_cast<std::int32_t>(s.Volume) - 5);
  }
  // 2. Loop starts and stops.
  for (auto& loop : gAtmos.loops) {
    // A bed whose slot ended, or was taken over by another sample, no longer plays.
    if (loop.Playing && (!loop.Slot || !loop.Slot->Playing || loop.Slot->AtmosEntry != kAtmosLoop ||
                         loop.Slot->Bank != loop.Bank || loop.Slot->SampleNumber != loop.Record->AtmosSampleNumber))
      loop.Playing = 0;
    if (loop.Playing && loop.Bank->AtmosVolume == 0) {
      FadeStop(loop.Slot);
      loop.Playing = 0;
    }
    if (!loop.Playing && loop.Bank->AtmosVolume != 0 && InGroup(loop.Group, loop.Bank)) {
      TW_SamplePlayOptions o;
      // A marker rather than a real entry, which is why code that reads an entry's fields first
      // tests for it.
      o.AtmosInfo = kAtmosLoop;
      o.Bank = loop.Bank;
      o.Owner = static_cast<std::uintptr_t>(-1);
      o.SampleNumber = loop.Record->AtmosSampleNumber;
      o.Type = 2;
      o.Is3D = 0;
      o.FollowObject = 0;
      o.Loops = -1;
      // Beds start silent, and step 3 raises them.
      o.Volume = 0;
      o.Mask = 0x20;
      if (TW_SampleInfo* slot = TWSamplePlay(o)) {
        loop.Slot = slot;
        loop.Playing = 1;
        loop.CurrentVolume = 0;
      }
    }
  }
  // 3. Loop fades.
  for (auto& loop : gAtmos.loops) {
    if (!loop.Playing) continue;
    const std::int32_t bankVolume = loop.Bank->AtmosVolume;
    if (!InGroup(loop.Group, loop.Bank)) {
      if (loop.CurrentVolume <= 0) {
        FadeStop(loop.Slot);
        loop.Playing = 0;
        loop.CurrentVolume = 0;
      } else {
        loop.CurrentVolume = std::max(0, loop.CurrentVolume - 5);
        TWSampleSetVolume(loop.Slot, bankVolume * loop.CurrentVolume / 127);
      }
    } else if (loop.CurrentVolume < loop.TargetVolume) {
      loop.CurrentVolume += 5;
      TWSampleSetVolume(loop.Slot, bankVolume * loop.CurrentVolume / 127);
    } else {
      // Steps of 5 can pass the target, so the value is pulled back: 125, 130, then 127. Setting
      // the volume on each call also carries bank volume changes to the bed.
      loop.CurrentVolume = loop.TargetVolume;
      TWSampleSetVolume(loop.Slot, bankVolume * loop.TargetVolume / 127);
    }
  }
  // 4. At most one one-shot per call.
  if (gAtmos.schedule.empty()) return;
  ++gAtmos.tick;
  TWAtmosEntry* e = gAtmos.schedule.front().get();
  // The signed difference still orders the ticks correctly when the counter wraps past its
  // maximum.
  if (static_cast<std::int32_t>(e->DueTick - gAtmos.tick) > 0) return;
  if (e->Bank->AtmosVolume != 0 && InGroup(e->Group, e->Bank)) {
    // Each axis falls between 2 and -2: a draw of 0 gives 2 and a draw of 32767 gives -2.
    int x = 2 - static_cast<int>(4 * AudioCRand()) / 32767;
    int y = 2 - static_cast<int>(4 * AudioCRand()) / 32767;
    // Points one step from the listener are pushed out to distance 4; (0, 0) stays and is replaced
    // below by the next diagonal in turn.
    if (std::abs(x) + std::abs(y) <= 1) {
      x *= 4;
      y *= 4;
    }
    if (x == 0 && y == 0) {
      static const int kDiagonals[4][2] = {{5, 5}, {-5, -5}, {5, -5}, {-5, 5}};
      x = kDiagonals[gAtmos.diagonal][0];
      y = kDiagonals[gAtmos.diagonal][1];
      gAtmos.diagonal = (gAtmos.diagonal + 1) % 4;
    }
    TW_SamplePlayOptions o;
    o.AtmosInfo = e;
    o.Bank = e->Bank;
    o.Owner = static_cast<std::uintptr_t>(-1);
    o.SampleNumber = e->Record->AtmosSampleNumber;
    // Scales the entry by its bank: 64 and 127 give 64.
    o.Volume = static_cast<std::uint32_t>(e->Bank->AtmosVolume) * e->Volume / 127;
    o.Mask = 0x20;
    o.Is3D = 1;
    o.Polar = 1;
    o.FollowObject = 0;
    o.XPos = static_cast<float>(x);
    o.YPos = static_cast<float>(y);
    o.ZPos = 0;
    TW_ASSERT("audio", o.AtmosInfo, "DORN: Whoa there, something has changed this to NULL outside the thread", ;);
    TWSamplePlay(o);
  }
  // Runs even when the sound was skipped, so a muted or unselected entry does not block the front
  // of the schedule.
  Reschedule();
}

std::int32_t TW_AudioSystem::TWAtmosGetBankVolume(TW_AudioBank* bank) {
  if (!AtmosInstalled || !bank || !Created) return 0;
  return bank->AtmosVolume;
}

// Rescales the bank's playing one-shots of the selected group at once. Beds are left to the next
// TWAtmosProcess call, and one-shots of other groups keep fading. Clamping first means that 200 on
// a bank already at 127 changes nothing.
void TW_AudioSystem::TWAtmosSetBankVolume(TW_AudioBank* bank, std::int32_t volume) {
  if (!AtmosInstalled || !Created || !bank) return;
  volume = std::clamp(volume, 0, 127);
  if (volume == bank->AtmosVolume) return;
  bank->AtmosVolume = volume;
  if (!SampleSlots) return;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    if (!s.Playing || !s.AtmosEntry || s.AtmosEntry == kAtmosLoop) continue;
    const TWAtmosEntry* e = s.AtmosEntry;
    if (e->Bank == bank && InGroup(e->Group, bank))
      TWSampleSetVolume(&s, volume * static_cast<std::int32_t>(e->Volume) / 127);
  }
}

// Only records the choice; the following TWAtmosProcess calls fade the old group out and bring the
// new one in.
void TW_AudioSystem::TWAtmosSetGroup(TW_AudioBank* bank, std::uint32_t group) {
  if (!AtmosInstalled || !bank || !Created) return;
  bank->AtmosGroup = group;
}
