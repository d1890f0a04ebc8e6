/*
 * Builds, frees and tints the two sprites of a player's symbol. The player fixes the base colour
 * and the symbol's frame, and each tint is multiplied into that base afresh, so tints do not build
 * up.
 */
#include "game/particles/display/player_symbol.h"

#include "game/particles/display/caches.h"
#include "game/particles/display/creator_draw.h"
#include "game/particles/game_link.h"
#include "tw3dlib/sprite/sprite.h"

PlayerSymbolSprite* PlayerSymbolSprite::Create(int32_t player) {
  auto* s = new PlayerSymbolSprite();
  s->glow = AllocParticleSprite(true);
  s->symbol = AllocParticleSprite(true);
  if (s->glow == nullptr || s->symbol == nullptr) {
    // Delete checks each sprite for null, so a half-built pair is freed here too.
    Delete(s);
    return nullptr;
  }
  s->glow->material = GetSpriteSheet3Material();
  s->symbol->columns = 4;
  s->symbol->material = GetSpriteSheet3Material();
  s->SetColour(0xFFFFFFFFu);
  s->SetPlayer(player);
  return s;
}

void PlayerSymbolSprite::Delete(PlayerSymbolSprite* s) {
  if (s == nullptr) return;
  if (s->glow != nullptr) TW3DSprite::FreeArray(s->glow);
  if (s->symbol != nullptr) TW3DSprite::FreeArray(s->symbol);
  delete s;
}

void PlayerSymbolSprite::SetPlayer(int32_t player) {
  baseColour = PSysGame().PlayerColourOfNumber(player & 0xFF) | 0xFF000000u;
  symbol->flags = (symbol->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(player) & 63u);
  symbol->material = GetPlayerSymbolsMaterial();
  SetColour(0xFFFFFFFFu);
}

void PlayerSymbolSprite::SetColour(uint32_t c) {
  uint32_t d = 0;
  // Full tint is not quite neutral: 255 * 255 / 256 gives 254.
  for (int shift = 0; shift <= 24; shift += 8) d |= ((baseColour >> shift & 0xFF) * (c >> shift & 0xFF) / 256) << shift;
  symbol->colour = d;
  // The glow takes the same colour at 100/256 of the alpha, so 254 becomes 99.
  glow->colour = (d & 0x00FFFFFFu) | (((d >> 24) * 100 / 256) << 24);
}

void PlayerSymbolSprite::SetSize(float s) {
  glow->size = 1.5f * s;
  symbol->size = s;
}

void PlayerSymbolSprite::SetPosition(const TW3DVector& p) {
  glow->position = p;
  symbol->position = p;
}
