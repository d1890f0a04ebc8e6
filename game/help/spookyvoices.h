// Spooky voices: late at night by the computer's own clock, a single-player
// game may whisper the player's first name. At the start of a game the
// player's profile name, online name and the system's user name are
// compared, by a sound-alike comparison, with a list of 100 first names the
// guidance bank has recordings of; when one matches, every 100 turns at night
// there is a growing chance that a voice speaks that name with a random
// pitch, volume and direction; otherwise the turn offers a rare spoken
// remark of the guidance instead.
//
// Contract: main (game) thread, once a game turn; one per game window.
// LOCAL-ONLY: it reads this machine's clock and names and draws from the
// game's unlogged quick generator; it is off in networked games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name texts of the game's text table and the guidance bank's samples.
inline constexpr int32_t kSpookyNameFirst = 4586;
inline constexpr int32_t kSpookyNameCount = 100;
inline constexpr int32_t kSpookyBank = 10;
inline constexpr int32_t kSpookyCheckTurns = 100;
// The guidance's one-off remark a quiet night offers.
inline constexpr int32_t kSpookyOneOff = 1;

// The play request of a voice.
struct SpookyVoiceRequest {
  int32_t sample = 0;
  int32_t pitch = 100;
  int32_t volume = 127;
  int32_t pan = 90;
};

class SpookyVoiceSurroundings {
 public:
  virtual ~SpookyVoiceSurroundings() = default;
  // The local clock's hour (0..23) and minute; false when it cannot be read.
  virtual bool LocalTime(int32_t* hour, int32_t* minute);
  // The game's mode: 0 single player, 1 and 2 networked.
  virtual int32_t GameMode() = 0;
  // A text of the game's table (its first entry outside the table).
  virtual std::u16string NameText(int32_t textId) = 0;
  // The names to try, in order: the profile's, the online one and the
  // system's registered user name (empty ones are skipped).
  virtual std::vector<std::u16string> NameCandidates() = 0;
  // The voice through the game sound manager, bank 10.
  virtual void PlayVoice(const SpookyVoiceRequest& request) = 0;
  // The local guidance's one-off remark.
  virtual void OfferGuidance(int32_t oneOff) = 0;
  // The quick generator: a float in [0, x) and an integer below n.
  virtual float QuickFloat(float x);
  virtual uint32_t QuickRand(uint32_t n);
};

// 20:45 to 20:59 and 23:00 to 05:59.
bool SpookyIsNight(int32_t hour, int32_t minute);
// The sound-alike comparison of a name text with a candidate: true when
// some word of the candidate matches the text's first word.
bool SpookyNamesMatch(const std::u16string& text, const std::u16string& candidate);
// The sample of name text i (0..99).
int32_t SpookyNameSample(int32_t index);

class GSpookyVoices {
 public:
  // One-time set-up: the request at its defaults, the name found.
  void Init(SpookyVoiceSurroundings* s);
  // Each time a game is set up.
  void RefreshName();
  void Update();
  bool IsNightTime();
  // The sample of the first candidate that matches a name text (0: none).
  int32_t FindName();

  int32_t NameSample() const { return nameSample_; }
  int32_t ChanceCounter() const { return chanceCounter_; }
  int32_t Countdown() const { return countdown_; }
  const SpookyVoiceRequest& Request() const { return request_; }

 private:
  void Voice();

  SpookyVoiceSurroundings* s_ = nullptr;
  SpookyVoiceRequest request_;
  int32_t nameSample_ = 0;
  int32_t chanceCounter_ = 0;
  int32_t countdown_ = kSpookyCheckTurns;
};
