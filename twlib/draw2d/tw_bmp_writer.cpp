/*
 * Turns 16-bit pixels into a 24-bit BMP and hands 24-bit pictures to the platform's JPEG writer.
 * The BMP path writes a 54-byte header, then converts one row at a time through the channel masks,
 * so the whole picture is never held a second time. Size, pitch, masks and name must be set before
 * Write, which changes none of them.
 */
#include "twlib/draw2d/tw_bmp_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// Low byte first, as BMP requires, whatever the byte order of the host.
void Put16(std::vector<std::uint8_t>* out, std::uint32_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The builtin is undefined for 0, so an empty mask gives 0.
int LowestBit(std::uint32_t mask) { return mask == 0 ? 0 : __builtin_ctz(mask); }

// Moves a channel so its top bit lands on bit 7 (positive: right).
std::uint8_t Channel(std::uint16_t p, std::uint16_t mask, int shift) {
  const std::uint32_t v = p & mask;
  return static_cast<std::uint8_t>(shift >= 0 ? v >> shift : v << -shift);
}

// A short write counts as a failure, even when the call itself succeeds.
bool WriteAll(platform::FileHandle f, const std::vector<std::uint8_t>& bytes) {
  std::uint32_t done = 0;
  return platform::FileWrite(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done) &&
         done == bytes.size();
}

}  // namespace

void TWBmpWriter::Init() { *this = TWBmpWriter{}; }

int TWBmpWriter::Write(const std::uint16_t* pixels) const {
  if (pixels == nullptr || Width <= 0 || Height <= 0 || PitchPixels < Width) return 0;
  platform::HostPath host;
  if (!platform::ResolvePath(FileName, &host)) return 0;
  platform::FileHandle f =
      platform::FileOpen(host.path.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (f == nullptr) return 0;
  std::vector<std::uint8_t> header;
  Put16(&header, 0x4D42);
  Put32(&header, 0);
  Put16(&header, 0);
  Put16(&header, 0);
  Put32(&header, 54);
  Put32(&header, 40);
  Put32(&header, static_cast<std::uint32_t>(Width));
  Put32(&header, static_cast<std::uint32_t>(Height));
  Put16(&header, 1);
  Put16(&header, 24);
  Put32(&header, 0);
  Put32(&header, 0);
  Put32(&header, 0);
  Put32(&header, 0);
  Put32(&header, 1u << 24);
  Put32(&header, 0);
  bool ok = WriteAll(f, header);
  // A 5-bit channel ends 3 bits short of bit 7, a 6-bit one 2 bits short. With masks F800, 07E0
  // and 001F the shifts are 8, 3 and -3, so full blue 1F becomes F8.
  const int redShift = LowestBit(RedMask) - 3;
  const int greenShift = LowestBit(GreenMask) - (GreenMask == 0x03E0 ? 3 : 2);
  const int blueShift = LowestBit(BlueMask) - 3;
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16. The loop never
  // touches the padding, so it stays zero.
  const std::size_t rowBytes = (static_cast<std::size_t>(Width) * 3 + 3) & ~static_cast<std::size_t>(3);
  std::vector<std::uint8_t> row(rowBytes, 0);
  // Rows bottom first; every write is checked, so a full disk is reported.
  for (int r = Height - 1; ok && r >= 0; --r) {
    const std::uint16_t* src = pixels + static_cast<std::size_t>(r) * PitchPixels;
    for (int x = 0; x < Width; ++x) {
      row[static_cast<std::size_t>(x) * 3 + 0] = Channel(src[x], BlueMask, blueShift);
      row[static_cast<std::size_t>(x) * 3 + 1] = Channel(src[x], GreenMask, greenShift);
      row[static_cast<std::size_t>(x) * 3 + 2] = Channel(src[x], RedMask, redShift);
    }
    ok = WriteAll(f, row);
  }
  // Closing comes first in the expression so that the handle is released even after a failed
  // write; a failed close also counts, and the partial file is then deleted.
  ok = platform::FileClose(f) && ok;
  if (!ok) platform::FileDelete(host.path.c_str());
  return ok ? 1 : 0;
}

bool TWJpegWriter::Open(const char* path) {
  platform::HostPath host;
  if (path == nullptr || !platform::ResolvePath(path, &host) || !Writer.Open(host.path.c_str())) {
    std::fprintf(stderr, "can't open %s\n", path != nullptr ? path : "(null)");
    return false;
  }
  return true;
}

void TWJpegWriter::SetSize(int width, int height) { Writer.SetSize(width, height); }

// The buffer given to SetPixels is borrowed, so it must still exist here.
bool TWJpegWriter::Write() { return Writer.Write(Pixels); }
