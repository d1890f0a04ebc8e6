/*
 * Runs the help shown to the player: texts, spoken lines, the two spirits, dialogues, widescreen
 * bars and tool tips. Start builds the voice, the control, the spirits and the text in that order,
 * and Stop takes them down. A text goes from RunText through ShowText to SetReadingTimes, whose
 * end times IsTextRead later checks, while ProcessFrame and ProcessTurn move everything on.
 * Dialogues and widescreen are held by a script task's number, and others must wait for that
 * owner. The state they share sits in record_, which Archive stores. The guidance methods filter
 * game events, mostly down to the local player's, before they offer remarks.
 */
#include "game/help/helpsystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/help/guidance.h"
#include "game/help/guidanceworld.h"
#include "game/help/helpdudecontrol.h"
#include "game/help/helpprofile.h"
#include "game/help/tooltipvalues.h"
#include "game/player/player.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/things/living.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/object.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// The spoken lines this game's banks hold: a run of text ids spoken by one
// bank's samples in turn (the rest of the table is empty).
struct SpokenRun {
  // Both ends of the run, first and last, belong to it.
  int32_t first, last, bank, firstSample, samples;
};
constexpr SpokenRun kSpokenRuns[] = {
    // The spirits' interjections and their did-you-know remarks.
    {3647, 3672, kBankHelpSprites, 1, 8},
    {3187, 3210, kBankHelpSprites, 1, 8},
    // The spirits' lines of the opening land's story.
    {3000, 3004, kBankHelpSprites, 1, 8},
    // Guidance: the hints, the remarks on landings, deeds, rivals, deliveries
    // and town needs, and the villagers' remarks.
    {3629, 3646, kBankGuidance, 1, 8},
    {4859, 4998, kBankGuidance, 1, 8},
    {5720, 5724, kBankGuidance, 1, 8},
};

// The advisers' character files.
constexpr const char* kGoodAdviserFile = "Data\\HelpSprite\\Good.Hd";
constexpr const char* kEvilAdviserFile = "Data\\HelpSprite\\Evil.Hd";
// A dialogue whose task type has either bit is not suspended in the temple.
constexpr uint32_t kTaskKeepsInTemple = 0x08 | 0x10;
// A dialogue's task type that sends the spirits home quickly.
constexpr uint32_t kTaskQuickHome = 2;
// An interjection's line as a spirit's sample (the spoken line of its id).
constexpr float kMinimumReadSeconds = 0.5f, kMinimumWaitSeconds = 1.0f;

}  // namespace

// The samples repeat along a run: id 3647 gives sample 1, 3654 gives 8 and 3655 gives 1 again. An
// id outside the table or in no run gives an empty line, which callers recognise by its bank or
// sample of 0.
SpokenLine HelpSpokenLine(int32_t textId) {
  if (textId <= 0 || textId >= kSpokenLineRows) return {};
  for (const SpokenRun& r : kSpokenRuns)
    if (textId >= r.first && textId <= r.last) return {r.bank, r.firstSample + (textId - r.first) % r.samples};
  return {};
}

// The advisers' voice: the machine's, with the interjections spoken as
// their spoken line's sample.
class GameHelpSystem::Voice final : public AdviserVoice {
 public:
  Voice(HelpSurroundings* s, const GameHelpSystem* help) : s_(s), help_(help) {}
  void PlayLine(int32_t character, int32_t sample) override { s_->PlayLine(character, sample); }
  void StopLine(int32_t character) override { s_->StopLine(character); }
  bool LinePlaying(int32_t character) override { return s_->LinePlaying(character); }
  uint32_t ClockMs() override { return s_->ClockMs(); }
  int32_t ScreenWidth() override { return s_->ScreenWidth(); }
  int32_t ScreenHeight() override { return s_->ScreenHeight(); }
  bool Project(const TW3DVector& world, float* x, float* y) override { return s_->Project(world, x, y); }
  bool ScreenToWorld(float px, float py, float distance, TW3DVector* out) override {
    return s_->ScreenToWorld(px, py, distance, out);
  }
  bool CameraForward(TW3DVector* out) override { return s_->CameraForward(out); }
  bool GroundHeightAt(float x, float z, float* out) override { return s_->GroundHeightAt(x, z, out); }
  // The control speaks the interjection itself.
  void Interjected(int32_t /*character*/, int32_t /*textId*/) override {}
  int32_t LineCount() override { return s_->LineCount(); }
  int32_t SpokenSample(int32_t textId) override {
    const SpokenLine line = HelpSpokenLine(textId);
    // The control can speak only from the spirits' bank, so a line of another bank counts as none.
    // Its sample number would name a different line there.
    return line.bank == kBankHelpSprites ? line.sample : 0;
  }
  bool LinePosition(int32_t character, float* seconds) override { return s_->LinePosition(character, seconds); }
  float LineProgress(int32_t character) override { return s_->LineProgress(character); }
  const int16_t* LineSamples(int32_t character, int32_t* count, int32_t* rate) override {
    return s_->LineSamples(character, count, rate);
  }
  bool InTempleInterior() override { return s_->InTempleInterior(); }
  const uint8_t* LineImage(int32_t character, uint32_t* size) override { return s_->LineImage(character, size); }
  float ViewScale() override { return s_->ViewScale(); }
  bool CursorPixels(float* x, float* y) override { return s_->CursorPixels(x, y); }
  // Read from the record at each call, so the control sees a change of widescreen at once.
  bool Widescreen() override { return help_->record_->widescreenOn != 0; }
  void PlayCue(int32_t character, int32_t sample, bool flat, const TW3DVector* at) override {
    s_->PlayCue(character, sample, flat, at);
  }

 private:
  HelpSurroundings* s_;
  const GameHelpSystem* help_;
};

// The comments play as plain samples of the advisers' bank, drawn from the
// help's own generator.
class GameHelpSystem::ConfirmationLink final : public ConfirmationVoice {
 public:
  explicit ConfirmationLink(GameHelpSystem* help) : help_(help) {}
  void PlayConfirmation(int32_t sample) override {
    help_->surroundings_->PlayPlainSample(kBankHelpSprites, sample, kConfirmationVolume, kConfirmationPan);
  }
  // Gives steps of 1/65536 from 0 up to just under 1; 1 itself does not occur.
  float ConfirmationChance() override { return static_cast<float>(Next() % 65536u) / 65536.0f; }
  uint32_t ConfirmationPick(uint32_t n) override { return n == 0 ? 0 : Next() % n; }

 private:
  // A xorshift step on a seed kept in the help system, not in this object, because
  // ConfirmationTurn makes a new link each turn and the sequence must go on. A seed of 0 would
  // stay 0 for good.
  uint32_t Next() {
    uint32_t& s = help_->confirmationSeed_;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  GameHelpSystem* help_;
};

void GameHelpSystem::StartAngleSound(int32_t which, bool on) {
  if (!on) {
    confirmation_.Stop();
    return;
  }
  // The value is zeroed before its address is handed over, so an angle left from an earlier run
  // does not count.
  float* watched = AngleSoundValue(which);
  *watched = 0.0f;
  confirmation_.Start(watched, which == 0 ? 7.0f : 5.0f);
}

// The record exists from construction on, so methods that touch only record_ work before Start has
// built the rest.
GameHelpSystem::GameHelpSystem() : record_(std::make_unique<HelpSaveRecord>()) {}
GameHelpSystem::~GameHelpSystem() {
  // The machine may be gone before its help: it is not told.
  surroundings_ = nullptr;
  // With the surroundings cleared, Stop skips its calls to them, and the script stack reset does
  // nothing either.
  Stop();
}

// Gives either the whole record or the whole built-in set, never a mix. A caller learns of a
// refusal only through `why`, which may be null.
HelpSystemBalance ReadHelpBalance(const HelpSystemInfo& info, std::string* why) {
  const HelpSystemBalance built;
  const float range = info.HelpRange(), transition = info.WidescreenTransitionTime();
  const int32_t base = info.BaseReadingTime(), perLetter = info.ReadingTimePerLetter();
  // A record of four zeros counts as not filled in and gives the built-in values without a reason.
  // If only some are zero the checks below decide: a range of 0 beside a reading time of 10 is
  // refused.
  if (range == 0.0f && transition == 0.0f && base == 0 && perLetter == 0) return built;
  const char* refused = nullptr;
  // Written as a negated test so that NaN is refused too.
  if (!(std::isfinite(range) && range > 0.0f)) refused = "the help range not above 0";
  else if (!(std::isfinite(transition) && transition >= 0.0f)) refused = "the widescreen transition time below 0";
  else if (base < 0 || perLetter < 0) refused = "a reading time below 0";
  if (refused != nullptr) {
    if (why != nullptr) *why = std::string("help balance record refused: ") + refused;
    return built;
  }
  HelpSystemBalance b;
  b.helpRange = range;
  b.transitionSeconds = transition;
  b.baseReadingTurns = base;
  b.readingTurnsPerLetter = perLetter;
  return b;
}

void GameHelpSystem::Start() {
  // A second Start must first release what the previous one built.
  Stop();
  std::string why;
  info_ = ReadHelpBalance(HelpSystemInfoTable()[0], &why);
  if (!why.empty()) DebugPrintf("%s: the built-in values stand\n", why.c_str());
  *record_ = HelpSaveRecord{};
  // Without surroundings the balance and a blank record are still in place, but nothing is built.
  if (surroundings_ == nullptr || !Init()) return;
  tips_.SetSurroundings(surroundings_->ToolTipSide());
  tips_.Reset();
  candidate_ = Candidate{};
  didYouKnowIdle_ = false;
  didYouKnowUsed_ = 0;
  ResetWidescreenTransition();
  ClearDialogueOwner();
  // Comes last because it writes into the record blanked above and passes settings to the text and
  // spirits that Init has built.
  ReadProfileSettings();
}

namespace {
// The creature's advice may reach the script host: the help runs, on a
// machine that is not one of a networked game's.
bool AdviceReachesHost(bool exists, HelpSurroundings* s) { return exists && s != nullptr && !s->Networked(); }
}  // namespace

// Can be called at any time, also twice or before Start: resetting an empty pointer does nothing
// and the surroundings are tested first.
void GameHelpSystem::Stop() {
  // A number the creature's advice left on the script stack (a row that
  // starts no script) does not outlive the help.
  CreatureHelpResetStack();
  // Released from user to used: the spirits hold a plain pointer to the control, and the control
  // was given one to the voice.
  good_.reset();
  evil_.reset();
  text_.reset();
  control_.reset();
  voice_.reset();
  keyHint_ = false;
  if (surroundings_ != nullptr) {
    surroundings_->SetLetterbox(0.0f);
    if (ToolTipSurroundings* side = surroundings_->ToolTipSide()) side->FreeBox();
  }
  tips_.SetSurroundings(nullptr);
}

bool GameHelpSystem::Init() {
  // The voice comes first because the control is built on a plain pointer to it.
  voice_ = std::make_unique<Voice>(surroundings_, this);
  auto control = std::make_unique<HelpDudeControl>(voice_.get());
  // This machine's adviser files; without them the built-in pair.
  if (control->Create(kGoodAdviserFile, kEvilAdviserFile) != 0) {
    DebugPrintf("The advisers' files cannot be read: the built-in pair stands in\n");
    control->Create(DefaultHelpDudeFile(0), DefaultHelpDudeFile(1));
  }
  control_ = std::move(control);
  // The spirits take the control's address, so control_ must be filled by now. Kind 1 maps to
  // character 0 and kind 2 to character 1.
  good_ = std::make_unique<HelpSpirit>(1, control_.get());
  evil_ = std::make_unique<HelpSpirit>(2, control_.get());
  const int32_t h = surroundings_->ScreenHeight();
  // The text needs a height above 0; 480 stands in when the surroundings report none.
  text_ = std::make_unique<HelpText>(h > 0 ? h : 480);
  if (control_ == nullptr || good_ == nullptr || evil_ == nullptr || text_ == nullptr) {
    Stop();
    return false;
  }
  return true;
}

void GameHelpSystem::ReadProfileSettings() {
  const auto read = [this](const char* name, float fallback) {
    float v = fallback;
    // A missing or non-finite setting becomes the fallback. Several results are cast to int32_t
    // below, and casting NaN or infinity is undefined.
    if (surroundings_ == nullptr || !surroundings_->ProfileValue(name, &v) || !std::isfinite(v)) v = fallback;
    return v;
  };
  record_->toolTipLevel = static_cast<int32_t>(read("TOOLTIP_LEVEL", 2.0f));
  topToBottom_ = read("TEXT_TOPTOBOTTOM", 0.0f) != 0.0f;
  record_->textDraw = static_cast<int32_t>(read("TEXT_DRAW", 1.0f));
  record_->creatureHelp = static_cast<int32_t>(read("CREATURE_HELP", 1.0f));
  SetHelpLevel(static_cast<int32_t>(read("HELP_LEVEL", 3.0f)));
  // SetReadingTimes counts on a speed from 0 to 1; a speed above 1.125 would make its factor
  // negative.
  readSpeed_ = std::clamp(read("READ_SPEED", 0.5f), 0.0f, 1.0f);
  if (text_ != nullptr) text_->SetTopToBottom(topToBottom_);
}

void GameHelpSystem::Reset() {
  HelpSaveRecord& r = *record_;
  if (text_ != nullptr) text_->Clear(false);
  r.labelledTextId = 0;
  r.candidateDistance = 0.0f;
  r.candidateWord = 0;
  std::fill(std::begin(r.shownIds), std::end(r.shownIds), 0);
  std::fill(std::begin(r.eventTimes), std::end(r.eventTimes), 0);
  std::fill(std::begin(r.groupTimes), std::end(r.groupTimes), 0);
  std::fill(std::begin(r.eventCounts), std::end(r.eventCounts), 0);
  r.lastEvent = r.lastEventTurn = 0;
  // SetWidescreen starts a closing movement by setting the timer; the reset after it ends that
  // movement at once. In the other order the bars would slide away.
  SetWidescreen(false, 0);
  ResetWidescreenTransition();
  keyHint_ = false;
  r.historyWrite = r.historyFill = 0;
  std::fill(std::begin(r.history), std::end(r.history), HelpHistoryRecord{});
  r.didYouKnow = 1;
  candidate_ = Candidate{};
  didYouKnowUsed_ = 0;
  if (surroundings_ != nullptr)
    if (ToolTipSurroundings* side = surroundings_->ToolTipSide()) side->FreeBox();
}

void GameHelpSystem::ClearText() {
  if (text_ != nullptr) text_->Clear(false);
  std::fill(std::begin(record_->shownIds), std::end(record_->shownIds), 0);
  keyHint_ = false;
}

void GameHelpSystem::ClearDialogueOwner() {
  record_->dialogueOwner = 0;
  if (text_ != nullptr) text_->DropText();
}

int32_t GameHelpSystem::Clock() const { return static_cast<int32_t>(surroundings_->ClockMs()); }

// Shows a table text, notes it in the history and speaks its line if it has one. An id outside the
// table is shown as entry 0, not dropped.
void GameHelpSystem::RunText(int32_t textId, int32_t speakerOverride, int32_t argument) {
  if (!Exists()) return;
  if (textId > kHelpTextIdMax || textId < 0) textId = 0;
  const HelpEntry e = surroundings_->Entry(textId);
  const int32_t k = e.speakerKind;
  ShowText(e.text, speakerOverride, argument, k, textId);
  HelpSaveRecord& r = *record_;
  r.history[r.historyWrite] = HelpHistoryRecord{textId, speakerOverride, argument, k};
  // The slot after the newest, wrapping round; once the ring is full, the oldest record is the
  // next to be replaced.
  r.historyWrite = (r.historyWrite + 1) % kHelpHistoryCount;
  r.historyFill = std::min(r.historyFill + 1, kHelpHistoryCount);
  const SpokenLine line = HelpSpokenLine(textId);
  // Only a line whose entry names a spirit as speaker goes through the control. A line of the same
  // bank with another speaker falls to the branch below and plays as a plain text sample.
  if (line.bank == kBankHelpSprites && (k == kSpeakerGood || k == kSpeakerEvil)) {
    // Both are silenced first, so that one spirit does not talk over the other.
    control_->StopSpeech(1);
    control_->StopSpeech(0);
    control_->Speak(k == kSpeakerGood ? 0 : 1, line.sample);
  } else if (line.bank != 0 && line.sample != 0) {
    surroundings_->PlayTextSample(line.bank, line.sample);
  }
}

void GameHelpSystem::SetReadingTimes(int32_t letters) {
  // The middle speed in a networked game: its end turn is the same on
  // every machine.
  const float s = surroundings_->Networked() ? 0.5f : readSpeed_;
  // Two straight pieces that meet at speed 0.5: speed 0 gives a factor of 3, 0.5 gives 1, 0.75
  // gives 0.6 and 1 gives 0.2. A higher speed means a shorter time.
  const float f = s > 0.5f ? (1.0f - (s - 0.5f) * 2.0f) * 0.8f + 0.2f : 3.0f - 4.0f * s;
  // At least 1, since the turn length is a divisor below.
  const int32_t turnMs = std::max(1, surroundings_->TurnLengthMs());
  // The time in seconds. With 100 ms turns, 20 base turns, 1 turn a letter and factor 1, a text of
  // 30 letters gets 50 turns, or 5 seconds: the end lies 50 turns or 5000 ms on.
  const float d = f * static_cast<float>(letters * info_.readingTurnsPerLetter + info_.baseReadingTurns) *
                  static_cast<float>(turnMs) * 0.001f;
  HelpSaveRecord& r = *record_;
  // The span is kept both in turns and in milliseconds, because IsTextRead and HandleClick change
  // to the clock in the paused temple.
  r.startTurn = surroundings_->GameTurn();
  r.endTurn = r.startTurn + static_cast<int32_t>(d * static_cast<float>(1000 / turnMs));
  r.startClock = Clock();
  r.endClock = static_cast<int32_t>(d * 1000.0f + static_cast<float>(r.startClock));
}

// Adds a line and restarts the reading time for it alone. Type 1 makes the text wait for a click,
// type 2 forbids clicking it away, and any other type clears both marks.
void GameHelpSystem::ShowText(const std::u16string& text, int32_t type, int32_t argument, int32_t speakerKind,
                              int32_t textId) {
  if (!Exists()) return;
  text_->AddLine(text, static_cast<float>(argument), speakerKind);
  SetReadingTimes(HelpText::CountLetters(text));
  HelpSaveRecord& r = *record_;
  r.waitForClick = type == 1 ? 1 : 0;
  r.cannotClickAway = type == 2 ? 1 : 0;
  // Runs from the far end so that each id is copied before it is overwritten. Slot 0 is the
  // newest, and the id in the last slot drops out.
  for (int32_t i = kHelpShownIds - 1; i > 0; --i) r.shownIds[i] = r.shownIds[i - 1];
  r.shownIds[0] = textId;
  keyHint_ = false;
}

void GameHelpSystem::ScriptRunText(int32_t textId, bool /*singleLine*/, int32_t interaction, bool withNumber,
                                   float number) {
  // The number loses its fraction: 3.9 is shown as 3. Without a number the argument is 0.
  RunText(textId, interaction, withNumber ? static_cast<int32_t>(number) : 0);
}

void GameHelpSystem::ScriptTempText(const char* text, bool /*singleLine*/, int32_t interaction, bool withNumber,
                                    float number) {
  if (!Exists() || text == nullptr) return;
  // A script's own line is plain text of the script file (one byte a
  // character); the narrator speaks it.
  std::u16string line;
  // The step through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (const char* c = text; *c != '\0'; ++c) line.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  // Goes straight to ShowText with id 0, so the line gets reading times but no history record and
  // no speech.
  ShowText(line, interaction, withNumber ? static_cast<int32_t>(number) : 0, 0, 0);
}

void GameHelpSystem::ScriptCloseText() {
  ClearText();
  if (text_ != nullptr) text_->DropText();
}

bool GameHelpSystem::NewestHasSpokenLine(SpokenLine* line) const {
  *line = HelpSpokenLine(record_->shownIds[0]);
  // Looks only at the newest of the shown ids; older lines on screen have no say in the timing.
  return line->bank != 0 && line->sample != 0;
}

// Tells whether the text has had its time. The tests run in order of weight: the networked turn
// count, a wait for a click, the spoken line, and last the reading time. Without the help running,
// the answer is true, so nobody waits for it.
bool GameHelpSystem::IsTextRead() {
  if (!Exists()) return true;
  HelpSaveRecord& r = *record_;
  // In a networked game only the turn decides, since speech and clocks may differ from machine to
  // machine.
  if (surroundings_->Networked()) return r.endTurn < surroundings_->GameTurn();
  if (r.waitForClick != 0) return false;
  SpokenLine line;
  if (NewestHasSpokenLine(&line)) {
    // For a spirit's line the reading time plays no part: the text is read as soon as neither
    // spirit with a line is speaking or has just stopped.
    if (line.bank == kBankHelpSprites) {
      for (int32_t c = 0; c < 2; ++c)
        if (control_->HasLine(c) && control_->IsSpeakingOrJustSpoke(c)) return false;
      return true;
    }
    if (surroundings_->TextSamplePlaying(line.bank, line.sample)) {
      // Moved on at each call while the sample plays, so the text counts as read 450 ms after it
      // was last found playing. This replaces the reading time: with a reading end at 5000 ms and
      // a sample ending near 3000, the text is read at about 3450.
      r.endClock = Clock() + 450;
      return false;
    }
    return Clock() >= r.endClock;
  }
  // Turns may stand still here, so the end turn might never pass; the clock goes on.
  if (surroundings_->InPausedTemple()) return r.endClock < Clock();
  return r.endTurn < surroundings_->GameTurn();
}

// Mode 0 draws nothing and modes other than 0 and 1 draw everything. Mode 1 draws a text without
// an id, such as a script's own line, and table texts whose entry has a non-zero `second`.
bool GameHelpSystem::ShouldDrawText() {
  const int32_t mode = record_->textDraw;
  if (mode == 0) return false;
  if (mode != 1) return true;
  const int32_t id = record_->shownIds[0];
  return id == 0 || surroundings_->Entry(id > kHelpTextIdMax ? 0 : id).second != 0;
}

void GameHelpSystem::InterruptSpirits() {
  good_->Interject(true);
  evil_->Interject(true);
}

void GameHelpSystem::SendSpiritsHome(bool vanish) {
  good_->GoHome(vanish);
  evil_->GoHome(vanish);
}

// Handles a click or the skip key while a text is up. It returns kHelpClickUsed where the input is
// spent here and 1 otherwise, also when the click has just ended a wait.
int32_t GameHelpSystem::HandleClick(bool clicked, bool skipKey) {
  if (!Exists()) return 1;
  HelpSaveRecord& r = *record_;
  if (r.cannotClickAway != 0 || (!clicked && !skipKey)) return 1;
  // A text must stand for a moment before a click acts on it: 1 second if it waits for a click,
  // half a second if not.
  const float least = r.waitForClick != 0 ? kMinimumWaitSeconds : kMinimumReadSeconds;
  const float passed = surroundings_->InPausedTemple()
                           ? static_cast<float>(Clock() - r.startClock) * 0.001f
                           : static_cast<float>((surroundings_->GameTurn() - r.startTurn) * surroundings_->TurnLengthMs()) *
                                 0.001f;
  // The skip key gets past the minimum time only. A locked target or a text already read stops it
  // as well.
  if (surroundings_->LockedTarget() || IsTextRead() || (passed < least && !skipKey)) return 1;
  // SetWidescreen sets this mark when the input block asks for it; the mark eats one click and is
  // gone.
  if (r.swallowNextClick != 0) {
    r.swallowNextClick = 0;
    return kHelpClickUsed;
  }
  // In a widescreen scene held by a task, or with the skip key, the input cuts the speech short
  // but leaves the text's waiting mark alone.
  if ((r.widescreenOn != 0 && r.widescreenOwner != 0) || skipKey) {
    if (HasText()) {
      InterruptSpirits();
      surroundings_->StopTextSamples(kBankVillagers);
      keyHint_ = false;
    }
    return kHelpClickUsed;
  }
  if (r.waitForClick == 0) return 1;
  // The click ends the wait, and from here on IsTextRead judges the text by its speech or its end
  // time.
  r.waitForClick = skipKey ? 1 : 0;
  keyHint_ = false;
  return 1;
}

bool GameHelpSystem::IsSpiritBusy() const {
  // Widescreen without an owner does not count as busy; only a task that holds it does.
  return record_->dialogueOwner != 0 || (record_->widescreenOn != 0 && record_->widescreenOwner != 0);
}

void GameHelpSystem::CreatureHelpResetStack() {
  if (AdviceReachesHost(Exists(), surroundings_)) surroundings_->ResetScriptStack();
}

void GameHelpSystem::CreatureHelpPush(float value) {
  if (AdviceReachesHost(Exists(), surroundings_)) surroundings_->PushScriptValue(value);
}

bool GameHelpSystem::CreatureHelpStartScript(const char* name) {
  // The script starts only if the name is given and the advice may reach the host; the result is
  // then that of the start itself.
  return name != nullptr && AdviceReachesHost(Exists(), surroundings_) && surroundings_->StartScript(name);
}

// Gives the dialogue to a task and clears the old text. If a dialogue or an owned widescreen is
// already running, it returns false and changes nothing.
bool GameHelpSystem::OpenDialogue(uint32_t task) {
  if (IsSpiritBusy()) return false;
  record_->dialogueOwner = static_cast<int32_t>(task);
  ClearText();
  return true;
}

void GameHelpSystem::CloseDialogue(uint32_t task) {
  // Only the task that owns the dialogue can close it, so a late call from another task does no
  // harm to the present one.
  if (!Exists() || task == 0 || static_cast<int32_t>(task) != record_->dialogueOwner) return;
  const uint32_t type = surroundings_->ScriptTaskType(task);
  record_->dialogueOwner = 0;
  text_->DropText();
  SendSpiritsHome(false);
  SetWidescreen(false, 0);
  InterruptSpirits();
  // The type is compared as a whole, not bit by bit as in SuspendDialogue: type 2 makes the
  // spirits vanish, any other type lets them fly home.
  SendSpiritsHome(type == kTaskQuickHome);
  ClearText();
}

// How far the bars are in, from 0 to 1. The timer holds milliseconds since the movement began:
// with a 2 second transition, a timer of 500 gives 0.25 while opening and 0.75 while closing.
float GameHelpSystem::WidescreenProgress() const {
  // A transition time of 0 is allowed by the balance check, and this floor keeps it from becoming
  // a division by zero.
  const float t = std::max(info_.transitionSeconds, 1e-6f);
  const float timer = record_->widescreenTimer;
  // -FLT_MAX marks a movement as finished, giving 1 when on and 0 when off. The mark survives
  // ProcessFrame, because adding a frame's few milliseconds to so large a float leaves it
  // unchanged.
  float p = timer <= -FLT_MAX ? FLT_MAX : std::fabs(timer * 0.001f / t);
  if (record_->widescreenOn == 0) p = 1.0f - std::min(p, 2.0f);
  return std::clamp(p, 0.0f, 1.0f);
}

bool GameHelpSystem::SetWidescreen(bool on, uint32_t owner) {
  HelpSaveRecord& r = *record_;
  const bool was = r.widescreenOn != 0;
  // Asking for the present state changes nothing, not even the owner.
  if (on == was) return was;
  // Must be read before the flag changes, since the same timer means opposite things for on and
  // off.
  const float p = WidescreenProgress();
  if (surroundings_ != nullptr) {
    if (on) surroundings_->CloseAllBoxes();
    // Input is blocked only for a widescreen that has an owner.
    if (surroundings_->BlockInput(on && owner != 0)) r.swallowNextClick = 1;
  }
  r.widescreenOn = on ? 1 : 0;
  const float t = info_.transitionSeconds;
  if (on) {
    r.widescreenOwner = static_cast<int32_t>(owner);
    r.widescreenTimer = p * t * 1000.0f;
  } else {
    r.widescreenOwner = 0;
    // Sets the timer so that the bars turn back from where they stand. Closed at 0.25 with a 2
    // second transition, it becomes 1500 ms, which WidescreenProgress reads as 0.25 again.
    r.widescreenTimer = (1.0f - p) * t * 1000.0f;
  }
  return was;
}

void GameHelpSystem::ResetWidescreenTransition() { record_->widescreenTimer = -FLT_MAX; }

bool GameHelpSystem::IsWidescreenMoving() const {
  const float p = WidescreenProgress();
  return record_->widescreenOn != 0 ? p < 1.0f : p > 0.0f;
}

void GameHelpSystem::ScriptSetWidescreen(bool on, uint32_t task) {
  const int32_t owner = record_->widescreenOwner;
  // A task can change widescreen only if it holds it or nobody does.
  if (owner != 0 && owner != static_cast<int32_t>(task)) return;
  SetWidescreen(on, task);
}

void GameHelpSystem::ReleaseWidescreen(uint32_t task) {
  if (record_->widescreenOn != 0 && task != 0 && record_->widescreenOwner == static_cast<int32_t>(task))
    SetWidescreen(false, 0);
}

// Any number but 1 gives the second spirit. The result is null while the help is not built, which
// is why the script calls below test it.
HelpSpirit* GameHelpSystem::GetSpirit(int32_t number) { return number == 1 ? good_.get() : evil_.get(); }

int32_t GameHelpSystem::GetSpeaker(int32_t textId) {
  if (!Exists()) return 0;
  const int32_t k = surroundings_->Entry(textId > kHelpTextIdMax ? 0 : textId).speakerKind;
  // The values match GetSpirit's numbers, 1 and 2; 0 means that neither spirit speaks the text.
  return k == kSpeakerGood ? 1 : k == kSpeakerEvil ? 2 : 0;
}

int32_t GameHelpSystem::TextSpeakerKind(int32_t textId) {
  if (surroundings_ == nullptr) return 0;
  return surroundings_->Entry(textId < 0 || textId > kHelpTextIdMax ? 0 : textId).speakerKind;
}

const HelpHistoryRecord* GameHelpSystem::GetHistory(int32_t age) const {
  const HelpSaveRecord& r = *record_;
  if (age < 0 || age >= r.historyFill) return nullptr;
  // Age 0 is the newest record, one slot before the write position. The added multiple of the ring
  // size keeps the sum from going negative and does not change the slot. The pointer leads into
  // the ring, so later texts can overwrite what it shows.
  return &r.history[(r.historyWrite - 1 - age + 2 * kHelpHistoryCount) % kHelpHistoryCount];
}

void GameHelpSystem::SetHelpLevel(int32_t level) {
  record_->helpLevel = level;
  // The level is stored in any case, but spirits in the middle of a dialogue or an owned scene are
  // not sent away.
  if (!Exists() || IsSpiritBusy()) return;
  if (good_->IsOut()) good_->GoHome(false);
  if (evil_->IsOut()) evil_->GoHome(false);
}

void GameHelpSystem::SuspendDialogue() {
  if (!Exists()) return;
  HelpSaveRecord& r = *record_;
  surroundings_->StopHelpScripts();
  SendSpiritsHome(false);
  if (r.dialogueOwner != 0 &&
      (surroundings_->ScriptTaskType(static_cast<uint32_t>(r.dialogueOwner)) & kTaskKeepsInTemple) == 0) {
    // Owner, ids and click marks are saved before ClearDialogueOwner gives up the dialogue;
    // ResumeDialogue puts them back.
    r.suspendedOwner = r.dialogueOwner;
    std::copy(std::begin(r.shownIds), std::end(r.shownIds), std::begin(r.suspendedIds));
    r.suspendedWait = r.waitForClick;
    r.suspendedNoClick = r.cannotClickAway;
    r.suspended = 1;
    ClearDialogueOwner();
  } else {
    r.suspended = 0;
  }
}

void GameHelpSystem::ResumeDialogue() {
  if (!Exists()) return;
  HelpSaveRecord& r = *record_;
  int32_t ids[kHelpShownIds];
  // Copied out first because OpenDialogue clears shownIds through ClearText.
  std::copy(std::begin(r.shownIds), std::end(r.shownIds), std::begin(ids));
  // If something else has taken the spirits meanwhile, the suspended dialogue is given up and the
  // texts shown now are built again instead.
  if (r.suspended != 0 && !IsSpiritBusy()) {
    OpenDialogue(static_cast<uint32_t>(r.suspendedOwner));
    std::copy(std::begin(r.suspendedIds), std::end(r.suspendedIds), std::begin(ids));
    r.waitForClick = r.suspendedWait;
    r.cannotClickAway = r.suspendedNoClick;
  }
  r.suspended = 0;
  // The text again from the six ids, oldest first.
  text_->Clear(false);
  std::copy(std::begin(ids), std::end(ids), std::begin(r.shownIds));
  int32_t last = -1;
  for (int32_t i = kHelpShownIds - 1; i >= 0; --i) {
    // Id 0 is an empty slot or a script's own line, whose words cannot be looked up again.
    if (ids[i] == 0) continue;
    const HelpEntry e = surroundings_->Entry(ids[i] > kHelpTextIdMax ? 0 : ids[i]);
    text_->AddLine(e.text, 0.0f, e.speakerKind);
    last = ids[i];
  }
  // After the loop this is the newest id, so the reading time starts afresh for that text alone,
  // not for the sum of the lines.
  if (last > 0) SetReadingTimes(HelpText::CountLetters(surroundings_->Entry(last).text));
}

int32_t GameHelpSystem::LetterboxHeight(int32_t width, int32_t height, float progress) {
  // The height beyond a 16:9 picture, split over two bars. At 800 x 600 the picture takes 450
  // lines, so the full bars are 75 each; at 1920 x 1080 they are 0.
  const float bars = (static_cast<float>(height) - static_cast<float>(width) * 0.5625f) * progress;
  return static_cast<int32_t>(bars) / 2;
}

HelpRect GameHelpSystem::TextRect(int32_t width, int32_t height, int32_t letterbox) {
  HelpRect r;
  r.left = 0;
  r.right = width;
  // The gap below the text comes from the visible part, the text's height from the whole screen.
  // For 800 x 600 with bars of 75, bottom is 600 - 75 - 11 - 1 = 513 and top is 513 - 76 = 437.
  r.bottom = height - letterbox - static_cast<int32_t>(static_cast<float>(height - 2 * letterbox) * 0.025f) - 1;
  r.top = r.bottom - static_cast<int32_t>(static_cast<float>(height) * 0.12666667f);
  return r;
}

// The timer must move first: the letterbox and then the text's rectangle are worked out from the
// progress it gives.
HelpDrawList GameHelpSystem::ProcessFrame(float frameMs) {
  if (!Exists()) return {};
  // A negative frame time counts as 0, so the bars do not run backwards.
  record_->widescreenTimer += std::max(0.0f, frameMs);
  const float p = WidescreenProgress();
  surroundings_->SetLetterbox(p);
  const int32_t w = surroundings_->ScreenWidth(), h = surroundings_->ScreenHeight();
  text_->SetRect(TextRect(w, h, LetterboxHeight(w, h, p)));
  const bool draw = ShouldDrawText() && !surroundings_->VideoPlaying();
  if (record_->waitForClick != 0) keyHint_ = true;
  // The tool tip's box goes with the rest of the play screen's help while a
  // script holds widescreen (turns may stand still meanwhile).
  if (HoldsInput())
    if (ToolTipSurroundings* side = surroundings_->ToolTipSide()) side->FreeBox();
  control_->Update(std::max(0.0f, frameMs) * 0.001f, 0.4f);
  control_->SetDrawFlag();
  control_->UpdateTrails(std::max(0.0f, frameMs) * 0.001f);
  return text_->Frame(frameMs, draw, ShouldDrawText());
}

void GameHelpSystem::ProcessTurn() {
  if (!Exists()) return;
  // The building the last frame found most helpful is raised, then the
  // next frame may look again.
  RaiseCandidate();
  record_->candidateLock = 0;
  if (!text_->HasText()) keyHint_ = false;
  // The spirits follow their targets by turns, while their movement is drawn by frames in
  // ProcessFrame.
  good_->ProcessTurn();
  evil_->ProcessTurn();
  tips_.Update(record_->toolTipLevel, HoldsInput());
  tips_.EndTurn();
  DidYouKnowTurn();
}

void GameHelpSystem::ConfirmationTurn() {
  if (!Exists()) return;
  // The link lives for this call only; what must last, the generator's seed, stays in the help
  // system.
  ConfirmationLink link(this);
  confirmation_.ProcessTurn(static_cast<uint32_t>(surroundings_->GameTurn()), link);
}

void GameHelpSystem::ShowToolTip(const ToolTip& tip) {
  if (!Exists()) return;
  tips_.Show(tip.text, tip.extra, tip.flags, tip.forced, record_->toolTipLevel);
}

void GameHelpSystem::DeliveryGuidance(Object* store, GameThing* giver) {
  if (guidance == nullptr || localPlayer == nullptr || store == nullptr || giver == nullptr) return;
  const GPlayer* player = giver->GetPlayer();
  // Only what the local player's own things bring leads to a remark on this machine.
  if (player == nullptr || player->number != *localPlayer) return;
  const int32_t type = GuidanceResourceType(store);
  const People* people = BoundPeople();
  float level = 0.0f;
  // Type 1 asks for the food desire and any other non-zero type for wood. The call also fills
  // `level`, so the remark is made only when a town desire was found within range.
  if (type == 0 || people == nullptr ||
      !GuidanceTownDesireNear(*people, store->position, type == 1 ? kDesireFood : kDesireWood, kGuidanceResourceRange,
                              &level))
    return;
  guidance->OnResourceBrought(store->position, type, level);
}

void GameHelpSystem::BeliefGuidance(int32_t player, float share, const MapCoords& at, int32_t cue) {
  if (guidance == nullptr || localPlayer == nullptr || player != *localPlayer || surroundings_ == nullptr) return;
  TW3DVector hand{}, place{};
  if (!surroundings_->LocalHandPoint(&hand)) return;
  at.ToWorld(&place);
  const float dx = place.x - hand.x, dy = place.y - hand.y, dz = place.z - hand.z;
  // The distance is taken in all three dimensions, height included.
  guidance->OnBehindLeader(at, share, cue, std::sqrt(dx * dx + dy * dy + dz * dz));
}

void GameHelpSystem::AlignmentGuidance(const GPlayer& player, float change) {
  if (guidance == nullptr || localPlayer == nullptr || player.number != *localPlayer || !std::isfinite(change)) return;
  guidance->OnAlignmentChange(change);
}

bool GameHelpSystem::NearLocalHand(const TW3DVector& at) {
  TW3DVector hand{};
  if (surroundings_ == nullptr || !surroundings_->LocalHandPoint(&hand)) return false;
  const float dx = at.x - hand.x, dy = at.y - hand.y, dz = at.z - hand.z;
  // Compares squares and so needs no root; a point exactly at the range still counts as near.
  return dx * dx + dy * dy + dz * dz <= kGuidanceNearRange * kGuidanceNearRange;
}

bool GameHelpSystem::OnScreen(GameThing* thing) {
  TW3DVector at{};
  return surroundings_ != nullptr && surroundings_->ThingPosition(thing, &at) && OnScreen(at);
}

bool GameHelpSystem::OnScreen(const TW3DVector& at) {
  float x = 0.0f, y = 0.0f;
  if (surroundings_ == nullptr || !surroundings_->Project(at, &x, &y)) return false;
  // The right and lower edges are outside: on a screen 800 wide, x = 799.5 is on it and 800 is
  // not.
  return x >= 0.0f && y >= 0.0f && x < static_cast<float>(surroundings_->ScreenWidth()) &&
         y < static_cast<float>(surroundings_->ScreenHeight());
}

void GameHelpSystem::BeliefGainedIn(Town* town) {
  if (guidance == nullptr || town == nullptr) return;
  // The town's belief growing, then the place on the screen worth a look.
  if (town->Population() > 0) guidance->OfferHelpSprite(19);
  TW3DVector at{};
  town->position.ToWorld(&at);
  if (OnScreen(at)) guidance->OfferHelpSprite(22);
}

void GameHelpSystem::CreatureStepGuidance(GPlayer* player, const TW3DVector& at) {
  if (guidance == nullptr || localPlayer == nullptr || player == nullptr || player->number != *localPlayer) return;
  // Where the local creature goes to work, when the player can see it.
  if (OnScreen(at)) guidance->OfferHelpSprite(23);
}

void GameHelpSystem::ObjectLandedGuidance(GPlayer* thrower, int32_t landingKind) {
  if (guidance == nullptr || localPlayer == nullptr || thrower == nullptr || thrower->number != *localPlayer) return;
  // A kind equal to the last one reported is dropped: landings A, A, B, A report A, B, A. Landings
  // by other players are sorted out earlier and do not disturb this memory.
  if (landingKind < 0 || landingKind > kLandingGround || landingKind == lastLandingKind_) return;
  lastLandingKind_ = landingKind;
  guidance->OnObjectLanded(landingKind);
}

void GameHelpSystem::TownImpressed(Town* town, const EffectValues& deed, int32_t player, GameThing* creature) {
  if (guidance == nullptr || town == nullptr) return;
  guidance->OnTownImpressed(GuidanceDeed(*town, deed, player, creature));
}

void GameHelpSystem::TownNeedGuidance(Town* town, int32_t need, float strength) {
  if (guidance == nullptr || localPlayer == nullptr || town == nullptr || town->OwnerNumber() != *localPlayer) return;
  // The range test relies on the food, wood and happiness needs being numbered without other needs
  // between them.
  if (need < kTownNeedFood || need > kTownNeedHappiness || !std::isfinite(strength)) return;
  // A town without people or without a finished centre makes no remark.
  if (town->Population() <= 0 || town->centre == nullptr || town->centre->IsBuilt() == 0) return;
  TW3DVector at{};
  town->position.ToWorld(&at);
  if (!NearLocalHand(at)) return;
  // Food and wood by how short the town is (the mildest remarks first); the
  // unhappy town any of its remarks.
  if (need == kTownNeedFood) guidance->OfferHelpSprite(14, strength);
  else if (need == kTownNeedWood) guidance->OfferHelpSprite(15, strength);
  else guidance->OfferHelpSprite(18);
}

void GameHelpSystem::VillagerRestGuidance(Living* villager, PhysicsThrower* thrower) {
  if (guidance == nullptr || localPlayer == nullptr || villager == nullptr || thrower == nullptr) return;
  const GPlayer* player = thrower->GetThrowerPlayer();
  if (player == nullptr || player->number != *localPlayer) return;
  // Reported for any villager the local player threw, wherever it comes to rest; only the remarks
  // below depend on place.
  guidance->OnVillagerEvent();
  // The help-sprite remarks on it, the nearer-to-hand first; the gate lets
  // one through at most.
  TW3DVector at{};
  villager->position.ToWorld(&at);
  if (NearLocalHand(at)) guidance->OfferHelpSprite(12);
  Town* town = villager->GetTown();
  if (town != nullptr && town->Population() > 0) {
    TW3DVector centre{};
    town->position.ToWorld(&centre);
    if (NearLocalHand(centre)) guidance->OfferHelpSprite(17);
  }
  if (OnScreen(villager)) guidance->OfferHelpSprite(24);
  // Offered last and without a condition, so it gets its chance when no closer remark went
  // through.
  guidance->OfferHelpSprite(27);
}

void GameHelpSystem::SetCreatureInTemple(bool on) {
  if (guidance != nullptr) guidance->SetCreatureInTemple(on);
}

void GameHelpSystem::FollowHeadingGuidance() {
  if (guidance == nullptr || surroundings_ == nullptr) return;
  const int32_t turn = surroundings_->GameTurn();
  // May be called many times in a turn, but the remark is offered once in each.
  if (turn == followHeadingTurn_) return;
  followHeadingTurn_ = turn;
  guidance->OfferHelpSprite(21);
}

uint32_t GameHelpSystem::TipTraits(Object* thing) { return ThingTipTraits(thing); }
int32_t GameHelpSystem::NeedText(Object* thing) { return NeedToolTipText(thing); }
// The leading :: picks the free function; without it the method would call itself.
bool GameHelpSystem::HighlightsSomething(Object* thing) { return ::HighlightsSomething(thing); }

void GameHelpSystem::CountHandRelease(GPlayer* player) {
  if (profile == nullptr || localPlayer == nullptr || player == nullptr) return;
  if (player->number == *localPlayer) profile->RecordEvent(kHelpEventThrow);
}

void GameHelpSystem::CountPlayerHelpEvent(GPlayer* player, int32_t event) {
  if (profile == nullptr || localPlayer == nullptr || player == nullptr) return;
  // Tested here as well as in RecordEvent, so an event number from outside needs no check by the
  // caller.
  if (event < 0 || event >= kHelpEventCount) return;
  if (player->number == *localPlayer) profile->RecordEvent(event);
}

uint32_t GameHelpSystem::HelpProfileCounter(int32_t entry) {
  // Without a profile, or for an entry outside the table, the count reads as 0.
  return profile != nullptr && entry >= 0 && entry < kHelpEventCount
             ? static_cast<uint32_t>(profile->Counter(entry).total)
             : 0u;
}

void GameHelpSystem::Archive(GameArchive& ar) {
  // The record holds this machine's clock times and help settings, so it stays out of a hash that
  // machines compare.
  if (ar.Hashing()) return;
  // A load first frees the help items; the text comes back after the load.
  if (ar.Reading()) keyHint_ = false;
  ArchiveHelpRecord(ar, *record_);
}

// ---- the spirit and dialogue natives ----

void GameHelpSystem::SpiritEject(int32_t spirit, bool atOnce) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->Appear(atOnce);
}

void GameHelpSystem::SpiritHome(int32_t spirit, bool quick) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->GoHome(quick);
}

void GameHelpSystem::SpiritPointAtPosition(int32_t spirit, const TW3DVector& at, int32_t flag) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->PointAtPosition(at, flag);
}

void GameHelpSystem::SpiritPointAtThing(int32_t spirit, GameThing* thing, int32_t flag) {
  if (HelpSpirit* s = GetSpirit(spirit); s != nullptr && thing != nullptr) s->PointAtThing(thing, flag);
}

void GameHelpSystem::SpiritLookAtPosition(int32_t spirit, const TW3DVector& at) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->LookAtPosition(at);
}

void GameHelpSystem::SpiritLookAtThing(int32_t spirit, GameThing* thing) {
  if (HelpSpirit* s = GetSpirit(spirit); s != nullptr && thing != nullptr) s->LookAtThing(thing);
}

void GameHelpSystem::SpiritStopPointing(int32_t spirit) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->StopPointing();
}

void GameHelpSystem::SpiritStopLooking(int32_t spirit) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->StopLooking();
}

void GameHelpSystem::SpiritPlayAnimation(int32_t spirit, float x, float y, int32_t animation, float speed) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->PlayAnimation(x, y, animation, speed);
}

bool GameHelpSystem::SpiritAnimationPlaying(int32_t spirit) {
  HelpSpirit* s = GetSpirit(spirit);
  return s != nullptr && s->AnimationPlayed();
}

void GameHelpSystem::SpiritCling(int32_t spirit, float x, float y) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->Cling(x, y);
}

void GameHelpSystem::SpiritFly(int32_t spirit, float x, float y) {
  if (HelpSpirit* s = GetSpirit(spirit)) s->Fly(x, y);
}

void GameHelpSystem::SpiritPointAtScreen(int32_t spirit, float x, float y) {
  HelpSpirit* s = GetSpirit(spirit);
  if (s == nullptr || control_ == nullptr) return;
  // x and y are fractions of the screen, cut to whole pixels: 0.5 on a screen 800 wide gives 400.
  // The size comes from the control, hence the test for it above.
  s->PointAtScreen(static_cast<int32_t>(static_cast<float>(control_->ScreenWidth()) * x),
                   static_cast<int32_t>(static_cast<float>(control_->ScreenHeight()) * y));
}

