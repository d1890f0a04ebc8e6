/*
 * Runs a scripted measurement session: it opens a log, then on each turn measures the frame rate,
 * logs it when it changes and returns the actions the caller should carry out. `Turn` performs
 * none of those actions itself; it only fills the returned record. The camera targets and the rate
 * persist between turns, and without an open log the same steps run unwritten.
 */
#include "game/boot/configrun.h"

#include <string>

std::string ConfigurationRun::LogName(int32_t detailLevel) { return "Config" + std::to_string(detailLevel) + ".txt"; }

bool ConfigurationRun::Start(int32_t detailLevel, const char* timeText, const char* report, const std::string& folder) {
  // Closes a log left open by an earlier start, whose handle would otherwise be lost.
  Close();
  const std::string path = folder.empty() ? LogName(detailLevel) : folder + "/" + LogName(detailLevel);
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) return false;
  std::string time = timeText != nullptr ? timeText : "";
  // The C library's time text ends with a new line of its own.
  if (!time.empty() && time.back() == '\n') time.pop_back();
  std::string head = time + ": Detail:" + std::to_string(detailLevel) + "\n";
  head += report != nullptr ? report : "\nWindows/DDraw stuff not available";
  Write(head.c_str());
  return true;
}

void ConfigurationRun::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void ConfigurationRun::Write(const char* text) {
  if (file_ == nullptr) return;
  std::fputs(text, file_);
  // Flushed after each text so that what was written survives if the run ends abruptly.
  std::fflush(file_);
}

int32_t ConfigurationRun::FrameRate(int32_t clockValue, int32_t frameCount) {
  // A negative clock marks that no interval has begun; this call only opens one and returns the
  // rate as it stands, 0 at first.
  if (measuredClock_ < 0) {
    measuredClock_ = clockValue;
    measuredFrames_ = frameCount;
    return rate_;
  }
  const int32_t units = clockValue - measuredClock_;
  if (units > 999) {
    // 45 frames in 1500 units give 30. The product is widened to 64 bits so it cannot overflow,
    // and the rate holds its last value until the next interval is over.
    rate_ = static_cast<int32_t>(static_cast<int64_t>(frameCount - measuredFrames_) * 1000 / units);
    measuredClock_ = clockValue;
    measuredFrames_ = frameCount;
  }
  return rate_;
}

ConfigurationRun::Actions ConfigurationRun::Turn(const TurnInput& in) {
  char line[256];
  const int32_t rate = FrameRate(in.clockValue, in.frameCount);
  // The last written rate starts at -1, so the first turn logs a line even though its rate is 0.
  if (rate != lastWrittenRate_) {
    std::snprintf(line, sizeof line, "GT:%d, FPS:%d, Obj:%d ", in.gameTurn, rate, in.objectCount);
    Write(line);
    std::snprintf(line, sizeof line, "%s\n", in.cameraMode != nullptr ? in.cameraMode : "");
    Write(line);
    lastWrittenRate_ = rate;
  }
  if (!targetsSet_) {
    eyeTarget_ = TW3DVector{1942.0f, 141.0f, 2377.0f};
    focusTarget_ = TW3DVector{1993.0f, 118.0f, 2387.0f};
    targetsSet_ = true;
  }
  Actions a;
  // The camera takes this turn's targets before the turn's step changes them.
  a.eye = eyeTarget_;
  a.focus = focusTarget_;
  a.at = TW3DVector{kReferenceX, in.groundHeight, kReferenceZ};
  // Steps match the exact turn number, so a turn the caller skips loses its step.
  switch (in.gameTurn) {
    case 200:
      a.castShield = true;
      std::snprintf(line, sizeof line, "%s[%.2f,%.2f]@%d\n", "Cast Shied", a.at.x, a.at.z, in.gameTurn);
      Write(line);
      break;
    case 300:
      a.createCreature = true;
      std::snprintf(line, sizeof line, "%s[%.2f,%.2f]@%d\n", "Create Creature", a.at.x, a.at.z, in.gameTurn);
      Write(line);
      break;
    case 600:
      // `a.eye` and `a.focus` were copied above, so the camera first gets these targets on the
      // next turn.
      eyeTarget_ = TW3DVector{a.at.x + 50.0f, a.at.y + 50.0f, a.at.z + 50.0f};
      focusTarget_ = a.at;
      std::snprintf(line, sizeof line, "%s[%.2f,%.2f,%.2f]@%d\n", "Create Creature", eyeTarget_.x, eyeTarget_.y,
                    eyeTarget_.z, in.gameTurn);
      Write(line);
      break;
    case kQuitTurn:
      a.quit = true;
      std::snprintf(line, sizeof line, "%s@%d\n", "Quit:", in.gameTurn);
      Write(line);
      break;
    default:
      break;
  }
  return a;
}
