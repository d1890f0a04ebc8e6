/*
 * Connects the help system to the running game: it answers what the help asks about turn, camera,
 * hand, texts and profile, and carries out the sounds, scripts and drawing it wants. Adviser
 * speech runs through lineSample_, a slot per speaker that PlayLine fills, StopLine clears and the
 * other line queries read. DrawHelpFrame runs once a frame: it advances the help, draws its panel
 * and text, then draws each adviser either in the world or on the overlay. The tool tip half owns
 * one on-screen item at a time and keeps the description that item points into. The audio manager
 * and the script host are fetched afresh at each use, because either may be absent.
 */
#include "game/boot/helplink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/boot/advisereffects.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/texttable.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/landscapequery.h"
#include "game/boot/helpitems.h"
#include "game/control/interfacecontroller.h"
#include "game/control/tooltips.h"
#include "game/frontend/dialogboxbase.h"
#include "game/help/tooltipvalues.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/scriptdll.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/villager.h"
#include "game/world/things/object.h"
#include "game/world/display/statusui.h"
#include "platform/net/profiles.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/polygons.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {
// The depth the help draws at: over the scene.
constexpr float kHelpDepth = 0.0001f;
// The audio library's request mask: bits that keep the request's pan and
// volume over the sample record's defaults.
constexpr uint32_t kRequestKeepsPan = 0x02, kRequestKeepsVolume = 0x20;
// The stand-in spirit's radius in pixels.
constexpr int32_t kSpiritRadius = 18;

// The land's height under a world point, for an adviser flown into the world.
float AdviserGround(float x, float z) { return LandscapeHeightAt(WorldToMapUnits(x), WorldToMapUnits(z)); }

// The speaker's colour lit as the land is where the adviser stands, by how
// far it is in the world (w 0 .. 1).
uint32_t LitByLand(uint32_t rgb, const TW3DVector& at, float w) {
  // The first colour the landscape gives is its lit colour there.
  uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(at, &light, &ground);
  uint32_t out = 0;
  // Each colour byte is scaled by a mix of full light and the land's light. With a channel of 200,
  // a land light of 128 and w 0.5 the factor is 0.5 + 0.5 * 128 / 255, about 0.751, which gives
  // 150. The top byte of the result stays 0, so a caller that needs an alpha must add it.
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c = static_cast<float>(rgb >> shift & 0xFFu), g = static_cast<float>(light >> shift & 0xFFu);
    const float lit = c * (1.0f - w + w * g / 255.0f);
    out |= static_cast<uint32_t>(std::clamp(lit, 0.0f, 255.0f)) << shift;
  }
  return out;
}
}  // namespace

int32_t GameHelpSurroundings::GameTurn() { return game_->State().data.gameTurn; }

// Needs both the temple state and the pause. GameToolTipSide::PausedOutsideTemple tests for state
// 0, so a temple state other than 0 or 1 answers false to both.
bool GameHelpSurroundings::InPausedTemple() { return game_->templeState == 1 && game_->State().IsPaused(); }

bool GameHelpSurroundings::Networked() { return game_->State().IsMultiplayer(); }

// An id with no text entry gives back a default HelpEntry, so the caller gets no separate sign of
// failure.
HelpEntry GameHelpSurroundings::Entry(int32_t id) {
  HelpEntry e;
  if (const TextEntry* t = GameTextEntry(id)) {
    e.speakerKind = t->value;
    e.second = t->second;
    e.text = t->text;
  }
  return e;
}

// Played under kOwnerHelpText, the same owner that TextSamplePlaying and StopTextSamples look for.
// A different owner here would leave the text's voice impossible to query or stop through them.
void GameHelpSurroundings::PlayTextSample(int32_t bank, int32_t sample) {
  GAudio* audio = game_->gameAudio.Manager();
  if (audio == nullptr) return;
  audio->PlayOwnedSampleAtPosition(kOwnerHelpText, TW3DVector{0.0f, 0.0f, 0.0f}, static_cast<uint32_t>(sample), 0, 0,
                                   0, false, audio->SampleBank(bank));
}

// Has owner 0, so StopTextSamples and StopLine, which go by their own owners, do not address it. A
// sample number of 0 or less plays nothing.
void GameHelpSurroundings::PlayPlainSample(int32_t bank, int32_t sample, int32_t volume, int32_t pan) {
  GAudio* audio = game_->gameAudio.Manager();
  if (audio == nullptr || sample <= 0) return;
  TW_SamplePlayOptions request;
  request.Bank = audio->SampleBank(bank);
  request.Is3D = 0;
  request.FollowObject = 0;
  request.Owner = 0;
  request.SampleNumber = static_cast<uint32_t>(sample);
  // Clamped while still signed: a volume of -5 becomes 0, where a bare cast to unsigned would turn
  // it into a huge number.
  request.Volume = static_cast<uint32_t>(std::clamp(volume, 0, 127));
  request.Pan = static_cast<uint32_t>(std::clamp(pan, 0, 180));
  // The request's own volume and pan, not the sample's defaults.
  request.Mask = kRequestKeepsPan | kRequestKeepsVolume;
  audio->PlaySample(&request);
}

bool GameHelpSurroundings::TextSamplePlaying(int32_t bank, int32_t sample) {
  GAudio* audio = game_->gameAudio.Manager();
  return audio != nullptr && audio->IsSamplePlaying(kOwnerHelpText, static_cast<uint32_t>(sample), bank) != 0;
}

void GameHelpSurroundings::StopTextSamples(int32_t bank) {
  if (GAudio* audio = game_->gameAudio.Manager()) audio->StopOwnerInBank(kOwnerHelpText, bank);
}

void GameHelpSurroundings::CloseAllBoxes() { CloseAllSetupBoxes(); }

void GameHelpSurroundings::SetLetterbox(float progress) { TW3DCamera::Get().letterbox = progress; }

// Tries the name as a double first and as an unsigned integer second, so a setting stored in
// either form can be read. When both fail, `out` keeps what the caller put there. Integers above
// 16777216 may be rounded by the float.
bool GameHelpSurroundings::ProfileValue(const char* name, float* out) {
  double d = 0.0;
  if (TWNetGetCurrentProfileDouble(name, &d) == TW_OK) {
    *out = static_cast<float>(d);
    return true;
  }
  uint32_t u = 0;
  if (TWNetGetCurrentProfileUlong(name, &u) == TW_OK) {
    *out = static_cast<float>(u);
    return true;
  }
  return false;
}

// Character 0 uses slot 0 and any other value uses slot 1. The slot is written before the audio
// check, so it names the last line asked for even when nothing could be played; LinePlaying still
// answers false then, as it needs the manager too.
void GameHelpSurroundings::PlayLine(int32_t character, int32_t sample) {
  GAudio* audio = game_->gameAudio.Manager();
  lineSample_[character == 0 ? 0 : 1] = sample;
  if (audio == nullptr) return;
  audio->PlayOwnedSampleAtPosition(kOwnerAdviserSpeech, TW3DVector{0.0f, 0.0f, 0.0f}, static_cast<uint32_t>(sample),
                                   0, 0, 0, false, audio->SampleBank(kBankHelpSprites));
}

// The sample number is passed along with the owner because both speakers' lines share
// kOwnerAdviserSpeech. The slot goes back to 0, meaning no line, even without audio, so that later
// queries do not find a stale line.
void GameHelpSurroundings::StopLine(int32_t character) {
  GAudio* audio = game_->gameAudio.Manager();
  const int32_t sample = lineSample_[character == 0 ? 0 : 1];
  if (audio != nullptr && sample != 0) audio->StopSample(static_cast<uint32_t>(sample), kOwnerAdviserSpeech, kBankHelpSprites);
  lineSample_[character == 0 ? 0 : 1] = 0;
}

bool GameHelpSurroundings::LinePlaying(int32_t character) {
  GAudio* audio = game_->gameAudio.Manager();
  const int32_t sample = lineSample_[character == 0 ? 0 : 1];
  return audio != nullptr && sample != 0 &&
         audio->IsSamplePlaying(kOwnerAdviserSpeech, static_cast<uint32_t>(sample), kBankHelpSprites) != 0;
}

// Gives 0 when the bank or the audio system is missing, the same answer as for an empty bank.
int32_t GameHelpSurroundings::LineCount() {
  GAudio* audio = game_->gameAudio.Manager();
  TW_AudioBank* bank = audio != nullptr ? audio->SampleBank(kBankHelpSprites) : nullptr;
  if (bank == nullptr || audio->System() == nullptr) return 0;
  return static_cast<int32_t>(audio->System()->TWBankGetNumberOfSamples(bank));
}

// The position is looked up by bank and owner alone, without a sample number, which is why the
// character goes unused. A negative reading means there is no position, and `seconds` is then left
// alone; 1500 ms becomes 1.5.
bool GameHelpSurroundings::LinePosition(int32_t /*character*/, float* seconds) {
  GAudio* audio = game_->gameAudio.Manager();
  TW_AudioBank* bank = audio != nullptr ? audio->SampleBank(kBankHelpSprites) : nullptr;
  if (bank == nullptr || audio->System() == nullptr) return false;
  const int32_t ms = audio->System()->TWSampleGetPlayPosition(bank, kOwnerAdviserSpeech);
  if (ms < 0) return false;
  *seconds = static_cast<float>(ms) * 0.001f;
  return true;
}

// With no bank, no audio system or no line in the slot the answer is 1.0, not 0.
float GameHelpSurroundings::LineProgress(int32_t character) {
  GAudio* audio = game_->gameAudio.Manager();
  TW_AudioBank* bank = audio != nullptr ? audio->SampleBank(kBankHelpSprites) : nullptr;
  const int32_t sample = lineSample_[character == 0 ? 0 : 1];
  if (bank == nullptr || audio->System() == nullptr || sample == 0) return 1.0f;
  return audio->System()->TWSampleGetPercentageDone(bank, kOwnerAdviserSpeech, static_cast<uint32_t>(sample));
}

// Finds the stored bytes of the speaker's current line. The pointer leads into memory the bank
// holds, so the caller must not free it or keep it beyond the bank's life. `size` is 0 whenever
// the result is null.
const uint8_t* GameHelpSurroundings::LineImage(int32_t character, uint32_t* size) {
  *size = 0;
  GAudio* audio = game_->gameAudio.Manager();
  TW_AudioBank* bank = audio != nullptr ? audio->SampleBank(kBankHelpSprites) : nullptr;
  const int32_t sample = lineSample_[character == 0 ? 0 : 1];
  if (bank == nullptr || sample <= 0 || static_cast<uint32_t>(sample) > bank->SampleCount) return nullptr;
  // Sample numbers count from 1 and records from 0: sample 1 is record 0, and a sample equal to
  // SampleCount is the last record. That is why 0 is refused above while SampleCount itself is
  // allowed.
  const TW_BankSample& record = bank->TWGetFirstBankSample()[sample - 1];
  // The bank checked every image against its wave data when it loaded.
  const uint8_t* image = record.InHeap != 0 ? record.HeapImage : nullptr;
  // An image without a heap copy is found by its offset from the start of the bank's data. If
  // neither place exists the result stays null and the size 0.
  if (image == nullptr && bank->TWGetBankDataStart() != nullptr) image = bank->TWGetBankDataStart() + record.ImageOffset;
  if (image != nullptr) *size = record.ImageSize;
  return image;
}

// Finds the wave data inside the line's image and returns a pointer into it, without copying.
// `count` and `rate` stay 0 on every path that returns null, so a caller may test either the
// pointer or the count.
const int16_t* GameHelpSurroundings::LineSamples(int32_t character, int32_t* count, int32_t* rate) {
  *count = 0;
  *rate = 0;
  uint32_t size = 0;
  const uint8_t* image = LineImage(character, &size);
  // Twelve bytes are the smallest header that can be checked: the RIFF tag, a length, and the WAVE
  // tag at offset 8.
  if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
    return nullptr;
  // Builds the number byte by byte, so the address needs no alignment and the host's byte order
  // does not matter.
  const auto le32 = [](const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  };
  // Only 16-bit mono PCM moves the mouths; other lines leave them closed.
  bool pcm16Mono = false;
  uint32_t samplesPerSec = 0;
  for (uint32_t at = 12; size - at >= 8;) {
    const uint32_t length = le32(image + at + 4);
    if (length > size - at - 8) break;
    const uint8_t* body = image + at + 8;
    if (std::memcmp(image + at, "fmt ", 4) == 0 && length >= 16) {
      // All three must hold: format tag 1 (PCM), one channel and 16 bits per sample. The result is
      // kept for the data chunk, which is refused unless an accepted format chunk came before it.
      pcm16Mono = (body[0] | body[1] << 8) == 1 && (body[2] | body[3] << 8) == 1 && (body[14] | body[15] << 8) == 16;
      samplesPerSec = le32(body + 4);
    } else if (std::memcmp(image + at, "data", 4) == 0) {
      // The bytes are handed out as int16_t, so an odd address is refused along with an unsuitable
      // format. Each sample takes two bytes: 44100 bytes of data make 22050 samples.
      if (!pcm16Mono || samplesPerSec == 0 || (reinterpret_cast<uintptr_t>(body) & 1u) != 0) return nullptr;
      *count = static_cast<int32_t>(length / 2);
      *rate = static_cast<int32_t>(samplesPerSec);
      return reinterpret_cast<const int16_t*>(body);
    }
    at += 8 + length + (length & 1u);
  }
  return nullptr;
}

bool GameHelpSurroundings::InTempleInterior() { return game_->templeState == 1; }

uint32_t GameHelpSurroundings::ClockMs() { return GameTickNow(); }

int32_t GameHelpSurroundings::ScreenWidth() { return StatusUi::ScreenWidth(); }
int32_t GameHelpSurroundings::ScreenHeight() { return StatusUi::ScreenHeight(); }

// The projection also yields a depth, which is dropped here; only the screen point and the success
// flag go back.
bool GameHelpSurroundings::Project(const TW3DVector& world, float* x, float* y) {
  float depth = 0.0f;
  return TW3DCamera::ProjectToScreenF(world, x, y, &depth) != 0;
}

bool GameHelpSurroundings::ScreenToWorld(float px, float py, float distance, TW3DVector* out) {
  TW3DCamera::ScreenToWorldRay(static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py)), *out,
                               distance);
  return true;
}

// Takes every third element of the view matrix's rotation part, so the vector is one column of it.
// Elements 0 to 2 would be a row and give a different direction once the camera turns.
bool GameHelpSurroundings::CameraForward(TW3DVector* out) {
  const float* v = TW3DCamera::Get().view.m;
  *out = TW3DVector{v[2], v[5], v[8]};
  return true;
}

bool GameHelpSurroundings::GroundHeightAt(float x, float z, float* out) {
  *out = AdviserGround(x, z);
  return true;
}

namespace {
// The advisers' animation cues are samples of the game's own bank.
constexpr int32_t kCueBank = 1;
}  // namespace

bool GameHelpSurroundings::CursorPixels(float* x, float* y) {
  const TWMouse& mouse = TWWin::Mouse();
  *x = static_cast<float>(mouse.X);
  *y = static_cast<float>(mouse.Y);
  return true;
}

void GameHelpSurroundings::PlayCue(int32_t character, int32_t sample, bool flat, const TW3DVector* at) {
  GAudio* audio = game_->gameAudio.Manager();
  if (audio == nullptr || sample <= 0) return;
  // Heard from where the character stands, or from the camera's eye when
  // flat (or when it stands nowhere); owned by its body, a word never read.
  const TW3DVector eye = TW3DCamera::Get().eye;
  const TW3DVector from = flat || at == nullptr ? eye : *at;
  // A flat cue starts at the eye itself, so its distance is 0. A character 3 units away in x and 4
  // in z gives 5.
  const float dx = from.x - eye.x, dy = from.y - eye.y, dz = from.z - eye.z;
  const auto owner = reinterpret_cast<std::uintptr_t>(&Body(character));
  TW_SampleInfo* played = audio->PlayAnimEffectNumber(owner, std::sqrt(dx * dx + dy * dy + dz * dz),
                                                       static_cast<uint32_t>(sample), 0, audio->SampleBank(kCueBank));
  if (played != nullptr) audio->SetSample3DPosition(played, from.x, from.y, from.z, 0);
}

// A scale of zero or below is answered as 1.0, so the result is always positive and can be divided
// by.
float GameHelpSurroundings::ViewScale() {
  const float scale = TW3DCamera::Get().scaleX;
  return scale > 0.0f ? scale : 1.0f;
}

// The order matters: the camera rates go in before the help advances, and the help advances before
// anything is drawn. The rates are taken even when the help does not exist, so old ones do not
// wait for it.
void DrawHelpFrame(GGame& game, float frameMs) {
  GameHelpSystem& help = game.help;
  // The comments on the player's camera watch its turning and tilting.
  FeedCameraRatesToHelp(help);
  if (!help.Exists()) return;
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font != nullptr)
    help.Text()->SetMeasure([font](const std::u16string& text, float size) {
      // Set before ProcessFrame so that the help can measure with the font that draws the lines
      // below. The lambda holds the font pointer by value and is replaced on each frame that has a
      // font.
      return TW3DFont::GetTextWidth(font, text.c_str(), static_cast<int>(text.size()), size);
    });
  const HelpDrawList list = help.ProcessFrame(frameMs);
  if (list.panel) {
    // The panel is drawn before the lines so that the text lands on top of it.
    const int32_t rect[4] = {list.panelRect.left, list.panelRect.top, list.panelRect.right, list.panelRect.bottom};
    TW3DRender::DrawScreenRect(rect, list.panelArgb, 0);
  }
  if (font != nullptr)
    for (const HelpDrawLine& line : list.lines)
      TW3DFont::DrawText(font, line.text.c_str(), static_cast<int>(line.text.size()), line.x, line.y, kHelpDepth,
                         line.size, &line.argb, 0, nullptr, 0.0f, static_cast<float>(StatusUi::ScreenHeight()));
  // The advisers on the overlay, when the help's update set the draw flag.
  HelpDudeControl* control = help.Control();
  // Leaving here affects only the advisers; the panel and the text have already been drawn.
  if (control == nullptr || !control->TakeDrawFlag()) return;
  // The trails first, under the characters, for those wholly on the overlay.
  for (int32_t c = 0; c < 2; ++c)
    if (control->State(c) != 0 && control->Dude(c).WorldBlend() == 0.0f) DrawAdviserTrail(control->Dude(c));
  // Those flown into the world (world blend 0.5 or more) stand among the
  // scene's depths at their place there, lit by the land under them, while
  // half visible or more.
  for (int32_t c = 0; c < 2; ++c) {
    const HelpDude& dude = control->Dude(c);
    // This loop takes a blend of 0.5 and above and the next one takes those below, so a character
    // is drawn by one of them and never by both. Changing the limit in one loop means changing it
    // in the other.
    if (control->State(c) == 0 || dude.WorldBlend() < 0.5f) continue;
    TW3DMatrix placed;
    AdviserBody::PlacedMatrix(dude, &AdviserGround, &placed);
    // Elements 9 to 11 of the matrix hold its translation, here the point where the adviser stands
    // and where the land's light is sampled.
    const TW3DVector at{placed.m[9], placed.m[10], placed.m[11]};
    const float w = std::clamp(dude.WorldBlend(), 0.0f, 1.0f);
    const uint32_t rgb = LitByLand(SpeakerColour(c == 0 ? kSpeakerGood : kSpeakerEvil), at, w);
    DrawAdviserInWorld(dude, game.helpSurroundings.Body(c), rgb, &AdviserGround);
  }
  for (int32_t c = 0; c < 2; ++c) {
    const HelpDude& dude = control->Dude(c);
    if (control->State(c) == 0 || dude.WorldBlend() >= 0.5f) continue;
    // Faded by its visibility, put out at the go-invisible gesture's
    // flickering moments.
    const float alpha = dude.DrawAlpha();
    // Only the puff while the character is faded out.
    if (alpha < 1.0f) {
      // An alpha below 1.0 would become 0 in the whole-number conversion further down, so the
      // figure would be invisible anyway.
      DrawAdviserPuff(dude);
      continue;
    }
    float x = 0.0f, y = 0.0f;
    control->ScreenPoint(c, &x, &y);
    // The alpha runs on a 0 to 255 scale and loses its fraction: 127.5 gives 0x7F in the top byte.
    // The speaker's colour must have an empty top byte, because the OR would otherwise mix it into
    // the alpha.
    const uint32_t argb = static_cast<uint32_t>(alpha) << 24 | SpeakerColour(c == 0 ? kSpeakerGood : kSpeakerEvil);
    AdviserBody& body = game.helpSurroundings.Body(c);
    // When the body accepts the adviser's state the real figure is drawn, and `continue` skips the
    // disc. Otherwise the simple disc and mouth below take its place.
    if (body.Take(dude)) {
      // The glow and the puff's sprites behind and around the figure.
      DrawAdviserGlow(dude, static_cast<uint32_t>(alpha));
      DrawAdviserPuff(dude);
      body.Draw(dude, argb);
      DrawAdviserEyes(dude, body, static_cast<uint32_t>(alpha));
      continue;
    }
    // The body: a disc of horizontal bands, sized by the adviser's scale.
    const int32_t radius = std::max(6, static_cast<int32_t>(static_cast<float>(kSpiritRadius) * dude.Scale() / 0.8f));
    // Bands two pixels high, stepped by two so they neither overlap nor leave gaps, which matters
    // for a see-through colour. With radius 18 the half width is 18 at the middle, 14 at dy 10 and
    // 0 at dy 18.
    for (int32_t dy = -radius; dy <= radius; dy += 2) {
      const int32_t half = static_cast<int32_t>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
      const int32_t rect[4] = {static_cast<int32_t>(x) - half, static_cast<int32_t>(y) + dy,
                               static_cast<int32_t>(x) + half, static_cast<int32_t>(y) + dy + 2};
      TW3DRender::DrawScreenRect(rect, argb, 0);
    }
    // The mouth below the middle, opened by the three mouth weights.
    const float* mouth = dude.Mouth();
    const float open = std::clamp(mouth[0] + mouth[1] + mouth[2], 0.0f, 1.0f);
    // The added 1 keeps a closed mouth visible as a thin line. With radius 18 the mouth is 1 pixel
    // high when closed and 7 when fully open.
    const int32_t mw = radius / 2, mh = 1 + static_cast<int32_t>(open * static_cast<float>(radius) / 3.0f);
    const int32_t my = static_cast<int32_t>(y) + radius / 2;
    const int32_t mrect[4] = {static_cast<int32_t>(x) - mw / 2, my, static_cast<int32_t>(x) + mw / 2, my + mh};
    // Only the alpha is set, so the mouth is black and fades together with the disc.
    TW3DRender::DrawScreenRect(mrect, static_cast<uint32_t>(alpha) << 24, 0);
    DrawAdviserPuff(dude);
  }
}

// ---- the help events' side ----

bool GameHelpSurroundings::Paused() { return game_->State().IsPaused(); }

void GameHelpSurroundings::StopHelpScripts() {
  if (GScript* host = TheScriptHost()) host->StopHelpScripts();
}

// The host and its machine are checked before the first push, so no arguments are left on the
// stack when no script can run. Arguments are pushed in array order, and all of them before the
// start.
bool GameHelpSurroundings::RunHelpScript(const char* name, const float* args, int32_t count) {
  GScript* host = TheScriptHost();
  if (host == nullptr || !host->HasMachine()) return false;
  for (int32_t i = 0; i < count; ++i) ScriptPushFloat(args[i]);
  return host->StartHelpScript(name) != 0;
}

void GameHelpSurroundings::ResetScriptStack() {
  if (GScript* host = TheScriptHost()) host->ResetStackForHelp();
}

// Pushes a single value, so a caller can build the arguments step by step; RunHelpScript pushes
// its whole list and starts the script in one call. Without a host the value is dropped silently.
void GameHelpSurroundings::PushScriptValue(float value) {
  if (GScript* host = TheScriptHost()) host->PushForHelp(value);
}

bool GameHelpSurroundings::StartScript(const char* name) {
  GScript* host = TheScriptHost();
  return host != nullptr && host->StartScriptForHelp(name);
}

bool GameHelpSurroundings::ThingPosition(GameThing* thing, TW3DVector* out) {
  return thing != nullptr && thing->GetWorldPosition(out) != 0;
}

// True only for a spell seed whose spell the local player lacks. A null thing, another kind of
// thing, a seed without a row or an unknown row all answer false, so false does not prove that the
// spell is available.
bool GameHelpSurroundings::SeedSpellNotYetAvailable(GameThing* thing) {
  auto* seed = dynamic_cast<SpellSeed*>(thing);
  const GPlayer* local = game_->GetLocalPlayer();
  if (seed == nullptr || seed->row == nullptr || local == nullptr) return false;
  const int32_t kind = seedinfo::IndexOf(seed->row);
  return kind >= 0 && !local->IsSpellAvailable(kind);
}

bool GameHelpSurroundings::CameraEyeFocus(TW3DVector* eye, TW3DVector* focus) {
  const TW3DCamera& camera = TW3DCamera::Get();
  *eye = camera.eye;
  *focus = camera.target;
  return true;
}

HandExplainTarget GameHelpSurroundings::HandTarget() {
  HandExplainTarget t;
  InterfaceController* local = game_->GetLocalController();
  Object* thing = local != nullptr ? local->Pick().target : nullptr;
  // Nothing under the hand: the thing it holds.
  if (thing == nullptr && local != nullptr && local->Status() != nullptr) thing = local->Status()->GetHeldObject();
  // Also reached when there is no local controller, so the caller always gets a usable target, of
  // the ground kind.
  if (thing == nullptr) {
    // The ground: what the terrain says of the point is not read yet, so
    // the ground has nothing to explain.
    t.kind = HandExplainTarget::kGround;
    return t;
  }
  const GPlayer* owner = thing->GetPlayer();
  // Things with no owner, the local player's own things and neutral ones do not count as another
  // player's.
  t.otherPlayers = owner != nullptr && owner != game_->GetLocalPlayer() && !owner->IsNeutral();
  t.helpText = thing->GetHelpTextId();
  t.helpParam = thing->GetHelpTextParameter();
  t.townCentreOrTotem = (ThingTipTraits(thing) & (kTipTownCentre | kTipTotemStatue)) != 0;
  if (thing->IsVillager() != 0) {
    t.kind = HandExplainTarget::kVillager;
    t.takenByScript = (thing->mapFlags & kMapFlagTakenByScript) != 0;
    // The cast is checked separately from IsVillager, so a thing that reports itself a villager
    // without being of this class keeps the default `homeless`.
    if (auto* villager = dynamic_cast<Villager*>(thing)) t.homeless = villager->town == nullptr;
  } else {
    t.kind = HandExplainTarget::kThing;
  }
  return t;
}

// The hand's position is kept in map form and converted to world form here. Without a controller
// or status `out` is left untouched.
bool GameHelpSurroundings::LocalHandPoint(TW3DVector* out) {
  InterfaceController* local = game_->GetLocalController();
  const GInterfaceStatus* status = local != nullptr ? local->Status() : nullptr;
  if (status == nullptr) return false;
  status->GetHandPosition().ToWorld(out);
  return true;
}

// ---- the tool tip's box ----

GameToolTipSide::~GameToolTipSide() { FreeBox(); }

// A mouse binding wins over a key when an action has both. The kinds are a contract with
// MakeToolTipItem: 0 with a non-zero value selects a mouse picture, and -1 selects a key cap
// showing the text. Valid actions are 0 to 32; for others, and for unbound ones, `out` is not
// changed.
bool GameToolTipSide::ActionKey(int32_t action, ToolTipKey* out) {
  if (action < 0 || action >= 33) return false;
  const KeyBindings& keys = game_->keyBindings;
  if (keys.HasMouseBinding(action)) {
    out->kind = 0;
    out->value = keys.GetActionMouseButtonMask(action);
    out->text = keys.GetMouseText(action);
    return true;
  }
  if (keys.HasKeyBinding(action)) {
    out->kind = -1;
    out->value = 0;
    out->text = keys.GetKeyText(action);
    return true;
  }
  return false;
}

std::u16string GameToolTipSide::TipText(int32_t textId) {
  const TextEntry* t = GameTextEntry(textId);
  return t != nullptr ? t->text : std::u16string();
}

std::u16string GameToolTipSide::PlayerName() { return TWNetGetCurrentUsedProfile(); }

int32_t GameToolTipSide::ScreenHeight() { return StatusUi::ScreenHeight(); }

bool GameToolTipSide::PausedOutsideTemple() { return game_->templeState == 0 && game_->State().IsPaused(); }

void GameToolTipSide::RequestTipUnderHand() {
  if (InterfaceController* local = game_->GetLocalController()) ShowPointerToolTip(*local);
}

// Gathers what the tip's wording may depend on and leaves the composing to ThingToolTipText. The
// target may be null, and without a script host the message reading keeps its default.
bool GameToolTipSide::ThingValueText(int32_t textId, const std::u16string& text, std::u16string* out) {
  InterfaceController* local = game_->GetLocalController();
  ToolTipReadings readings;
  readings.localPlayer = game_->localPlayer;
  if (GScript* host = TheScriptHost()) readings.scriptMessages = host->MessagesThisTurn();
  readings.text = [](int32_t id) {
    const TextEntry* t = GameTextEntry(id);
    return t != nullptr ? t->text : std::u16string();
  };
  return ThingToolTipText(textId, text, local != nullptr ? local->Pick().target : nullptr, readings, out);
}

// Compares key, layout and text only. A box that differs just in size or shown count is taken as
// already showing.
bool GameToolTipSide::BoxShows(const ToolTipBox& box) {
  return box_ != nullptr && box.key == shown_.key && box.layout == shown_.layout && box.text == shown_.text;
}

// The pointer is cleared after the free, so a second call, or the destructor after it, does
// nothing.
void GameToolTipSide::FreeBox() {
  if (box_ == nullptr) return;
  FreeToolTipItem(box_);
  box_ = nullptr;
}

// The old item is freed before shown_ is overwritten, because it points into shown_'s strings. The
// new item is built from shown_ and not from the argument, whose strings may be gone while the
// item is still on screen.
void GameToolTipSide::MakeBox(const ToolTipBox& box) {
  FreeBox();
  shown_ = box;
  box_ = MakeToolTipItem(shown_);
}

bool GameToolTipSide::BoxFadeMoving() { return ToolTipItemFading(box_); }

// Does nothing when there is no box or when the fade is heading to an end below 1.0, so a box that
// is fading out keeps fading.
void GameToolTipSide::SettleBoxFade() { SettleToolTipItem(box_); }
