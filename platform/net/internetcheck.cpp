#include "platform/net/internetcheck.h"

#include "platform/net/localaddress.h"

int32_t TWCheckForInternetConnection(int32_t option) {
  if (option == 1) return 1;
  if (option == 2) return 0;
  // No outside service is asked: a machine that has a network address
  // other than the loopback one is taken to be connected.
  return twnet::LocalNetworkAddress() != "127.0.0.1" ? 1 : 0;
}
