/*
 * Wraps IPv4 TCP and UDP sockets, interface lookup and poll for a thread that waits in one place.
 * PollSockets tells which descriptors are ready, and the send and receive calls then move what
 * they can without blocking, retrying on EINTR. ListenTcp, ConnectTcp and OpenUdp build the socket
 * in a local Socket and move it out only on success, so an early return closes the descriptor and
 * leaves the caller's socket as it was.
 */
#include "platform/net/netsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace twnet {

namespace {

// Also sets close-on-exec, so a program started by this process does not inherit the descriptor
// and keep a port or stream open.
void MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// Takes dotted IPv4 text only and does no name lookup. An empty address becomes INADDR_ANY, so
// callers that need a real destination must test for empty first.
bool MakeAddress(const std::string& address, uint16_t port, sockaddr_in* out) {
  std::memset(out, 0, sizeof(*out));
  out->sin_family = AF_INET;
  out->sin_port = htons(port);
  if (address.empty()) {
    out->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  return inet_pton(AF_INET, address.c_str(), &out->sin_addr) == 1;
}

}  // namespace

Socket::~Socket() { Close(); }

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the descriptor it is about to keep.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Socket::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Close harmless; the old number may by then belong to another open file.
  fd_ = -1;
}

bool ListenTcp(const std::string& address, uint16_t port, Socket* out, std::string* error) {
  sockaddr_in addr;
  if (!MakeAddress(address == "0.0.0.0" ? std::string() : address, port, &addr)) {
    if (error != nullptr) *error = "bad address " + address;
    return false;
  }
  Socket s(::socket(AF_INET, SOCK_STREAM, 0));
  if (!s.Valid()) {
    if (error != nullptr) *error = std::strerror(errno);
    return false;
  }
  int one = 1;
  // Lets the port be bound again while connections of an earlier run linger in TIME_WAIT.
  setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (::bind(s.Fd(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(s.Fd(), 16) != 0) {
    if (error != nullptr) *error = std::strerror(errno);
    return false;
  }
  // AcceptTcp must return when no one is waiting; with a blocking listener the accept loop in
  // MessageServer::Run would hang.
  MakeNonBlocking(s.Fd());
  *out = std::move(s);
  return true;
}

Socket AcceptTcp(const Socket& listener) {
  const int fd = ::accept(listener.Fd(), nullptr, nullptr);
  if (fd < 0) return Socket();
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is set
  // here again.
  MakeNonBlocking(fd);
  NoDelay(fd);
  return Socket(fd);
}

bool ConnectTcp(const std::string& localAddress, const std::string& address, uint16_t port, uint32_t timeoutMs,
                Socket* out) {
  sockaddr_in remote;
  if (address.empty() || !MakeAddress(address, port, &remote)) return false;
  Socket s(::socket(AF_INET, SOCK_STREAM, 0));
  if (!s.Valid()) return false;
  if (!localAddress.empty() && localAddress != "0.0.0.0") {
    sockaddr_in local;
    if (!MakeAddress(localAddress, 0, &local) ||
        ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
      return false;
  }
  // Set before connect, so that connect returns EINPROGRESS at once and the wait can be limited by
  // poll.
  MakeNonBlocking(s.Fd());
  NoDelay(s.Fd());
  if (::connect(s.Fd(), reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
    if (errno != EINPROGRESS) return false;
    pollfd p{s.Fd(), POLLOUT, 0};
    int r;
    do {
      r = ::poll(&p, 1, static_cast<int>(timeoutMs));
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
    int err = 0;
    socklen_t len = sizeof(err);
    // A failed connection also ends the wait, so the real result has to be read from SO_ERROR.
    if (getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
  }
  *out = std::move(s);
  return true;
}

bool ReceiveSome(const Socket& socket, std::vector<uint8_t>* into, uint32_t limit) {
  uint8_t buffer[65536];
  uint32_t taken = 0;
  while (taken < limit) {
    const size_t want = std::min<size_t>(sizeof(buffer), limit - taken);
    const ssize_t n = ::recv(socket.Fd(), buffer, want, 0);
    if (n > 0) {
      into->insert(into->end(), buffer, buffer + n);
      taken += static_cast<uint32_t>(n);
      continue;
    }
    // At least 1 byte was asked for, so 0 means that the peer closed its side. Bytes read earlier
    // in this call stay in the caller's vector even when the result is false.
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  // The limit was reached; the rest stays in the socket and the next poll reports it.
  return true;
}

bool SendSome(const Socket& socket, std::vector<uint8_t>* pending) {
  size_t sent = 0;
  while (sent < pending->size()) {
    const ssize_t n = ::send(socket.Fd(), pending->data() + sent, pending->size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  // Keeps the unsent tail in order: if 6 of 10 bytes went out before EAGAIN, the last 4 remain for
  // the next call. After a failure nothing is erased.
  pending->erase(pending->begin(), pending->begin() + static_cast<std::ptrdiff_t>(sent));
  return true;
}

std::string PeerAddressText(const Socket& socket) {
  sockaddr_in addr{};
  socklen_t len = sizeof(addr);
  if (::getpeername(socket.Fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
    return {};
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) return {};
  return text;
}

bool OpenUdp(const std::string& address, uint16_t port, Socket* out, std::string* error) {
  sockaddr_in addr;
  if (!MakeAddress(address == "0.0.0.0" ? std::string() : address, port, &addr)) {
    if (error != nullptr) *error = "bad address " + address;
    return false;
  }
  Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
  if (!s.Valid() || ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    if (error != nullptr) *error = std::strerror(errno);
    return false;
  }
  MakeNonBlocking(s.Fd());
  *out = std::move(s);
  return true;
}

// After a bind to port 0 this is how the port the system chose becomes known.
bool BoundAddress(const Socket& socket, std::string* address, uint16_t* port) {
  sockaddr_in addr{};
  socklen_t len = sizeof(addr);
  if (::getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
    return false;
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) return false;
  *address = text;
  *port = ntohs(addr.sin_port);
  return true;
}

std::string ResolveIpv4(const std::string& host) {
  sockaddr_in addr;
  if (host.empty()) return {};
  if (!MakeAddress(host, 0, &addr)) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
    std::memcpy(&addr, found->ai_addr, sizeof(addr));
    ::freeaddrinfo(found);
  }
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) != nullptr ? std::string(text) : std::string();
}

bool SendDatagram(const Socket& socket, const std::string& host, uint16_t port, const uint8_t* bytes, size_t length) {
  sockaddr_in addr;
  if (host.empty()) return false;
  if (!MakeAddress(host, port, &addr)) {
    // A host name: its first IPv4 address.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    std::memcpy(&addr, found->ai_addr, sizeof(addr));
    // getaddrinfo was given no service name, so its result carries no port yet.
    addr.sin_port = htons(port);
    ::freeaddrinfo(found);
  }
  ssize_t n;
  do {
    n = ::sendto(socket.Fd(), bytes, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(length);
}

bool ReceiveDatagram(const Socket& socket, uint32_t limit, std::vector<uint8_t>* bytes, std::string* host,
                     uint16_t* port, bool* truncated) {
  uint8_t buffer[65536];
  sockaddr_in addr{};
  socklen_t len = sizeof(addr);
  ssize_t n;
  do {
    // With MSG_TRUNC Linux returns the datagram's full length even when the buffer is smaller. For
    // a limit of 500 and a datagram of 800 bytes, n is 800, truncated is set and the first 500
    // bytes are kept. An empty datagram gives 0 and still counts as received.
    n = ::recvfrom(socket.Fd(), buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&addr), &len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  const size_t got = std::min<size_t>(static_cast<size_t>(n), sizeof buffer);
  *truncated = static_cast<size_t>(n) > limit || static_cast<size_t>(n) > sizeof buffer;
  bytes->assign(buffer, buffer + std::min<size_t>(got, limit));
  char text[INET_ADDRSTRLEN] = {};
  host->clear();
  if (addr.sin_family == AF_INET && inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) != nullptr) *host = text;
  *port = ntohs(addr.sin_port);
  return true;
}

bool HasUsableNetwork() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a != nullptr && !found; a = a->ifa_next)
    found = a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET && (a->ifa_flags & IFF_UP) != 0;
  ::freeifaddrs(list);
  return found;
}

bool PollSockets(std::vector<PollEntry>* entries, int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(entries->size());
  // poll skips a negative descriptor, so an entry without one, such as a wake pipe that could not
  // be made, is just never ready.
  for (const PollEntry& e : *entries)
    fds.push_back(pollfd{e.fd, static_cast<short>(POLLIN | (e.wantWrite ? POLLOUT : 0)), 0});
  int r;
  do {
    r = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return false;
  for (size_t i = 0; i < fds.size(); ++i) {
    (*entries)[i].readable = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    (*entries)[i].writable = (fds[i].revents & POLLOUT) != 0;
  }
  return true;
}

// If pipe fails, both ends stay -1, and Wake, Drain and the destructor then do nothing.
WakePipe::WakePipe() {
  if (::pipe(fds_) == 0) {
    MakeNonBlocking(fds_[0]);
    MakeNonBlocking(fds_[1]);
  }
}

WakePipe::~WakePipe() {
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

// The byte's value has no meaning. When the pipe is full the write fails at once, which loses
// nothing: the read end is already readable.
void WakePipe::Wake() {
  const uint8_t one = 1;
  if (fds_[1] >= 0) {
    const ssize_t n = ::write(fds_[1], &one, 1);
    (void)n;
  }
}

// Empties the pipe, so that several Wake calls can end in one wake-up. The loop ends because the
// read end is non-blocking.
void WakePipe::Drain() {
  uint8_t buffer[64];
  while (fds_[0] >= 0 && ::read(fds_[0], buffer, sizeof(buffer)) > 0) {
  }
}

}  // namespace twnet
