// The machine's own network address, as other machines on the local
// network would reach it: the first IPv4 address of a running interface
// that is not the loopback one, else "127.0.0.1".
//
// Contract: any thread; asks the system each call. LOCAL: never game state.
#pragma once

#include <string>

namespace twnet {

std::string LocalNetworkAddress();

}  // namespace twnet
