/*
 * Joins a kind letter, byte fields and free text into one message, and reads such fields back
 * through a cursor. The cursor moves only past a field that was read in full, so after a failure a
 * caller can try another reader at the same place.
 */
#include "game/lobby/channelmessage.h"

namespace lobby {

char16_t MessageLetterFromKind(int32_t kind) { return static_cast<char16_t>(u'A' + kind); }

int32_t MessageKindFromLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<int32_t>(c - u'A') : -1; }

std::u16string MakeMessage(int32_t kind, std::string_view fields, std::u16string_view freeText) {
  std::u16string text(1, MessageLetterFromKind(kind));
  for (char c : fields) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  text.append(freeText);
  return text;
}

bool FieldReader::U64(uint64_t* v) {
  *v = 0;
  uint64_t value = 0;
  size_t p = pos_;
  while (p < text_.size() && text_[p] >= u'0' && text_[p] <= u'9') {
    const uint64_t digit = static_cast<uint64_t>(text_[p] - u'0');
    // Tested before multiplying, since a wrapped product would look valid: after
    // 1844674407370955161 a digit 5 still fits in 64 bits, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
    ++p;
  }
  if (p == pos_) return false;
  pos_ = p;
  *v = value;
  return true;
}

bool FieldReader::U32(uint32_t* v) {
  *v = 0;
  const size_t start = pos_;
  uint64_t wide = 0;
  if (!U64(&wide)) return false;
  if (wide > UINT32_MAX) {
    // U64 has already moved past the digits, so a number such as 4294967296 must be given back.
    pos_ = start;
    return false;
  }
  *v = static_cast<uint32_t>(wide);
  return true;
}

bool FieldReader::Char(char16_t* c) {
  *c = 0;
  if (pos_ >= text_.size()) return false;
  *c = text_[pos_++];
  return true;
}

bool FieldReader::Colon() {
  if (pos_ >= text_.size() || text_[pos_] != u':') return false;
  ++pos_;
  return true;
}

bool FieldReader::Item(std::u16string* item) {
  const size_t end = text_.find(u':', pos_);
  if (end == std::u16string_view::npos) return false;
  item->assign(text_.substr(pos_, end - pos_));
  pos_ = end + 1;
  return true;
}

}  // namespace lobby
