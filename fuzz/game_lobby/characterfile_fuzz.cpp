// Hostile character files in chat: the input is chat texts (split at zero
// bytes) from two senders into one receiver. Whatever they say, no sender's
// file outgrows its announced length, and a finished file's text is read
// back (or refused) without harm.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/lobby/lobbyboxes.h"

using namespace lobby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CharacterFileReceiver in;
  std::string text;
  bool second = false;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      text.push_back(static_cast<char>(data[i]));
      continue;
    }
    const std::u16string sender = second ? u"Bob" : u"Ann";
    std::u16string status;
    in.Receive(sender, text, &status);
    if (const std::string* file = in.File(sender)) {
      if (file->size() > 2 * kMaxCharacterFile) std::abort();
      std::vector<uint8_t> bytes;
      if (ReadCharacterFileText(*file, &bytes) && bytes.size() > kMaxCharacterFile) std::abort();
    }
    text.clear();
    second = !second;
  }
  return 0;
}
