// A test plug-in: answers each text event with "reply:" and the text.
// Built twice; the partial build exports only "Initialise".
#include <cstring>
#include <string>

#include "twlib/plugin/tw_transport.h"

extern "C" {

__attribute__((visibility("default"))) int Initialise(TWTransport* end) { return end != nullptr ? 7 : -1; }

#ifndef VELDMARK_PARTIAL_PLUGIN
__attribute__((visibility("default"))) int LookIn(TWTransport* end, const TWDLLValueKind* kinds) {
  int answered = 0;
  while (TWNetEvent* e = end->Receive(-1)) {
    char text[256];
    if (e->VDecode(1, kinds, text, static_cast<int>(sizeof text))) {
      const std::string reply = std::string("reply:") + text;
      end->Send(TWNetEvent::VCreate(1, kinds, reply.c_str()));
      ++answered;
    }
    delete e;
  }
  return answered;
}

__attribute__((visibility("default"))) int UnInitialise(TWTransport*) { return 0; }
#endif
}
