// GLanguage: holds the language plug-in "Plug Ins\Language", loaded by the
// start-up command LOAD_LANGUAGE; the player-message overlay passes typed
// text through it.
// Contract: main thread; a member of the game object. The plug-in object
// belongs to the plug-in registry (TWDLL::ReleaseAll deletes it); GLanguage
// only un-initialises and unloads it when it is destroyed. Local-only: the
// plug-in never feeds game state.
#pragma once

class TWDLL;

inline constexpr char kLanguagePluginName[] = "Plug Ins\\Language";

class GLanguage {
 public:
  GLanguage() = default;
  ~GLanguage();
  GLanguage(const GLanguage&) = delete;
  GLanguage& operator=(const GLanguage&) = delete;

  // Creates (or finds the registered) plug-in, loads it and calls its
  // "Initialise"; the results are not looked at. Each call does it again.
  void Load();
  // Null until Load found a plug-in object.
  TWDLL* Plugin() const { return plugin_; }

 private:
  TWDLL* plugin_ = nullptr;
};
