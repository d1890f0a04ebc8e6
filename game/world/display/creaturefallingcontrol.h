// The game's one falling sequence: started and stopped by the scripts' video
// sequence 2 (SET_AVI_SEQUENCE), stepped and drawn from the drawn frame.
// The sequence shows itself through the scene output the drawn game
// installs; without one (headless, or before the drawn game installs it) a
// start does nothing.
// Contract: main (game) thread. LOCAL: nothing here feeds game state (each
// game keeps its own record; the sequence's values come from the engine's
// generators). The game owns the sequence; the installer owns the output
// (one for the process, kept across new games) and must clear it before the
// output goes.
#pragma once

class FallingSequence;
class FallingSequenceOutput;

// The output the sequences of this game are shown through (null: none).
void SetFallingSequenceOutput(FallingSequenceOutput* output);
// A running sequence stopped first; false (none made) without an output or
// when the sequence cannot start (no local creature, no usable path).
bool StartFallingSequence();
// Nothing when none runs.
void StopFallingSequence();
// Once a rendered frame: the timeline, then the body and sparks, then the
// rings (the renderer's frame callback), for the frame's seconds.
void UpdateFallingSequence(float frameSeconds);
// The running sequence (null: none).
FallingSequence* RunningFallingSequence();
