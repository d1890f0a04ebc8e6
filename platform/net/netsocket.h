// TCP sockets for the session: listen, connect, non-blocking send and
// receive, and a poll over several sockets with a wake-up pipe.
//
// Contract: a Socket is used by one thread at a time; WakePipe::Wake may be
// called from any thread. Sockets are non-blocking after they are made,
// never raise SIGPIPE, and send without delay (Nagle off). Local-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twnet {

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket();
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void Close();

 private:
  int fd_ = -1;
};

// Listens on address:port ("0.0.0.0" or empty for every address). False with
// the reason when the address is bad or the port is taken.
bool ListenTcp(const std::string& address, uint16_t port, Socket* out, std::string* error);
// Accepts one waiting connection (invalid socket when none).
Socket AcceptTcp(const Socket& listener);
// Connects to address:port from localAddress (empty: any), waiting at most
// timeoutMs. False when refused, unreachable or timed out.
bool ConnectTcp(const std::string& localAddress, const std::string& address, uint16_t port, uint32_t timeoutMs,
                Socket* out);

// Appends what has arrived (at most `limit` bytes). False when the peer
// closed the stream or it failed.
bool ReceiveSome(const Socket& socket, std::vector<uint8_t>* into, uint32_t limit);
// Sends what the socket takes now and erases it from `pending`. False when
// the stream failed.
bool SendSome(const Socket& socket, std::vector<uint8_t>* pending);

struct PollEntry {
  int fd = -1;
  bool wantWrite = false;
  bool readable = false;  // also set on hang-up and error, so the read finds it
  bool writable = false;
};
// Waits up to timeoutMs (-1: no limit) for any entry; false on a poll error.
bool PollSockets(std::vector<PollEntry>* entries, int timeoutMs);

// Wakes a thread that waits in PollSockets on ReadFd().
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  int ReadFd() const { return fds_[0]; }
  void Wake();
  void Drain();

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace twnet
