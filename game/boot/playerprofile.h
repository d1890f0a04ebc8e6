// The game's side of player profiles: the current profile record the game
// reads (creature name, login, the counters and the hand and camera
// settings), and reading, writing, switching, listing, creating and deleting
// profiles in the profile store (platform/net/profiles.h).
// Contract: main thread. Local-only: a profile is this user's settings; what
// a setting changes in the shared world goes as a command.
// The login password is stored obfuscated (platform/net/mail_encoding.h):
// obfuscation, not security; it is never logged.
#pragma once

#include <cstdint>
#include <string>

struct PlayerProfileRecord {
  std::u16string creatureName = u"?";
  std::u16string profileName;
  std::u16string loginName;
  std::u16string loginPassword;
  uint32_t stuff = 0;
  uint32_t playerSymbol = 0;
  uint32_t timeStarted = 0;
  uint32_t saves = 0;
  uint32_t loads = 0;
  uint32_t pitchAboutCentre = 0;
  uint32_t pushScroll = 0;
  uint32_t handOrientation = 0;
  uint32_t forceFeedback = 1;
};

// What a profile's settings reach beyond the record: the camera, the help
// system's statistics and force-feedback level, the local hand and
// creature, the path object. The defaults are the stand-ins until the help
// system and the path object exist (docs/ARCHITECTURE.md); the game installs
// the calls it can answer. LOCAL, except the hand orientation, which goes
// to every machine as command 100.
class ProfileSettingsHooks {
 public:
  virtual ~ProfileSettingsHooks() = default;
  virtual void SetPitchPivot(bool /*aboutCentre*/) {}
  virtual void SetEdgeScroll(bool /*on*/) {}
  // The help system keeps the force-feedback level and its statistics.
  virtual bool HasHelpSystem() { return false; }
  virtual void StopAllForceEffects() {}
  virtual void SetForceFeedbackLevel(uint32_t /*level*/) {}
  virtual void LoadHelpStatistics(const std::u16string& /*profile*/) {}
  virtual void SaveHelpStatistics(const std::u16string& /*profile*/) {}
  // A game in progress, whether it is networked, the local hand.
  virtual bool GameInProgress() { return false; }
  virtual bool NetworkedGame() { return false; }
  virtual bool LocalHandExists() { return false; }
  virtual uint32_t LocalHandMirrored() { return 0; }
  // Command 100 with no thing and the value.
  virtual void SendHandOrientation(int32_t /*value*/) {}
  // The local player's creature (when it has one) takes the name.
  virtual void NameLocalCreature(const std::u16string& /*name*/) {}
  // The path object follows the current profile's name.
  virtual void UpdateProfileName(const std::u16string& /*name*/) {}
};

// Never null: the defaults when none is installed.
ProfileSettingsHooks& TheProfileSettingsHooks();
void SetProfileSettingsHooks(ProfileSettingsHooks* hooks);

// Applies a record's settings. With `onlyWhenMirrorMatches` (a profile made
// current) the hand orientation is sent only while the hand's mirrored flag
// equals the record's orientation; otherwise (a record written) always.
void ApplyProfileSettings(const PlayerProfileRecord& record, bool onlyWhenMirrorMatches);

// The current profile record (cleared at start-up: level 1).
PlayerProfileRecord& CurrentPlayerProfile();

// Reads a profile's values (defaults where one is missing); the current
// profile stays current. False when the profile does not exist.
bool ReadPlayerProfile(const std::u16string& name, PlayerProfileRecord* record);
// Writes the record's values into its profile; the current profile stays
// current. False when the profile does not exist or cannot be written.
bool WritePlayerProfile(const PlayerProfileRecord& record);
// Makes the profile current (remembered for the next start) and reads it
// into the current record.
bool UsePlayerProfile(const std::u16string& name);
std::u16string GetCurrentProfileName();
// Makes the profile the registry remembers current, reads it and writes it
// back; false when none is remembered or it cannot be used.
bool UseRegistryPlayerProfile();
// The position of the name in the profile list (exact, letter case
// counts); -1 when absent.
int32_t GetProfileIndex(const std::u16string& name);
int32_t GetProfileCount();
// Empty outside the list.
std::u16string GetProfileName(int32_t index);
bool CreateDefaultProfile(const std::u16string& name);
bool ProfileExists(const std::u16string& name);
// Deletes the profile and the creature-mind file its "file" value names in
// `mindFolder` (only a bare file name: a value with a folder or ".." deletes
// nothing).
bool DeleteProfile(const std::u16string& name, const std::string& mindFolder);
