// The local interface's carried-item table: what a villager is seen
// carrying, one engine object for each of the 16 carry looks, made from the
// look's mesh file ("Data\\MISC\\Carried<nn>.t3d", two digits) and handed to
// the object display (ObjectDisplay::SetCarriedItem), which draws the look's
// entry at each drawn villager. A look without its file (look 0 and 1 carry
// nothing) leaves its entry empty.
// Contract: main thread, LOCAL: drawing only. The meshes and objects are
// owned here; the table is filled after the land's display opens and
// emptied (before they are freed) when it closes.
#pragma once

#include <cstdint>
#include <string>

struct TW3DMesh;
struct TW3DObject;

class CarriedItems {
 public:
  static constexpr int32_t kLooks = 16;
  CarriedItems() = default;
  CarriedItems(const CarriedItems&) = delete;
  CarriedItems& operator=(const CarriedItems&) = delete;
  ~CarriedItems() { Close(); }

  // Loads every look's mesh and fills the table (a second Open first
  // empties it); the number of looks filled.
  int32_t Open();
  // Empties the table and frees the objects and meshes.
  void Close();
  const TW3DObject* Item(int32_t look) const;

 private:
  TW3DMesh* meshes_[kLooks] = {};
  TW3DObject* objects_[kLooks] = {};
};

// The mesh file of a carry look.
std::string CarriedItemFile(int32_t look);
