// Animation effects: attribute rows of a bank's table mapped to sample lists.
#include "platform/twlog/tw_assert.h"
#include "twaudio/audio_internal.h"

// Finds the row that best fits the query. The first width - 1 columns are compared, and the last
// holds the row's result. A kAttribAny cell fits any value but does not count as exact. For query
// {3, 7}, a row {3, 7, 20} beats {3, kAttribAny, 10} by two exact cells to one. Returns null when
// no row fits.
const std::int32_t* TWFindAttribRow(const std::int32_t* query, const std::int32_t* table, std::int32_t width,
                                    std::int32_t rows) {
  TW_ASSERT("audio", width && rows && table, "Fennick: bad search", ;);
  if (rows <= 0 || width <= 0 || !table || !query) return nullptr;
  const std::int32_t* best = nullptr;
  int bestExact = -1;
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t* row = table + static_cast<std::size_t>(r) * width;
    int exact = 0;
    bool match = true;
    for (std::int32_t c = 0; c < width - 1 && match; ++c) {
      if (row[c] == query[c])
        ++exact;
      else if (row[c] != kAttribAny)
        match = false;
    }
    if (!match) continue;
    // An equal score also replaces the best row, so among ties the later row wins and table order
    // matters.
    if (!best || !(bestExact > exact)) {
      best = row;
      bestExact = exact;
    }
  }
  return best;
}

namespace {

// The list (count, then numbers) a row of the bank's table refers to.
const std::int32_t* ListOf(const TW_AudioBank* bank, const std::int32_t* query) {
  // The width test also guards the division below.
  if (bank->AnimTable.empty() || bank->AnimTableWidth == 0) return nullptr;
  const std::uint32_t rows =
      static_cast<std::uint32_t>(bank->AnimTable.size() / bank->AnimTableWidth);  // a changed width reads fewer rows
  // Taking the smaller row count keeps the search inside the stored data even after the width was
  // changed.
  const std::int32_t* row = TWFindAttribRow(query, bank->AnimTable.data(), static_cast<std::int32_t>(bank->AnimTableWidth),
                                            static_cast<std::int32_t>(std::min(rows, bank->AnimTableRows)));
  if (!row) return nullptr;
  const std::int32_t index = row[bank->AnimTableWidth - 1];
  if (index < 0 || static_cast<std::size_t>(index) >= bank->WaveNumTable.size()) return nullptr;
  const std::int32_t* list = bank->WaveNumTable.data() + index;
  // The count and all its numbers must fit: index 10 with a count of 3 reads entries 10 to 13, so
  // the table needs at least 14.
  if (list[0] < 0 || static_cast<std::size_t>(index) + 1 + static_cast<std::size_t>(list[0]) > bank->WaveNumTable.size())
    return nullptr;
  return list;
}

}  // namespace

// Picks one number at random from the matching list. Returns 0 when there is nothing to play,
// which works because sample numbers start at 1.
std::uint32_t TW_AudioSystem::TWSampleGetAnimEffectNumber(const std::int32_t* query, TW_AudioBank* bank) {
  if (!WaveInstalled || !WaveActive || !Created || !bank) return 0;
  const std::int32_t* list = ListOf(bank, query);
  if (!list || list[0] == 0) return 0;
  if (list[0] == 1) return static_cast<std::uint32_t>(list[1]);
  // The added 1 skips the count at the front of the list.
  return static_cast<std::uint32_t>(list[1 + Rand(static_cast<std::uint32_t>(list[0]))]);
}

// Action 0 plays one random sample from the list. Action 1 stops samples and any other value
// releases their loops. Those two go through the whole list, since the number picked at play time
// is not remembered, and they return null.
TW_SampleInfo* TW_AudioSystem::TWSamplePlayAnimEffect(std::uintptr_t object, float distance, const std::int32_t* query,
                                                      std::uint32_t action, std::uint32_t follow, TW_AudioBank* bank,
                                                      float minDistance, float maxDistance) {
  if (!WaveInstalled || !WaveActive || !Created || !bank || distance > ObjectDistance) return nullptr;
  const std::int32_t* list = ListOf(bank, query);
  if (!list || list[0] == 0) return nullptr;
  const std::int32_t n = list[0];
  if (action == 0) {
    const std::uint32_t number = TWSampleGetAnimEffectNumber(query, bank);
    return TWSamplePlayAnimEffect(object, distance, number, follow, bank, minDistance, maxDistance);
  }
  if (n == 1) {
    if (action == 1)
      TWSampleStop(bank, object, static_cast<std::uint32_t>(list[1]));
    else
      TWSampleReleaseLoop(bank, object, static_cast<std::uint32_t>(list[1]));
    return nullptr;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    TW_SampleInfo* s = TWSampleGetInfo(bank, object, static_cast<std::uint32_t>(list[i]));
    // A listed number with no slot for this object is passed over.
    if (!s) continue;
    if (action == 1)
      TWSampleStop(s);
    else
      TWSampleReleaseLoop(s);
  }
  return nullptr;
}

TW_SampleInfo* TW_AudioSystem::TWSamplePlayAnimEffect(std::uintptr_t object, float distance, std::uint32_t number,
                                                      std::uint32_t follow, TW_AudioBank* bank, float minDistance,
                                                      float maxDistance) {
  if (!WaveInstalled || !WaveActive || !Created || !bank || distance > ObjectDistance) return nullptr;
  // Also turns away the 0 that TWSampleGetAnimEffectNumber gives for no match.
  if (number < 1 || number > bank->SampleCount) return nullptr;
  if (distance > bank->SampleTable[number - 1].MaxDistance) return nullptr;
  TW_SamplePlayOptions o;
  o.Owner = object;
  o.SampleNumber = number;
  o.FollowObject = follow;
  o.Bank = bank;
  o.Is3D = 1;
  o.Mode3D = 0;
  if (minDistance > 0) {
    // The mask bit and the field are set together; a distance of 0 or less leaves both as the
    // options had them.
    o.Mask |= 0x80;
    o.MinDistance = minDistance;
  }
  if (maxDistance > 0) {
    o.Mask |= 0x100;
    o.MaxDistance = maxDistance;
  }
  // The slot is chosen once here and the play goes into that same slot, so
  // the slot returned is the one that plays.
  if (!ReadyForSamples()) return nullptr;
  ++PlayRequestCount;
  // Held until return, so mixer callbacks cannot run between choosing the slot and starting the
  // sound in it.
  auto lock = MixerSession->LockCallbacks();
  TW_SamplePlayOptions chosen = o;
  int play = 1, reused = 0;
  TW_SampleInfo* slot = ChooseSlot(chosen, &play, &reused);
  // A slot with play at 0 is handed back as it is, with nothing new started.
  if (!slot || !play) return slot && !play ? slot : nullptr;
  if (ObjectFunction) {
    float x = 0, y = 0, z = 0, d = 0;
    int alive = 0;
    ObjectFunction(slot, &x, &y, &z, &d, &alive);
    // An owner that is no longer alive gets no sound; otherwise its reported position is used for
    // the play.
    if (!alive) return nullptr;
    chosen.XPos = x;
    chosen.YPos = y;
    chosen.ZPos = z;
  }
  return PlayIntoSlot(slot, chosen, reused) ? slot : nullptr;
}

std::uint32_t TW_AudioSystem::TWSampleGetAnimArrayTableWidth(TW_AudioBank* bank) { return bank ? bank->AnimTableWidth : 0; }

// Only changes how the flat table is cut into rows: 12 values make 4 rows at width 3, but 3 rows
// at width 4. A width of 0 makes lookups find nothing.
void TW_AudioSystem::TWSampleSetAnimArrayTableWidth(TW_AudioBank* bank, std::uint32_t width) {
  if (bank) bank->AnimTableWidth = width;
}
