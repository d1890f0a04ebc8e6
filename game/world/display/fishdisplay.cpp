#include "game/world/display/fishdisplay.h"

#include "game/world/fish/fishschool.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/sprite/sprite.h"

namespace FishDisplay {

int AlphaAt(float d2) {
  if (d2 > 90000.0f) return -1;
  // From full at 200 units to nothing at 300 (40,000 to 90,000 squared).
  if (d2 > 40000.0f) return static_cast<int>((1.0f - (d2 - 40000.0f) * 0.00002f) * 255.0f);
  return 255;
}

int DrawAll(TW3DMaterial* material) {
  const TW3DVector eye = TW3DCamera::Get().eye;
  TW3DSprite sprite;
  sprite.Init();
  sprite.material = material;
  if (material != nullptr) sprite.flags |= TW3DSprite::kApplyMaterial;
  int drawn = 0;
  for (FishSchool* s = FishSchool::Head(); s != nullptr; s = s->next) {
    const float dx = s->centre.x - eye.x, dy = s->centre.y - eye.y, dz = s->centre.z - eye.z;
    const int alpha = AlphaAt(dx * dx + dy * dy + dz * dz);
    if (alpha < 0) continue;
    for (int i = 0; i < s->ShownCount(); ++i) {
      const Fish& f = s->fish[i];
      sprite.position = f.position;
      sprite.size = f.size;
      sprite.angle = f.heading;
      sprite.flags = (sprite.flags & ~TW3DSprite::kFrameMask) | TW3DSprite::kFlat |
                     (static_cast<uint32_t>(f.frame) & TW3DSprite::kFrameMask);
      sprite.colour = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
      TW3DSprite::Draw(&sprite);
      ++drawn;
    }
  }
  return drawn;
}

}  // namespace FishDisplay
