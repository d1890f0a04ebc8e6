// A stand-in media-player plug-in for the binding tests: built several times
// with FAKE_ID (what GetFeatures answers), FAKE_INIT (what Initialise
// answers) and FAKE_WITHOUT_SHUFFLE (one entry point missing).
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int Initialise() { return FAKE_INIT; }
FAKE_EXPORT int GetFeatures() { return FAKE_ID; }
FAKE_EXPORT int GetPlaylistSize() { return 0; }
FAKE_EXPORT char* GetPlaylistName(int, char* b, int) { return b; }
FAKE_EXPORT int GetCurrentTrackNumber() { return 0; }
FAKE_EXPORT int SetCurrentTrackNumber(int) { return 0; }
FAKE_EXPORT int Poll_IsOpen() { return 1; }
FAKE_EXPORT int GetPlayStatus() { return 0; }
FAKE_EXPORT char* GetCurrentTrackName(char* b, int) { return b; }
FAKE_EXPORT int GetCurrentTrackPos() { return 0; }
FAKE_EXPORT int GetCurrentTrackLength() { return 0; }
FAKE_EXPORT int SeekToPos(int) { return 0; }
FAKE_EXPORT int NextTrack() { return 0; }
FAKE_EXPORT int PrevTrack() { return 0; }
FAKE_EXPORT int Play() { return 0; }
FAKE_EXPORT int TogglePause() { return 0; }
FAKE_EXPORT int Stop() { return 0; }
FAKE_EXPORT int FF() { return 0; }
FAKE_EXPORT int RW() { return 0; }
FAKE_EXPORT int SetVolume(int) { return 0; }
FAKE_EXPORT int SetRepeat(int) { return 0; }
#ifndef FAKE_WITHOUT_SHUFFLE
FAKE_EXPORT int SetShuffle(int) { return 0; }
#endif
