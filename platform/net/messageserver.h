// The host's message server: accepts the players' connections, frames one
// superpacket per idle period, compares sync records and relays events,
// following ServerCore's rules.
//
// Contract: Start and Stop on the owner's thread; the server runs on its own
// thread ("Message server") between them and shares nothing with the game
// but the sockets. What it sends feeds every machine's game state (see
// ServerCore).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/servercore.h"

namespace twnet {

class MessageServer {
 public:
  MessageServer();
  ~MessageServer();
  MessageServer(const MessageServer&) = delete;
  MessageServer& operator=(const MessageServer&) = delete;

  // Listens on address:port and starts the thread. False (with the reason)
  // when the port cannot be had.
  bool Start(const std::string& address, uint16_t port, ServerConfig config, std::string* error);
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  struct State;
  void Run();

  std::unique_ptr<State> state_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace twnet
