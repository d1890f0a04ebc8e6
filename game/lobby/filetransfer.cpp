/*
 * Carries a block of bytes through chat texts and lays out the creature package as such a block.
 * The sender's Start compresses, pads and encodes the block and returns the header; NextChunk,
 * called repeatedly, then hands out the text in slices. At the other end Receive accepts a header,
 * gathers chunks until the announced length is reached and has Decode restore the block. Both
 * directions use the same text buffer, lengths and result flags.
 */
#include "game/lobby/filetransfer.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "game/lobby/channelmessage.h"

namespace lobby {

namespace {

std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::string EncodeTransferText(const std::vector<uint8_t>& padded) {
  std::string text;
  text.reserve(padded.size() / 3 * 4);
  // Three bytes become four 6-bit values, each moved up by 33 to a printable character. Bytes 65,
  // 66, 67 give the values 16, 17, 11, 16 and so the text "12,1". The low two bits of the first
  // and third bytes travel in the middle characters. A tail shorter than three bytes would be
  // dropped, which is why Start pads first.
  for (size_t i = 0; i + 2 < padded.size(); i += 3) {
    const uint8_t b0 = padded[i], b1 = padded[i + 1], b2 = padded[i + 2];
    text.push_back(static_cast<char>(33 + (b0 >> 2)));
    text.push_back(static_cast<char>(33 + (((b1 >> 4) << 2) | (b0 & 3))));
    text.push_back(static_cast<char>(33 + (((b1 & 15) << 2) | (b2 & 3))));
    text.push_back(static_cast<char>(33 + (b2 >> 2)));
  }
  return text;
}

bool DecodeTransferText(std::string_view text, std::vector<uint8_t>* padded) {
  if (text.size() % 4 != 0) return false;
  padded->clear();
  padded->reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint8_t v[4];
    for (int k = 0; k < 4; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if (c < 33 || c > 96) return false;
      v[k] = static_cast<uint8_t>(c - 33);
    }
    // Undoes the encoder's bit split: the values 16, 17, 11, 16 give 16*4+1 = 65, 4*16+2 = 66 and
    // 16*4+3 = 67.
    padded->push_back(static_cast<uint8_t>((v[0] << 2) | (v[1] & 3)));
    padded->push_back(static_cast<uint8_t>(((v[1] >> 2) << 4) | (v[2] >> 2)));
    padded->push_back(static_cast<uint8_t>((v[3] << 2) | (v[2] & 3)));
  }
  return true;
}

std::u16string MPFEFileTransfer::Start(const std::vector<uint8_t>& block, bool internet, uint32_t now) {
  if (receiving_ || sending_ || block.size() > kMaxTransferBlock) return {};
  raw_ = block;
  rawLength_ = static_cast<uint32_t>(block.size());
  uLongf size = static_cast<uLongf>(compressBound(static_cast<uLong>(block.size())));
  std::vector<uint8_t> work(size + 3, 0);
  if (compress(work.data(), &size, block.data(), static_cast<uLong>(block.size())) != Z_OK) return {};
  // compress has replaced `size` by the stream's real length, rounded up here to a multiple of 3
  // (10 becomes 12) so that the encoder loses no byte.
  padded_ = static_cast<uint32_t>((size + 2) / 3 * 3);
  work.resize(padded_);
  for (uint32_t i = static_cast<uint32_t>(size); i < padded_; ++i) work[i] = 0;
  encoded_ = EncodeTransferText(work);
  sending_ = true;
  sent_ = 0;
  complete_ = failed_ = false;
  // Counts as a send, so the first chunk comes a full interval after the header.
  lastSend_ = now;
  interval_ = internet ? kTransferIntervalInternet : kTransferIntervalLan;
  char header[64];
  std::snprintf(header, sizeof header, "%s%u:%u:%u", kTransferTag, rawLength_, static_cast<unsigned>(encoded_.size()),
                padded_);
  return MakeMessage(kMsgFileTransfer, header);
}

std::u16string MPFEFileTransfer::NextChunk(uint32_t now, bool* done) {
  *done = false;
  // The unsigned difference stays right when the millisecond clock wraps to 0.
  if (!sending_ || now - lastSend_ < interval_) return {};
  // substr shortens the last slice by itself: 900 characters go out as 400, 400 and 100.
  const std::string_view rest = std::string_view(encoded_).substr(sent_, kTransferChunk);
  sent_ += static_cast<uint32_t>(rest.size());
  lastSend_ = now;
  if (sent_ >= encoded_.size()) {
    sending_ = false;
    *done = true;
  }
  return MakeMessage(kMsgFileTransfer, {}, Widen(rest));
}

void MPFEFileTransfer::Receive(std::u16string_view text, uint32_t senderId) {
  // While receiving, a text is data and is never looked at as a header. The gathered text cannot
  // outgrow the announced length, so the unsigned subtraction below does not wrap.
  if (receiving_) {
    if (sending_ || senderId != senderId_) return;
    // More than was announced: the transfer is broken.
    if (text.size() > expectedEncoded_ - encoded_.size()) {
      // With receiving ended, the remaining chunks of the broken transfer fall through to the
      // header test, where text without the tag is ignored.
      receiving_ = false;
      failed_ = true;
      return;
    }
    for (char16_t c : text) {
      if (c < 33 || c > 96) {
        receiving_ = false;
        failed_ = true;
        return;
      }
      encoded_.push_back(static_cast<char>(c));
    }
    // There is no end message: reaching the announced length is what ends the transfer.
    if (encoded_.size() == expectedEncoded_) Decode();
    return;
  }
  const std::u16string tag = Widen(kTransferTag);
  if (text.substr(0, tag.size()) != tag) return;
  FieldReader r(text.substr(tag.size()));
  uint32_t raw = 0, encoded = 0, padded = 0;
  // Until all three lengths are read and agree, no member is touched, so a bad header leaves an
  // earlier result in place. A consistent header is, for example, raw 10, encoded 16, padded 12.
  if (!r.U32(&raw) || !r.Colon() || !r.U32(&encoded) || !r.Colon() || !r.U32(&padded)) return;
  // The lengths must agree with each other and with what a block can be.
  if (raw > kMaxTransferBlock || padded == 0 || padded % 3 != 0 || encoded != padded / 3 * 4 ||
      padded > compressBound(kMaxTransferBlock) + 3)
    return;
  receiving_ = true;
  complete_ = failed_ = false;
  encoded_.clear();
  encoded_.reserve(encoded);
  expectedEncoded_ = encoded;
  padded_ = padded;
  rawLength_ = raw;
  raw_.clear();
  senderId_ = senderId;
}

void MPFEFileTransfer::Decode() {
  receiving_ = false;
  std::vector<uint8_t> padded;
  if (!DecodeTransferText(encoded_, &padded)) {
    failed_ = true;
    return;
  }
  // One byte more than announced, so that a stream that inflates to too much shows up as a wrong
  // size or a zlib error instead of just filling the buffer. It also gives an announced length of
  // 0 a real buffer.
  std::vector<uint8_t> out(rawLength_ + 1);
  uLongf size = static_cast<uLongf>(out.size());
  // The padding's zeros after the stream are not read by zlib.
  if (uncompress(out.data(), &size, padded.data(), static_cast<uLong>(padded.size())) != Z_OK || size != rawLength_) {
    failed_ = true;
    return;
  }
  out.resize(rawLength_);
  raw_ = std::move(out);
  complete_ = true;
}

void MPFEFileTransfer::Reset() { *this = MPFEFileTransfer(); }

// Layout: the value's bits at 0, the three lengths at 4, 8 and 12, the blocks from 16 on, numbers
// with the low byte first. A mind of 5 bytes, user data of 2 and no picture make 23 bytes. Unpack
// relies on this order.
std::vector<uint8_t> CreaturePackage::Build() const {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  Put32(&out, bits);
  Put32(&out, static_cast<uint32_t>(mind.size()));
  Put32(&out, static_cast<uint32_t>(userData.size()));
  Put32(&out, static_cast<uint32_t>(picture.size()));
  out.insert(out.end(), mind.begin(), mind.end());
  out.insert(out.end(), userData.begin(), userData.end());
  out.insert(out.end(), picture.begin(), picture.end());
  return out;
}

CreaturePackage CreaturePackage::FromMindFile(const std::string& path, const std::vector<uint8_t>& userData,
                                              const std::vector<uint8_t>& picture, float value) {
  CreaturePackage p;
  std::ifstream in(path, std::ios::binary);
  if (in) p.mind.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  p.userData = userData;
  p.picture = picture;
  // NaN and infinities become 0; other values are held to -1..1, so 2.5 is stored as 1.
  p.value = std::isfinite(value) ? std::fmax(-1.0f, std::fmin(1.0f, value)) : 0.0f;
  return p;
}

bool CreaturePackage::Unpack(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 16) return false;
  // Held in 64 bits so that three lengths near 2^32 cannot wrap to a sum that matches the size.
  const uint64_t a = Read32(&bytes[4]), b = Read32(&bytes[8]), c = Read32(&bytes[12]);
  // An exact match is required before any member is set; it also keeps the three ranges below
  // inside `bytes`.
  if (16 + a + b + c != bytes.size()) return false;
  uint32_t bits = Read32(&bytes[0]);
  std::memcpy(&value, &bits, 4);
  const uint8_t* p = bytes.data() + 16;
  mind.assign(p, p + a);
  userData.assign(p + a, p + a + b);
  picture.assign(p + a + b, p + a + b + c);
  return true;
}

}  // namespace lobby
