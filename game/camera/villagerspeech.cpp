/*
 * Runs a single speech for the whole program and draws special villagers' name labels. Say copies
 * the words and sets the speaker; Frame must then run once a frame to place the panel and count
 * the time down. Clearing the speaker is what ends a speech: the panel stays for the next one
 * until Forget frees it.
 */
#include "game/camera/villagerspeech.h"

#include <cstring>
#include <new>

#include "game/camera/worldtextpanel.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/villagername.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/things/displayobject.h"

namespace {

constexpr float kPanelRise = 1.5f;
constexpr float kLabelRise = 1.75f;

struct Speech {
  // Not owned. Null means nobody speaks, even though the text and the time may still hold old
  // values.
  SpecialVillager* speaker = nullptr;
  WorldTextPanel* panel = nullptr;
  char16_t text[VillagerSpeech::kMaxSpeechChars + 1] = {};
  float remaining = 0.0f;
  bool hooked = false;
};

Speech g_speech;

// Called for any removed special villager; Say with null compares pointers only and ignores all
// but the speaker.
void SpeakerRemoved(SpecialVillager* villager) { VillagerSpeech::Say(villager, nullptr); }

const char16_t* SpeechLine(int32_t line, intptr_t, uint32_t* colour) {
  if (line != 0) return nullptr;
  if (colour != nullptr) *colour = 0xFFFFFFFFu;
  return g_speech.text;
}

}  // namespace

namespace VillagerSpeech {

TW3DVector DrawnPlace(Villager* v) {
  TW3DVector at{0.0f, 0.0f, 0.0f};
  if (v->display != nullptr) {
    const DisplayMatrix& m = v->display->DrawnMatrix();
    at = TW3DVector{m.t[0], m.t[1], m.t[2]};
  } else {
    v->GetWorldPosition(&at);
  }
  return at;
}

void Say(SpecialVillager* villager, const char16_t* text) {
  if (text == nullptr) {
    if (villager != nullptr && villager == g_speech.speaker) g_speech.speaker = nullptr;
    return;
  }
  if (villager == nullptr) return;
  if (!g_speech.hooked) {
    SpecialVillager::SetRemovedHook(&SpeakerRemoved);
    g_speech.hooked = true;
  }
  int32_t n = 0;
  // Stops at 1023 characters; the array has one more place for the end mark.
  while (n < kMaxSpeechChars && text[n] != 0) {
    g_speech.text[n] = text[n];
    ++n;
  }
  g_speech.text[n] = 0;
  if (g_speech.panel == nullptr) g_speech.panel = new (std::nothrow) WorldTextPanel();
  // Without a panel the villager stays silent.
  if (g_speech.panel == nullptr) {
    g_speech.speaker = nullptr;
    return;
  }
  g_speech.speaker = villager;
  g_speech.panel->SetSize(250.0f, 175.0f, 19.0f);
  g_speech.panel->scrollOffset = 1000.0f;
  g_speech.remaining = kSpeechSeconds;
}

SpecialVillager* Speaker() { return g_speech.speaker; }
const char16_t* SpokenText() { return g_speech.speaker != nullptr ? g_speech.text : nullptr; }
float RemainingTime() { return g_speech.remaining; }

void Frame(float seconds) {
  SpecialVillager* v = g_speech.speaker;
  if (g_speech.panel == nullptr || v == nullptr || v->display == nullptr) return;
  TW3DVector anchor = DrawnPlace(v);
  anchor.y += kPanelRise;
  // Player -1 marks the panel as no player's, so Update does not advance the help queue for it.
  g_speech.panel->Update(&SpeechLine, 0, anchor, -1, 0xFFFFFFFFu);
  g_speech.remaining -= seconds;
  // Tested after the panel is placed, so the last frame still shows it. The negated comparison
  // also ends the speech should the time become NaN. A speaker without a display object returns
  // earlier, and its time stands still.
  if (!(g_speech.remaining > 0.0f) || (v->villagerFlags & kVillagerInsideHome) != 0) Say(v, nullptr);
}

bool ShowNameLabel(SpecialVillager* villager, float labelStrength, bool labelsAlways, bool popUpMode) {
  if (villager == nullptr) return false;
  if (villager == g_speech.speaker && g_speech.panel != nullptr && villager->display != nullptr) return false;
  if ((labelStrength <= 0.01f && !labelsAlways) || popUpMode || !villager->IsNameShowable()) return false;
  const char* name = villager->GetSpecialName();
  if (name == nullptr) return false;
  // Zero-filled, and the loop stops one short, so a cut name still has its end mark.
  char16_t text[SpecialVillagerEntry::kNameChars] = {};
  for (int32_t i = 0; i < SpecialVillagerEntry::kNameChars - 1 && name[i] != 0; ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
  TW3DVector at = DrawnPlace(villager);
  at.y += kLabelRise;
  uint32_t colour = 0xFFFFFFFFu;
  Town* town = villager->GetTown();
  if (town != nullptr && town->GetPlayer() != nullptr) colour = CurrentGame().World().PlayerColour(town->OwnerNumber());
  VillagerName::Show(labelStrength, at, text, &colour);
  return true;
}

// The hook flag stays set, because the removal hook remains installed and need not be set again.
void Forget() {
  g_speech.speaker = nullptr;
  delete g_speech.panel;
  g_speech.panel = nullptr;
  g_speech.remaining = 0.0f;
}

}  // namespace VillagerSpeech
