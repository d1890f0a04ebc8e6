#include "game/temple/creatureroom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "game/temple/templescrolltext.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/snapshot.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/draw2d/tw_bmp_writer.h"

namespace {

constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\creature";
constexpr int32_t kMagicTypes = 42;  // the average is over every type, known or not
constexpr float kBeltLevels = 34.0f;
constexpr float kPi = 3.14159265358979f;
constexpr uint64_t kMaxIconMeshBytes = 4u << 20;
// The engine's added blend (textured, its colour times the texture, no
// depth written): a glowing icon's second pass.
constexpr int32_t kIconGlowBlend = 13;

// The belts' seven colours, white to the darkest, and the medals' five
// metals, the plainest first, as the icons' file names spell them.
constexpr const char* kBeltColours[7] = {"WHITE", "YELLOW", "BLUE", "GREEN", "RED", "PURPLE", "BLACK"};
constexpr const char* kMedalMetals[5] = {"WOOD", "BRONZE", "SILVER", "GOLD", "GEM"};

struct ScrollKind {
  int32_t kind;
  const char* control;
  int32_t title;
  const char* helpScript;
};

// In the order the room makes its controls.
constexpr ScrollKind kScrollKinds[] = {
    {CreatureRoom::kAttributes, "TW_SCROLL_CREATURE", 1158, "CitadelCreatureRoomAttributesScroll"},
    {CreatureRoom::kFight, "TW_SCROLL_FIGHT", 1181, "CitadelCreatureRoomActionsLearntScroll"},
    {CreatureRoom::kLikes, "TW_SCROLL_LIKES", 1183, "CitadelCreatureRoomLikesScroll"},
    {CreatureRoom::kMagic, "TW_SCROLL_MAGIC", 1182, "CitadelCreatureRoomMagicScroll"},
};

const ScrollKind& KindOf(int32_t kind) {
  for (const ScrollKind& k : kScrollKinds)
    if (k.kind == kind) return k;
  return kScrollKinds[0];
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

CreatureRoom::CreatureRoom(TempleRoomShared& shared, CreatureRoomServices services)
    : TempleRoomBase("Creature Room", shared), services_(std::move(services)) {
  helpScript_ = "CitadelCreatureRoomHelp";
  cameraServices_.hasCreature = [this] { return HasCreature(); };
  cameraServices_.helpSuppressed = services_.helpSuppressed;
  cameraServices_.startScript = [this](const char* script) {
    if (Shared().services.startTempleScript) Shared().services.startTempleScript(script);
  };
  cameraServices_.requestLeave = services_.requestLeave;
  cameraServices_.creatureUnderPointer = [this] { return creatureUnderPointer_; };
  cameraServices_.creaturePanelCurrent = services_.creaturePanelCurrent;
  std::vector<ControlRow> rows;
  for (const ScrollKind& k : kScrollKinds)
    rows.push_back({k.control, [this, kind = k.kind](TempleControlRecord& r) { return ScrollClick(kind, r.subMesh); },
                    [this, kind = k.kind](TempleControlRecord& r) { return ScrollState(kind, r); }});
  LoadControls(std::string(kRoomFiles) + ".t3d", rows);
}

CreatureRoom::~CreatureRoom() { ReleaseIcons(); }

bool CreatureRoom::IsReady() {
  return HasCreature() && (Yes(services_.multiplayer) || Yes(services_.skirmish) || Yes(services_.hubVisited));
}

void CreatureRoom::Load() {
  if (Loaded()) return;
  const std::string base = kRoomFiles;
  Enter(base + ".t3d", {}, base + ".glw", base + ".cam");
  Scene().centre = {120.0f, 0.0f, -120.0f};
  Scene().radius = 45.0f;
  // The room's own camera in place of the plain one; the floor is not
  // picked (the hot spots and the creature are).
  ReplaceCamera(std::make_unique<CreatureRoomCamera>(&cameraServices_));
  Camera()->Load(base + ".cam");
  Scene().floorPick = 0;
  for (Scroll& s : scrolls_) s.page.Create();
  topFour_ = {};
  magicAverage_ = 0.0f;
  reading_ = previousReading_ = 0;
  zoomText_ = false;
  icons_ = {};
  plinths_ = {};
  CreateIconObjects();
  effectsAtPlaces_ = false;
  MakeEffects();
  for (const ScrollKind& k : kScrollKinds) BuildScroll(k.kind, false);
  RefreshTrophies();
  ResolveSubMeshNames({"SIGN ATTRIBUTES", "SIGN LEARNING", "SIGN MIND", "SIGN MIRACLES"});
  signTexts_.clear();
  for (int32_t n : {6687, 6684, 6686, 6685}) signTexts_.push_back(Text(n));
}

void CreatureRoom::MakeEffects() {
  // The fire at the room's second place; the game reads the places only
  // once it has opened the first room, so until then the room's middle.
  TW3DVector places[3];
  effectsAtPlaces_ = services_.roomPlaces && services_.roomPlaces(places);
  effects_.Make(effectsAtPlaces_ ? places[1] : Scene().centre, TintColour(CreatureRoomEffects::kMistColour), random_);
}

void CreatureRoom::Unload() {
  if (soundsStarted_ && services_.stopSample) {
    services_.stopSample(&fireSound_);
    services_.stopSample(&poolSound_);
  }
  soundsStarted_ = false;
  ReleaseIcons();
  body_.reset();
  bodyTried_ = false;
  effects_.Release();
  plinths_ = {};
  Leave();
  for (Scroll& s : scrolls_) s.page.Release();
}

void CreatureRoom::Tick(float seconds) {
  TempleRoomBase::Tick(seconds);
  RefreshTrophies();
}

void CreatureRoom::PreDraw() {
  TempleToolTip& tip = Shared().toolTip;
  tip = {1, 3710, tip.parameter};
  scrollHover_ = false;
  const CreatureRoomCamera* camera = RoomCamera();
  if (camera == nullptr) return;
  if (camera->pointedSector == 0 && Interaction() == kInteractionNone) tip.text = 3739;
  const bool atSpot = camera->spotBlendTarget == 1.0f;
  if (atSpot) tip.text = 3723;
  switch (camera->pointedHotSpot) {
    case 0: tip.text = 3807; break;
    case 1:
    case 2:
    case 3: tip.text = atSpot ? 3723 : 3701; break;
    case 4: tip.text = 3736; break;
    default: break;
  }
}

float CreatureRoom::Focus() {
  InnerCamera* camera = Camera();
  return camera != nullptr ? camera->progress : 0.0f;
}

int32_t CreatureRoom::ScrollClick(int32_t kind, int32_t subMesh) {
  FocusOnSubMesh(subMesh, {-30.0f, 0.0f, 0.0f});
  reading_ = kind;
  if (!Yes(services_.helpSuppressed) && Shared().services.startTempleScript)
    Shared().services.startTempleScript(KindOf(kind).helpScript);
  return 1;
}

int32_t CreatureRoom::ScrollState(int32_t kind, TempleControlRecord& r) {
  Scroll& s = scrolls_[Slot(kind)];
  r.displayMode = 1;
  r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
  r.texture = s.page.Material();
  DragScrollPage(s.page, r.dragDelta);
  if (r.dragDelta != 0 && !zoomText_) BuildScroll(kind, false);
  const bool hovered = r.hovered != 0;
  if (hovered) {
    Shared().toolTip = {1, KindOf(kind).title, Shared().toolTip.parameter};
    scrollHover_ = true;
  }
  const bool arrived = Focus() == 1.0f;
  if (hovered) {
    if (arrived && reading_ == kind) {
      Shared().toolTip = {1, 3810, 768};
      scrollHover_ = true;
    }
  } else if (arrived && !scrollHover_) {
    Shared().toolTip = {1, 3723, Shared().toolTip.parameter};
  }
  return 1;
}

void CreatureRoom::BeginScene() {
  // The creature's hall hazes sooner and thicker than the other rooms: its
  // range is set as each of its scene drawings starts (until then it has
  // the rooms' common one).
  fogStart_ = 40.0f;
  fogEnd_ = 150.0f;
}

int32_t CreatureRoom::DrawScene() {
  const int32_t picked = TempleRoomBase::DrawScene();
  DrawIcons();
  DrawPlinths();
  DrawCreature();
  FollowPanel();
  if (!effectsAtPlaces_ && services_.roomPlaces) {
    TW3DVector places[3];
    if (services_.roomPlaces(places)) MakeEffects();
  }
  // The fire crackles at its place and the pool's water runs by it from
  // the room's first frame until it is left (our pool stands where the
  // room file puts it).
  if (!soundsStarted_ && services_.loopSample) {
    soundsStarted_ = true;
    services_.loopSample(kFireSample, effects_.Fire(), &fireSound_);
    services_.loopSample(kPoolSample, effects_.Pool(), &poolSound_);
  }
  const float seconds = Shared().services.frameSeconds ? Shared().services.frameSeconds() : 0.0f;
  const uint32_t ticks = Shared().cameraServices.tickCount ? Shared().cameraServices.tickCount() : 0u;
  effects_.Draw(static_cast<int32_t>(seconds * 1000.0f), ticks, Shared().sceneColour, Shared().ambient, random_);
  DrawSubMeshLabels(4, 1020, -1, signTexts_, nullptr, 1.3f, 1.0f);
  // The scroll being read is rebuilt while the camera is close to it, and
  // once more when it has flown away.
  const float focus = Focus();
  if (!zoomText_ && focus > 0.5f) zoomText_ = true;
  if (zoomText_) {
    if (reading_ != previousReading_ && previousReading_ != 0) BuildScroll(previousReading_, false);
    previousReading_ = reading_;
    if (reading_ != 0) BuildScroll(reading_, true);
    if (focus <= 0.5f) {
      if (reading_ != 0) BuildScroll(reading_, false);
      reading_ = 0;
      previousReading_ = 0;
      zoomText_ = false;
    }
  }
  return picked;
}

void CreatureRoom::BuildScroll(int32_t kind, bool withSubMesh) {
  switch (kind) {
    case kAttributes: BuildAttributesScroll(withSubMesh); break;
    case kFight: BuildFightScroll(withSubMesh); break;
    case kLikes: BuildLikesScroll(withSubMesh); break;
    case kMagic: BuildMagicScroll(withSubMesh); break;
    default: break;
  }
}

void CreatureRoom::AddText(std::u16string& out, int32_t n) {
  if (n == 0) return;
  AddScrollTextLine(out, Text(n), *font_);
}

void CreatureRoom::Finish(int32_t kind, bool withSubMesh) {
  Scroll& s = scrolls_[Slot(kind)];
  EndScrollText(s.text);
  // Close up the text is drawn in 3-D on the scroll's face.
  TempleScrollFace face;
  const bool onFace = withSubMesh && ScrollFace(Scene().SubMeshes().IndexOf(KindOf(kind).control), &face);
  s.page.Render(Shared().scrollBackground, *font_, s.text, onFace ? &face : nullptr);
}

void CreatureRoom::BuildAttributesScroll(bool withSubMesh) {
  std::u16string& out = scrolls_[Slot(kAttributes)].text;
  BeginScrollText(out);
  // Without a creature its rows add only their line break.
  const bool creature = HasCreature();
  const auto row = [&](int32_t n) {
    if (creature) AddText(out, n);
    else AddScrollLineBreak(out);
  };
  AddText(out, 1158);
  AddScrollLineBreak(out);
  for (int32_t n : {1159, 1160}) row(n);
  AddScrollLineBreak(out);
  for (int32_t n : {1161, 1162, 1163, 1164, 1165, 1166, 1167, 1178, 1179, 1180, 1169}) row(n);
  AddScrollLineBreak(out);
  for (int32_t n = 1170; n <= 1176; ++n) row(n);
  Finish(kAttributes, withSubMesh);
}

void CreatureRoom::BuildFightScroll(bool withSubMesh) {
  // Without a creature the scroll keeps what it showed.
  if (!HasCreature()) return;
  std::u16string& out = scrolls_[Slot(kFight)].text;
  BeginScrollText(out);
  AddText(out, 1181);
  AddScrollLineBreak(out);
  for (int32_t move = 1; move <= 5; ++move) {
    const bool known = services_.moveKnown && services_.moveKnown(move);
    AddText(out, known ? 876 + move : 888 + move);
    AddScrollLineBreak(out);
  }
  Finish(kFight, withSubMesh);
}

void CreatureRoom::BuildLikesScroll(bool withSubMesh) {
  if (!HasCreature()) return;
  std::u16string& out = scrolls_[Slot(kLikes)].text;
  BeginScrollText(out);
  AddText(out, 1183);
  AddScrollLineBreak(out);
  const auto on = [this](int32_t d) { return services_.desireActivated && services_.desireActivated(d); };
  const auto value = [this](int32_t d) { return services_.desireValue ? services_.desireValue(d) : 0.0f; };
  if (on(4)) AddText(out, 1187);
  if (on(8)) AddText(out, 1188);
  if (on(2) && value(1) < value(2)) AddText(out, 1189);
  if (on(1) && value(2) < value(1)) AddText(out, 1190);
  if (on(5)) AddText(out, 1191);
  if (on(3)) AddText(out, 1192);
  AddScrollLineBreak(out);
  float count = 0.0f, limit = 0.0f;
  if (services_.likesBand) services_.likesBand(&count, &limit);
  if (limit != 0.0f && count / limit > 0.0f) AddText(out, 1193);
  AddText(out, 1194);
  const int32_t signalled = services_.takeSignalledDesire ? services_.takeSignalledDesire() : -1;
  if (signalled >= 0 && signalled < 40) {
    // Text 1195 with text 584 in its "%s", as one laid-out line.
    std::u16string line = Text(1195);
    const size_t at = line.find(u"%s");
    if (at != std::u16string::npos) line.replace(at, 2, Text(584));
    else line += Text(584);
    if (out.size() + line.size() < kScrollTextLimit) AddScrollLine(out, line, *font_);
    AddScrollLineBreak(out);
  }
  AddScrollLineBreak(out);
  const std::vector<float> feelings = services_.feelings ? services_.feelings() : std::vector<float>{};
  for (float f : feelings) {
    AddText(out, 1196);
    AddText(out, 1197);
    if (f > 0.0f) AddText(out, 1198);
  }
  AddScrollLineBreak(out);
  for (int32_t n = 1200; n <= 1203; ++n) AddText(out, n);
  Finish(kLikes, withSubMesh);
}

void CreatureRoom::BuildMagicScroll(bool withSubMesh) {
  std::u16string& out = scrolls_[Slot(kMagic)].text;
  magicAverage_ = 0.0f;
  BeginScrollText(out);
  AddText(out, 1182);
  AddScrollLineBreak(out);
  topFour_ = {};
  const std::vector<CreatureRoomMagic> known =
      HasCreature() && services_.magic ? services_.magic() : std::vector<CreatureRoomMagic>{};
  for (const CreatureRoomMagic& m : known) {
    if (m.type < 1 || m.type >= kMagicTypes || m.nameText == 0) continue;
    const float p = std::min(m.learnt, 1.0f) * 100.0f;
    AddText(out, m.nameText);
    AddScrollTextLine(out, Wide(std::to_string(static_cast<int32_t>(p)) + "%"), *font_);
    AddScrollLineBreak(out);
    magicAverage_ += p;
    // Only a strictly greater share moves an entry up: equal shares keep
    // their order of magic type.
    if (p > topFour_[3].percent) {
      topFour_[3] = {m.seedType, p};
      for (size_t k = 3; k >= 1; --k)
        if (topFour_[k].percent > topFour_[k - 1].percent) std::swap(topFour_[k], topFour_[k - 1]);
    }
  }
  Finish(kMagic, withSubMesh);
  magicAverage_ /= static_cast<float>(kMagicTypes);
}

void CreatureRoom::RefreshTrophies() {
  // Belt row A grows with the mind's alignment, row B against it.
  const float m = services_.mindAlignment ? std::clamp(services_.mindAlignment(), -1.0f, 1.0f) : 0.0f;
  const float share = (m + 1.0f) * 0.5f;
  const int32_t levels[2] = {static_cast<int32_t>(share * kBeltLevels), static_cast<int32_t>((1.0f - share) * kBeltLevels)};
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t c = 0; c < 7; ++c) {
      IconObject& o = icons_[static_cast<size_t>((row == 0 ? kBeltRowA : kBeltRowB) + c)];
      const int32_t v = levels[row] - 5 * c;
      o.icon = v <= 0 ? kNoIcon : 4 * c + std::min(v, 4) - 1;
      o.colour = 0xFFA0A0A0u;
      ShowIcon((row == 0 ? kBeltRowA : kBeltRowB) + c);
    }
  // The medals: the average, then the top four's shares; wooden ones
  // (levels 1 to 5) do not glow.
  for (int32_t j = 0; j < 5; ++j) {
    IconObject& o = icons_[static_cast<size_t>(kMedalObjects[j])];
    const float v = j == 0 ? magicAverage_ : topFour_[static_cast<size_t>(j - 1)].percent;
    const int32_t level = std::min(static_cast<int32_t>(v * 25.0f / 100.0f), 25);
    o.icon = level <= 0 ? kNoIcon : 27 + level;
    o.frame = level > 5 ? 0 : -1;
    o.colour = 0xFF808080u;
    ShowIcon(kMedalObjects[j]);
  }
  // The plinths: each of the best four's miracles on its own, made once.
  if (!Loaded()) return;
  for (size_t k = 0; k < plinths_.size(); ++k) {
    PlinthIcon& p = plinths_[k];
    const TempleSubMeshEntry* entry = Scene().SubMeshes().Find(kPlinthSubMeshes[k]);
    if (p.made || topFour_[k].seedType == -1 || entry == nullptr) continue;
    // Our plinths are boxes on the wall: the seed stands a unit clear of
    // the box's face into the room (the face looks along the box's
    // negative first axis), not inside it.
    const float* r = entry->matrix.m;
    const float out = -entry->boxMin.x + 1.0f;
    p = {true, topFour_[k].seedType, {r[9] - out * r[0], r[10] - out * r[1], r[11] - out * r[2]}};
  }
}

std::string CreatureRoom::IconMeshName(int32_t icon) {
  if (icon < 0 || icon >= kIconMeshes) return {};
  if (icon < 28) {
    return std::string("I_BELT_") + kBeltColours[icon / 4] + "_0" + std::to_string(icon % 4 + 1) + ".t3d";
  }
  const int32_t medal = icon - 28;
  return std::string("I_MEDAL_") + kMedalMetals[medal / 5] + "0" + std::to_string(medal % 5 + 1) + ".t3d";
}

TW3DMesh* CreatureRoom::GetIconMesh(int32_t icon) {
  if (icon < 0 || icon >= kIconMeshes) return nullptr;
  TW3DMesh*& slot = iconMeshes_[static_cast<size_t>(icon)];
  if (slot != nullptr) return slot;
  std::vector<uint8_t> bytes;
  if (platform::FileReadAll((std::string(kIconFolder) + IconMeshName(icon)).c_str(), kMaxIconMeshBytes, &bytes) &&
      !bytes.empty())
    slot = TW3DMesh::CreateFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  if (slot == nullptr) return nullptr;
  // The one icon picture, loaded once, on every material of the mesh.
  if (!iconPictureTried_) {
    iconPictureTried_ = true;
    const uint32_t opaque = 1;
    iconPicture_ = TW3DTexture::Create(kIconPicture, TW3DTexture::kFile, 0, &opaque);
  }
  if (iconPicture_ != nullptr)
    for (int32_t i = 0; i < slot->partCount; ++i) {
      TW3DPart* part = slot->parts[i];
      for (int32_t j = 0; part != nullptr && j < part->primitiveCount; ++j)
        if (part->primitives[j] != nullptr) part->primitives[j]->material.texture = iconPicture_;
    }
  return slot;
}

uint32_t CreatureRoom::TintColour(uint32_t colour) const {
  const uint32_t tint = Shared().sceneColour;
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8)
    out |= ((colour >> shift & 0xFFu) * (tint >> shift & 0xFFu) / 256u) << shift;
  return out;
}

void CreatureRoom::ShowIcon(int32_t object) {
  TW3DObject* o = iconObjects_[static_cast<size_t>(object)];
  if (o == nullptr) return;
  const int32_t icon = icons_[static_cast<size_t>(object)].icon;
  TW3DMesh* mesh = icon == kNoIcon ? nullptr : GetIconMesh(icon);
  if (o->GetMesh() != mesh) o->SetMesh(mesh);
}

void CreatureRoom::CreateIconObjects() {
  ReleaseIcons();
  const TempleSubMeshTable& table = Scene().SubMeshes();
  // The icons face their own negative z: a quarter turn about the
  // vertical brings that round to the wall controls' face into the room.
  TW3DMatrix turn;
  turn.SetAxisAngle({0.0f, 1.0f, 0.0f}, -kPi / 2.0f);
  for (int32_t i = 0; i < kIconObjects; ++i) {
    const TempleSubMeshEntry* entry = table.Find(i);
    TW3DObject* object = entry != nullptr ? TW3DObject::Create(0) : nullptr;
    if (object == nullptr) continue;
    object->matrix = entry->matrix;
    object->matrix.PreMultiply(turn);
    object->SetPassMask(7);
    iconObjects_[static_cast<size_t>(i)] = object;
  }
}

void CreatureRoom::ReleaseIcons() {
  for (TW3DObject*& o : iconObjects_) {
    if (o != nullptr) o->Release();
    o = nullptr;
  }
  for (TW3DMesh*& m : iconMeshes_) {
    if (m != nullptr) TW3DMesh::Release(m);
    m = nullptr;
  }
  TW3DMaterial::FreeWithTexture(iconGlow_, iconPicture_);
  iconPictureTried_ = false;
  iconsDrawn_ = 0;
}

TW3DVector CreatureRoom::CreaturePlace(const TW3DVector places[3], float scale, int32_t poseGroup) {
  float l = (2.0f - scale) / 2.0f;
  if (poseGroup == 1) l = (l - 0.5f) * 2.0f;
  l = std::clamp(l, 0.0f, 1.0f);
  const TW3DVector& a = places[0];
  const TW3DVector& b = places[2];
  return {a.x + (b.x - a.x) * l, a.y, a.z + (b.z - a.z) * l};
}

void CreatureRoom::CreatureSpot(const TW3DVector& at, float scale, TW3DVector* eye, TW3DVector* target) {
  const float t = std::clamp(scale * 15.0f, 1.0f, 20.0f);
  *target = {at.x, at.y + 0.5f * t, at.z};
  *eye = {at.x - 1.5f * t, at.y + 0.75f * t, at.z};
}

void CreatureRoom::DrawCreature() {
  creatureDrawn_ = false;
  TW3DVector places[3];
  if (!HasCreature() || !services_.roomPlaces || !services_.roomPlaces(places)) return;
  for (int i = 0; i < 3; ++i) places_[i] = places[i];
  const float scale = services_.creatureScale ? services_.creatureScale() : 1.0f;
  if (!bodyTried_) MakeBody();
  creatureAt_ = CreaturePlace(places, scale, body_ != nullptr ? poseGroup_ : 0);
  // The camera's creature spot follows the creature.
  if (CreatureRoomCamera* camera = RoomCamera()) {
    CreatureSpot(creatureAt_, scale, &camera->creatureSpotEye, &camera->creatureSpotTarget);
    if (camera->spot == CreatureRoomCamera::kCreatureSpot) {
      camera->spotEye = camera->creatureSpotEye;
      camera->spotTarget = camera->creatureSpotTarget;
    }
  }
  const float seconds = Shared().services.frameSeconds ? Shared().services.frameSeconds() : 0.0f;
  if (body_ != nullptr) {
    PoseBody(seconds * 1000.0f);
    creatureDrawn_ = body_->Draw(TintColour(0xFFE0E0E0u));
  } else if (services_.drawCreature) {
    creatureDrawn_ = services_.drawCreature(creatureAt_, TintColour(0xFFE0E0E0u));
  }
  creatureUnderPointer_ = creatureDrawn_ && BodyUnderPointer(creatureAt_, scale);
}

void CreatureRoom::MakeBody() {
  bodyTried_ = true;
  if (!services_.makeBody) return;
  const float scale = services_.creatureScale ? services_.creatureScale() : 1.0f;
  // The pose group from the room's own numbers: a large creature always
  // stands in group 0.
  poseGroup_ = static_cast<int32_t>(random_.Next(2));
  if (scale >= 1.25f) poseGroup_ = 0;
  const TW3DVector at = CreaturePlace(places_, scale, poseGroup_);
  body_ = services_.makeBody(at, scale);
  if (body_ == nullptr) return;
  turning_ = idling_ = false;
  lookMs_ = 0.0f;
  lookHeld_ = false;
  Idle();
  body_->TurnToHeading(CreatureRoomBody::HeadingTo(at, places_[1]));
}

void CreatureRoom::Idle() {
  if (idling_) return;
  idling_ = true;
  body_->StartStaticAnimation(kIdlePose[poseGroup_ == 1 ? 1 : 0], random_.Next(2) != 0);
  if (poseGroup_ == 0) body_->SetLookPoint(&places_[1]);
}

void CreatureRoom::PoseBody(float frameMs) {
  CreatureRoomCamera* camera = RoomCamera();
  const bool panelOpen = Yes(services_.creaturePanelCurrent);
  if (camera != nullptr && camera->spot == CreatureRoomCamera::kCreatureSpot) {
    // At the creature: it turns to the camera (unless its panel is up
    // already) and follows a held press with its eyes for a while.
    if (!panelOpen) {
      body_->FinishStaticAnimation();
      idling_ = false;
      turning_ = true;
      turnHeading_ = CreatureRoomBody::HeadingTo(camera->creatureSpotTarget, camera->creatureSpotEye);
    }
    if (!Shared().buttonDown) {
      lookMs_ = 0.0f;
      lookHeld_ = false;
      body_->SetLookPoint(nullptr);
    } else {
      if (lookHeld_) lookMs_ += frameMs;
      lookHeld_ = true;
      TW3DVector point{};
      if (lookMs_ < kLookMs) {
        TW3DCamera::ScreenToWorldRay(Shared().pointerX, Shared().pointerY, point, 3.0f);
        body_->SetLookPoint(&point);
      } else {
        body_->SetLookPoint(nullptr);
      }
    }
  } else {
    // Away from it: it faces the fire and idles there.
    const float h = CreatureRoomBody::HeadingTo(creatureAt_, places_[1]);
    // The difference taken the short way round.
    const float d = std::remainder(h - body_->Heading(), 2.0f * kPi);
    if (std::fabs(d) < 0.01f) {
      Idle();
    } else if (!turning_) {
      body_->FinishStaticAnimation();
      idling_ = false;
      turning_ = true;
      turnHeading_ = h;
    }
  }
  if (turning_ && !body_->InPhysicalAction()) {
    body_->TurnToHeading(turnHeading_);
    turning_ = false;
  }
  // Group 0's fidget, now and then.
  if (poseGroup_ == 0 && random_.Next(kFidgetChance) == 23) body_->SetNextIndividualAnimation(kFidget);
  body_->Advance(static_cast<int32_t>(std::min(frameMs, 200.0f)));
}

bool CreatureRoom::RequestCreatureShot(int32_t shot, const std::u16string& caption) {
  if (shot < 0 || shot > 255) return false;
  shotBuffer_.assign(kSnapshotImageBytes, 0);
  const std::string folder = services_.profileFolder ? services_.profileFolder() : std::string(".");
  shotPath_ = folder + "\\creatureshot_" + std::to_string(shot) + ".jpg";
  TW3DSnapshotRequest request;
  request.image = shotBuffer_.data();
  TW3DRender::RequestSnapshot(request, 1);
  if (shot < kShotCaptions) shotCaptions_[static_cast<size_t>(shot)] = caption.substr(0, kShotCaptionChars);
  return true;
}

bool CreatureRoom::WriteCreatureShot() {
  if (shotBuffer_.empty() || TW3DRender::SnapshotDone() == 0) return false;
  TWJpegWriter writer;
  bool written = writer.Open(shotPath_.c_str());
  if (written) {
    writer.SetSize(kSnapshotImageWidth, kSnapshotImageHeight);
    writer.SetPixels(shotBuffer_.data());
    written = writer.Write();
  }
  if (!written) DebugPrintf("creature shot %s not written\n", shotPath_.c_str());
  // Written or not, the shot is done with: the next one starts afresh.
  shotBuffer_.clear();
  shotBuffer_.shrink_to_fit();
  return written;
}

void CreatureRoom::FollowPanel() {
  panelShown_ = false;
  CreatureRoomCamera* camera = RoomCamera();
  if (camera == nullptr || !HasCreature()) return;
  if (camera->spot == CreatureRoomCamera::kCreatureSpot) {
    if (services_.showCreaturePanel) services_.showCreaturePanel();
    panelShown_ = true;
    return;
  }
  // Away from the creature the panel is put away and the view goes back.
  // Only the panel itself is popped: another box over the room (the
  // game's menu) stays where it is.
  if (!Yes(services_.creaturePanelCurrent)) return;
  camera->spotBlendTarget = 0.0f;
  camera->spot = CreatureRoomCamera::kNoSpot;
  if (services_.closeCreaturePanel) services_.closeCreaturePanel();
}

bool CreatureRoom::BodyUnderPointer(const TW3DVector& at, float scale) const {
  // The body's screen box: from its feet up to the creature spot's height
  // twice over (about its height), a third of that wide either side.
  const float t = std::clamp(scale * 15.0f, 1.0f, 20.0f);
  int32_t fx = 0, fy = 0, hx = 0, hy = 0;
  float depth = 0.0f;
  if (TW3DCamera::ProjectToScreen(at, &fx, &fy, &depth) == 0 || !(depth > 0.0f)) return false;
  if (TW3DCamera::ProjectToScreen({at.x, at.y + t, at.z}, &hx, &hy, &depth) == 0 || !(depth > 0.0f)) return false;
  const int32_t tall = std::abs(fy - hy), half = tall / 3;
  const int32_t x = Shared().pointerX, y = Shared().pointerY;
  return x >= std::min(fx, hx) - half && x <= std::max(fx, hx) + half && y >= std::min(fy, hy) && y <= std::max(fy, hy);
}

void CreatureRoom::DrawPlinths() {
  plinthsDrawn_ = 0;
  if (!services_.drawSeedGraphic) return;
  const float seconds = Shared().services.frameSeconds ? Shared().services.frameSeconds() : 0.0f;
  const auto frameMs = static_cast<int32_t>(seconds * 1000.0f);
  for (const PlinthIcon& p : plinths_) {
    if (!p.made) continue;
    services_.drawSeedGraphic(&p, p.at, p.seedType, 1.0f, frameMs);
    ++plinthsDrawn_;
  }
}

void CreatureRoom::DrawIcons() {
  iconsDrawn_ = 0;
  for (int32_t i = 0; i < kIconObjects; ++i) {
    TW3DObject* object = iconObjects_[static_cast<size_t>(i)];
    if (object == nullptr || object->GetMesh() == nullptr) continue;
    const IconObject& icon = icons_[static_cast<size_t>(i)];
    object->SetColours(TintColour(icon.colour), Shared().ambient);
    object->Draw();
    if (icon.frame >= 0) DrawIconGlow(*object);
    ++iconsDrawn_;
  }
}

void CreatureRoom::DrawIconGlow(TW3DObject& object) {
  // The same mesh again through an added blend on the icon picture: where
  // the icon stands its own colour is added to what it drew, so a glowing
  // medal shows brighter than a dull one and nothing else changes.
  if (iconGlow_ == nullptr) {
    iconGlow_ = TW3DMaterial::Create(kIconGlowBlend, iconPicture_);
    if (iconGlow_ == nullptr) return;
    // Both sides, as the icon shows from both.
    iconGlow_->flags = TW3DMaterial::kTwoSided;
  }
  if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(iconGlow_, 0);
  TW3DRender::MaterialSwitch() = 0;
  object.Draw();
  TW3DRender::MaterialSwitch() = 1;
}
