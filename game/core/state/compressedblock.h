// CompressedBlock: a run of bytes and its packed image for sending over the
// network (the online creature store's uploads, the out-of-sync report a
// session's server sends its players). The image is the raw size (unsigned
// 32-bit, little-endian) followed by a zlib stream of the bytes at zlib's
// default level.
// Contract: a plain value a user keeps for one transfer, any thread, no ties
// to the game world; it owns both blocks (plain heap memory) and users only
// read them. LOCAL: nothing of it is game state. Unpack reads outside input:
// the size an image declares is believed only up to what its stream can
// inflate to, so a hostile header cannot make it allocate more.
#pragma once

#include <cstdint>

class CompressedBlock {
 public:
  CompressedBlock() = default;
  ~CompressedBlock() { Free(); }
  CompressedBlock(const CompressedBlock&) = delete;
  CompressedBlock& operator=(const CompressedBlock&) = delete;

  // Releases both blocks; the sizes become 0. Harmless on an empty block.
  void Free();
  // Replaces the contents with a copy of the bytes and their packed image
  // (packedData holds the whole image: the header, then packedSize bytes of
  // stream). False when zlib fails (the header is then not written) or the
  // image could not be sized.
  bool Pack(const uint8_t* data, uint32_t length);
  // Replaces the contents with the bytes the image holds; `length` is the
  // stream's length behind the 4-byte header (the image spans length + 4
  // bytes, and no others are read). packedData keeps a copy of the stream
  // alone. True when the stream inflates whole; rawSize is then the number
  // of bytes it gave (a header declaring more is not an error). False for a
  // damaged stream (its check value too), with the bytes produced kept.
  bool Unpack(const uint8_t* image, uint32_t length);

  uint8_t* rawData = nullptr;
  uint32_t rawSize = 0;
  uint8_t* packedData = nullptr;
  // The stream's length alone (the image's header not counted).
  uint32_t packedSize = 0;
};
