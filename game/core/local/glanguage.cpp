/*
 * Pairs the plug-in's steps: Load loads then initialises, and the destructor un-initialises before
 * it unloads.
 */
#include "game/core/local/glanguage.h"

#include "twlib/plugin/tw_dll.h"

GLanguage::~GLanguage() {
  if (plugin_ != nullptr) {
    plugin_->CallUnInitialise();
    plugin_->Unload();
    plugin_ = nullptr;
  }
}

void GLanguage::Load() {
  plugin_ = TWDLL::Create(kLanguagePluginName);
  if (plugin_ != nullptr) {
    plugin_->Load(false);
    plugin_->CallInitialise();
  }
}
