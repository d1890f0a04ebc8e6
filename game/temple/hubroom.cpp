/*
 * Draws the hub around its land model and lets the player choose what that model shows. Load makes
 * the water, the marker meshes, the hub's camera, the scroll's page and the model, and Unload
 * gives back the engine objects and the model. The check boxes write the shared display flags,
 * which Markers and SpellMarkers read again on each draw, so a switch shows at the next frame. The
 * camera's pick drives both the tool tip in PreDraw and the highlighted sign in DrawScene, and its
 * leaving state drives the shaft of light. DrawScene also advances the clocks that turn the
 * markers and move the water.
 */
#include "game/temple/hubroom.h"

#include <array>
#include <cmath>
#include <iterator>

#include "platform/win/file.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/weather/weather.h"

#include "game/temple/templedoors.h"
#include "game/temple/templescrolltext.h"

namespace {

// A row's index is its flag's number. The name is the middle of two sub-mesh names: "Citadel"
// stands for TW_CheckBox_DisplayCitadel_Checked and TW_CheckBox_DisplayCitadel_Unchecked.
struct DisplaySwitch {
  const char* name;
  int32_t pitch;
  int32_t toolTip;
};

// By display flag: the boxes' sub-mesh names, sound pitches and tool tips.
constexpr std::array<DisplaySwitch, WorldRoomDisplayFlags::kCount> kSwitches{{
    {"Citadel", 100, 3729},
    {"Creature", 110, 3727},
    {"MagicActivity", 95, 3731},
    {"Influence", 105, 3730},
    {"Challenges", 108, 3728},
}};

// To be asked before a flag indexes kSwitches or the flags array, neither of which checks its
// index.
bool ValidFlag(int32_t flag) { return flag >= 0 && flag < WorldRoomDisplayFlags::kCount; }

// The signs over the ways out of the hub, by the hub's directions: their
// sub-meshes, texts and label colours.
struct HubSign {
  const char* name;
  int32_t text;
  TempleLabelColour colour;
};
// DrawScene uses the camera's pick as an index here, so the order of the rows matters: pick 0
// lights SIGN CREATURE and pick 5 SIGN SAVEGAME.
constexpr HubSign kSigns[] = {
    {"SIGN CREATURE", 1157, {236, 198, 100}},     {"SIGN OPTIONS", 1217, {229, 212, 65}},
    {"SIGN EXIT", 1222, {222, 227, 239}},         {"SIGN MULTIPLKAYER", 1219, {111, 146, 235}},
    {"SIGN CREDITS", 1221, {212, 107, 251}},      {"SIGN SAVEGAME", 1218, {156, 209, 64}},
    {"SIGN CHALLENGE", 1152, {235, 146, 111}},
};

constexpr float kPi = 3.14159265358979f;
constexpr uint64_t kMaxWaterMeshBytes = 16u << 20;
constexpr uint64_t kMaxMarkerMeshBytes = 1u << 20;

// A mesh file as the engine makes it; null when it cannot be had.
TW3DMesh* LoadMesh(const char* path, uint64_t limit) {
  std::vector<uint8_t> bytes;
  // An empty file counts as a failed read, so there is always a first byte to hand on.
  if (!platform::FileReadAll(path, limit, &bytes) || bytes.empty()) return nullptr;
  return TW3DMesh::CreateFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}

// The water's own colour (RGB) under the light at 13/16, each channel
// truncated: the light tints the mesh's blue rather than replacing it, so
// white light leaves the pool nearly its own colour.
uint32_t WaterTint(uint32_t light, uint32_t water) {
  // For a light channel of 255 and a water channel of 200: 255 * 13 / 16 is 207, and 207 * 200 /
  // 255 is 162. The loop stops at shift 16, leaving the top byte zero for WaterLayers to put its
  // alpha in.
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((light >> shift & 0xFFu) * 13u / 16u * (water >> shift & 0xFFu) / 255u) << shift;
  return out;
}

// The colour of the water mesh's first primitive, which the room tool
// writes from the hub's water line (white when the mesh has none).
uint32_t MeshColour(const TW3DMesh* mesh) {
  // Each link is tested before the next is followed, so a mesh with no parts or an empty first
  // part gives white too.
  if (mesh == nullptr || mesh->partCount < 1 || mesh->parts[0] == nullptr || mesh->parts[0]->primitiveCount < 1 ||
      mesh->parts[0]->primitives[0] == nullptr)
    return 0xFFFFFFFFu;
  return mesh->parts[0]->primitives[0]->material.colour;
}

// The depth comparison set only when it is not already so.
void SetDepthCompare(int compare) {
  if (TW3DRender::CachedRenderState(platform::d3d::RS_ZFUNC) != compare)
    SetRenderStateCached(platform::d3d::RS_ZFUNC, compare);
}

}  // namespace

TempleHubRoom::TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                             const TW3DVector& centre, float radius, TempleHubServices services)
    : TempleSceneRoom(name, fileBase, shared, centre, radius), shared_(shared), services_(std::move(services)) {
  // The camera is later given the address of this member, so it must stay in place as long as that
  // camera does. The model hook looks at model_ afresh on each call and gives null before the
  // model is made and after Unload.
  cameraServices_ = services_.camera;
  cameraServices_.model = [this]() -> const LandModel* { return model_.get(); };
  std::vector<ControlRow> rows;
  for (int32_t flag = 0; flag < WorldRoomDisplayFlags::kCount; ++flag)
    for (const bool checked : {true, false}) {
      // Each flag has two boxes in the same scheme, one per look, and the state callback shows the
      // one that fits the flag.
      const std::string box = std::string("TW_CheckBox_Display") + kSwitches[static_cast<size_t>(flag)].name +
                              (checked ? "_Checked" : "_Unchecked");
      rows.push_back({box,
                      [this, flag, checked](TempleControlRecord&) {
                        // The checked box switches its flag off.
                        SwitchDisplay(flag, !checked);
                        return 0;
                      },
                      [this, flag, checked](TempleControlRecord& r) {
                        const WorldRoomDisplayFlags* flags = Flags();
                        // Without flags everything counts as on, as it does in Markers. With the
                        // flag on, the checked box gets display mode 1 and the unchecked one 0;
                        // with it off, the other way round.
                        const bool on = flags == nullptr || flags->flags[static_cast<size_t>(flag)] != 0;
                        r.displayMode = on == checked ? 1 : 0;
                        if (r.hovered != 0 && r.displayMode != 0) Shared().toolTip = {1, SwitchToolTip(flag), 0};
                        return 0;
                      }});
    }
  rows.push_back({"TW_Scroll_World", [this](TempleControlRecord& r) { return ScrollClick(r.subMesh); },
                  [this](TempleControlRecord& r) { return ScrollState(r); }});
  LoadControls(std::string(kTempleEngineFolder) + fileBase + ".t3d", rows);
}

float TempleHubRoom::Focus() {
  InnerCamera* camera = Camera();
  return camera != nullptr ? camera->progress : 0.0f;
}

int32_t TempleHubRoom::ScrollClick(int32_t subMesh) {
  FocusOnSubMesh(subMesh, {-30.0f, 0.0f, 0.0f});
  // An unset helpSuppressed hook means help is wanted. The script hook itself may be unset too,
  // and then just the camera moves.
  if (!(services_.helpSuppressed && services_.helpSuppressed()) && Shared().services.startTempleScript)
    Shared().services.startTempleScript("CitadelWorldRoomScrollHelp");
  return 0;
}

int32_t TempleHubRoom::ScrollState(TempleControlRecord& r) {
  // Shown only while its page has an image.
  r.displayMode = scrollPage_.Material() != nullptr ? 1 : 0;
  r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
  r.texture = scrollPage_.Material();
  DragScrollPage(scrollPage_, r.dragDelta);
  // While the scroll is close, the rebuilding is left to FollowScrollClose at the end of
  // DrawScene; a flat build here would take the text off the scroll's face.
  if (r.dragDelta != 0 && !ScrollClose()) BuildScrollText(false);
  const float focus = Focus();
  if (r.hovered != 0) {
    // Focus must be exactly 1 to count as arrived. Under the pointer the tip is 3811 on the way
    // and 3810 once there; off the scroll, 3723 shows only at full focus in the room's own state.
    Shared().toolTip = focus < 1.0f ? TempleToolTip{1, 3811, 0} : TempleToolTip{1, 3810, 768};
  } else if (Camera() != nullptr && Camera()->state == InnerCamera::kRoomOwn && focus == 1.0f) {
    Shared().toolTip = {1, 3723, 0};
  }
  return 0;
}

// Lays the scroll's text out anew and renders it onto the page, flat or on the scroll's face.
// Lines are added with font_, the same font Render is given, so the two must not be allowed to
// differ.
void TempleHubRoom::BuildScrollText(bool close) {
  const auto add = [this](int32_t n) {
    AddScrollTextLine(scrollText_, services_.text ? services_.text(n) : std::u16string(), *font_);
  };
  BeginScrollText(scrollText_);
  // Three groups of three, an empty line after each group's first text.
  for (const std::array<int32_t, 3>& group : {std::array<int32_t, 3>{1220, 1223, 1224}, {1225, 1226, 1227},
                                              {6605, 1228, 1229}}) {
    add(group[0]);
    AddScrollLineBreak(scrollText_);
    add(group[1]);
    add(group[2]);
  }
  AddScrollLineBreak(scrollText_);
  for (int32_t n = 1230; n <= 1235; ++n) add(n);
  // Text 1236 is left out on purpose of the numbering here: the two loops add 1230 to 1235 and
  // 1237 to 1239.
  for (int32_t n = 1237; n <= 1239; ++n) add(n);
  EndScrollText(scrollText_);
  // Close up the text is drawn in 3-D on the scroll's face.
  TempleScrollFace face;
  // ScrollFace is asked only when close. If it finds no face, the text is laid flat.
  const bool onFace = close && ScrollFace(Scene().SubMeshes().IndexOf("TW_Scroll_World"), &face);
  scrollPage_.Render(Shared().scrollBackground, *font_, scrollText_, onFace ? &face : nullptr);
}

int32_t TempleHubRoom::SwitchPitch(int32_t flag) {
  return ValidFlag(flag) ? kSwitches[static_cast<size_t>(flag)].pitch : 0;
}

int32_t TempleHubRoom::SwitchToolTip(int32_t flag) {
  return ValidFlag(flag) ? kSwitches[static_cast<size_t>(flag)].toolTip : 0;
}

// Sets one display flag and plays the switch's sound at that flag's pitch. Without flags or with a
// number out of range it returns before the sound, so nothing is heard for a switch that cannot
// happen.
void TempleHubRoom::SwitchDisplay(int32_t flag, bool on) {
  WorldRoomDisplayFlags* flags = Flags();
  if (flags == nullptr || !ValidFlag(flag)) return;
  if (services_.playSample) services_.playSample(on ? kSwitchOnSample : kSwitchOffSample, SwitchPitch(flag));
  flags->flags[static_cast<size_t>(flag)] = on ? 1 : 0;
  // The other flags are simply read at the next draw; influence has a listener and colours on the
  // model to keep in step.
  if (flag != WorldRoomDisplayFlags::kInfluence) return;
  if (services_.influenceShown) services_.influenceShown(on);
  // Influence shown again starts from the model's plain colours.
  if (on && model_ != nullptr) model_->ResetColours();
}

uint32_t TempleHubRoom::MarkerColour(uint32_t owner) {
  // An owner with no colour would come out dark grey, so it is taken as white. The owner's top
  // byte plays no part.
  if ((owner & 0xFFFFFFu) == 0) owner = 0xFFFFFFu;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = owner >> shift & 0xFFu;
    // A quarter of the way to white, truncated: 64 becomes 64 + 191 / 4 = 111, and 0 becomes 63,
    // so no channel falls below 63.
    out |= (c + (255u - c) / 4u) << shift;
  }
  return out;
}

// Collects a marker for each temple, creature and unfinished challenge whose layer is shown,
// placed on the model. A layer that is switched off does not have its source called. The layers
// put in here are the three that MarkerSlot knows, which DrawMarkers relies on.
std::vector<TempleHubMarker> TempleHubRoom::Markers() const {
  std::vector<TempleHubMarker> out;
  if (model_ == nullptr) return out;
  const WorldRoomDisplayFlags* flags = Flags();
  const auto shown = [flags](int32_t layer) { return flags == nullptr || flags->flags[static_cast<size_t>(layer)] != 0; };
  // A temple or a creature at its whole map cell, ten world units a cell.
  const auto add = [&](int32_t layer, const std::function<std::vector<TempleHubMarkerSource>()>& sources) {
    if (!shown(layer) || !sources) return;
    for (const TempleHubMarkerSource& s : sources()) {
      // Map coordinates carry the cell in their upper 16 bits, so the fraction is dropped:
      // 0x00258000 is cell 37 and gives 370.
      const float x = static_cast<float>(static_cast<uint32_t>(s.mapX) >> 16) * 10.0f;
      const float z = static_cast<float>(static_cast<uint32_t>(s.mapZ) >> 16) * 10.0f;
      out.push_back({layer, model_->MapPoint(x, z), MarkerColour(s.colour)});
    }
  };
  add(WorldRoomDisplayFlags::kTemples, services_.temples);
  add(WorldRoomDisplayFlags::kCreatures, services_.creatures);
  const ChallengeSnapshotList* snapshots = services_.snapshots ? services_.snapshots() : nullptr;
  if (shown(WorldRoomDisplayFlags::kChallenges) && snapshots != nullptr)
    for (int32_t slot = 0; slot < snapshots->Count(); ++slot) {
      const ChallengeSnapshot* s = snapshots->Get(slot);
      // Empty slots and snapshots whose progress has reached 1 get no marker.
      if (s == nullptr || s->progress >= 1.0f) continue;
      // A snapshot's camera position goes to MapPoint as it is, without the cell conversion the
      // other two layers need.
      out.push_back({WorldRoomDisplayFlags::kChallenges, model_->MapPoint(s->cameraPosition.x, s->cameraPosition.z),
                     0xFFFFFFFFu});
    }
  return out;
}

std::vector<TempleHubRoom::SpellMarker> TempleHubRoom::SpellMarkers() const {
  std::vector<SpellMarker> out;
  const WorldRoomDisplayFlags* flags = Flags();
  const bool shown = flags == nullptr || flags->flags[WorldRoomDisplayFlags::kMagicActivity] != 0;
  if (model_ == nullptr || !shown || !services_.spells) return out;
  for (const TempleHubSpellSource& s : services_.spells()) {
    // A source needs both a key and a seed type of 0 or more, since both are handed on to the seed
    // graphic hook.
    if (s.key == nullptr || s.seedType < 0) continue;
    const LandModelPoint p = model_->MapPoint(s.x, s.z);
    // Lifted half a unit so that the seed stands clear of the point it marks.
    out.push_back({s.key, s.seedType, {p.x, p.y + 0.5f, p.z}});
  }
  return out;
}

void TempleHubRoom::DrawMarkers() {
  markersDrawn_ = 0;
  halosDrawn_ = 0;
  spellMarkersDrawn_ = 0;
  // Taken once, so that the halos and the meshes of this frame belong to the same markers.
  const std::vector<TempleHubMarker> markers = Markers();
  // The halos first, over whatever is drawn (the model's relief does not
  // hide a marker's light); then the markers depth-tested again.
  SetDepthCompare(platform::d3d::CMP_ALWAYS);
  for (const TempleHubMarker& m : markers)
    if (Scene().DrawGlowSpot({m.point.x, m.point.y + kHaloRaise, m.point.z}, kHaloSize, kHaloColour)) ++halosDrawn_;
  SetDepthCompare(platform::d3d::CMP_LESSEQUAL);
  // The spells' seeds, turning above their places.
  if (services_.drawSeedGraphic) {
    const float seconds = shared_.services.frameSeconds ? shared_.services.frameSeconds() : 0.0f;
    for (const SpellMarker& spell : SpellMarkers()) {
      // The hook takes whole milliseconds: a frame of 0.25 seconds passes 250, and one shorter
      // than a millisecond passes 0.
      services_.drawSeedGraphic(spell.key, spell.at, spell.seedType, 0.1f, static_cast<int32_t>(seconds * 1000.0f));
      ++spellMarkersDrawn_;
    }
  }
  for (const TempleHubMarker& m : markers) {
    // MarkerSlot gives -1 for a layer without a mesh, which would be no valid index. Markers never
    // returns such a layer; a new one there needs a slot here.
    TW3DObject* object = markerObjects_[static_cast<size_t>(MarkerSlot(m.layer))];
    if (object == nullptr) continue;
    // Turning about its own upright axis (the engine's first angle).
    object->SetPosAngleScale({m.point.x, m.point.y, m.point.z}, {markerTime_, 0.0f, 0.0f}, kMarkerScale);
    object->SetColours(MarkerTint(m.colour, shared_.sceneColour), shared_.ambient);
    object->Draw();
    ++markersDrawn_;
  }
}

// The slot indexes kMarkerMeshes, markerMeshes_ and markerObjects_ alike, so its order must follow
// the list of mesh files. Influence and magic activity have no marker mesh and give -1.
int32_t TempleHubRoom::MarkerSlot(int32_t layer) {
  switch (layer) {
    case WorldRoomDisplayFlags::kTemples: return 0;
    case WorldRoomDisplayFlags::kCreatures: return 1;
    case WorldRoomDisplayFlags::kChallenges: return 2;
    default: return -1;
  }
}

bool TempleHubRoom::MarkerMeshLoaded(int32_t layer) const {
  const int32_t slot = MarkerSlot(layer);
  return slot >= 0 && markerObjects_[static_cast<size_t>(slot)] != nullptr;
}

// Lights a marker's colour, taken as opaque, channel by channel: 200 under a light of 128 gives
// 100. Dividing by 256 keeps 255 under full light at 254. The loop runs to shift 24, so the
// light's top byte scales the alpha as well.
uint32_t TempleHubRoom::MarkerTint(uint32_t colour, uint32_t light) {
  colour |= 0xFF000000u;
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8)
    out |= ((colour >> shift & 0xFFu) * (light >> shift & 0xFFu) / 256u) << shift;
  return out;
}

void TempleHubRoom::LoadMarkers() {
  ReleaseMarkers();
  for (size_t k = 0; k < markerMeshes_.size(); ++k) {
    markerMeshes_[k] = LoadMesh(kMarkerMeshes[k], kMaxMarkerMeshBytes);
    // A marker that cannot be made is passed over and the rest still load. DrawMarkers skips its
    // null object, while its halo is drawn all the same.
    if (markerMeshes_[k] == nullptr || (markerObjects_[k] = TW3DObject::Create(0)) == nullptr) continue;
    markerObjects_[k]->SetMesh(markerMeshes_[k]);
    markerObjects_[k]->SetPassMask(7);
  }
}

// Objects go before the meshes set on them. The pointers are cleared, so a second call finds
// nothing to release.
void TempleHubRoom::ReleaseMarkers() {
  for (TW3DObject*& o : markerObjects_) {
    if (o != nullptr) o->Release();
    o = nullptr;
  }
  for (TW3DMesh*& m : markerMeshes_) {
    if (m != nullptr) TW3DMesh::Release(m);
    m = nullptr;
  }
}

void TempleHubRoom::Load() {
  if (Loaded()) return;
  TempleSceneRoom::Load();
  // The base load can fail; nothing of the hub's own is then made.
  if (!Loaded()) return;
  // The pool's water: a static object at the room's origin (none when its
  // mesh cannot be had; the room draws what loaded).
  ReleaseWater();
  waterMesh_ = LoadMesh(kWaterMesh, kMaxWaterMeshBytes);
  if (waterMesh_ != nullptr && (water_ = TW3DObject::Create(0)) != nullptr) {
    water_->SetMesh(waterMesh_);
    water_->SetPosAngleScale({0, 0, 0}, {0, 0, 0}, 1.0f);
    water_->SetPassMask(7);
    waterColour_ = MeshColour(waterMesh_);
  }
  LoadMarkers();
  // The hub's own camera, over the room's flight.
  if (HubCamera() == nullptr) {
    // The flight's path is freed while its camera is still there to be asked, as ReplaceCamera
    // puts the new one in its place.
    if (InnerCamera* old = Camera()) old->FreePath();
    auto camera = std::make_unique<WorldRoomCamera>(&cameraServices_);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards and
    // Load has still to be called.
    WorldRoomCamera* c = camera.get();
    ReplaceCamera(std::move(camera));
    c->Load(std::string(kTempleEngineFolder) + "main.cam");
  }
  // The page has to exist before BuildScrollText renders into it.
  scrollPage_.Create();
  ClearScrollClose();
  BuildScrollText(false);
  std::vector<std::string> signs;
  signTexts_.clear();
  for (const HubSign& s : kSigns) {
    signs.push_back(s.name);
    signTexts_.push_back(services_.text ? services_.text(s.text) : std::u16string());
  }
  ResolveSubMeshNames(signs);
  // Without a land source there is no model, and DrawScene then leaves out the markers too. A
  // model that is already there is kept.
  if (shared_.landSource == nullptr || model_ != nullptr) return;
  model_ = std::make_unique<LandModel>();
  model_->Init();
  model_->BuildTexture(*shared_.landSource);
  model_->ResetColours();
}

void TempleHubRoom::ReleaseWater() {
  if (water_ != nullptr) water_->Release();
  if (waterMesh_ != nullptr) TW3DMesh::Release(waterMesh_);
  water_ = nullptr;
  waterMesh_ = nullptr;
}

void TempleHubRoom::Unload() {
  // From here on the camera's model hook gives null.
  model_.reset();
  ReleaseWater();
  ReleaseMarkers();
  TempleSceneRoom::Unload();
  scrollPage_.Release();
}

// Gives the water as two sheets, the second raised by 0.05 and turned an eighth of a circle, their
// textures sliding different ways. The alpha a swings between 96 and 160 and the other sheet takes
// 255 - a, so one fades as the other strengthens: at t = 0 they have 128 and 127.
std::array<HubWaterLayer, 2> TempleHubRoom::WaterLayers(float t, uint32_t light, uint32_t water) {
  const auto a = static_cast<uint32_t>(std::floor(128.0f + 32.0f * std::sin(t)));
  const uint32_t c = WaterTint(light, water);
  return {{{0.0f, 0.0f, a << 24 | c, -0.01f * t, 0.007f * t},
           {0.05f, kPi / 4.0f, (255u - a) << 24 | c, 0.01f * t, 0.005f * t}}};
}

void TempleHubRoom::DrawWater() {
  const float seconds = shared_.services.frameSeconds ? shared_.services.frameSeconds() : 0.0f;
  // The clock runs on even when there is no water object to draw.
  waterTime_ += seconds;
  if (water_ == nullptr) return;
  for (const HubWaterLayer& layer : WaterLayers(waterTime_, shared_.sceneColour, waterColour_)) {
    // One object is drawn twice, so its place, colour and texture offset are set again before each
    // Draw.
    water_->flags |= TW3DObject::kFaded | TW3DObject::kClip;
    // The first of the engine's angles turns about the vertical axis.
    water_->SetPosAngleScale({0, layer.height, 0}, {layer.angle, 0, 0}, 1.0f);
    water_->SetColours(layer.colour, shared_.ambient);
    water_->SetTextureOffset(layer.u, layer.v);
    water_->Draw();
  }
}

// Works out the light's shape from the seconds spent leaving. Nothing shows up to 2.2 seconds; v
// then grows by 1.5 a second until it reaches 2, and half as fast again up to its limit of 4, at
// about 4.4 seconds. out is written only when the result is true.
bool TempleHubRoom::ExitShaft(float seconds, int32_t direction, HubExitShaft* out) {
  float v = (seconds - 2.2f) * 1.5f;
  if (v < 0.0f) return false;
  if (v > 2.0f) v = (v - 2.0f) * 1.5f + 2.0f;
  if (v > 4.0f) v = 4.0f;
  if (v == 0.0f) return false;
  // Directions are eighths of a circle. The shaft runs inwards from 80 units out to 60, at height
  // 5.
  const float a = static_cast<float>(direction) * kPi / 4.0f;
  const float c = std::cos(a), s = std::sin(a);
  // v is above 0 here, so the casts to unsigned hold. At v = 1 the grey is 127 and the alpha 75;
  // at v = 4 both would pass 255 and are held there.
  const uint32_t grey = std::min(255u, static_cast<uint32_t>(127.0f * v));
  const uint32_t alpha = std::min(255u, static_cast<uint32_t>(75.0f * v));
  out->v = v;
  out->from = {80.0f * c, 5.0f, 80.0f * s};
  out->to = {60.0f * c, 5.0f, 60.0f * s};
  out->fromHeight = 20.0f;
  out->toHeight = 10.0f * v + 20.0f;
  // The outer end has no width until v passes 2, then opens to 14 at v = 4, while the inner end is
  // already 60 wide by then.
  out->fromWidth = std::max(0.0f, (v - 2.0f) * 7.0f);
  out->toWidth = 15.0f * v;
  out->colour = alpha << 24 | grey << 16 | grey << 8 | grey;
  return true;
}

// When no shaft was drawn, out keeps what it had; a null out just asks the question.
bool TempleHubRoom::ShaftDrawn(HubExitShaft* out) const {
  if (shaftDrawn_ && out != nullptr) *out = shaft_;
  return shaftDrawn_;
}

void TempleHubRoom::DrawShaft() {
  // Cleared first, so that an early return does not leave last frame's answer standing.
  shaftDrawn_ = false;
  const WorldRoomCamera* camera = HubCamera();
  if (camera == nullptr || camera->state != InnerCamera::kLeaving || camera->targetRoom != kNoTempleRoom) return;
  if (!ExitShaft(camera->time, camera->chosenDirection, &shaft_)) return;
  shaftDrawn_ = true;
  // A band of light seen through the exit: two crossed quads along the
  // shaft's line, one upright by its heights and one flat by its widths,
  // over everything in the room.
  const TW3DVector& a = shaft_.from;
  const TW3DVector& b = shaft_.to;
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  // Written this way round so that a length that is not a number is turned away as well, before
  // the divisions.
  if (!(len > 0.0f)) return;
  // A unit vector level with the floor and square to the shaft. For direction 0 the line runs
  // along x from 80 to 60, so the side is (0, -1) in x and z and the widths spread along z.
  const float sx = -dz / len, sz = dx / len;
  const float ha = shaft_.fromHeight * 0.5f, hb = shaft_.toHeight * 0.5f;
  const float wa = shaft_.fromWidth * 0.5f, wb = shaft_.toWidth * 0.5f;
  // Points 0 to 3 are the upright quad and 4 to 7 the flat one; kTriangles and kUvs count on this
  // order.
  const TW3DVector points[8] = {{a.x, a.y - ha, a.z},           {a.x, a.y + ha, a.z},
                                {b.x, b.y + hb, b.z},           {b.x, b.y - hb, b.z},
                                {a.x - sx * wa, a.y, a.z - sz * wa}, {a.x + sx * wa, a.y, a.z + sz * wa},
                                {b.x + sx * wb, b.y, b.z + sz * wb}, {b.x - sx * wb, b.y, b.z - sz * wb}};
  uint32_t colours[8];
  for (uint32_t& c : colours) c = shaft_.colour;
  static constexpr float kUvs[16] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  static constexpr int32_t kTriangles[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  SetDepthCompare(platform::d3d::CMP_ALWAYS);
  TW3DRender::DrawPolygons3D(8, points, colours, kUvs, 4, kTriangles, TW3DWeather::AtmosphereMaterial(13), 0);
  // Put back, so that what is drawn next is depth-tested again.
  SetDepthCompare(platform::d3d::CMP_LESSEQUAL);
}

void TempleHubRoom::PreDraw() {
  TempleSceneRoom::PreDraw();
  TempleToolTip& tip = Shared().toolTip;
  // A default that the later cases overwrite, the last match winning: a way out under the pointer
  // takes precedence over the tips for the camera's place.
  tip = {1, 3710, 3840};
  WorldRoomCamera* camera = HubCamera();
  if (camera == nullptr) return;
  if (camera->place == 1) {
    if (camera->press.place == 1 && camera->progress == 1.0f) tip = {1, 3821, 3840};
    else if (camera->progress != 1.0f) tip = {1, 3701, 0};
  }
  // The ways out by the camera's pick (the gap beside the challenge way
  // names nothing).
  static constexpr int32_t kWayTips[8] = {3733, 3737, 3736, 3738, 3735, 3734, 0, 3732};
  const int32_t pick = camera->PickResult();
  // No way is named while a control is being dragged. The zero at pick 6 is the unnamed gap; pick
  // 7 gives 3732.
  if (Shared().grabbedControl < 0 && pick >= 0 && pick < 8 && kWayTips[pick] != 0) tip = {1, kWayTips[pick], 0};
}

void TempleHubRoom::DrawDoorLayer() {
  if (!Loaded()) return;
  // With the doors' parameter above 0.01 the whole scene is drawn, and DrawScene moves its clocks
  // as in a normal frame. Otherwise the main mesh is enough. doorLayerDrawn_ records which: 1 for
  // the whole, 2 for the main mesh.
  if (shared_.doors != nullptr && shared_.doors->Parameter() > 0.01f) {
    DrawScene();
    doorLayerDrawn_ = 1;
    return;
  }
  if (Scene().DrawMainOnly(shared_.sceneColour, shared_.ambient)) doorLayerDrawn_ = 2;
}

int32_t TempleHubRoom::DrawScene() {
  visited_ = true;
  trianglesDrawn_ = 0;
  // The model and its markers come before the room. The light is set on the model ahead of its
  // Draw, and the markers' angle stands still while there is no model.
  if (model_ != nullptr && shared_.landSource != nullptr && Loaded()) {
    model_->SetLight(shared_.sceneColour, shared_.ambient);
    trianglesDrawn_ = model_->Draw(*shared_.landSource);
    DrawMarkers();
    markerTime_ += shared_.services.frameSeconds ? shared_.services.frameSeconds() : 0.0f;
  }
  const int32_t picked = TempleSceneRoom::DrawScene();
  // The water over the room's floor (which is the room mesh's own), so
  // that it is blended with it.
  DrawWater();
  // The signs, the one of the way under the pointer highlighted (the gap
  // beside the challenge way counts as its way).
  TempleLabelColour colours[std::size(kSigns)];
  for (size_t k = 0; k < std::size(kSigns); ++k) colours[k] = kSigns[k].colour;
  const WorldRoomCamera* camera = HubCamera();
  const int32_t pick = camera != nullptr ? camera->PickResult() : -1;
  // Picks 6 and 7 both light sign 6, SIGN CHALLENGE. Anything outside 0 to 7, or no camera, gives
  // -1 and no highlight.
  selectedSign_ = pick == 7 ? 6 : (pick >= 0 && pick < 7 ? pick : -1);
  DrawSubMeshLabels(static_cast<int32_t>(std::size(kSigns)), 1020, selectedSign_, signTexts_, colours, 1.0f, 1.0f);
  // After the water and the signs, since it ignores depth and is meant to lie over them.
  DrawShaft();
  // The scroll is rebuilt while the camera is close to it, and once more
  // when it has flown away.
  FollowScrollClose(Focus(), [this](bool close) { BuildScrollText(close); });
  return picked;
}
