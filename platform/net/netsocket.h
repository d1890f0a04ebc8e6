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

// The IPv4 address of the far end of a connected TCP socket, as text
// (empty when it has none).
std::string PeerAddressText(const Socket& socket);

// UDP datagrams (the player-to-player transport). OpenUdp binds
// address:port ("0.0.0.0" or empty: every address); false with the reason.
bool OpenUdp(const std::string& address, uint16_t port, Socket* out, std::string* error);
// The address text and port a UDP socket is bound to.
bool BoundAddress(const Socket& socket, std::string* address, uint16_t* port);
// Sends one datagram to host:port (a dotted IPv4 text or a host name). False
// when the host does not resolve or the send fails.
bool SendDatagram(const Socket& socket, const std::string& host, uint16_t port, const uint8_t* bytes, size_t length);
// Takes one waiting datagram: its bytes (at most `limit`; `truncated` is set
// when it was longer) and its source. False when none is waiting.
bool ReceiveDatagram(const Socket& socket, uint32_t limit, std::vector<uint8_t>* bytes, std::string* host,
                     uint16_t* port, bool* truncated);
// The dotted IPv4 text of a host text or name (empty when it does not resolve).
std::string ResolveIpv4(const std::string& host);
// True when this machine has an IPv4 interface that is up (loopback counts:
// a same-machine or local-network game needs no outside route).
bool HasUsableNetwork();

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
