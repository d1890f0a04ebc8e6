// The drawing side of the scripted scenes' high-detail instances: a thing
// switched on is shown through the engine's held-object record
// (TW3DObjectInHand) made on its engine display object, with the scene model
// its mesh calls for; its flags word steers the record's turning.
// Contract: main thread. LOCAL: display only; the list of instances is the
// script host's (game/script/highdetail.h), never read back from here. The
// records belong to the engine's list and go with it (a display object that
// goes releases its record first).
#pragma once

#include "game/script/highdetail.h"

class HighDetailLink final : public HighDetailDisplay {
 public:
  void Show(GameThingWithPos* thing) override;
  void Hide(GameThingWithPos* thing) override;
  void HideAll() override;
  void SetFlags(GameThingWithPos* thing, int32_t flags) override;
  void HideModel(GameThingWithPos* thing) override;
};
