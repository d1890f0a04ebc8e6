// The channel between the game and a plug-in: a pair of transport ends and
// the events that cross it. This header is the plug-in ABI: plug-ins include
// it and call the transport only through its virtual operations; events are
// plain records built and read by the inline VCreate/VDecode below, so a
// plug-in needs no symbol of the game.
//
// Contract: main thread; events cross synchronously (the game sends, calls
// the plug-in's "LookIn", then receives). Send takes ownership of the event;
// Receive hands the next event (or null) to the caller, who deletes it.
// Local-only.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

// A value kind and the letters of its fields: S text, U unsigned 32-bit, F float.
struct TWDLLValueKind {
  int Kind;
  const char* Letters;
};

class TWNetEvent {
 public:
  int Kind = 0;
  std::vector<std::uint8_t> Data;  // fields little-endian, texts length-prefixed

  // Arguments by the kind's letters: S const char*, U unsigned, F double.
  static TWNetEvent* VCreate(int kind, const TWDLLValueKind* kinds, ...) {
    const char* letters = LettersOf(kind, kinds);
    if (letters == nullptr) return nullptr;
    auto* e = new TWNetEvent;
    e->Kind = kind;
    va_list args;
    va_start(args, kinds);
    for (const char* l = letters; *l != 0; ++l) {
      if (*l == 'S') {
        const char* text = va_arg(args, const char*);
        const std::uint32_t n = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
        e->Put32(n);
        e->Data.insert(e->Data.end(), text, text + n);
      } else if (*l == 'U') {
        e->Put32(va_arg(args, unsigned));
      } else if (*l == 'F') {
        const float f = static_cast<float>(va_arg(args, double));
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        e->Put32(bits);
      }
    }
    va_end(args);
    return e;
  }

  // Outputs by the kind's letters: S (char* buffer, int size), U unsigned*,
  // F float*. False when the kind differs or the data is short; a text is cut
  // to its buffer.
  bool VDecode(int kind, const TWDLLValueKind* kinds, ...) const {
    const char* letters = LettersOf(kind, kinds);
    if (letters == nullptr || kind != Kind) return false;
    std::size_t pos = 0;
    bool ok = true;
    va_list args;
    va_start(args, kinds);
    for (const char* l = letters; ok && *l != 0; ++l) {
      std::uint32_t v = 0;
      if (!Get32(&pos, &v)) {
        ok = false;
        break;
      }
      if (*l == 'S') {
        char* buffer = va_arg(args, char*);
        const int size = va_arg(args, int);
        if (v > Data.size() - pos || size <= 0) {
          ok = false;
          break;
        }
        const std::size_t n = v < static_cast<std::uint32_t>(size - 1) ? v : static_cast<std::size_t>(size - 1);
        std::memcpy(buffer, Data.data() + pos, n);
        buffer[n] = 0;
        pos += v;
      } else if (*l == 'U') {
        *va_arg(args, unsigned*) = v;
      } else if (*l == 'F') {
        std::memcpy(va_arg(args, float*), &v, 4);
      }
    }
    va_end(args);
    return ok;
  }

 private:
  static const char* LettersOf(int kind, const TWDLLValueKind* kinds) {
    for (; kinds != nullptr && kinds->Kind != 0; ++kinds)
      if (kinds->Kind == kind) return kinds->Letters;
    return nullptr;
  }
  void Put32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  bool Get32(std::size_t* pos, std::uint32_t* v) const {
    if (Data.size() - *pos < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<std::uint32_t>(Data[*pos + static_cast<std::size_t>(i)]) << (8 * i);
    *pos += 4;
    return true;
  }
};

class TWTransport {
 public:
  virtual ~TWTransport() = default;
  // 0 on success.
  virtual int Open(int a, int b, int c) = 0;
  virtual int Connect(TWTransport* other, int typeTwo, int reserved) = 0;
  virtual void Close() = 0;
  virtual TWNetEvent* Receive(int wait) = 0;
  virtual int Send(TWNetEvent* event) = 0;

  // In the game only (plug-ins never make ends).
  static TWTransport* Create(int type);
  static void Destroy(TWTransport* transport);
};
