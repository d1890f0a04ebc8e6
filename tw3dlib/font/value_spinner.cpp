/*
 * Turns a number into a short text, raises it while its life runs down, and draws it at its
 * projected point. InitFromFloat goes through InitFromInt to Init, which copies the text and
 * refills the life. Update lowers that life, and Draw derives the alpha from what is left of it.
 */
#include "tw3dlib/font/value_spinner.h"

#include <cstdio>

#include "tw3dlib/camera/camera.h"
#include "twlib/simd/float_to_int.h"

void ValueSpinner::Init(const TW3DVector& where, const char16_t* newText, const std::uint32_t* newColour) {
  position = where;
  font = TW3DFont::Handle(0);
  life = kLife;
  if (newColour != nullptr) colour = *newColour;
  int n = 0;
  if (newText != nullptr)
    for (; n < kTextChars - 1 && newText[n] != 0; ++n) text[n] = newText[n];
  text[n] = 0;
}

void ValueSpinner::InitFromInt(const TW3DVector& where, int value, int kind) {
  // Starts as the colour already held, so kinds other than 0 and 1 give Init the same colour back.
  std::uint32_t c = colour;
  char16_t lead;
  if (kind == 0) {
    c = value < 0 ? 0xFFFF0000u : 0xFF00A010u;
    lead = u'B';
  } else if (kind == 1) {
    c = value < 0 ? 0xFF000000u : 0xFFFFFFFFu;
    lead = u'A';
  } else {
    lead = static_cast<char16_t>(kind);
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  char16_t built[kTextChars] = {lead, u' '};
  int n = 2;
  for (const char* d = digits; *d != 0 && n < kTextChars - 1; ++d) built[n++] = static_cast<char16_t>(*d);
  built[n] = 0;
  Init(where, built, &c);
}

void ValueSpinner::InitFromFloat(const TW3DVector& where, float value, int kind) {
  InitFromInt(where, TWFloatToInt(value), kind);
}

void ValueSpinner::Move(float elapsedSeconds) { position.y += elapsedSeconds * kRise; }

void ValueSpinner::Update(float elapsedSeconds) {
  Move(elapsedSeconds);
  life -= elapsedSeconds;
  if (life < 0.0F) Destroy();  // nothing of this object may be touched after it
}

void ValueSpinner::Draw(void* object) {
  auto* s = static_cast<ValueSpinner*>(object);
  if (s == nullptr) return;
  std::int32_t x = 0, y = 0;
  float depth = 0.0F;
  if (TW3DCamera::ProjectToScreen(s->position, &x, &y, &depth) != 2) return;
  int length = 0;
  while (length < kTextChars && s->text[length] != 0) ++length;
  const float width = TW3DFont::GetTextWidth(s->font, s->text, length, kSize);
  const float scaled = s->life * 255.0F;
  // Above one second of life the alpha stays 255; the whole fade falls in the last second.
  const int alpha = scaled >= 255.0F ? 255 : TWFloatToInt(scaled);
  if (alpha < 1) return;
  const std::uint32_t shade = static_cast<std::uint32_t>(alpha) << 24;
  const std::uint32_t colour = (s->colour & 0x00FFFFFFu) | shade;
  const auto sx = static_cast<float>(x), sy = static_cast<float>(y);
  // The shadow is the same text in black with the same alpha, one pixel left and down. It goes
  // first and 0.1 deeper, so the coloured copy drawn next lies in front of it.
  TW3DFont::DrawText(s->font, s->text, length, sx - width - 1.0F, sy + 1.0F, depth + 0.1F, kSize, &shade, 1,
                     nullptr, 0.0F, 4096.0F);
  TW3DFont::DrawText(s->font, s->text, length, sx - width, sy, depth, kSize, &colour, 1, nullptr, 0.0F, 4096.0F);
}
