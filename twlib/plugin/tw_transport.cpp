// An in-process transport: two connected ends, each with a queue of events
// sent to it by the other.
#include "twlib/plugin/tw_transport.h"

#include <deque>

namespace {

class PairEnd final : public TWTransport {
 public:
  ~PairEnd() override { Close(); }
  int Open(int, int, int) override {
    open_ = true;
    return 0;
  }
  int Connect(TWTransport* other, int, int) override {
    auto* peer = dynamic_cast<PairEnd*>(other);
    // A null or foreign transport fails the cast and is refused, as are the end itself and a peer
    // not yet opened.
    if (peer == nullptr || peer == this || !peer->open_) return 1;
    // Drops any former peer and unread events before the new link is made.
    Close();
    peer_ = peer;
    peer->peer_ = this;
    open_ = true;
    return 0;
  }
  void Close() override {
    // Clears the link from both sides, so the surviving end never sends into a destroyed one.
    if (peer_ != nullptr) peer_->peer_ = nullptr;
    peer_ = nullptr;
    open_ = false;
    // Events waiting here were never handed out, so this end still owns them.
    for (TWNetEvent* e : inbox_) delete e;
    inbox_.clear();
  }
  TWNetEvent* Receive(int) override {
    if (inbox_.empty()) return nullptr;
    TWNetEvent* e = inbox_.front();
    inbox_.pop_front();
    return e;
  }
  int Send(TWNetEvent* event) override {
    if (event == nullptr) return 1;
    // Happens before Connect and after either end has closed.
    if (peer_ == nullptr) {
      delete event;
      return 1;
    }
    peer_->inbox_.push_back(event);
    return 0;
  }

 private:
  PairEnd* peer_ = nullptr;
  bool open_ = false;
  std::deque<TWNetEvent*> inbox_;
};

}  // namespace

TWTransport* TWTransport::Create(int type) {
  // Both types give the same kind of end; others give null.
  if (type != 1 && type != 2) return nullptr;
  return new PairEnd();
}

void TWTransport::Destroy(TWTransport* transport) { delete transport; }
