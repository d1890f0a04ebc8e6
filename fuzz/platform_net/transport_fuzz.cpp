// Hostile transport datagrams: whatever the bytes, the reader either refuses
// them with a reason or hands out an event whose contents decode and which
// encodes back to exactly the same bytes. An address record made from the
// bytes (as a peer could never send, but a bug could make) is read only
// within its own storage.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWTransportEvent event;
  std::string why;
  if (DecodeTransportDatagram(data, size, &event, &why)) {
    if (EncodeTransportDatagram(event) != std::vector<uint8_t>(data, data + size)) std::abort();
    uint32_t id = 0, kind = 0, length = 0;
    std::u16string name, text;
    std::vector<uint32_t> words;
    std::vector<uint8_t> records;
    switch (event.type) {
      case kTransportPlayerInfo:
        if (!DecodePlayerInfoEvent(event, &id, &name) || name.size() > kTransportMaxName) std::abort();
        break;
      case kTransportChat:
        if (!DecodeChatEvent(event, &id, &kind, &name, &text, &length) || text.size() * 2 != length ||
            length > kTransportMaxText * 2)
          std::abort();
        break;
      case kTransportPresence:
        if (!DecodePresenceEvent(event, &id)) std::abort();
        break;
      case kTransportEntry:
        if (!DecodeEntryEvent(event, &id, &words) || words.size() > kTransportMaxEntryWords) std::abort();
        break;
      case kTransportEntryList:
        if (!DecodeEntryListEvent(event, &records) || records.size() % 8 != 0) std::abort();
        break;
      case kTransportSessionPresence:
        if (event.data.size() != kTransportSessionDescription) std::abort();
        break;
      default:
        std::abort();
    }
  } else if (why.empty()) {
    std::abort();
  }
  TWTransportInfo info;
  if (size >= 8) {
    std::memcpy(&info.kind, data, 4);
    std::memcpy(&info.length, data + 4, 4);
    std::memcpy(info.data, data + 8, std::min<size_t>(size - 8, sizeof(info.data)));
    std::string host;
    uint16_t port = 0;
    if (info.HostAndPort(&host, &port) && host.size() + 3 != static_cast<size_t>(info.length)) std::abort();
  }
  return 0;
}
