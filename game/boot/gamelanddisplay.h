// The drawn game's land display: the renderer's landscape and the things'
// display (TheLandDisplay) opened and closed with the land, and with them
// the local interface's carried-item table, which the things' display
// draws from.
// Contract: main (game) thread, LOCAL: installed by the drawn game over the
// game state's NoLandDisplay.
#pragma once

#include "game/boot/carrieditems.h"
#include "game/world/display/landdisplay.h"

class GameLandDisplay final : public LandDisplaySteps {
 public:
  void AfterLandLoad() override {
    TheLandDisplay().AfterLandLoad();
    carried_.Open();
  }
  void BeforeLandUnload() override {
    carried_.Close();
    TheLandDisplay().BeforeLandUnload();
  }
  float GroundHeight(float x, float z) override { return TheLandDisplay().GroundHeight(x, z); }
  TW3DVector GroundNormal(float x, float z) override { return TheLandDisplay().GroundNormal(x, z); }
  uint32_t GroundColour(float x, float z) override { return TheLandDisplay().GroundColour(x, z); }
  const CarriedItems& Carried() const { return carried_; }

 private:
  CarriedItems carried_;
};
