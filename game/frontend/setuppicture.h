// The toolkit's picture, colour and graph controls: SetupPicture (one
// picture of an n x n atlas, opening into a radial picker of two rings and
// draggable onto other controls), SetupColourPicker (a hue or brightness
// strip with a knob) and the statistics screens' graphs: SetupHLineGraph
// (line series, or the same series as stacked shares), SetupVBarGraph (bars
// that grow in) and SetupHSBarGraph (one bar of stacked segments).
//
// Contract: main thread, drawn inside the renderer's frame like every
// control; a graph owns copies of the series and bars it is given (a series
// set in place keeps the caller's values, which must outlive it). LOCAL-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/smoothfloat.h"
#include "game/frontend/setupcontrol.h"

struct TW3DMaterial;

class SetupPicture : public SetupButton {
 public:
  SetupPicture(int32_t id, int32_t x, int32_t y, TW3DMaterial* material, int32_t selected, int32_t gridSize,
               bool expands, int32_t size, bool notify);
  void Draw(bool hovered, bool focused) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  int32_t SetFocus(bool flag) override;
  // A new grid (the cell count follows); the selection kept inside it.
  void SetGrid(int32_t n);
  // Texture corner and size of a cell.
  void CellTexture(int32_t cell, float* u, float* v, float* size) const;
  // The centre of ring picture `cell` at opening a (0..255), layout units.
  void RingPoint(int32_t cell, int32_t a, float* x, float* y) const;
  int32_t InnerCount() const { return cells / 3 + 1; }

  TW3DMaterial* material;
  int32_t selected;
  int32_t grid;
  int32_t cells;
  bool expands;
  bool notify;
  SmoothFloat open;
  int32_t hoveredCell = -1;
  bool dragging = false;
  uint32_t ownColour = 0;

 private:
  void DrawRings(int32_t a);
  void DrawDragged();
};

class SetupColourPicker : public SetupButton {
 public:
  // mode 0: a hue strip from the material; otherwise a brightness strip of
  // the base colour.
  SetupColourPicker(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, TW3DMaterial* material);
  void Draw(bool hovered, bool focused) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void OnDrag(int32_t x, int32_t y) override;
  // The knob's centre height for the (clamped) position.
  int32_t KnobY() const;

  TW3DMaterial* material;
  int32_t mode;
  float position = 0.5f;
  uint32_t baseColour = 0x808080u;
  uint32_t colourWord = 0xFF000000u;
};

struct GraphSeries {
  uint32_t colour = 0;
  std::vector<float> values;
};
struct GraphBar {
  uint32_t colour = 0;
  float value = 0.0f;
};

class SetupHLineGraph : public SetupButton {
 public:
  SetupHLineGraph(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& caption,
                  bool stacked);
  void Draw(bool hovered, bool focused) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void Clear();
  void SetScale(float top, float bottom, bool zeroBase);
  void AddSeries(const GraphSeries& series);
  void SetSeries(int32_t index, const GraphSeries& series);
  bool GetSeries(int32_t index, GraphSeries* out) const;
  // The y of a value on the scale (clamped 4 units inside).
  float ValueY(float v) const;

  std::vector<GraphSeries> series;
  float top = 1.0f, bottom = 0.0f;
  bool stacked;
};

class SetupVBarGraph : public SetupButton {
 public:
  SetupVBarGraph(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& caption);
  void Draw(bool hovered, bool focused) override;
  virtual void Clear();
  virtual void SetScale(float topValue);
  void AddSeries(const GraphBar& bar) { bars.push_back(bar); }
  void SetSeries(int32_t index, const GraphBar& bar);
  bool GetSeries(int32_t index, GraphBar* out) const;

  SmoothFloat grow;
  std::vector<GraphBar> bars;
  float top = 0.0f, bottom = 0.0f;

 protected:
  void DrawCaption(bool lit);
};

class SetupHSBarGraph : public SetupVBarGraph {
 public:
  using SetupVBarGraph::SetupVBarGraph;
  void Draw(bool hovered, bool focused) override;
  void SetScale(float topValue) override;
  // Each segment's left and right edge, once grown by `grown`.
  std::vector<std::pair<float, float>> Segments(float grown) const;
};
