#include "game/core/kernel/gameosfile.h"

#include <bit>
#include <cstring>

#include "game/core/kernel/inforegistry.h"

int32_t GameOSFile::writeOk = 0;
int32_t GameOSFile::readOk = 0;

void GameOSFile::SaveBytes(const void* bytes, uint32_t count) {
  if (writeOk == 0 || count == 0) return;
  uint32_t done = 0;
  if (Write(bytes, count, &done) != TW_OK || done != count) {
    writeOk = 0;
    return;
  }
  checkValue += static_cast<uint32_t>(static_cast<const uint8_t*>(bytes)[0]) + count;
}

void GameOSFile::LoadBytes(void* bytes, uint32_t count) {
  if (readOk == 0 || count == 0) return;
  uint32_t done = 0;
  if (Read(bytes, count, &done) != TW_OK || done != count) {
    readOk = 0;
    return;
  }
  checkValue += static_cast<uint32_t>(static_cast<const uint8_t*>(bytes)[0]) + count;
}

void GameOSFile::Save1(uint8_t v) { SaveBytes(&v, 1); }

void GameOSFile::Save2(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  SaveBytes(b, 2);
}

void GameOSFile::Save4(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  SaveBytes(b, 4);
}

void GameOSFile::SaveFloat(float v) { Save4(std::bit_cast<uint32_t>(v)); }

void GameOSFile::Load1(uint8_t* v) { LoadBytes(v, 1); }

void GameOSFile::Load2(uint16_t* v) {
  uint8_t b[2];
  const int32_t before = readOk;
  LoadBytes(b, 2);
  if (before != 0 && readOk != 0) *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void GameOSFile::Load4(uint32_t* v) {
  uint8_t b[4];
  const int32_t before = readOk;
  LoadBytes(b, 4);
  if (before != 0 && readOk != 0) {
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
  }
}

void GameOSFile::Load4(int32_t* v) {
  uint32_t u = static_cast<uint32_t>(*v);
  Load4(&u);
  *v = static_cast<int32_t>(u);
}

void GameOSFile::LoadFloat(float* v) {
  uint32_t u = std::bit_cast<uint32_t>(*v);
  Load4(&u);
  *v = std::bit_cast<float>(u);
}

void GameOSFile::WriteCheckValue() { Save4(checkValue); }

void GameOSFile::ReadCheckValue() {
  uint32_t stored = 0;
  Load4(&stored);
}

void GameOSFile::WriteInfoRef(const GBaseInfo* info) { Save4(InfoPosition(info)); }

GBaseInfo* GameOSFile::ReadInfoRef() {
  int32_t position = -1;
  Load4(&position);
  return InfoAt(position);
}

void GameOSFile::WriteThingRef(const GameThing* thing) {
  uint32_t index = 0;
  for (size_t i = 0; thing != nullptr && i < things.size(); ++i) {
    if (things[i] == thing) {
      index = static_cast<uint32_t>(i + 1);
      break;
    }
  }
  Save4(index);
}

GameThing* GameOSFile::ReadThingRef() {
  uint32_t index = 0;
  Load4(&index);
  return index >= 1 && index <= things.size() ? things[index - 1] : nullptr;
}
