// The camera natives in a headless game: a compiled cut-scene moves this
// machine's camera (a real GCamera in the services record's camera slot),
// a second claim is refused while the first holds, and ending control, by
// the block's end or by the owner task stopping, hands the camera back to
// the player's mode. Without a camera the same scripts run to their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "game/camera/cameramodes.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/camera/scriptcamera.h"
#include "game/core/state/standins/nohelp.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "tests/game_script/script_world.h"
#include "tests/support/temp_dir.h"
#include "tools/cameradata/camera_writer.h"
#include "tw3dlib/camera/camera.h"

using namespace scripttest;

namespace {

class CameraSlot final : public NoCamera {
 public:
  ScriptCameraControl& ScriptCamera() override { return control; }
  GameScriptCamera control;
};

constexpr const char* kCinema = R"(global Stage = 0
run script Cinema

begin script Cinema
	Beat = 0
start
	begin cinema
		set camera position to [2500, 60, 2500]
		set camera focus to [2560, 5, 2560]
		store camera details
		Stage = 1
		while Beat < 3
			Beat += 1
		end while
		move camera position to [2600, 60, 2620] time 2
		move camera focus to [2560, 5, 2580] time 2
		set camera lens 90 time 2
		Stage = 2
		wait until camera ready
		Stage = 3
	end cinema
	Stage = 4
end script Cinema
)";

// The cinema block claims the dialogue before the camera; the dialogue
// natives are not built, so the tests answer it as granted.
void GrantDialogue() { ScriptPush(1, VM_BOOL); }

class CameraNativesTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    dialogue_ = TheNativeFunctionTable()[NativeNumber("START_DIALOGUE")];
    TheNativeFunctionTable()[NativeNumber("START_DIALOGUE")].Function = &GrantDialogue;
    TheNativeFunctionTable()[NativeNumber("START_DIALOGUE")].Pushed = 1;
    TW3DCamera::SetViewport(640, 480);
    ResetCameraZones(0);
    ResetCameraZones(1);
    camera_ = std::make_unique<GCamera>(MapCoords(static_cast<int32_t>(2560 * 6553.6f), static_cast<int32_t>(2560 * 6553.6f)));
    SetTheCamera(camera_.get());
    game_->Context().Install(static_cast<CameraSystem*>(&slot_));
    ASSERT_TRUE(Host().LoadScriptMachine()) << Host().MachineProblem();
  }
  void TearDown() override {
    ScriptWorld::TearDown();
    TheNativeFunctionTable()[NativeNumber("START_DIALOGUE")] = dialogue_;
    SetTheCamera(nullptr);
    camera_.reset();
  }
  // A turn with three frames of the local camera (33 ms each), as the game
  // steps it: purge and turn step, then the frames.
  void CameraTurns(int n) {
    for (int i = 0; i < n; ++i) {
      game_->ProcessTurn();
      camera_->PurgeModes();
      camera_->UpdateModesTurn();
      for (int f = 0; f < 3; ++f) camera_->Update();
    }
  }
  void Compile(const char* text) {
    Quest("cinema.txt", text);
    ASSERT_EQ(Host().CompileScript("cinema.txt"), 0) << Host().LastMessage();
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static TW3DVector PopCoords() {
    TW3DVector v;
    v.z = ScriptPopFloat();
    v.y = ScriptPopFloat();
    v.x = ScriptPopFloat();
    return v;
  }
  static void PushCoords(float x, float y, float z) {
    for (float v : {x, y, z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  CameraModeType TopType() const { return camera_->Top() != nullptr ? camera_->Top()->Type() : CameraModeType::Base; }

  NativeFunctionTable dialogue_{};
  CameraSlot slot_;
  std::unique_ptr<GCamera> camera_;
};

void ExpectNear(const TW3DVector& v, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(CameraNativesTest, ACinemaBlockMovesTheCameraAndHandsItBack) {
  Compile(kCinema);
  CameraTurns(2);
  ASSERT_EQ(Host().GetGlobalValue("Stage"), 1.0f) << Host().LastMessage();
  EXPECT_EQ(TopType(), CameraModeType::Script);
  EXPECT_NE(Host().cameraOwner, 0u);
  EXPECT_EQ(Host().leashDrawing, 0u);
  EXPECT_EQ(Host().highlightDrawing, 0u);
  ExpectNear(camera_->EyeTarget(), 2500, 60, 2500);
  ExpectNear(camera_->FocusTarget(), 2560, 5, 2560);
  EXPECT_EQ(Host().storedCameraPosition[2], 2500.0f);
  EXPECT_EQ(Host().storedCameraFocus[0], 2560.0f);
  Call("GET_CAMERA_POSITION");
  ExpectNear(PopCoords(), 2500, 60, 2500, 0.5f);

  CameraTurns(3);
  ASSERT_EQ(Host().GetGlobalValue("Stage"), 2.0f);
  ExpectNear(camera_->EyeTarget(), 2600, 60, 2620);
  ExpectNear(camera_->FocusTarget(), 2560, 5, 2580);
  EXPECT_NEAR(camera_->fieldOfView.target, 1.5707963f, 1e-5f);
  // Two seconds of frames (about 20 turns of 100 ms) before the camera is ready.
  CameraTurns(15);
  EXPECT_EQ(Host().GetGlobalValue("Stage"), 2.0f);
  CameraTurns(10);
  EXPECT_EQ(Host().GetGlobalValue("Stage"), 4.0f);
  ExpectNear(camera_->EyeValue(), 2600, 60, 2620, 0.5f);
  // Handed back: the player's mode on top, the lens easing back to 70 degrees.
  EXPECT_EQ(TopType(), CameraModeType::Main);
  EXPECT_EQ(Host().cameraOwner, 0u);
  EXPECT_EQ(Host().leashDrawing, 1u);
  EXPECT_EQ(Host().highlightDrawing, 1u);
  EXPECT_NEAR(camera_->fieldOfView.target, GCamera::kDefaultFieldOfView, 1e-6f);
  for (int i = 0; i < camera_->ModeCount(); ++i) EXPECT_NE(camera_->ModeAt(i)->Type(), CameraModeType::Script);
}

// The cinema block's letterbox: switched on by the block's task at its
// start and off at its end (this machine's help), and given back when the
// task stops.
TEST_F(CameraNativesTest, ACinemaBlockSwitchesItsTasksWidescreen) {
  struct Letterbox final : NoHelp {
    void ScriptSetWidescreen(bool on, uint32_t task) override { switches.push_back({on, task}); }
    void ReleaseWidescreen(uint32_t task) override { released.push_back(task); }
    std::vector<std::pair<bool, uint32_t>> switches;
    std::vector<uint32_t> released;
  } help;
  HelpSystem* before = game_->Context().Install(static_cast<HelpSystem*>(&help));
  Compile(kCinema);
  CameraTurns(2);
  ASSERT_EQ(help.switches.size(), 1u) << Host().LastMessage();
  EXPECT_TRUE(help.switches[0].first);
  const uint32_t task = help.switches[0].second;
  EXPECT_NE(task, 0u);
  EXPECT_EQ(task, Host().cameraOwner) << "the block's own task";
  CameraTurns(30);
  ASSERT_EQ(Host().GetGlobalValue("Stage"), 4.0f);
  ASSERT_EQ(help.switches.size(), 2u);
  EXPECT_FALSE(help.switches[1].first);
  EXPECT_EQ(help.switches[1].second, task);
  CameraTurns(2);
  EXPECT_NE(std::find(help.released.begin(), help.released.end(), task), help.released.end())
      << "the ended task gives it back";
  game_->Context().Install(before);
}

TEST_F(CameraNativesTest, TheOwnerStoppingHandsTheCameraBackAndASecondClaimWaits) {
  Compile(R"(global Hold = 0
global Took = 0
run script A
run script B

begin script A
start
	begin cinema
		set camera focus to [2560, 5, 2560]
		while Hold < 100
			Hold += 1
		end while
	end cinema
end script A

begin script B
start
	wait until Hold >= 2
	begin cinema
		set camera focus to [2560, 5, 2560]
		Took = 1
	end cinema
end script B
)");
  CameraTurns(6);
  EXPECT_GT(Host().GetGlobalValue("Hold"), 3.0f);
  EXPECT_EQ(Host().GetGlobalValue("Took"), 0.0f);  // B's claim is refused while A holds
  EXPECT_EQ(TopType(), CameraModeType::Script);
  const uint32_t ownerA = Host().cameraOwner;
  ASSERT_NE(ownerA, 0u);
  // Refused claims change nothing: one script camera on the stack.
  int scripts = 0;
  for (int i = 0; i < camera_->ModeCount(); ++i) scripts += camera_->ModeAt(i)->Type() == CameraModeType::Script;
  EXPECT_EQ(scripts, 1);

  EXPECT_EQ(Host().StopScriptsByName("A"), 1);
  EXPECT_EQ(TopType(), CameraModeType::Main);
  EXPECT_NEAR(camera_->fieldOfView.target, GCamera::kDefaultFieldOfView, 1e-6f);
  EXPECT_EQ(Host().cameraOwner, 0u);
  // Now B takes the camera, and gives it back at its block's end.
  CameraTurns(3);
  EXPECT_EQ(Host().GetGlobalValue("Took"), 1.0f);
  EXPECT_FALSE(Host().IsScriptRunning("B"));
  EXPECT_EQ(Host().cameraOwner, 0u);
  EXPECT_EQ(TopType(), CameraModeType::Main);

  // A reset during a cut-scene gives the camera back too.
  Compile(kCinema);
  CameraTurns(2);
  ASSERT_EQ(TopType(), CameraModeType::Script);
  Host().Reset(false);
  EXPECT_EQ(Host().cameraOwner, 0u);
  EXPECT_EQ(TopType(), CameraModeType::Main);
}

TEST_F(CameraNativesTest, NativesCalledDirectly) {
  // Outside a script camera the moving natives do nothing; the read-backs still answer.
  const TW3DVector eye = camera_->EyeTarget();
  PushCoords(1, 2, 3);
  Call("SET_CAMERA_POSITION");
  ExpectNear(camera_->EyeTarget(), eye.x, eye.y, eye.z);
  ASSERT_TRUE(slot_.control.StartControl());
  ASSERT_EQ(TopType(), CameraModeType::Script);

  struct Row {
    const char* native;
    float args[8];
    int count;
    TW3DVector eye, focus;
  } rows[] = {
      {"SET_CAMERA_POSITION", {2500, 60, 2510}, 3, {2500, 60, 2510}, {}},
      {"SET_CAMERA_FOCUS", {2550, 5, 2560}, 3, {2500, 60, 2510}, {2550, 5, 2560}},
      {"SET_CAMERA_POS_FOC_LENS", {2490, 70, 2500, 2540, 5, 2550, 1.0f}, 7, {2490, 70, 2500}, {2540, 5, 2550}},
      {"MOVE_CAMERA_POSITION", {2480, 80, 2490, 0.0f}, 4, {2480, 80, 2490}, {2540, 5, 2550}},  // time 0 jumps
      {"MOVE_CAMERA_POS_FOC_LENS", {2470, 60, 2480, 2530, 4, 2540, 0.5f, 1.0f}, 8, {2470, 60, 2480}, {2530, 4, 2540}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < r.count; ++i) ScriptPushFloat(r.args[i]);
    Call(r.native);
    ExpectNear(camera_->EyeTarget(), r.eye.x, r.eye.y, r.eye.z);
    if (&r != &rows[0]) ExpectNear(camera_->FocusTarget(), r.focus.x, r.focus.y, r.focus.z);
  }
  // The lens: radians in the POS_FOC_LENS forms, degrees in MOVE_CAMERA_LENS.
  EXPECT_NEAR(camera_->fieldOfView.target, 0.5f, 1e-6f);
  ScriptPushFloat(90.0f);
  ScriptPushFloat(2.0f);
  Call("MOVE_CAMERA_LENS");
  EXPECT_NEAR(camera_->fieldOfView.target, 1.5707963f, 1e-5f);

  // The move has arrived after its second of frames.
  Call("HAS_CAMERA_ARRIVED");
  EXPECT_EQ(ScriptPop(), 0u);
  for (int f = 0; f < 40; ++f) camera_->Update();
  Call("HAS_CAMERA_ARRIVED");
  EXPECT_EQ(ScriptPop(), 1u);
  // Stored details (the current values) and the point in front of the camera.
  Call("STORE_CAMERA_DETAILS");
  Call("GET_STORED_CAMERA_FOCUS");
  ExpectNear(PopCoords(), 2530, 4, 2540, 0.05f);
  Call("GET_CAMERA_POSITION");
  const TW3DVector at = PopCoords();
  ScriptPushFloat(10.0f);
  Call("GET_FACING_CAMERA_POSITION");
  const TW3DVector facing = PopCoords();
  const float d = std::sqrt((facing.x - at.x) * (facing.x - at.x) + (facing.y - at.y) * (facing.y - at.y) +
                            (facing.z - at.z) * (facing.z - at.z));
  EXPECT_NEAR(d, 10.0f, 1e-3f);

  // A missing thing: the follow, face and dual natives take their arguments and do nothing.
  const int modes = camera_->ModeCount();
  for (const char* native : {"SET_POSITION_FOLLOW", "SET_FOCUS_FOLLOW", "POSITION_FOLLOW", "FOCUS_FOLLOW"}) {
    ScriptPush(0, VM_THING);
    Call(native);
  }
  ScriptPush(0, VM_THING);
  ScriptPushFloat(20.0f);
  Call("SET_CAMERA_TO_FACE_OBJECT");
  ScriptPush(0, VM_THING);
  ScriptPush(0, VM_THING);
  Call("START_DUAL_CAMERA");
  EXPECT_EQ(camera_->ModeCount(), modes);
  EXPECT_EQ(TopType(), CameraModeType::Script);
}

// A networked game: every machine's camera is its own, so the read-backs
// answer what every machine holds, and the stored details the host saves
// (and hashes) stay alike; a restore leaves this machine's camera alone.
TEST_F(CameraNativesTest, ANetworkedGameReadsBackNoCamera) {
  ASSERT_TRUE(slot_.control.StartControl());
  PushCoords(2500, 60, 2510);
  Call("SET_CAMERA_POSITION");
  PushCoords(2550, 5, 2560);
  Call("SET_CAMERA_FOCUS");
  PushCoords(2400, 70, 2400);
  ScriptPushFloat(5.0f);
  Call("MOVE_CAMERA_POSITION");  // under way: this camera has not arrived
  game_->gameMode = 2;
  TW3DVector none;
  ScriptNoPosition(&none.x, &none.y, &none.z);
  for (const char* native : {"GET_CAMERA_POSITION", "GET_CAMERA_FOCUS"}) {
    Call(native);
    ExpectNear(PopCoords(), none.x, none.y, none.z);
  }
  ScriptPushFloat(10.0f);
  Call("GET_FACING_CAMERA_POSITION");
  ExpectNear(PopCoords(), none.x, none.y, none.z);
  Call("HAS_CAMERA_ARRIVED");
  EXPECT_EQ(ScriptPop(), 1u);
  Call("GET_INCLUSION_DISTANCE");
  EXPECT_EQ(ScriptPopFloat(), 1.0e10f);
  Call("STORE_CAMERA_DETAILS");
  for (float v : Host().storedCameraPosition) EXPECT_EQ(v, none.x);
  Call("GET_STORED_CAMERA_FOCUS");
  ExpectNear(PopCoords(), none.x, none.y, none.z);
  const TW3DVector eye = camera_->EyeTarget();
  Call("RESTORE_CAMERA_DETAILS");
  ExpectNear(camera_->EyeTarget(), eye.x, eye.y, eye.z);
  // The same camera read back alone answers its own values.
  game_->gameMode = 0;
  Call("HAS_CAMERA_ARRIVED");
  EXPECT_EQ(ScriptPop(), 0u);
  Call("GET_CAMERA_FOCUS");
  ExpectNear(PopCoords(), 2550, 5, 2560, 0.05f);
}

TEST_F(CameraNativesTest, CameraFileEntriesByNameAndMissingEntries) {
  // The enumeration header names the island's entries; a camera file
  // without the entry leaves the camera at the origin's values.
  Compile(R"(global Done = 0
run script Shot

begin script Shot
start
	begin cinema
		set camera to CAMERA CAMERA_CLOSE
		camera path CAMERA CAMERA_CIRCLE
		Done = 1
	end cinema
end script Shot
)");
  CameraTurns(3);
  EXPECT_EQ(Host().GetGlobalValue("Done"), 1.0f) << Host().LastMessage();
  ScriptPush(99, VM_INTEGER);
  Call("CONVERT_CAMERA_FOCUS");
  ExpectNear(PopCoords(), 0, 0, 0);
}

TEST_F(CameraNativesTest, AScriptLoadsAZoneFileThroughTheNative) {
  // A square force field with one cylinder zone, written by our tool.
  CameraSourceZoneFile ring;
  ring.forceFieldOn = 0;  // the native switches both on whatever the file says
  ring.points = {{2400, 0, 2400}, {2720, 0, 2400}, {2720, 0, 2720}, {2400, 0, 2720}};
  ring.zones.push_back(CameraSourceZone{1, {2560, 0, 2600}, 12, 0});
  const std::vector<uint8_t> bytes = BuildZoneFile(ring);
  testsupport::TempDir::Write(work_.File("Data/Zones/Ring.zon"), std::string(bytes.begin(), bytes.end()));
  // The same file one folder up, where a name with ".." would reach.
  testsupport::TempDir::Write(work_.File("Data/Ring.zon"), std::string(bytes.begin(), bytes.end()));
  Compile(R"(global Stage = 0
global Beat = 0
run script Zones

begin script Zones
start
	set camera zones to "Ring.zon"
	Stage = 1
	while Beat < 4
		Beat += 1
	end while
	set camera zones to "..\Ring.zon"
	Stage = 2
end script Zones
)");
  ZoneSettings().forceFieldOn = 0;
  ZoneSettings().zonesOn = 0;
  for (int i = 0; i < 10 && Host().GetGlobalValue("Stage") < 1.0f; ++i) CameraTurns(1);
  ASSERT_EQ(Host().GetGlobalValue("Stage"), 1.0f) << Host().LastMessage();
  EXPECT_EQ(CameraZoneCount(), 1);
  EXPECT_EQ(ZoneSettings().pointCount, 4);
  EXPECT_EQ(ZoneSettings().zonesOn, 1);
  EXPECT_EQ(ZoneSettings().forceFieldOn, 1);
  EXPECT_EQ(IsInCameraZone(2560, 50, 2610), 1);
  // The camera keeps to it: a frame measures its distance to the field's edge.
  camera_->Update();
  Call("GET_INCLUSION_DISTANCE");
  EXPECT_LT(ScriptPopFloat(), 1.0e9f);

  // A name that reaches outside the zones folder loads nothing; the script's
  // zones are gone as with a missing file.
  for (int i = 0; i < 10 && Host().GetGlobalValue("Stage") < 2.0f; ++i) CameraTurns(1);
  ASSERT_EQ(Host().GetGlobalValue("Stage"), 2.0f) << Host().LastMessage();
  EXPECT_EQ(CameraZoneCount(), 0);
  EXPECT_EQ(ZoneSettings().pointCount, 0);
  EXPECT_EQ(ZoneSettings().forceFieldOn, 0);
  ResetCameraZones(1);
}

TEST_F(CameraNativesTest, WithoutACameraTheScriptsRunToTheirEnd) {
  NoCamera none;
  game_->Context().Install(static_cast<CameraSystem*>(&none));
  Compile(kCinema);
  CameraTurns(8);
  EXPECT_EQ(Host().GetGlobalValue("Stage"), 4.0f) << Host().LastMessage();
  EXPECT_EQ(Host().cameraOwner, 0u);
  // The real camera was not touched.
  EXPECT_EQ(TopType(), CameraModeType::Main);
  Call("GET_CAMERA_FOCUS");
  ExpectNear(PopCoords(), 0, 0, 0);
  game_->Context().Install(static_cast<CameraSystem*>(&slot_));
}

}  // namespace
