/*
 * Turns the session's messages into bytes and back, and cuts a byte stream into frames. An encoder
 * lays out a payload with ByteWriter, and Frame puts the length and type before it; on the other
 * side FrameReader collects what arrives and yields whole frames, whose payload goes to the
 * matching decoder. Decoders check lengths against limits before copying and accept a payload only
 * if it is used up exactly; on false the target may be partly filled.
 */
#include "platform/net/netwire.h"

#include <algorithm>
#include <cstring>

namespace twnet {

// Low byte first: 0x1234 is written as 34 12, whatever the machine's own byte order.
void ByteWriter::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::Bytes(const void* data, uint32_t length) {
  // The data pointer of an empty vector may be null, so it is not touched.
  if (length == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + length);
}

// Writes a count of UTF-16 units, then the units. The count field has 16 bits, so units past 65535
// are cut off.
void ByteWriter::Name(const std::u16string& name) {
  const uint16_t count = static_cast<uint16_t>(name.size() > 0xFFFF ? 0xFFFF : name.size());
  U16(count);
  for (uint16_t i = 0; i < count; ++i) U16(static_cast<uint16_t>(name[i]));
}

// A failed read clears ok_ and every later read then fails too, so callers can chain reads and
// test once. The bounds test subtracts instead of adding, as pos_ plus a length taken from the
// wire could overflow.
bool ByteReader::U8(uint8_t* v) {
  if (!ok_ || length_ - pos_ < 1) return ok_ = false;
  *v = data_[pos_++];
  return true;
}

bool ByteReader::U16(uint16_t* v) {
  if (!ok_ || length_ - pos_ < 2) return ok_ = false;
  *v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool ByteReader::U32(uint32_t* v) {
  if (!ok_ || length_ - pos_ < 4) return ok_ = false;
  *v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
       (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return true;
}

// Copies nothing: the pointer leads into the buffer being read and is valid only as long as that
// buffer.
bool ByteReader::Bytes(uint32_t length, const uint8_t** out) {
  if (!ok_ || length_ - pos_ < length) return ok_ = false;
  *out = data_ + pos_;
  pos_ += length;
  return true;
}

bool ByteReader::Name(std::u16string* name, uint32_t maxUnits) {
  uint16_t count = 0;
  if (!U16(&count)) return false;
  // A name that is too long is refused, not shortened, and the reader stays failed.
  if (count > maxUnits) return ok_ = false;
  name->clear();
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    if (!U16(&unit)) return false;
    name->push_back(static_cast<char16_t>(unit));
  }
  return true;
}

std::vector<uint8_t> Frame(uint8_t type, const std::vector<uint8_t>& payload) {
  ByteWriter w;
  // The length counts the type byte but not itself: a payload of 5 bytes gives length 6 and a
  // frame of 10 bytes.
  w.U32(static_cast<uint32_t>(payload.size() + 1));
  w.U8(type);
  w.Bytes(payload.data(), static_cast<uint32_t>(payload.size()));
  return std::move(w.Data());
}

void FrameReader::Append(const uint8_t* data, uint32_t length) {
  if (broken_ || length == 0) return;
  // Drops the consumed front only once it is at least half of the buffer, so the rest is not moved
  // on each call: with 100 bytes held, 40 consumed bytes stay and 50 are erased.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + length);
}

bool FrameReader::Next(uint8_t* type, std::vector<uint8_t>* payload) {
  if (broken_) return false;
  const size_t have = buffer_.size() - start_;
  // False here means that more bytes are needed, not an error; the caller tells the two apart with
  // Broken.
  if (have < 4) return false;
  const uint8_t* p = buffer_.data() + start_;
  const uint32_t length = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  // A valid length is at least 1, for the type byte. After a bad one the start of the next frame
  // cannot be found, so the reader stays broken and ignores further input.
  if (length == 0 || length > maxFrame_) {
    broken_ = true;
    buffer_.clear();
    start_ = 0;
    return false;
  }
  if (have - 4 < length) return false;
  *type = p[4];
  // The payload follows the 4 length bytes and the type: with length 6 it is p[5] to p[9], and
  // with length 1 it is empty.
  payload->assign(p + 5, p + 4 + length);
  start_ += 4 + static_cast<size_t>(length);
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return true;
}

namespace {

bool ReadBlob(ByteReader* r, uint32_t maxLength, std::vector<uint8_t>* out, uint32_t* lengthOut = nullptr) {
  uint32_t length = 0;
  const uint8_t* bytes = nullptr;
  // The limit is tested first, and Bytes checks that the data is really there, so a false length
  // never causes a large copy.
  if (!r->U32(&length) || length > maxLength || !r->Bytes(length, &bytes)) return false;
  out->assign(bytes, bytes + length);
  if (lengthOut != nullptr) *lengthOut = length;
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeHello(const Hello& m) {
  ByteWriter w;
  w.U32(kProtocolMagic);
  w.U16(kProtocolVersion);
  w.U32(m.userId);
  w.Name(m.name);
  // User data past kMaxUserData is cut, since DecodeHello would refuse the whole message.
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(m.userData.size(), kMaxUserData));
  w.U32(n);
  w.Bytes(m.userData.data(), n);
  return std::move(w.Data());
}

bool DecodeHello(const std::vector<uint8_t>& p, Hello* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  uint32_t magic = 0;
  uint16_t version = 0;
  // Magic and version come first, so another protocol or version is refused before the rest is
  // read.
  if (!r.U32(&magic) || magic != kProtocolMagic || !r.U16(&version) || version != kProtocolVersion) return false;
  return r.U32(&m->userId) && r.Name(&m->name, kMaxName) && ReadBlob(&r, kMaxUserData, &m->userData) && r.AtEnd();
}

std::vector<uint8_t> EncodeWrite(const Write& m) {
  ByteWriter w;
  w.U8(m.writer);
  w.U32(static_cast<uint32_t>(m.bytes.size()));
  w.Bytes(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()));
  return std::move(w.Data());
}

bool DecodeWrite(const std::vector<uint8_t>& p, Write* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  if (!r.U8(&m->writer) || !ReadBlob(&r, kMaxBlock, &m->bytes)) return false;
  // An empty block is refused here, as it is in DecodeSuper.
  return !m->bytes.empty() && r.AtEnd();
}

std::vector<uint8_t> EncodeChecksum(const Checksum& m) {
  ByteWriter w;
  w.U32(m.tag);
  w.U32(m.checksum);
  w.U32(m.value);
  w.U32(static_cast<uint32_t>(m.record.size()));
  w.Bytes(m.record.data(), static_cast<uint32_t>(m.record.size()));
  return std::move(w.Data());
}

bool DecodeChecksum(const std::vector<uint8_t>& p, Checksum* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  return r.U32(&m->tag) && r.U32(&m->checksum) && r.U32(&m->value) && ReadBlob(&r, kMaxSyncRecord, &m->record) &&
         r.AtEnd();
}

std::vector<uint8_t> EncodeData(const DataPacket& m, bool withSender) {
  ByteWriter w;
  // Both ends must use the same withSender, as nothing in the bytes tells whether the sender is
  // there.
  if (withSender) w.U8(m.from);
  w.U32(m.kind);
  w.U32(static_cast<uint32_t>(m.bytes.size()));
  w.Bytes(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()));
  return std::move(w.Data());
}

bool DecodeData(const std::vector<uint8_t>& p, DataPacket* m, bool withSender) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  if (withSender && (!r.U8(&m->from) || m->from >= kMaxGamePlayers)) return false;
  return r.U32(&m->kind) && ReadBlob(&r, kMaxDataPacket, &m->bytes) && r.AtEnd();
}

std::vector<uint8_t> EncodeStart(const Start& m) {
  ByteWriter w;
  w.U8(m.hostNumber);
  w.U32(m.idlePeriod);
  w.U8(static_cast<uint8_t>(m.players.size()));
  for (const PlayerEntry& e : m.players) {
    w.U8(e.number);
    w.U32(e.userId);
    w.Name(e.name);
    const uint8_t n = static_cast<uint8_t>(std::min<size_t>(e.address.size(), kMaxAddressText));
    w.U8(n);
    w.Bytes(e.address.data(), n);
    const uint32_t data = static_cast<uint32_t>(std::min<size_t>(e.userData.size(), kMaxUserData));
    w.U32(data);
    w.Bytes(e.userData.data(), data);
  }
  w.U32(static_cast<uint32_t>(m.sessionData.size()));
  w.Bytes(m.sessionData.data(), static_cast<uint32_t>(m.sessionData.size()));
  return std::move(w.Data());
}

bool DecodeStart(const std::vector<uint8_t>& p, Start* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  uint8_t count = 0;
  if (!r.U8(&m->hostNumber) || !r.U32(&m->idlePeriod) || !r.U8(&count)) return false;
  if (count == 0 || count > kMaxGamePlayers || m->hostNumber >= kMaxGamePlayers) return false;
  m->players.clear();
  uint32_t seen = 0;
  for (uint8_t i = 0; i < count; ++i) {
    PlayerEntry e;
    // seen holds one bit per player number: after players 0 and 2 it is 5, so a second 2 is
    // refused, and a host number of 1 fails the test after the loop.
    if (!r.U8(&e.number) || e.number >= kMaxGamePlayers || (seen & (1u << e.number)) != 0) return false;
    seen |= 1u << e.number;
    uint8_t n = 0;
    const uint8_t* text = nullptr;
    if (!r.U32(&e.userId) || !r.Name(&e.name, kMaxName) || !r.U8(&n) || n > kMaxAddressText || !r.Bytes(n, &text))
      return false;
    // Only digits and dots pass, so a host name cannot; whether they form a valid address is not
    // checked.
    for (uint8_t k = 0; k < n; ++k)
      if ((text[k] < '0' || text[k] > '9') && text[k] != '.') return false;
    e.address.assign(reinterpret_cast<const char*>(text), n);
    if (!ReadBlob(&r, kMaxUserData, &e.userData)) return false;
    m->players.push_back(std::move(e));
  }
  if ((seen & (1u << m->hostNumber)) == 0) return false;
  return ReadBlob(&r, kMaxSessionData, &m->sessionData) && r.AtEnd();
}

std::vector<uint8_t> EncodeSuper(const Superpacket& m) {
  ByteWriter w;
  w.U32(m.turn);
  w.U32(static_cast<uint32_t>(m.blocks.size()));
  for (const Block& b : m.blocks) {
    w.U8(b.writer);
    w.U32(static_cast<uint32_t>(b.bytes.size()));
    w.Bytes(b.bytes.data(), static_cast<uint32_t>(b.bytes.size()));
  }
  return std::move(w.Data());
}

bool DecodeSuper(const std::vector<uint8_t>& p, Superpacket* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  uint32_t count = 0;
  if (!r.U32(&m->turn) || !r.U32(&count)) return false;
  // Each block takes at least 6 bytes: a count beyond what is there is a lie.
  if (count > kMaxGamePlayers * kMaxBlocksPerWriterTurn || count > r.Remaining() / 6) return false;
  m->blocks.clear();
  m->blocks.reserve(count);
  uint32_t perWriter[kMaxGamePlayers] = {};
  int lastWriter = -1;
  for (uint32_t i = 0; i < count; ++i) {
    Block b;
    if (!r.U8(&b.writer) || b.writer >= kMaxGamePlayers) return false;
    // Blocks come ordered by writer; a writer never reappears after another.
    if (static_cast<int>(b.writer) < lastWriter) return false;
    lastWriter = b.writer;
    if (++perWriter[b.writer] > kMaxBlocksPerWriterTurn) return false;
    if (!ReadBlob(&r, kMaxBlock, &b.bytes) || b.bytes.empty()) return false;
    m->blocks.push_back(std::move(b));
  }
  return r.AtEnd();
}

std::vector<uint8_t> EncodeLeft(const Left& m) {
  ByteWriter w;
  w.U8(m.number);
  w.Name(m.name);
  return std::move(w.Data());
}

bool DecodeLeft(const std::vector<uint8_t>& p, Left* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  // kNoPlayer is let through in place of a real player number.
  if (!r.U8(&m->number) || (m->number >= kMaxGamePlayers && m->number != kNoPlayer)) return false;
  return r.Name(&m->name, kMaxName) && r.AtEnd();
}

std::vector<uint8_t> EncodeOutOfSync(const OutOfSync& m) {
  ByteWriter w;
  w.U32(m.tag);
  w.U32(m.differingWords);
  w.U8(m.firstPlayer);
  w.U8(m.secondPlayer);
  return std::move(w.Data());
}

bool DecodeOutOfSync(const std::vector<uint8_t>& p, OutOfSync* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  return r.U32(&m->tag) && r.U32(&m->differingWords) && r.U8(&m->firstPlayer) && r.U8(&m->secondPlayer) &&
         r.AtEnd();
}

std::vector<uint8_t> EncodeError(const ErrorMessage& m) {
  ByteWriter w;
  w.U32(m.code);
  // Cuts the text to the limit that DecodeError enforces; a longer one would be refused whole.
  const uint32_t n = static_cast<uint32_t>(m.text.size() > kMaxErrorText ? kMaxErrorText : m.text.size());
  w.U16(static_cast<uint16_t>(n));
  w.Bytes(m.text.data(), n);
  return std::move(w.Data());
}

bool DecodeError(const std::vector<uint8_t>& p, ErrorMessage* m) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  uint16_t n = 0;
  const uint8_t* text = nullptr;
  if (!r.U32(&m->code) || !r.U16(&n) || n > kMaxErrorText || !r.Bytes(n, &text)) return false;
  m->text.assign(reinterpret_cast<const char*>(text), n);
  return r.AtEnd();
}

std::vector<uint8_t> EncodeU32(uint32_t v) {
  ByteWriter w;
  w.U32(v);
  return std::move(w.Data());
}

std::vector<uint8_t> EncodeU8(uint8_t v) { return std::vector<uint8_t>{v}; }

bool DecodeU32(const std::vector<uint8_t>& p, uint32_t* v) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  // Needs exactly 4 bytes; a shorter or longer payload is refused.
  return r.U32(v) && r.AtEnd();
}

bool DecodeU8(const std::vector<uint8_t>& p, uint8_t* v) {
  ByteReader r(p.data(), static_cast<uint32_t>(p.size()));
  return r.U8(v) && r.AtEnd();
}

}  // namespace twnet
