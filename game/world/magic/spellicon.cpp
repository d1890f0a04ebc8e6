/*
 * Keeps an icon's seed graphic in step with the icon and works out the look of its charge ring and
 * the pitch of its charge sound. The graphic is made hidden, moved after the icon moves and
 * removed before the icon is. ComputeChargeRing settles the ring's level, then scales the player's
 * colour by a pulse or a flash brightness.
 */
#include "game/world/magic/spellicon.h"

#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/magic/seedgraphic.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/temple/worshipicon.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

SpellIcon::SpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float progress,
                     int startAsSite)
    : MultiMapFixed(at, record, newAngle, newScale, progress, startAsSite), home(at) {}

GSpellSeedInfo* SpellIcon::GetSeedInfo() const { return seedinfo::Row(GetSeedKind()); }

MapCoords SpellIcon::GetGraphicPosition() const {
  MapCoords at = position;
  at.height += 1.0f;
  return at;
}

void SpellIcon::MakeGraphic(GameThing* player) {
  // A removed icon gets no graphic: Remove returns early for it, so nothing there would take the
  // graphic away again.
  if (graphic != nullptr || (flags & kThingRemoved) != 0) return;
  graphic = SpellSeedGraphic::Create(GetGraphicPosition(), GetSeedKind(), player, 1.0f, -1, this);
  if (graphic != nullptr) graphic->Hide();
}

void SpellIcon::RemoveGraphic() {
  // The pointer is cleared first, so code reached from the graphic's removal finds the icon
  // without one.
  SpellSeedGraphic* g = graphic;
  graphic = nullptr;
  if (g != nullptr && (g->flags & kThingRemoved) == 0) g->Remove(false);
}

void SpellIcon::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  RemoveGraphic();
  MultiMapFixed::Remove(deleteNow);
}

int32_t SpellIcon::SetPositionInCell(const MapCoords& at) {
  const int32_t answer = MultiMapFixed::SetPositionInCell(at);
  if (graphic != nullptr) graphic->Place(GetGraphicPosition());
  return answer;
}

void SpellIcon::ArchiveIconPart(GameArchive& ar) {
  if (!ar.Since(kSaveFormatSeedGraphics)) return;
  ar.Coords12(home);
  // The ring's colour is the frame's: kept in the file, never hashed.
  if (!ar.Hashing()) ar.Field(ringColour);
}

int32_t ChargeSoundPitch(int32_t soundIndex) {
  static constexpr int32_t kPitches[6] = {100, 115, 130, 145, 155, 175};
  if (soundIndex < 0) soundIndex = 0;
  if (soundIndex > 5) soundIndex = 5;
  return kPitches[soundIndex];
}

float ChargeRingPulseBrightness(float clock) {
  return ((GameSin(clock * 4.0f * kPi) + 1.0f) * 0.5f * 0.5f + 0.1f) * 255.0f;
}

float ChargeRingFlashBrightness(float seconds) {
  if (seconds >= 1.5f) return 50.0f;
  // The swing fades out linearly by 1.5 seconds. Near 0.39 s the cosine is -1, so a is about 0.74
  // and the brightness about 201.
  float a = (1.0f - GameCos(8.0f * seconds)) * 0.5f * (1.0f - seconds / 1.5f);
  if (a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  return a * 205.0f + 50.0f;
}

uint32_t ChargeRingColour(uint32_t argb, float brightness) {
  const auto b = static_cast<uint32_t>(brightness);
  // Dividing by 256 keeps each channel within its byte: 255 at brightness 255 gives 254.
  const uint32_t r = ((argb >> 16) & 0xff) * b / 256;
  const uint32_t g = ((argb >> 8) & 0xff) * b / 256;
  const uint32_t bl = (argb & 0xff) * b / 256;
  return (argb & 0xff000000u) | (r << 16) | (g << 8) | bl;
}

ChargeRing ComputeChargeRing(const WorshipSpellIcon& icon, uint32_t playerColour, bool held, float clock,
                             float chargingSeconds) {
  ChargeRing ring;
  bool pulse = false;
  if (held) {
    ring.level = 1.0f;
    pulse = true;
  } else if (icon.storedCharge != 0.0f) {
    ring.level = icon.GetChargeProgress();
    pulse = icon.GetCostRemaining() <= 0.0f;
  }
  const bool charging = icon.charging != 0;
  // Charging lifts an empty ring to 0.2 / 1.2, about 0.17, while a full one stays at 1.
  if (charging) ring.level = (ring.level + 0.2f) / 1.2f;
  ring.shown = pulse || charging;
  // The pulse wins over the flash when both apply.
  if (pulse) ring.colour = ChargeRingColour(playerColour, ChargeRingPulseBrightness(clock));
  else if (charging) ring.colour = ChargeRingColour(playerColour, ChargeRingFlashBrightness(chargingSeconds));
  return ring;
}
