// The start-up stages' report: every stage of the one-time start-up and of a
// session writes its name to the debugger output and advances the loading
// screen; a test harness may watch the stages and the frames.
// Contract: main thread. Local-only. The observer is a test seam, not a game
// option: the game never installs one.
#pragma once

class GGame;
struct TurnCommands;

class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // A named stage of start-up, session or shut-down was reached.
  virtual void OnStage(const char* /*name*/) {}
  // The start of each pass of the frame loop.
  virtual void OnFrame(GGame& /*game*/) {}
  // A game turn ran with these commands, and this machine's steps after it.
  virtual void OnTurn(GGame& /*game*/, const TurnCommands& /*commands*/) {}
  // A frame of the world was drawn (the renderer's frame ended, before the
  // screen is flipped): the back surface holds the picture.
  virtual void OnFrameDrawn(GGame& /*game*/) {}
  // Each drawn frame of a start-up video (`file`), before it is timed.
  virtual void OnVideoFrame(const char* /*file*/, int /*frame*/) {}
  // A start-up video ended after `framesShown` frames, or the tips video was
  // opened at its picture (frame `framesShown`); 0: missing or unreadable.
  virtual void OnVideo(const char* /*file*/, int /*framesShown*/) {}
  // A frame of the logo screen was shown at screen time `t`, or (t -1) an
  // empty frame while a mouse button is still held after it ended.
  virtual void OnLogoScreenFrame(float /*t*/) {}
};

void SetGameObserver(GameObserver* observer);
// The observer's frame call (frame loop only).
void NotifyFrame(GGame& game);
void NotifyFrameDrawn(GGame& game);
void NotifyTurn(GGame& game, const TurnCommands& commands);
void NotifyVideoFrame(const char* file, int frame);
void NotifyVideo(const char* file, int framesShown);
void NotifyLogoScreenFrame(float t);
// Tells the observer only (no loading step).
void NoteStage(const char* name);
// The debugger line, the observer and one loading step.
void LoadingStage(const char* name);
