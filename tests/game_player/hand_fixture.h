// A headless session for the interface: the game state on a flat 512 x 512
// land with a local session, player 0 human, two villager-class livings and
// a rock that can only be interacted with, and influence everywhere (the land
// has no temple, and these tests are not about reach); the commands the packet carries,
// tagged with the frame that queued them, and a digest of the shared state
// (the status record and the things; the state's own digest on request)
// after every turn.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/interfacelink.h"
#include "game/control/interfacecontroller.h"
#include "game/core/balance/inforecords.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/syncstate.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/handthrow.h"
#include "game/player/interfacecommands.h"
#include "game/player/interfacestatus.h"
#include "game/player/keybindings.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/worldthings.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "twlib/input/tw_mouse.h"

namespace handtest {

constexpr int32_t kRockType = 5;
constexpr uint32_t kFrameMs = 20;
constexpr int32_t kFramesPerTurn = 5;

class FlatLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = 0;
    return true;
  }
};

// One screen pixel is one world unit; the camera looks down from above.
class TestLink : public InterfaceLocalLink {
 public:
  uint32_t Milliseconds() override { return ms; }
  bool ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) override {
    if (x < 0 || y < 0 || x >= 5120 || y >= 5120) return false;
    *land = MapCoords(static_cast<int32_t>(std::lround(x * 6553.6f)), static_cast<int32_t>(std::lround(y * 6553.6f)));
    *distance = 100.0f;
    return true;
  }
  void CameraView(TW3DVector* eye, TW3DVector* focus) override {
    *eye = TW3DVector{2560.0f, 300.0f, 2400.0f};
    *focus = TW3DVector{2560.0f, 0.0f, 2560.0f};
  }
  float FrameSeconds() override { return frameSeconds; }
  void SetCameraIcons(int32_t flags, float) override { iconsShown.push_back(flags); }
  bool PlaybackHeld() override { return heldByScript; }
  void HoldPlayback() override { ++holds; }
  void ClearPlaybackHold() override { ++holdsCleared; }
  int32_t AskFrontEnd() override { return frontEndTakes ? 20 : 1; }
  bool WidescreenFullyOn() override { return widescreen; }
  bool TempleRoomsShown() override { return templeShown; }
  void SuppressCameraHandIcon(int32_t hold) override { iconHolds.push_back(hold); }
  // What the locked thing is shown doing, in order.
  void PrepareLock(const Object& thing) override { lockShows.emplace_back("prepare", &thing); }
  void BeginLockedUse(const Object& thing) override { lockShows.emplace_back("begin", &thing); }
  void EndLockedUse(const Object& thing) override { lockShows.emplace_back("end", &thing); }
  std::vector<std::pair<std::string, const Object*>> lockShows;
  bool frontEndTakes = false;
  bool widescreen = false;
  bool templeShown = false;
  std::vector<int32_t> iconHolds;
  uint32_t ms = 1000;
  float frameSeconds = 0.0f;
  std::vector<int32_t> iconsShown;
  bool heldByScript = false;
  int32_t holds = 0, holdsCleared = 0;
};

struct SentCommand {
  int32_t frame = 0;  // the frame whose input queued it; -1 for a turn's step
  CommandRecord record;
};

// Forwards every packet to the session and keeps its bytes and records.
class RecordingSink : public CommandPacketSink {
 public:
  bool WritePacket(const uint8_t* bytes, uint32_t length) override {
    TakeNew(bytes, length);
    seen = 0;
    turnPackets.emplace_back(bytes, bytes + length);
    return next != nullptr && next->WritePacket(bytes, length);
  }
  // Records of the packet beyond those already taken.
  void TakeNew(const uint8_t* bytes, uint32_t length) {
    uint32_t position = 1;
    const uint8_t count = bytes[0];
    for (uint8_t i = 0; i < count; ++i) {
      CommandRecord record;
      if (!UnpackCommand(bytes, length, position, &record, &position)) break;
      if (i >= seen) sent.push_back(SentCommand{frame, record});
    }
    seen = count;
  }
  CommandPacketSink* next = nullptr;
  std::vector<SentCommand> sent;
  std::vector<std::vector<uint8_t>> turnPackets;
  int32_t frame = 0;
  uint8_t seen = 0;
};

int RockCanInteract(Object*, GInterfaceStatus*) { return 1; }
inline int32_t g_rockInteractions = 0;
int RockInteract(Object*, GInterfaceStatus*) {
  ++g_rockInteractions;
  return 1;
}

class HandSession : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    MeshBounds meshes[1];
    meshes[0].halfExtent[0] = meshes[0].halfExtent[1] = meshes[0].halfExtent[2] = 0.5f;
    meshes[0].radius = 0.9f;
    SetMeshList(meshes, 1);
    SetLandscapeQuery(&land_);
    for (int32_t i = 0; i < kObjectInfoCount; ++i) ObjectInfoTable()[i].SetObjectType(i);
    living_.SetObjectType(1);
    living_.own.SetF32(0, 1.0f);
    living_.own.SetI32(4, 40);
    living_.own.SetI32(8, 3000);
    // A villager's mass factor (the object block's, under the living block).
    static_cast<GObjectInfo&>(living_).own.SetF32(GObjectInfo::kMassFactor, 60.0f);
    rockOps_.canInteract = &RockCanInteract;
    rockOps_.interact = &RockInteract;
    SetHandOperationsForType(kRockType, &rockOps_);
    g_rockInteractions = 0;
    ClearNullThrows();
    bindings.SetDefaults();

    game = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game->AttachSession(TheNetBase()->GetSession());
    recorder.next = &game->sessionSink;
    game->packet.SetSink(&recorder);
    ASSERT_EQ(game->map.Init(512, 512, 0), 1);
    game->flags |= kGameInfluenceEverywhere;
    game->players[0].Setup(kPlayerHuman, 0, "Player");
    game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    shared = game->players[0].GetInterface(0);
    ASSERT_NE(shared, nullptr);
    control.Attach(shared);

    a = Born(300, 300);
    b = Born(700, 700);
    rock = new (__FILE__, __LINE__) Object(At(200, 200), &ObjectInfoTable()[kRockType]);
    rock->InsertInMap();
  }

  void TearDown() override {
    DropAllHeldThings();
    DeleteAllWorldThings();
    SetHandOperationsForType(kRockType, nullptr);
    ClearNullThrows();
    if (game != nullptr) {
      game->DetachSession();
      delete game;
    }
    TWNetBase::Reset(TheNetBase());
    SetLandscapeQuery(nullptr);
    SetMeshList(nullptr, 0);
  }

  static MapCoords At(int32_t x, int32_t y) {
    return MapCoords(static_cast<int32_t>(std::lround(x * 6553.6f)), static_cast<int32_t>(std::lround(y * 6553.6f)));
  }

  Living* Born(int32_t x, int32_t y) {
    auto* l = new (__FILE__, __LINE__) Living(At(x, y), &living_);
    l->InitDisplay(At(x, y));
    return l;
  }

  // ---- the live session ----
  void MakeLocal() { face->SetLocalLink(&link); }

  // One frame: the render's pick steps, the mouse poll, the interface's frame
  // step; every fifth frame a turn.
  void Frame() {
    link.ms += kFrameMs;
    ++frameNumber;
    recorder.frame = frameNumber;
    face->BeforeRender();
    face->AfterRender();
    DispatchMouseEvents(mouse, bindings, face);
    face->FrameStep();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    if (frameNumber % kFramesPerTurn == 0) LiveTurn();
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  void LiveTurn() {
    recorder.frame = -1;
    face->Step();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    game->packet.FlushCommandPacket();
    packets.push_back(recorder.turnPackets);
    recorder.turnPackets.clear();
    game->RunSessionTurn();
    digests.push_back(Digest());
  }
  void Point(int32_t x, int32_t y) { mouse.SetPosition(x, y); }
  void Press(uint8_t event) { mouse.OnButtonEvent(event); }

  // Codes queued by the frame (or by turn steps, -1).
  std::vector<int32_t> CodesOf(int32_t frame) const {
    std::vector<int32_t> codes;
    for (const SentCommand& c : recorder.sent)
      if (c.frame == frame) codes.push_back(c.record.Code());
    return codes;
  }
  int32_t CountSent(uint8_t code) const {
    int32_t n = 0;
    for (const SentCommand& c : recorder.sent) n += c.record.Code() == code ? 1 : 0;
    return n;
  }
  const SentCommand* LastSent(uint8_t code) const {
    for (auto it = recorder.sent.rbegin(); it != recorder.sent.rend(); ++it)
      if (it->record.Code() == code) return &*it;
    return nullptr;
  }

  // The session's own temporary folder.
  const std::filesystem::path& Folder() {
    if (!tmp_) tmp_.emplace("veldmark-hand");
    return tmp_->Path();
  }

  // ---- what every machine must agree on ----
  std::vector<uint8_t> StatusRecord() {
    const std::string path = (Folder() / "status.sav").string();
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(path.c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      face->Status()->Save(&file);
      file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> Digest() {
    std::vector<uint8_t> d = StatusRecord();
    auto put = [&d](int32_t v) {
      for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(game->data.gameTurn);
    put(static_cast<int32_t>(game->data.syncSeed));
    Object* heldNow = face->Status()->GetHeldObject();
    put(heldNow != nullptr ? HeapOffsetOf(heldNow) : 0);
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), rock}) {
      put(o->mapFlags);
      put(o->position.x);
      put(o->position.z);
    }
    put(g_rockInteractions);
    put(NullThrowCount());
    if (withStateDigest) put(static_cast<int32_t>(ComputeStateDigest(*game)));
    return d;
  }

  // The shared state's own digest joins the per-turn digest.
  bool withStateDigest = false;
  GameState* game = nullptr;
  GInterface* shared = nullptr;  // the player's interface (game state)
  InterfaceController control;   // this machine's driver of it
  InterfaceController* face = &control;
  Living* a = nullptr;
  Living* b = nullptr;
  Object* rock = nullptr;
  TestLink link;
  TWMouse mouse;
  KeyBindings bindings;  // the default bindings: left grabs, right acts
  RecordingSink recorder;
  int32_t frameNumber = 0;
  std::vector<std::vector<std::vector<uint8_t>>> packets;  // per turn, the packets written
  std::vector<std::vector<uint8_t>> digests;               // per turn
  FlatLand land_;
  GLivingInfo living_;
  HandOperations rockOps_;
  // Made when a status record is first written, not with the fixture: a
  // death test's child runs the fixture again and dies without unwinding,
  // so a folder made up front would be left behind by every such case.
  std::optional<testsupport::TempDir> tmp_;
};

}  // namespace handtest
