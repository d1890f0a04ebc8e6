// Player profiles: named sets of typed values (32-bit numbers, doubles, wide
// texts, byte blocks), one file per profile, and the current profile.
//
// Contract: main thread only (no locks). Local-only: profiles hold this
// user's settings and never feed game state.
// Storage: each profile is the file "<root>/<key>/profile", where <root> is
// the folder "profiles" beside the registry store (TWNetSetProfileRoot
// overrides it) and <key> is ProfileNameToKey of the profile's name. Files
// are replaced atomically (a temporary file, then rename); a file that is
// truncated or malformed reads as no profile and is never overwritten by a
// read. The current profile's name is remembered in the registry store
// (current user, key kProfileRegistryKey, value "CurrentProfile").
// Results: TW_OK; TW_FAIL when a value or profile is missing, has another
// type or does not fit; TW_ERROR for a bad argument, no current profile or a
// file that cannot be written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"

inline constexpr const char* kProfileRegistryKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\TWMultiplayer";
// Longest profile name in UTF-16 units.
inline constexpr std::size_t kProfileNameMax = 100;

// A suffix appended to the profiles' registry key and default folder name
// ("XW" for the expansion, which keeps player profiles of its own); "" for
// the base game. Forgets the current profile.
void TWNetSetProfileKeySuffix(const std::string& suffix);

// An empty text returns to the default folder beside the registry store.
void TWNetSetProfileRoot(const std::string& folder);
std::string TWNetGetProfileRoot();

// The folder key of a name: ASCII letters and digits as they are, every other
// unit as "_" and four lower-case hex digits; never empty, never a path
// separator or "..". "" for an empty name or one longer than kProfileNameMax.
std::string ProfileNameToKey(const std::u16string& name);

// Names of the stored profiles, ordered by key.
std::vector<std::u16string> TWNetGetProfileList();
uint32_t TWNetGetProfileCount();
// True when the name's key is taken (letter case ignored, as the game's paths do).
bool TWNetCheckProfileExists(const std::u16string& name);
// Creates an empty profile; TW_FAIL when the name is taken.
TW_RETURN TWNetCreateDefaultProfile(const std::u16string& name);
// Deletes the profile's file (and its folder when left empty); the current
// profile is forgotten when it is this one.
TW_RETURN TWNetDeleteProfile(const std::u16string& name);

// Makes the profile current and (unless `remember` is false: a program that
// only visits each profile) remembers it in the registry store.
TW_RETURN TWNetUseProfile(const std::u16string& name, bool remember = true);
// Makes the profile remembered in the registry current (TW_FAIL when none is
// remembered or it no longer exists).
TW_RETURN TWNetUseProfile();
// The current profile's name; empty when none is in use.
std::u16string TWNetGetCurrentUsedProfile();
TW_RETURN TWNetGetCurrentProfileNameFromRegistry(std::u16string* name);

// Typed values of the current profile. Value names ignore ASCII letter case.
TW_RETURN TWNetGetCurrentProfileUlong(const char* name, uint32_t* value);
TW_RETURN TWNetSetCurrentProfileUlong(const char* name, uint32_t value);
TW_RETURN TWNetGetCurrentProfileDouble(const char* name, double* value);
TW_RETURN TWNetSetCurrentProfileDouble(const char* name, double value);
// Wide text: at most *length units including the terminator are written;
// *length becomes the units needed (terminator included). TW_FAIL, buffer
// untouched, when it does not fit.
TW_RETURN TWNetGetCurrentProfileString(const char* name, char16_t* buffer, uint32_t* length);
TW_RETURN TWNetSetCurrentProfileString(const char* name, const std::u16string& value);
// Bytes: as the string form, in bytes and without a terminator.
TW_RETURN TWNetGetCurrentProfileData(const char* name, void* buffer, uint32_t* length);
TW_RETURN TWNetSetCurrentProfileData(const char* name, const void* bytes, uint32_t length);
