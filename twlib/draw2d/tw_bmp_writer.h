// TWBmpWriter: a 16-bit screen picture as a 24-bit BMP file; TWJpegWriter: a
// 24-bit picture as a JPEG file.
//
// Contract: main thread. The caller owns the pixels. Failures are answered,
// never fatal. Local-only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"

struct TWBmpWriter {
  char FileName[260] = {};
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t Bits = 24;
  std::int32_t PitchPixels = 0;
  std::uint16_t RedMask = 0, GreenMask = 0, BlueMask = 0;

  void Init();
  // 1 written, 0 failed (an existing file of the name is replaced).
  int Write(const std::uint16_t* pixels) const;
};

class TWJpegWriter {
 public:
  TWJpegWriter() = default;
  // False (with a message on the standard error stream) when the file
  // cannot be made; the program goes on.
  bool Open(const char* path);
  void SetSize(int width, int height);
  // Rows of width x 3 bytes, red, green, blue.
  void SetPixels(const std::uint8_t* buffer) { Pixels = buffer; }
  bool Write();

 private:
  platform::gdi::JpegWriter Writer;
  const std::uint8_t* Pixels = nullptr;
};
