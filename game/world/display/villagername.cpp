/*
 * Lays out the frame's floating labels, keeps them apart and frees each once it is drawn. Show
 * projects a world point and Place takes a record from the block pool, sizes it, pushes it clear
 * of the others and links it into g_list. EndFrame then hands the listed records to the sorted
 * queue, whose callback draws, unlinks and frees them. The queue holds bare pointers, so a queued
 * record must stay alive and in place until that callback runs.
 */
#include "game/world/display/villagername.h"

#include <new>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/widescreen.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/font/panel.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "twlib/memory/twalloc.h"

namespace {

constexpr int32_t kBlockRecords = 64;

// Records are handed out in order and never reused: allocation is a counter
// step, and a block goes back to the heap whole once all its records are
// handed out and released.
struct LabelBlock {
  VillagerNameLabel records[kBlockRecords];
  // handedOut only grows and is the index of the next fresh record; live counts the records not
  // yet freed.
  int32_t handedOut = 0;
  int32_t live = 0;
  LabelBlock* next = nullptr;
};

LabelBlock* g_blocks = nullptr;  // newest first
VillagerNameLabel* g_list = nullptr;

// A new block is made only when the newest is used up, so every block behind the head is fully
// handed out. Null when the heap gives no memory.
VillagerNameLabel* Allocate() {
  if (g_blocks == nullptr || g_blocks->handedOut == kBlockRecords) {
    void* memory = TWAlloc(sizeof(LabelBlock), __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    // TWAlloc returns raw memory, so the block is constructed in place, and its destructor is
    // called by hand before TWFree.
    auto* block = new (memory) LabelBlock();
    block->next = g_blocks;
    g_blocks = block;
  }
  VillagerNameLabel* label = &g_blocks->records[g_blocks->handedOut++];
  ++g_blocks->live;
  *label = VillagerNameLabel();
  return label;
}

// Finds the owning block by address. The label must already be off g_list, and nothing in it may
// be read afterwards, since the whole block may go with it.
void Free(VillagerNameLabel* label) {
  LabelBlock** link = &g_blocks;
  for (LabelBlock* b = g_blocks; b != nullptr; link = &b->next, b = b->next) {
    if (label < b->records || label >= b->records + kBlockRecords) continue;
    // A block with 40 records handed out and none live stays and goes on with record 40; only
    // after the 64th is handed out can the last release free it.
    if (--b->live == 0 && b->handedOut == kBlockRecords) {
      *link = b->next;
      b->~LabelBlock();
      TWFree(b, __FILE__, __LINE__);
    }
    return;
  }
}

// Walking the links rather than the labels lets the head be removed like any other entry. A label
// that is not listed is left alone.
void Unlink(VillagerNameLabel* label) {
  for (VillagerNameLabel** link = &g_list; *link != nullptr; link = &(*link)->next) {
    if (*link != label) continue;
    *link = label->next;
    label->next = nullptr;
    return;
  }
}

float FontWidth(const char16_t* text, int32_t count, float size) {
  return TW3DFont::GetTextWidth(TW3DFont::Handle(0), text, count, size);
}

int32_t LineLength(const char16_t* line) {
  int32_t n = 0;
  while (line[n] != 0) ++n;
  return n;
}

void DrawQueued(void* object) { VillagerName::Draw(static_cast<VillagerNameLabel*>(object)); }

}  // namespace

namespace VillagerName {

// Channels end up between 127 and 255, so none spills into its neighbour: 0xFF0000 becomes
// 0xFFFF7F7F. The incoming alpha is dropped and the result is opaque.
uint32_t Tint(uint32_t colour) {
  uint32_t r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
  if (r < 10 && g < 10 && b < 10) r = g = b = 0xFFu;
  r += 127 - (r >> 1);
  g += 127 - (g >> 1);
  b += 127 - (b >> 1);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

VillagerNameLabel* Place(float scale, const TW3DVector& world, float sx, float sy, float depth, const char16_t* text,
                         uint32_t* colour, float screenWidth, TextWidthFn width) {
  // Written as a negation so that a NaN scale is refused too.
  if (!(scale >= 0.01f)) return nullptr;
  if (scale > 1.0f) scale = 1.0f;
  VillagerNameLabel* label = Allocate();
  if (label == nullptr) return nullptr;
  label->lineCount = 1;
  label->world = world;
  label->scale = scale;
  label->screenX = sx;
  label->screenY = sy;
  label->screenDepth = depth;
  label->colour = Tint(colour != nullptr ? *colour : 0xFFFFFFFFu);
  // The caller's variable now holds the tint; passing it in again would pale it further, a channel
  // of 127 going to 191.
  if (colour != nullptr) *colour = label->colour;

  // At most 255 characters; each line break ends a line, and the ninth
  // line and beyond are not shown.
  int32_t n = 0;
  if (text != nullptr)
    while (n < VillagerNameLabel::kTextChars - 1 && text[n] != 0) {
      label->text[n] = text[n];
      ++n;
    }
  label->text[n] = 0;
  // The line pointers point into this record's own text, so a laid-out label must not be copied or
  // moved.
  label->lines[0] = label->text;
  for (int32_t i = 0; i < n; ++i) {
    if (label->text[i] != u'\n') continue;
    // The break itself becomes the terminator, also for the eighth line, whose end is set before
    // the loop stops. "A\nB" gives the lines "A" and "B"; a trailing break gives an empty last
    // line that still takes up height.
    label->text[i] = 0;
    if (label->lineCount == VillagerNameLabel::kMaxLines) break;
    label->lines[label->lineCount++] = &label->text[i + 1];
  }

  label->textSize = 16.0f * scale;
  float widest = 0.0f;
  for (int32_t i = 0; i < label->lineCount; ++i) {
    const float w = width != nullptr ? width(label->lines[i], LineLength(label->lines[i]), label->textSize) : 0.0f;
    if (w > widest) widest = w;
  }
  float w = widest + 6.0f * scale;
  if (w > screenWidth) w = screenWidth * 0.5f;
  // Centred on the anchor, then shifted whole to stay between the screen's sides, keeping its
  // width.
  label->left = sx - w * 0.5f;
  if (label->left < 0.0f) label->left = 0.0f;
  label->right = label->left + w;
  if (label->right > screenWidth) {
    label->right = screenWidth;
    label->left = label->right - w;
  }
  label->bottom = sy - 50.0f;
  label->margin = 2.0f * scale;
  // Two lines at scale 1 make a panel 2 x 16 + 4 = 36 high; with the anchor at y 300 it spans 214
  // to 250.
  label->top = label->bottom - (static_cast<float>(label->lineCount) * label->textSize + 4.0f * scale);

  // Pushed up above every earlier label it would cover; the walk starts
  // again after each move (a label never moves down, so it ends).
  const float height = label->bottom - label->top;
  // The list is sorted by left edge, so the first label starting at or beyond this one's right
  // edge ends the search. Covering a label whose top is 214 moves this one's bottom to 213.
  for (VillagerNameLabel* other = g_list; other != nullptr && other->left < label->right;) {
    const bool overlaps = other->right > label->left && other->top <= label->bottom && other->bottom >= label->top;
    if (!overlaps) {
      other = other->next;
      continue;
    }
    label->bottom = other->top - 1.0f;
    label->top = label->bottom - height;
    if (other->top < 0.0f) break;
    other = g_list;
  }
  if (label->top < 0.0f) {
    // Not linked yet, so freeing it is enough.
    Free(label);
    return nullptr;
  }
  // Keeps the left-edge order that the overlap search relies on to stop early.
  VillagerNameLabel** link = &g_list;
  while (*link != nullptr && (*link)->left < label->left) link = &(*link)->next;
  label->next = *link;
  *link = label;
  return label;
}

VillagerNameLabel* Show(float scale, const TW3DVector& world, const char16_t* text, uint32_t* colour) {
  if (CurrentGame().Widescreen().FullyOn() || !(scale >= 0.01f)) return nullptr;
  float sx = 0.0f, sy = 0.0f, depth = 0.0f;
  if (TW3DCamera::ProjectToScreenF(world, &sx, &sy, &depth) != 2) return nullptr;
  return Place(scale, world, sx, sy, depth, text, colour, static_cast<float>(TW3DCamera::Get().width), &FontWidth);
}

void EndFrame(bool widescreen) {
  if (widescreen) {
    while (g_list != nullptr) {
      VillagerNameLabel* label = g_list;
      // The head moves on before the release, which may take the whole block with it.
      g_list = label->next;
      Free(label);
    }
    return;
  }
  // A label the queue refuses (full, or no renderer) is freed unseen.
  const TW3DVector eye = TW3DCamera::Get().eye;
  for (VillagerNameLabel* label = g_list; label != nullptr;) {
    // Read first, because a refused label is freed inside this step. An accepted one stays listed
    // until its draw call.
    VillagerNameLabel* next = label->next;
    const float dx = label->world.x - eye.x, dy = label->world.y - eye.y, dz = label->world.z - eye.z;
    if (!TW3DRender::QueueSorted(TW3DRender::SortedQueue(), label, &DrawQueued, dx * dx + dy * dy + dz * dz, 0)) {
      Unlink(label);
      Free(label);
    }
    label = next;
  }
}

void Draw(VillagerNameLabel* label) {
  if (label == nullptr) return;
  // Near labels in front of far ones: the view depth, a little nearer so the
  // panel stands before the villager it names.
  const float depth = label->screenDepth * 0.999f;
  TW3DDrawPanel(label->left, label->top, label->right, label->bottom, depth, (label->bottom - label->top) * 0.25f,
                label->left, 0, 0xFF000000u, 0, 255.0f, 255.0f);
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font != nullptr) {
    for (int32_t i = 0; i < label->lineCount; ++i) {
      const float y = label->top + label->margin + static_cast<float>(i) * label->textSize;
      TW3DFont::DrawText(font, label->lines[i], LineLength(label->lines[i]), label->left + label->margin, y, depth,
                         label->textSize, &label->colour, 0, nullptr, label->top, label->bottom);
    }
  }
  // Unlinked first: Free may return the block to the heap, and the list would then run through
  // freed memory.
  Unlink(label);
  Free(label);
}

// Drops labels whether drawn or not, so it must not run while the sorted queue still holds
// pointers to them.
void FreeAll() {
  g_list = nullptr;
  while (g_blocks != nullptr) {
    LabelBlock* b = g_blocks;
    g_blocks = b->next;
    b->~LabelBlock();
    TWFree(b, __FILE__, __LINE__);
  }
}

const VillagerNameLabel* First() { return g_list; }

int32_t BlockCount() {
  int32_t n = 0;
  for (LabelBlock* b = g_blocks; b != nullptr; b = b->next) ++n;
  return n;
}

}  // namespace VillagerName
