// The creature's chat lines, the online link's mood sample and its reaction
// to the player's mood: a little scene of gestures, pleased, cross or
// neutral, queued from the synchronised generator so that every machine
// plays the same scene.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "platform/win/file.h"

namespace {

constexpr const char* kSource = "Creature";

// The seconds a line keeps the speech up, at least.
constexpr float kChatShowSeconds = 3.0f;
// The speaker's name as the line shows it (a player's name fits whole).
constexpr size_t kChatNameMax = kCreatureNameSize - 1;
// The 8-bit code page's conversion keeps at most this many bytes of a text.
constexpr size_t kChatLogTextMax = 1023;
// The first canned phrase's language text.
constexpr int32_t kFirstCannedPhraseText = 2137;
constexpr int32_t kCannedPhrases = 51;

// The desires and actions of the mood's plans, and the follow-up desires.
constexpr int32_t kDesireMoodShow = 9;
constexpr int32_t kDesireMoodSad = 27;
constexpr int32_t kDesireMoodPleased = 30;
constexpr int32_t kDesireMoodCrossFirst = 5;
constexpr int32_t kActionPointAtCamera = 168;
constexpr int32_t kActionBeSad = 160;
// The link's second sample is desire 5's strength.
constexpr int32_t kDesireLinkSample = 5;
// A mood amount beyond this is no mood the link sends: kept within it.
constexpr float kMoodAmountLimit = 100.0f;

// The help row the pleased (variant 0) and cross (1) scenes offer.
constexpr int32_t kHelpMoodScene = 37;

// Sub-action numbers of the scenes.
constexpr int32_t kSubFacialAnimation = 13;
constexpr int32_t kSubTurnToFaceCamera = 31;
constexpr int32_t kSubPracticeDance = 94;
constexpr int32_t kSubTalk = 137;

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

std::u16string Cut(const char16_t* text, size_t most) {
  std::u16string out;
  if (text == nullptr) return out;
  for (size_t i = 0; text[i] != 0 && i < most; ++i) out.push_back(text[i]);
  return out;
}

// The 8-bit code page's form of a text: characters outside it become '?',
// controls (a line break in a typed line among them) a space.
std::string Narrow(const std::u16string& wide) {
  std::string out;
  for (char16_t c : wide) {
    if (out.size() >= kChatLogTextMax) break;
    out.push_back(c < 0x20 ? ' ' : (c < 0x100 && c != 0x7F ? static_cast<char>(c) : '?'));
  }
  return out;
}

// Appends the line to the profile's chat log (opened for appending, closed
// again); a log that cannot be opened is skipped.
void AppendChatLog(const std::string& line) {
  const std::string folder = CurrentGame().Front().ProfileFolder();
  if (folder.empty()) return;
  const std::string path = folder + "\\chat.log";
  platform::FileHandle file =
      platform::FileOpen(path.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::OpenAlways);
  if (file == nullptr) return;
  std::uint32_t done = 0;
  platform::FileSeek(file, 0, 2, nullptr);
  platform::FileWrite(file, line.data(), static_cast<std::uint32_t>(line.size()), &done);
  platform::FileClose(file);
}

// One scene of the mood reaction, queued on the creature's agenda. Every
// draw passes this file's name and its line.
class MoodScene {
 public:
  MoodScene(Creature* creature, float amount) : c_(creature), agenda_(creature), amount_(amount) {}

  void Neutral();
  void Pleased();
  void Cross();

 private:
  // A step's own slots fit when the closing steps still find theirs.
  bool Fits(int32_t slots) const { return c_->agenda.count + slots + reserve_ <= CreatureSubActionAgenda::kSlots; }
  void Add(int32_t sub, const SubArgument& arg, int32_t look, int32_t face, int32_t ms) {
    agenda_.Add(sub, arg, look, face, ms);
  }
  void AddFinal(int32_t sub, const SubArgument& arg, int32_t look, int32_t face, int32_t ms) {
    agenda_.AddFinal(sub, arg, look, face, ms);
  }
  // The camera turn of step i (first step always, then on GameRand (2) = 0)
  // ahead of the step's own sub-action.
  bool TurnsToCamera(int32_t i) { return i == 0 || GameRand(2, kSource, __LINE__) == 0; }
  void AddTurn(bool turn) {
    if (turn && Fits(1)) Add(kSubTurnToFaceCamera, SubArgument{}, kLookNone, kFaceNone, 0);
  }
  int32_t Steps() { return static_cast<int32_t>(GameRand(8, kSource, __LINE__)) + 8; }

  Creature* c_;
  CreatureAgenda agenda_;
  float amount_;
  // The slots the closing steps need.
  int32_t reserve_ = 0;
};

// A step's face: a fixed expression for its milliseconds, or one of the
// face callbacks that take turns between expressions by the mind's
// expression counter (their milliseconds are their own).
struct Face {
  int32_t expression;
  int32_t ms;
};

void MoodScene::Neutral() {
  reserve_ = 3;
  constexpr Face f{kFace22Or21Or25, 0};
  const int32_t n = Steps();
  for (int32_t i = 0; i < n; ++i) {
    const bool turn = TurnsToCamera(i);
    const uint32_t pick = GameRand(5, kSource, __LINE__);
    // Each step's choice is drawn alike whether or not it still fits.
    switch (pick) {
      case 0:
        if (!Fits(1 + (turn ? 1 : 0))) break;
        AddTurn(turn);
        if (c_->alignment.value >= 0.0f) AddFinal(kSubFacialAnimation, SubArgument::Integer(16), kLookNone, kFaceNone, 0);
        else Add(kSubActionIndividualAction, SubArgument::Integer(218), kLookAtCamera, f.expression, f.ms);
        break;
      case 1: {
        TW3DVector eye{};
        const bool seen = c_->FindNearestOwnerView(&eye) != nullptr;
        if (!Fits((seen ? 1 : 0) + (turn ? 1 : 0))) break;
        AddTurn(turn);
        if (seen) Add(kSubActionPointAtPoint, SubArgument::PointAndFloat(eye, 1.0f), kLookAtSubActionPointNear, f.expression, f.ms);
        break;
      }
      case 2:
        if (!Fits(1 + (turn ? 1 : 0))) break;
        AddTurn(turn);
        Add(kSubTalk, SubArgument{}, kLookAtCamera, f.expression, f.ms);
        break;
      case 3:
        if (!Fits(1 + (turn ? 1 : 0))) break;
        AddTurn(turn);
        Add(kSubActionIndividualAction, SubArgument::Integer(63), kLookDownSlowly, f.expression, f.ms);
        break;
      default: {
        const int32_t anim = GameRand(100, kSource, __LINE__) < 51 ? 60 : 63;
        if (!Fits(1 + (turn ? 1 : 0))) break;
        AddTurn(turn);
        Add(kSubActionIndividualAction, SubArgument::Integer(anim), kLookDownSlowly, f.expression, f.ms);
        break;
      }
    }
  }
  reserve_ = 0;
  Add(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, GameFloatRand(15.0f, kSource, __LINE__) + 20.0f),
      kLookDownSlowly, kFaceNone, 0);
  TW3DVector eye{};
  if (c_->FindNearestOwnerView(&eye) != nullptr)
    Add(kSubActionPointAtPoint, SubArgument::PointAndFloat(eye, 1.0f), kLookAtSubActionPointNear, kFaceNone, 0);
  if (GameRand(100, kSource, __LINE__) > 50)
    Add(kSubPracticeDance, SubArgument::Float(1.0f), kLookAtCamera, kFaceNone, 0);
  c_->StoreWhatNext(CreatureWhatNext::kScratch, c_, 0);
  c_->SetOnlyDesire(kDesireMoodShow, 15.0f, 0);
}

void MoodScene::Pleased() {
  reserve_ = 2;
  const int32_t n = Steps();
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t faceKind = GameRand(3, kSource, __LINE__);
    const Face f = faceKind == 0 ? Face{16, 2000} : (faceKind == 1 ? Face{21, 3000} : Face{kFace16Or25, 0});
    const bool turn = TurnsToCamera(i);
    const uint32_t pick = GameRand(12, kSource, __LINE__);
    if (!Fits(1 + (turn ? 1 : 0))) continue;
    AddTurn(turn);
    switch (pick) {
      case 2: Add(kSubActionIndividualAction, SubArgument::Integer(69), kLookAtCamera, f.expression, f.ms); break;
      case 5: case 6: case 7:
        Add(kSubActionIndividualAction, SubArgument::Integer(72), kLookAtCamera, f.expression, f.ms);
        break;
      case 8: AddFinal(kSubFacialAnimation, SubArgument::Integer(16), kLookAtCamera, f.expression, f.ms); break;
      case 9: AddFinal(kSubActionIndividualAction, SubArgument::Integer(218), kLookAtCamera, f.expression, f.ms); break;
      case 10: case 11: Add(kSubTalk, SubArgument{}, kLookAtCamera, f.expression, f.ms); break;
      default: Add(kSubActionIndividualAction, SubArgument::Integer(55), kLookAtCamera, f.expression, f.ms); break;
    }
  }
  reserve_ = 0;
  Add(kSubActionStaticAction, SubArgument::IntegerAndFloat(38, GameFloatRand(60.0f, kSource, __LINE__)), kLookAtCamera,
      16, 2000);
  Add(kSubPracticeDance, SubArgument::Float(std::min(amount_ * 10.0f + 5.0f, 60.0f)), kLookAtCamera, 16, 2000);
  c_->StoreWhatNext(GameRand(100, kSource, __LINE__) < 21 ? CreatureWhatNext::kCommunicate : CreatureWhatNext::kDance,
                    c_, 0);
  CreatureGiveHelp(*c_, kHelpMoodScene, 0);
  c_->SetOnlyDesire(kDesireMoodPleased, 180.0f, 0);
}

void MoodScene::Cross() {
  const int32_t n = Steps();
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t faceKind = GameRand(3, kSource, __LINE__);
    const Face f = faceKind == 0 ? Face{kFace18Or17, 0} : (faceKind == 1 ? Face{kFace19Or24, 0} : Face{20, 2000});
    const bool turn = TurnsToCamera(i);
    const uint32_t pick = GameRand(9, kSource, __LINE__);
    int32_t anim = 0;
    switch (pick) {
      case 0: case 1: anim = 56; break;
      case 2: anim = 217; break;
      case 3: case 4: anim = 61; break;
      default:
        if (c_->alignment.value < 0.0f) anim = GameRand(100, kSource, __LINE__) < 31 ? 222 : 53;
        else anim = 219;
        break;
    }
    if (!Fits(1 + (turn ? 1 : 0))) continue;
    AddTurn(turn);
    Add(kSubActionIndividualAction, SubArgument::Integer(anim), kLookNone, f.expression, f.ms);
  }
  // Stand-in: the mind's what-to-do-next routines name no cross follow-up, so none is stored. Replaced by: the
  // mind's cross follow-up.
  CreatureGiveHelp(*c_, kHelpMoodScene, 1);
  c_->SetOnlyDesire(GameRand(100, kSource, __LINE__) < 51 ? kDesireMoodCrossFirst : kDesireMoodSad, 180.0f, 0);
}

}  // namespace

void Creature::ReceiveChat(const char16_t* text, int32_t phrase, const char16_t* speaker, int32_t sender,
                           int32_t chatFlags) {
  const bool isPhrase = phrase >= 0 && phrase < kCannedPhrases;
  if (!isPhrase && text == nullptr) return;
  const std::u16string speakerName = Cut(speaker, kChatNameMax);
  // A canned phrase is kept as its number; this machine's words show it.
  // (The log keeps more of a line than the speech shows.)
  const std::u16string words = isPhrase ? CurrentGame().Front().LanguageText(kFirstCannedPhraseText + phrase)
                                        : Cut(text, kChatLogTextMax);
  CreatureChatEntry entry;
  const bool own = (chatFlags & kCreatureChatOwnLine) != 0;
  if (own) {
    entry.text = words;
    chat.displayTime += kChatShowSeconds;
  } else {
    entry.text = speakerName + u": " + words;
  }
  entry.text.resize(std::min(entry.text.size(), static_cast<size_t>(kCreatureChatTextMax)));
  entry.phrase = isPhrase ? phrase : -1;
  entry.sender = sender >= 0 && sender < 8 ? sender : -1;
  entry.turn = CurrentGame().World().GameTurn();
  // The list keeps its last lines: the oldest goes for a new one.
  if (static_cast<int32_t>(chat.lines.size()) >= kCreatureChatLines) chat.lines.erase(chat.lines.begin());
  chat.lines.push_back(std::move(entry));
  chat.displaySince = 0.0f;
  chat.displayTime = std::max(chat.displayTime, kChatShowSeconds);
  // The log is this machine's player's own record.
  if (CurrentGame().Creatures().CreatureIsLocalPlayers(this))
    AppendChatLog(Narrow(speakerName) + ": " + Narrow(words) + "\n");
}

int Creature::GetChatLine(int32_t n, uint32_t* colour, std::u16string* text, float* lineScale, float* size) const {
  if (Owner() == nullptr || n < 0 || n >= static_cast<int32_t>(chat.lines.size())) return 0;
  const CreatureChatEntry& e = chat.lines[static_cast<size_t>(n)];
  if (colour != nullptr)
    *colour = e.sender >= 0 ? 0xff808080u | (CurrentGame().World().PlayerColour(e.sender) >> 1) : 0xffffffffu;
  if (text != nullptr) *text = e.text;
  if (lineScale != nullptr) *lineScale = 1.0f;
  if (size != nullptr) *size = chat.displayScale;
  return 1;
}

int Creature::ChatLineCallback(const Creature* creature, int32_t n, uint32_t* colour, std::u16string* text,
                               float* scale, float* size) {
  return creature != nullptr ? creature->GetChatLine(n, colour, text, scale, size) : 0;
}

void Creature::AddMoodSample(float accumulator[2]) {
  // The recent feedback is the learning's smoothed record of the player's strokes and slaps.
  const float feedbackNow = mind.learning.smoothedFeedback;
  const float d1 = Clamp(feedbackNow - chat.linkBaseline[0], -1.0f, 1.0f);
  const float d2 = Clamp(mind.desires.value[kDesireLinkSample] - chat.linkBaseline[1], -1.0f, 1.0f);
  accumulator[0] += d1;
  accumulator[1] += d2;
  chat.linkBaseline[0] = 0.0f;
  chat.linkBaseline[1] = 0.0f;
}

void Creature::SendMoodCommand(float a, float b, float c, float x, float y) {
  uint8_t data[20] = {};
  const float values[5] = {a, b, c, x, y};
  for (int i = 0; i < 5; ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, &values[i], 4);
    for (int k = 0; k < 4; ++k) data[i * 4 + k] = static_cast<uint8_t>(bits >> (8 * k));
  }
  CurrentGame().World().SendCreatureCommandData(HeapOffsetOf(this), data);
}

void Creature::OnMoodCommand(int32_t flagWord, float amount) {
  if (flagWord == 0) return;
  ReactToPlayerMood(amount);
  // The player's recent strokes and slaps are answered by the scene.
  mind.learning.smoothedFeedback = 0.0f;
}

void Creature::ReactToPlayerMood(float amount) {
  // A mood that is no number counts as cross; one beyond the link's range is
  // kept within it (its tenth is stored as an integer).
  if (std::isnan(amount)) amount = -1.0f;
  amount = Clamp(amount, -kMoodAmountLimit, kMoodAmountLimit);
  // 1.
  body.Reset(0, 1);
  const bool pointAt = GameRand(3, kSource, __LINE__) != 0;
  // The mood's plan names the creature itself as its desire's object, as
  // the creature's other own plans do, so it is valid whatever the desire's
  // record asks.
  CreaturePlan plan(kDesireMoodShow, pointAt ? kActionPointAtCamera : kActionLookAtCamera, this, this, nullptr,
                    1.0f);
  if (amount < 0.0f) plan = CreaturePlan(kDesireMoodSad, kActionBeSad, this, this, nullptr, 1.0f);
  // The scene takes the place of the row's own steps: the plan stays the
  // current one even when its row could not start.
  if (StartPlan(plan, 1, 1) == 0) mind.plan = plan;
  mind.forced = 1;
  agenda.Clear();
  // 2.
  MoodScene scene(this, amount);
  if (amount > 0.0f) scene.Pleased();
  else if (amount < 0.0f) scene.Cross();
  else scene.Neutral();
  // 3.
  mind.moodBelief = this;
  mind.moodAmount = static_cast<int32_t>(amount * 10.0f);
}
