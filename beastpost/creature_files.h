// Where a player's creature lives: the game folder, the profile's picture and
// its mind and physique files, and the login name the game remembered.
//
// Contract: main thread; reads the registry store and the profiles.
#pragma once

#include <string>

#include "beastpost/upload_job.h"

namespace beastpost {

// "GameDir" under the product key, else the folder above the program's own;
// always ending in '/'. "" when neither can be found.
std::string GameFolder();

// The chosen profile's creature files. The mind file's name is the profile's
// own "file" value (a plain file name); false when it is missing or names
// anything but a file in the mind folder. The current profile stays current.
bool CreatureFilesFor(const std::u16string& profile, const std::string& gameFolder, CreatureFiles* out);

// The login name the game stored for the profile ("" when none).
std::string LoginNameFor(const std::u16string& profile);

}  // namespace beastpost
