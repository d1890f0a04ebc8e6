/*
 * Runs the host's loop on one thread: it moves bytes between the players' sockets and ServerCore,
 * which decides what each player is told and who must leave. A round ticks the core, flushes the
 * outboxes, drops lost players, waits in a poll, then accepts connections and hands received
 * frames to the core. Start builds the state before the thread exists and Stop joins the thread
 * before destroying it, so Run uses it without a lock.
 */
#include "platform/net/messageserver.h"

#include <map>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace twnet {

namespace {

// A player whose unsent output grows past this is too slow to keep: the
// session would otherwise hold every turn for it in memory.
constexpr size_t kMaxOutbox = 64u << 20;

}  // namespace

struct MessageServer::State {
  Socket listener;
  WakePipe wake;
  std::unique_ptr<ServerCore> core;
  struct Peer {
    Socket socket;
    // A frame longer than kMaxClientFrame marks the reader broken, and Run then drops the player.
    FrameReader reader{kMaxClientFrame};
  };
  std::map<int, Peer> peers;
  // Ids count up and are not reused while the server runs, so a new player never takes over the id
  // of one who left.
  int nextId = 1;
};

MessageServer::MessageServer() = default;

MessageServer::~MessageServer() { Stop(); }

bool MessageServer::Start(const std::string& address, uint16_t port, ServerConfig config, std::string* error) {
  Stop();
  auto state = std::make_unique<State>();
  if (!ListenTcp(address, port, &state->listener, error)) return false;
  state->core = std::make_unique<ServerCore>(std::move(config), platform::GetTickCount());
  state_ = std::move(state);
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void MessageServer::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  // Ends a poll that is under way, so the join need not wait for its time-out.
  state_->wake.Wake();
  thread_.join();
  state_.reset();
}

void MessageServer::Run() {
  platform::SetCurrentThreadName("Message server");
  State& s = *state_;
  std::vector<uint8_t> incoming;
  while (!stop_) {
    const uint32_t now = platform::GetTickCount();
    s.core->Tick(now);
    // Send what is waiting; close whom the rules closed once they are told.
    std::vector<int> gone;
    for (auto& [id, peer] : s.peers) {
      std::vector<uint8_t>* out = s.core->Outbox(id);
      if (out == nullptr) {
        gone.push_back(id);
        continue;
      }
      if (!out->empty() && !SendSome(peer.socket, out)) gone.push_back(id);
      else if (out->size() > kMaxOutbox) gone.push_back(id);
      else if (s.core->ShouldClose(id) && out->empty()) gone.push_back(id);
    }
    // Removal waits until the loop over the map has ended, because erasing the current entry would
    // invalidate its iterator.
    for (int id : gone) {
      s.peers.erase(id);
      s.core->Disconnect(id, now);
    }
    if (!gone.empty()) continue;  // leaving players may have produced messages

    std::vector<PollEntry> entries;
    // Entry 0 is the wake pipe, entry 1 the listener, and player ids[i] sits at entry i + 2. A
    // player accepted below is first polled in the next round.
    entries.push_back(PollEntry{s.wake.ReadFd()});
    entries.push_back(PollEntry{s.listener.Fd()});
    std::vector<int> ids;
    for (auto& [id, peer] : s.peers) {
      const std::vector<uint8_t>* out = s.core->Outbox(id);
      entries.push_back(PollEntry{peer.socket.Fd(), out != nullptr && !out->empty()});
      ids.push_back(id);
    }
    int wait = s.core->MsUntilDue(now);
    // A result of -1 or 1000 becomes 200, while 40 stays 40.
    if (wait < 0 || wait > 200) wait = 200;
    if (!PollSockets(&entries, wait)) continue;
    if (entries[0].readable) s.wake.Drain();
    if (entries[1].readable) {
      for (;;) {
        Socket accepted = AcceptTcp(s.listener);
        if (!accepted.Valid()) break;
        const int id = s.nextId++;
        const std::string address = PeerAddressText(accepted);
        s.peers.emplace(id, State::Peer{std::move(accepted)});
        s.core->Connect(id, address);
      }
    }
    const uint32_t after = platform::GetTickCount();
    for (size_t i = 0; i < ids.size(); ++i) {
      if (!entries[i + 2].readable) continue;
      auto it = s.peers.find(ids[i]);
      if (it == s.peers.end()) continue;
      State::Peer& peer = it->second;
      incoming.clear();
      const bool open = ReceiveSome(peer.socket, &incoming, 1u << 20);
      // Bytes that came before a close are still framed and handled; only then is the player
      // dropped.
      peer.reader.Append(incoming.data(), static_cast<uint32_t>(incoming.size()));
      uint8_t type = 0;
      std::vector<uint8_t> payload;
      while (peer.reader.Next(&type, &payload)) s.core->Receive(ids[i], type, payload, after);
      if (!open || peer.reader.Broken()) {
        // Nothing more can be read from it; what it was told is lost with it.
        s.peers.erase(it);
        s.core->Disconnect(ids[i], after);
      }
    }
  }
}

}  // namespace twnet
