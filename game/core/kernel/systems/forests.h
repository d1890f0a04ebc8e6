// Forests: the groups of trees that plant new trees, keep the wood of their
// trees and step their growing trees each turn; and the dead trees a felled
// tree becomes.
// Contract: main (game) thread. GAME STATE. The game state installs the
// game's forests (Forests, game/world/forests/forests.h).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GPlayer;
class GameThing;
class Object;

class ForestSystem {
 public:
  virtual ~ForestSystem() = default;

  // The world turn's step: every forest's turn (its growing trees' growth
  // steps among them).
  virtual void ProcessAll() = 0;

  // A new forest at the point (the tree taking root far from any other);
  // null when none is made.
  virtual GameThing* FoundForest(const MapCoords& at) = 0;

  // A tree joins or leaves a forest (never null).
  virtual void AddTree(GameThing* forest, Object* tree) = 0;
  virtual void RemoveTree(GameThing* forest, Object* tree) = 0;

  // How near a tree must stand to a forest's tree to join it (map units).
  virtual float JoinDistance() = 0;

  // The forest's answer to its tree rained on while not growing: a tree it
  // credits (the rain's player's good deed), or null.
  virtual Object* OnTreeRainedOn(GameThing* forest, Object* tree) = 0;

  // The forest's number in a written land (-1: none), and the forest a
  // land line names by its number (null: none).
  virtual int32_t ForestNumber(GameThing* forest) = 0;
  virtual GameThing* ForestByNumber(int32_t number) = 0;

  // A dead tree made from the tree (felled, for the player): placed where
  // the tree lies, not yet in the map; the tree's fire moves to it. Null
  // when none is made.
  virtual Object* FellTree(Object* tree, GPlayer* player) = 0;
  // A den for a big cat or a wolf pack near the point: the first tree of the
  // forest of the game's list that attracts most from there (the first
  // forest on equal scores), or null without a forest or a tree in it.
  virtual Object* DenForestTree(const MapCoords& at) = 0;
  // The big forest nearest the point (a later one only when strictly
  // nearer), or null without one.
  virtual Object* NearestBigForest(const MapCoords& at) = 0;
};
