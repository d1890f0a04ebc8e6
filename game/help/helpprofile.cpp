/*
 * Counts the player's interface events and keeps the counts in a small binary file. RecordEvent
 * marks the event and the groups it belongs to, and ProcessTurn then folds each counter's used
 * flag into its running level, clears the flag and moves the shared help clock on. That order
 * matters: an event counts once between two unblocked ProcessTurn calls. Bytes and FromBytes turn
 * the counters into fixed little-endian records and back, and WriteStats and ReadStats carry those
 * bytes to and from the disk.
 */
#include "game/help/helpprofile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/local/helpclock.h"

namespace {

// Indexed directly by event number, so the order is fixed: the HelpEvent values, the group ranges
// in RecordEvent and the records of the stats file all count on it.
const char* const kNames[kHelpEventCount] = {
    "Dummy", "Hand Move", "Pick up", "Catch", "Throw", "Give", "Supply", "Sacrifice", "Tap", "Cast spell",
    "Cast Creature Spell", "Cast All", "Get Spell", "Stop spell", "Repeat Gesture", "Select Gesture",
    "Stage Gesture", "Get spell Gesture", "Power up Gesture", "Gesture Creature Special", "Gesture Cancel Power up",
    "Gesture Cancel Select", "Gesture Cancel Held", "Gesture On Cast", "Gesture Total", "Rotate", "Rotate CW",
    "Rotate CCW", "Pitch", "Zoom", "Double Click Pos", "Double Click Object", "Zoom To Citadel", "Drag", "Reminder",
    "Script Activate", "Fight Block", "Fight Attack", "Fight Spell", "Fight Step", "Attach Leash", "Detach Leash",
    "Help Query", "All Interface", "Look at land", "Look at land To Close", "Look at Sky", "Focus Leash",
    "All Events",
};

// Low byte first whatever the machine's own order: 268 (0x10C) is written as 0C 01 00 00.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

const char* HelpEventName(int32_t event) { return event >= 0 && event < kHelpEventCount ? kNames[event] : ""; }

void HelpEventCounter::Count(int32_t clock) {
  // The flag stays set until ProcessTurn clears it. While turns are blocked it is not cleared, so
  // repeated uses in that stretch add nothing.
  if (usedThisTurn != 0) return;
  ++total;
  usedThisTurn = 1;
  // A ring: writeIndex is the slot the next stamp goes to. After slot 63 it returns to 0, and from
  // then on each use replaces the oldest stamp.
  stamp[writeIndex] = clock;
  writeIndex = static_cast<uint8_t>((writeIndex + 1) % kHelpStampCount);
  if (stamps < kHelpStampCount) ++stamps;
}

void HelpProfile::Clear() {
  // The stamps stay: they are not read while the count is 0.
  for (HelpEventCounter& c : counters_) {
    c.total = 0;
    c.level = 0.0f;
    c.writeIndex = 0;
    c.stamps = 0;
    c.usedThisTurn = 0;
  }
}

// An event outside the table is dropped, since it would index past counters_. A spell cast (9)
// raises counters 9, 43, 11 and 48 with one and the same clock value. Group counters tell turns
// with at least one use, not single uses: two different gestures in one turn add 1 to counter 24.
void HelpProfile::RecordEvent(int32_t e, bool blocked) {
  if (blocked || e < 0 || e >= kHelpEventCount) return;
  const int32_t clock = HelpClock();
  counters_[e].Count(clock);
  if (e >= 14 && e <= 23) counters_[kHelpEventGestureTotal].Count(clock);
  if (e >= 1 && e <= 42) counters_[kHelpEventAllInterface].Count(clock);
  if (e >= 9 && e <= 11) counters_[kHelpEventCastAll].Count(clock);
  counters_[kHelpEventAll].Count(clock);
}

int32_t HelpProfile::Clock() const { return HelpClock(); }

float HelpProfile::SecondsSinceLastUse(int32_t event) {
  if (event < 0 || event >= kHelpEventCount) return 0.0f;
  HelpEventCounter& c = counters_[event];
  if (c.stamps == 0) return 0.0f;
  // The newest stamp lies one slot before writeIndex. Adding 63 instead of subtracting 1 keeps the
  // index from going negative: writeIndex 0 gives slot 63.
  const int32_t newest = c.stamp[(c.writeIndex + kHelpStampCount - 1) % kHelpStampCount];
  return HelpSecondsSince(newest, c.stamp, kHelpStampCount);
}

void HelpProfile::ProcessTurn(const HelpCameraView& camera, bool blocked) {
  if (blocked) return;
  if (camera.mainMode) {
    if (camera.focusedOnLand) {
      RecordEvent(kHelpEventLookAtLand);
      // A close look counts as both events, the plain look at land and the close one.
      if (camera.focusDistance < 15.0f && camera.pitch > 0.55f) RecordEvent(kHelpEventLookAtLandClose);
    } else if (camera.pitch < -0.3f) {
      RecordEvent(kHelpEventLookAtSky);
    }
  }
  for (HelpEventCounter& c : counters_) {
    // Moves the level 0.5% of the way towards 1 in a turn with a use and towards 0 in one without:
    // from 0, a use gives 0.005, and an idle turn after it 0.004975. The level therefore stays
    // within 0 to 1, the range FromBytes demands.
    c.level += (static_cast<float>(c.usedThisTurn) - c.level) * 0.005f;
    c.usedThisTurn = 0;
  }
  HelpClock() += 100;
}

// One record is the total at byte 0, the level's bits at 4, three single bytes at 8 to 10, a
// filler at 11 and the 64 stamps from 12, which makes 12 + 4 x 64 = 268.
std::string HelpProfile::Bytes() const {
  std::string out;
  out.reserve(kHelpStatsBytes);
  for (const HelpEventCounter& c : counters_) {
    Put32(out, static_cast<uint32_t>(c.total));
    uint32_t level = 0;
    std::memcpy(&level, &c.level, 4);
    Put32(out, level);
    out.push_back(static_cast<char>(c.writeIndex));
    out.push_back(static_cast<char>(c.stamps));
    out.push_back(static_cast<char>(c.usedThisTurn));
    out.push_back('\0');
    for (int32_t s : c.stamp) Put32(out, static_cast<uint32_t>(s));
  }
  return out;
}

bool HelpProfile::FromBytes(const std::string& bytes, std::string* why) {
  if (bytes.size() > kHelpStatsBytes) {
    *why = "the help stats hold " + std::to_string(bytes.size()) + " bytes, more than the 13132 of 49 counters";
    return false;
  }
  // Read into a copy: a refused file changes nothing.
  HelpEventCounter read[kHelpEventCount];
  // Starting from the present counters lets a short file leave the later ones as they are.
  std::memcpy(static_cast<void*>(read), counters_, sizeof read);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // A record cut short at the end is ignored: 300 bytes give one record and 32 unread bytes.
  const size_t whole = bytes.size() / kHelpCounterBytes;
  for (size_t i = 0; i < whole; ++i, p += kHelpCounterBytes) {
    HelpEventCounter& c = read[i];
    c.total = static_cast<int32_t>(Get32(p));
    const uint32_t level = Get32(p + 4);
    std::memcpy(&c.level, &level, 4);
    c.writeIndex = p[8];
    c.stamps = p[9];
    c.usedThisTurn = p[10];
    const char* fault = nullptr;
    // Count writes to stamp[writeIndex] without a check of its own, so 64 must be refused here,
    // while a stamp count of 64 is simply a full ring.
    if (c.writeIndex >= kHelpStampCount) fault = "a ring index past its 64 stamps";
    else if (c.stamps > kHelpStampCount) fault = "more than 64 stamps";
    else if (c.usedThisTurn > 1) fault = "a used-this-turn flag that is neither 0 nor 1";
    else if (!std::isfinite(c.level) || c.level < 0.0f || c.level > 1.0f) fault = "a use level outside 0 to 1";
    else if (c.total < 0) fault = "a negative use count";
    if (fault != nullptr) {
      *why = std::string("the help stats' counter ") + std::to_string(i) + " (\"" + kNames[i] + "\") has " + fault;
      return false;
    }
    for (int k = 0; k < kHelpStampCount; ++k) c.stamp[k] = static_cast<int32_t>(Get32(p + 12 + 4 * k));
  }
  std::memcpy(static_cast<void*>(counters_), read, sizeof read);
  return true;
}

bool HelpProfile::WriteStats(const std::string& folder, std::string* why) const {
  std::error_code ec;
  // The error code is dropped on purpose of the next steps: without the folder the file does not
  // open, and the check after the write reports that.
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / kHelpStatsFile).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = Bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *why = "the help stats cannot be written to " + path;
    return false;
  }
  return true;
}

bool HelpProfile::ReadStats(const std::string& folder, std::string* why) {
  const std::string path = (std::filesystem::path(folder) / kHelpStatsFile).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "no help stats in " + path;
    return false;
  }
  // At most the 49 counters' bytes are read.
  std::string bytes(kHelpStatsBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read, so that a short file is not taken for one padded with zero
  // records.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return FromBytes(bytes, why);
}
