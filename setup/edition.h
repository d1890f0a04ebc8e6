// Which game the setup program is built for: the base game or the expansion,
// Wenmarsh. Both builds share every source; the edition chooses the texts,
// the display lists and the settings the advanced dialog offers.
#pragma once

namespace setup {

enum class Edition { Base, Wenmarsh };

}  // namespace setup
