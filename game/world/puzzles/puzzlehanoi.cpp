// The tower of blocks (kind 3): three pegs in a row and four blocks of
// decreasing size stacked on the first. A block dropped near a stack whose
// top is a peg or a larger block lands there; any other drop goes back home
// after a short grace. Solved when the tower stands in order on the third
// peg.
#include "game/core/balance/inforecords.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/puzzles/hanoiblock.h"
#include "game/world/puzzles/puzzlegame.h"

namespace {

// The pegs and blocks borrow a plain mobile-object record for their bodies;
// their kind (and so their size) is their own.
constexpr int32_t kPieceRecord = 0;
constexpr float kStackReach = 10.0f;

GObjectInfo* PieceRecord() { return &MobileObjectInfoTable()[kPieceRecord]; }

bool SameSpot(const MapCoords& a, const MapCoords& b) { return a.x == b.x && a.z == b.z && a.height == b.height; }

// The top of the first stack (in a square spiral of nine cells about the
// point) with a piece within reach of it, leaving out the moving block and
// any stack it is part of; null for none.
HanoiBlock* FindStackNear(const MapCoords& point, HanoiBlock* moving) {
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  MapCoords cell = point;
  int32_t turn = 1, leg = 1;
  for (int32_t visited = 0; visited < 9; ++visited) {
    if (cell.IsOnMap() != 0) {
      for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr; o = map->FindObjectInCell(cell, -1, o)) {
        auto* piece = dynamic_cast<HanoiBlock*>(o);
        if (piece == nullptr || piece == moving || !PuzzlePieceLive(piece)) continue;
        if (MapDistance(point, piece->position) > kStackReach) continue;
        HanoiBlock* top = piece;
        bool meetsMoving = false;
        for (int32_t guard = 0; top->above != nullptr && guard < 8; ++guard) {
          if (top->above == moving) meetsMoving = true;
          top = top->above;
        }
        if (meetsMoving || top == moving) continue;
        return top;
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
  return nullptr;
}

}  // namespace

void PuzzleGame::SetUpHanoi() {
  stepX *= 2;
  stepZ *= 2;
  for (int32_t k = 0; k < 3; ++k) pegs[k] = HanoiBlock::Create(this, GetCellPos(0, k), PieceRecord(), HanoiBlock::kPeg);
  MapCoords at = GetCellPos(0, 0);
  HanoiBlock* under = pegs[0];
  for (int32_t b = 0; b < 4; ++b) {
    if (under != nullptr) at.height = under->home.height + under->Thickness();
    blocks[b] = HanoiBlock::Create(this, at, PieceRecord(), HanoiBlock::kLargest + b);
    if (blocks[b] == nullptr) continue;
    blocks[b]->below = under;
    if (under != nullptr) under->above = blocks[b];
    under = blocks[b];
  }
}

void PuzzleGame::ReplaceHanoiBlock(HanoiBlock** slot) {
  HanoiBlock* old = *slot;
  if (old == nullptr) return;
  HanoiBlock* made = HanoiBlock::Create(this, old->home, old->info, old->pieceKind);
  *slot = made;
  if (made == nullptr) return;
  made->below = old->below;
  made->above = old->above;
  if (made->below != nullptr) made->below->above = made;
  if (made->above != nullptr) made->above->below = made;
  made->locked = old->locked;
  old->above = old->below = nullptr;
  made->SetScripted(true);
}

void PuzzleGame::StepHanoi() {
  for (int32_t k = 0; k < 3; ++k) {
    HanoiBlock*& peg = pegs[k];
    if (peg == nullptr) continue;
    const MapCoords point = GetCellPos(0, k);
    if (PuzzlePieceLive(peg) && (peg->position.x != point.x || peg->position.z != point.z)) {
      // A moved peg is rebuilt on its point, keeping its stack.
      peg->home = point;
      FadeAndRemovePiece(peg);
    }
    if (!PuzzlePieceLive(peg)) ReplaceHanoiBlock(&peg);
  }
  bool settled = true;
  for (HanoiBlock*& block : blocks) {
    if (block == nullptr) continue;
    if (!PuzzlePieceLive(block)) ReplaceHanoiBlock(&block);
    if (block == nullptr) continue;
    if (SameSpot(block->position, block->home) || block->IsInHand() != 0) continue;
    HanoiBlock* top = FindStackNear(block->position, block);
    if (top != nullptr && (top->IsPeg() || top->pieceKind < block->pieceKind)) {
      block->below = top;
      top->above = block;
      block->home = top->home;
      block->home.height = top->home.height + top->Thickness();
      changed = 1;
      FadeAndRemovePiece(block);
      ReplaceHanoiBlock(&block);
      continue;
    }
    settled = false;
    if (settleCounter > -5) --settleCounter;
    if (settleCounter < 0) {
      HanoiBlock* back = FindStackNear(block->home, block);
      if (back != nullptr) back->above = block;
      block->below = back;
      block->above = nullptr;
      FadeAndRemovePiece(block);
      ReplaceHanoiBlock(&block);
    }
  }
  if (settled && settleCounter < 5) ++settleCounter;
}

bool PuzzleGame::HanoiSolved() {
  HanoiBlock* const* b = blocks;
  if (b[0] == nullptr || b[1] == nullptr || b[2] == nullptr || b[3] == nullptr) return false;
  // The whole tower in order, its largest block on the third peg.
  if (b[3]->below != b[2] || b[2]->below != b[1] || b[1]->below != b[0]) return false;
  if (b[0]->below == nullptr || b[0]->below != pegs[2]) return false;
  for (HanoiBlock* block : blocks) {
    block->locked = 1;
    block->mapFlags |= kMapFlagFixedInPlace;
  }
  return true;
}
