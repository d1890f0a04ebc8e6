// GameHelpSystem: the one object of a game that shows help. The running
// help text at the bottom of the screen, the two advisor spirits that speak
// it, the dialogue lock that lets one script at a time talk to the player,
// the widescreen (letterbox) mode scripts switch on for cut scenes, the
// reading-time rules that tell scripts when a text has been read, a ring of
// the last 1024 texts shown and the player's help settings.
//
// Contract: main (game) thread; a member of the drawn game, installed in the
// game's context as its HelpSystem while a session runs; it owns its
// HelpText, both spirits and the advisor control. What it reads of the
// machine (clock, screen, texts, sound, scripts, input) comes through
// HelpSurroundings.
//
// The line between local and game state: everything here is this machine's
// presentation and is saved as a local record that no digest reads. What a
// script reads back is where the line is drawn: alone, a text counts as read
// by this machine's rules (the player's reading speed, a click, the sample
// still playing); in a networked game IsTextRead answers from the game turn
// alone (the reading time at the middle speed, no click, no sample), so the
// scripts of every machine see the same answer in the same turn. The
// dialogue lock and the widescreen owner are set only by scripts and turn
// steps, alike everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/helprecord.h"
#include "game/core/state/standins/nohelp.h"
#include "game/help/confirmation.h"
#include "game/help/helpdudecontrol.h"
#include "game/help/helpevents.h"
#include "game/help/helptooltips.h"
#include "game/help/helpspirit.h"
#include "game/help/helptext.h"

class GGuidance;
class HelpProfile;

// The highest text id: a larger one shows entry 0.
inline constexpr int32_t kHelpTextIdMax = 6973;
inline constexpr int32_t kSpokenLineRows = 6974;
// The banks of spoken lines: the spirits', the villagers' and guidance.
inline constexpr int32_t kBankHelpSprites = 6;
inline constexpr int32_t kBankVillagers = 7;
inline constexpr int32_t kBankGuidance = 10;
// The key hint's text and the speaker interjections.
inline constexpr int32_t kTextContinueHint = 3705;
// HandleClick's answer when the help text used the click.
inline constexpr int32_t kHelpClickUsed = 20;

// A text of the game's table as the help reads it.
struct HelpEntry {
  int32_t speakerKind = 0;
  int32_t second = 0;  // the drawn flag
  std::u16string text;
};

// A row of the spoken-line table: its sample bank (0: none) and number.
struct SpokenLine {
  int32_t bank = 0;
  int32_t sample = 0;
};
SpokenLine HelpSpokenLine(int32_t textId);

// The balance record of the help system.
struct HelpSystemBalance {
  float helpRange = 300.0f;           // world units
  float transitionSeconds = 1.0f;     // widescreen on or off
  int32_t baseReadingTurns = 10;      // game turns
  int32_t readingTurnsPerLetter = 1;  // game turns
};

// The values of the help system's balance record (`HelpSystemInfo`). A
// record left empty (no tables read) gives the built-in values; so does one
// with a help range not above 0, a negative or non-number transition or a
// negative reading time, and *why then names it.
HelpSystemBalance ReadHelpBalance(const HelpSystemInfo& info, std::string* why);

// What the help reads of this machine and the game.
class HelpSurroundings : public AdviserVoice {
 public:
  virtual int32_t GameTurn() = 0;
  virtual int32_t TurnLengthMs() { return 100; }
  // Inside the temple while the game is paused (turns stand still).
  virtual bool InPausedTemple() { return false; }
  // The game is paused (its turns stand still).
  virtual bool Paused() { return false; }
  virtual bool Networked() { return false; }
  // The table's entry (entry 0 for 0 or beyond the table).
  virtual HelpEntry Entry(int32_t id) = 0;
  // A spoken line played as a plain sample, owner help text.
  virtual void PlayTextSample(int32_t bank, int32_t sample) = 0;
  // A plain sample of a bank at a volume (0..127) and pan (0..180), owned by
  // nobody: the comments on the camera's speed.
  virtual void PlayPlainSample(int32_t bank, int32_t sample, int32_t /*volume*/, int32_t /*pan*/) {
    PlayTextSample(bank, sample);
  }
  virtual bool TextSamplePlaying(int32_t bank, int32_t sample) = 0;
  virtual void StopTextSamples(int32_t bank) = 0;
  // The script machine: a task's type, and the help scripts stopped.
  virtual uint32_t ScriptTaskType(uint32_t /*task*/) { return 0; }
  virtual void StopHelpScripts() {}
  // Every toolkit box closed (widescreen switched on).
  virtual void CloseAllBoxes() {}
  // The local interface blocks or allows input; answers whether a mouse
  // button is held at that moment.
  virtual bool BlockInput(bool /*block*/) { return false; }
  virtual bool VideoPlaying() { return false; }
  // The local interface has a locked target.
  virtual bool LockedTarget() { return false; }
  // The renderer's letterbox value (0 none .. 1 full bars).
  virtual void SetLetterbox(float /*progress*/) {}
  // A profile value by name; false when it cannot be read.
  virtual bool ProfileValue(const char* /*name*/, float* /*out*/) { return false; }
  // The help system speaks the interjections itself.
  void Interjected(int32_t /*character*/, int32_t /*textId*/) override {}

  // ---- the help events ----
  // The script host: the help script started with its arguments pushed as
  // floats, first to last; false when the host refused it.
  virtual bool RunHelpScript(const char* /*name*/, const float* /*args*/, int32_t /*count*/) { return false; }
  // The script host's stack for the creature's advice: emptied, a value
  // pushed, a script started by name (false: not started).
  virtual void ResetScriptStack() {}
  virtual void PushScriptValue(float /*value*/) {}
  virtual bool StartScript(const char* /*name*/) { return false; }
  // A thing's help event and rule, from its balance record (a building's
  // kind names them; 0: none), and its heap owner word (rules 9 and 10).
  virtual void ThingHelpEvent(GameThing* thing, int32_t* event, int32_t* rule);
  virtual uint32_t ThingOwnerWord(GameThing* /*thing*/) { return 0; }
  // A spell seed whose spell the local player does not have yet (rule 4).
  virtual bool SeedSpellNotYetAvailable(GameThing* /*thing*/) { return false; }
  // A thing's world position and the camera's eye and focus; false: none.
  virtual bool ThingPosition(GameThing* /*thing*/, TW3DVector* /*out*/) { return false; }
  virtual bool CameraEyeFocus(TW3DVector* /*eye*/, TW3DVector* /*focus*/) { return false; }
  // What lies under the local hand, for the help key.
  virtual HandExplainTarget HandTarget() { return {}; }
  // The local hand's point in world units; false: no local hand.
  virtual bool LocalHandPoint(TW3DVector* /*out*/) { return false; }

  // ---- the tool tip ----
  virtual ToolTipSurroundings* ToolTipSide() { return nullptr; }
};

class GameHelpSystem final : public NoHelp {
 public:
  GameHelpSystem();
  ~GameHelpSystem() override;

  // The machine the help reads; set before Start.
  void SetSurroundings(HelpSurroundings* s) { surroundings_ = s; }
  void SetInfo(const HelpSystemBalance& info) { info_ = info; }
  const HelpSystemBalance& Info() const { return info_; }

  // ---- HelpSystem ----
  // A session starts: the parts made (Init), the profile settings read.
  void Start() override;
  void Stop() override;
  bool Exists() const override { return text_ != nullptr; }
  void SetCreatureHelp(int32_t on) override { record_->creatureHelp = on; }
  bool CreatureHelpOn() const override { return Exists() && record_->creatureHelp != 0; }
  // The creature's advice reaches the host only while the help runs and the
  // game is not networked.
  void CreatureHelpResetStack() override;
  void CreatureHelpPush(float value) override;
  bool CreatureHelpStartScript(const char* name) override;
  void ProcessTurn() override;
  // The comments on the camera's speed: the turn's own step after the
  // guidance, each turn that is not paused.
  void ConfirmationTurn();
  // Input is held while a script holds widescreen.
  bool HoldsInput() const override { return Exists() && record_->widescreenOn != 0 && record_->widescreenOwner != 0; }
  void CountHandRelease(GPlayer* player) override;
  void CountPlayerHelpEvent(GPlayer* player, int32_t event) override;
  uint32_t HelpProfileCounter(int32_t entry) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override { ResumeDialogue(); }
  uint32_t DialogueOwner() const override { return static_cast<uint32_t>(record_->dialogueOwner); }
  bool TakeDialogue(uint32_t task) override { return Exists() && OpenDialogue(task); }
  void EndDialogue(uint32_t task) override {
    if (Exists()) CloseDialogue(task);
  }
  void SpiritEject(int32_t spirit, bool atOnce) override;
  void SpiritHome(int32_t spirit, bool quick) override;
  void SpiritPointAtPosition(int32_t spirit, const TW3DVector& at, int32_t flag) override;
  void SpiritPointAtThing(int32_t spirit, GameThing* thing, int32_t flag) override;
  void SpiritLookAtPosition(int32_t spirit, const TW3DVector& at) override;
  void SpiritLookAtThing(int32_t spirit, GameThing* thing) override;
  void SpiritStopPointing(int32_t spirit) override;
  void SpiritStopLooking(int32_t spirit) override;
  void SpiritPlayAnimation(int32_t spirit, float x, float y, int32_t animation, float speed) override;
  bool SpiritAnimationPlaying(int32_t spirit) override;
  void SpiritCling(int32_t spirit, float x, float y) override;
  void SpiritFly(int32_t spirit, float x, float y) override;
  void SpiritPointAtScreen(int32_t spirit, float x, float y) override;
  void StartAngleSound(int32_t which, bool on) override;
  // The natives' switch: the did-you-know switch; help is on while it is
  // and the help level is above 0.
  void SetHelpSystemSwitch(bool on) override { record_->didYouKnow = on ? 1 : 0; }
  bool HelpSystemOn() const override { return Exists() && record_->didYouKnow != 0 && record_->helpLevel != 0; }
  // The scripts' "say" texts and text box: a text of the table or a line of
  // the script's own (the narrator's), shown as the help's running text;
  // interaction 1 waits for a click, 2 cannot be clicked away.
  void ScriptRunText(int32_t textId, bool singleLine, int32_t interaction, bool withNumber, float number) override;
  void ScriptTempText(const char* text, bool singleLine, int32_t interaction, bool withNumber, float number) override;
  bool TextWaitsForInteraction() override { return Exists() && record_->waitForClick != 0 && HasText(); }
  void ScriptClearText() override { ClearText(); }
  void ScriptCloseText() override;
  bool WidescreenTransitionFinished() override { return !Exists() || !IsWidescreenMoving(); }
  // The interface's help events: counted by the help profile (nothing
  // while the game is paused or a script holds widescreen).
  void HelpEvent(int32_t event) override;
  // A tool tip asked for: its text id, its control action (the request's
  // extra value), its layout parameter (its flags) and forced flag.
  void ShowToolTip(const ToolTip& tip) override;
  // A tip forced on screen with a number it shows (ids 3746, 3809, 3818,
  // 3819): the public call for the creature, miracle and town code.
  void ShowToolTipWithValue(int32_t textId, float value) { tips_.ShowWithValue(textId, value, record_->toolTipLevel); }
  HelpToolTips& ToolTips() { return tips_; }
  // The camera's turning (0) and tilting (1) speeds the comments watch.
  float* AngleSoundValue(int32_t which) { return &angleValues_[which == 0 ? 0 : 1]; }
  // Each update while the player turns or tilts: the watched value moves
  // 40 % of the way towards the rate.
  void CameraAngleRate(int32_t which, float rate) {
    float& v = angleValues_[which == 0 ? 0 : 1];
    if (std::isfinite(rate)) v += (rate - v) * 0.4f;
  }
  const GConfirmation& Confirmation() const { return confirmation_; }

  // The game's help profile, the local player's number and the local
  // player's spoken guidance, which the world's remarks go to (null: none).
  HelpProfile* profile = nullptr;
  const uint8_t* localPlayer = nullptr;
  GGuidance* guidance = nullptr;
  // The world's remarks for the local player's guidance: food or wood a
  // hand of the local player brought to a pile, and the local player
  // gaining belief in a town while another god leads it.
  void DeliveryGuidance(Object* store, GameThing* giver) override;
  void BeliefGuidance(int32_t player, float share, const MapCoords& at, int32_t cue) override;
  // The local player's alignment change of its turn: the guidance's drift.
  void AlignmentGuidance(const GPlayer& player, float change) override;
  // The remarks on deeds at towns, the towns' needs, the local player's
  // villagers set down by its hand and the camera following a heading
  // (each help-sprite remark checks where it is meant for: near the local
  // hand, on the screen).
  void TownImpressed(Town* town, const EffectValues& deed, int32_t player, GameThing* creature) override;
  void TownNeedGuidance(Town* town, int32_t need, float strength) override;
  void VillagerRestGuidance(Living* villager, PhysicsThrower* thrower) override;
  void FollowHeadingGuidance() override;
  void BeliefGainedIn(Town* town) override;
  void CreatureStepGuidance(GPlayer* player, const TW3DVector& at) override;
  void ObjectLandedGuidance(GPlayer* thrower, int32_t landingKind) override;
  void SetCreatureInTemple(bool on) override;
  // What the interface's tips tell of a thing (game/help/tooltipvalues.h).
  uint32_t TipTraits(Object* thing) override;
  int32_t NeedText(Object* thing) override;
  bool HighlightsSomething(Object* thing) override;

  // ---- the help system's own ----
  // Makes the advisor control, the good then the evil spirit and the text;
  // on a failure frees what it made. False when it failed.
  bool Init();
  void ReadProfileSettings();
  void Reset();
  void ClearText();
  bool HasText() const { return text_ != nullptr && text_->HasText(); }
  void ClearDialogueOwner();
  void RunText(int32_t textId, int32_t speakerOverride, int32_t argument);
  void ShowText(const std::u16string& text, int32_t type, int32_t argument, int32_t speakerKind, int32_t textId);
  bool IsTextRead() override;
  int32_t TextSpeakerKind(int32_t textId) override;
  bool ShouldDrawText();
  // `clicked` and the skip key; 1, or kHelpClickUsed when the help used it.
  int32_t HandleClick(bool clicked, bool skipKey);
  bool IsSpiritBusy() const override;
  bool OpenDialogue(uint32_t task);
  void CloseDialogue(uint32_t task);
  // Answers the state before.
  bool SetWidescreen(bool on, uint32_t owner);
  void ResetWidescreenTransition();
  bool IsWidescreenMoving() const;
  // The owner task's switch; another task's is refused while one holds it.
  void ScriptSetWidescreen(bool on, uint32_t task) override;
  void ReleaseWidescreen(uint32_t task) override;
  float WidescreenProgress() const;
  HelpSpirit* GetSpirit(int32_t number);
  // 0 none, 1 the good spirit, 2 the evil one.
  int32_t GetSpeaker(int32_t textId);
  // The n-th newest record; null when n is negative or not below the fill.
  const HelpHistoryRecord* GetHistory(int32_t age) const;
  void SetHelpLevel(int32_t level);
  void SetForceFeedbackLevel(int32_t level) { record_->forceFeedbackLevel = level; }
  // The tool-tip level: 0 none, 1 important tips only, 2 tips that fade
  // once seen, 3 every tip at once.
  void SetToolTipLevel(int32_t level) { record_->toolTipLevel = level; }
  void SetCandidateLock() { record_->candidateLock = 1; }
  void SuspendDialogue();
  void ResumeDialogue();
  // Per rendered frame: the widescreen timer, the letterbox, the text
  // rectangle, the advisers; answers what the help text shows this frame.
  HelpDrawList ProcessFrame(float frameMs);

  // The letterbox height and the text rectangle for a screen.
  static int32_t LetterboxHeight(int32_t width, int32_t height, float progress);
  static HelpRect TextRect(int32_t width, int32_t height, int32_t letterbox);

  // ---- the help events (helpevents.cpp) ----
  // The rule test of an event for an object (or none).
  bool IsEventAllowed(GameThing* object, int32_t event, int32_t rule);
  // Raises an event: false when help may not start now.
  bool TriggerEvent(int32_t event, GameThing* object);
  // Starts a help script with two text ids (as floats), or with none;
  // false when refused.
  bool StartHelpScript(int32_t lowest, int32_t highest, const char* script);
  bool StartHelpScriptNamed(const char* script);
  // False while a dialogue is open whose task may not be interrupted by
  // help (and in a networked game); else the running help scripts are
  // stopped and the answer is true.
  bool CanStartHelp();
  void SetGroupTime(int32_t group);
  // A building drawn this frame at its distance from the camera: the most
  // helpful one in view is raised at the next turn.
  void ConsiderObjectInView(GameThing* thing, float distance) override;
  // The help key: what is under the hand explained.
  void ExplainHandTarget();
  // The did-you-know step of the turn: the idle check and the event.
  void DidYouKnowTurn();
  bool DidYouKnowIdle() const { return didYouKnowIdle_; }
  int32_t DidYouKnowUsed() const { return didYouKnowUsed_; }
  // The candidate in view (event 0: none) and its distance.
  int32_t CandidateEvent() const { return candidate_.event; }

  // Read by tests and the drawn game.
  const HelpSaveRecord& Record() const { return *record_; }
  HelpText* Text() { return text_.get(); }
  HelpDudeControl* Control() { return control_.get(); }
  float ReadSpeed() const { return readSpeed_; }
  void SetReadSpeed(float s) { readSpeed_ = s; }
  bool TopToBottom() const { return topToBottom_; }

 private:
  // The local hand lies within the help-sprite remarks' range of a place.
  bool NearLocalHand(const TW3DVector& at);
  // A thing's place, or a world point, projects inside the screen.
  bool OnScreen(GameThing* thing);
  bool OnScreen(const TW3DVector& at);
  // The turn the follow-heading remark was last offered (once a turn, so
  // the frame rate does not change its chance).
  int32_t followHeadingTurn_ = -1;
  // The same for the remark on a home in view.
  int32_t homeInViewTurn_ = -1;
  // The kind of the local hand's last landing told to the guidance.
  int32_t lastLandingKind_ = kLandingNone;
  class Voice;
  void SetReadingTimes(int32_t letters);
  bool NewestHasSpokenLine(SpokenLine* line) const;
  void InterruptSpirits();
  void SendSpiritsHome(bool vanish);
  int32_t Clock() const;

  HelpSurroundings* surroundings_ = nullptr;
  HelpSystemBalance info_;
  std::unique_ptr<HelpSaveRecord> record_;
  std::unique_ptr<Voice> voice_;
  std::unique_ptr<HelpDudeControl> control_;
  std::unique_ptr<HelpSpirit> good_, evil_;
  std::unique_ptr<HelpText> text_;
  float readSpeed_ = 0.5f;
  bool topToBottom_ = false;
  // The key hint item shown while a text waits for a click.
  bool keyHint_ = false;
  class ConfirmationLink;
  float angleValues_[2] = {0.0f, 0.0f};
  // The help's own generator for its draws (local only).
  uint32_t Draw(uint32_t n);
  float SecondsSinceTurn(int32_t turn) const;
  float ProfileIdleSeconds(int32_t counter) const;
  bool RaiseEvent(int32_t event, bool hasObject, int32_t textId, int32_t param);
  void RaiseCandidate();
  uint32_t helpSeed_ = 0x2545F491u;
  bool didYouKnowIdle_ = false;
  int32_t didYouKnowUsed_ = 0;
  // The building in view, kept as what raising it needs (a thing seen in a
  // frame may be gone by the turn).
  struct Candidate {
    int32_t event = 0;
    int32_t textId = 0, param = 0;
    float distance = 0.0f;
  } candidate_;
  HelpToolTips tips_;
  GConfirmation confirmation_;
  uint32_t confirmationSeed_ = 0x6C8E9CF5u;  // local only
};
