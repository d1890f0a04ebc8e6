#include "platform/net/netsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace twnet {

namespace {

void MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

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
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Socket::Close() {
  if (fd_ >= 0) ::close(fd_);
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
  setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (::bind(s.Fd(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(s.Fd(), 16) != 0) {
    if (error != nullptr) *error = std::strerror(errno);
    return false;
  }
  MakeNonBlocking(s.Fd());
  *out = std::move(s);
  return true;
}

Socket AcceptTcp(const Socket& listener) {
  const int fd = ::accept(listener.Fd(), nullptr, nullptr);
  if (fd < 0) return Socket();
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
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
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
  pending->erase(pending->begin(), pending->begin() + static_cast<std::ptrdiff_t>(sent));
  return true;
}

bool PollSockets(std::vector<PollEntry>* entries, int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(entries->size());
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

void WakePipe::Wake() {
  const uint8_t one = 1;
  if (fds_[1] >= 0) {
    const ssize_t n = ::write(fds_[1], &one, 1);
    (void)n;
  }
}

void WakePipe::Drain() {
  uint8_t buffer[64];
  while (fds_[0] >= 0 && ::read(fds_[0], buffer, sizeof(buffer)) > 0) {
  }
}

}  // namespace twnet
