// A fixture land: 200 multi-cell fixed things and 500 mobile things and
// livings placed by a seeded generator of the test's own on a flat land.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/things/mobile.h"
#include "tests/game_world_things/things_fixture.h"

// Fills a test land with repeatable things: coordinates and building angles come from one seeded
// sequence, so a fresh fixture given the same counts is laid out alike on each run. Populate keeps
// raw pointers for derived tests to read.
class FixtureLand : public ThingsTest {
 protected:
  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat soonest, so eight are dropped, leaving 0 to
    // 16777215.
    return seed_ >> 8;
  }
  // With from 20 and span 200 the raw values run from 1310720 to 14417919; a span above 256 would
  // exceed Next()'s 24 bits and not be filled.
  MapCoords RandomPlace(uint32_t from, uint32_t span) {
    return MapCoords(static_cast<int32_t>((from << 16) + Next() % (span << 16)),
                     static_cast<int32_t>((from << 16) + Next() % (span << 16)));
  }
  // The draws are shared, so changing one count moves everything made after it.
  void Populate(int32_t buildings, int32_t mobiles, int32_t livings) {
    for (int32_t i = 0; i < buildings; ++i) {
      const MapCoords at = RandomPlace(20, 200);
      const float angle = static_cast<float>(Next() % 628) * 0.01f;
      auto* b = new (__FILE__, __LINE__) Building(at, Info(0), angle, 1.0f, 1.0f, 0,
                                                  i % 2 == 0 ? kMeshHouse : kMeshSquare);
      b->InitDisplay(at);
      buildings_.push_back(b);
    }
    for (int32_t i = 0; i < mobiles; ++i) {
      const MapCoords at = RandomPlace(20, 200);
      mobiles_.push_back(MobileObject::Create(at, Info(2), nullptr, 0.0f, 1.0f));
    }
    for (int32_t i = 0; i < livings; ++i) {
      const MapCoords at = RandomPlace(20, 200);
      auto* l = new (__FILE__, __LINE__) Living(at, &living_);
      l->InitDisplay(at);
      livings_.push_back(l);
    }
  }
  uint32_t seed_ = 12345;
  std::vector<Building*> buildings_;
  std::vector<MobileObject*> mobiles_;
  std::vector<Living*> livings_;
};
