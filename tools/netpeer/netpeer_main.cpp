// netpeer: one player of a lock-step session, driven directly.
//
// Every peer runs the same small deterministic world from the superpackets:
// things are created, deleted, picked up and thrown, balls are counted, and
// a synchronised generator is drawn from. Each peer writes a seeded stream of
// its own commands, runs at most ten turns a frame (optionally throttled to
// a frame rate), sends a sync record after every turn and writes, into its
// output folder:
//   sync.txt        one line per turn: the turn and its sync record
//   dump_<turn>.txt the whole world at the turns asked for
//   events.txt      the session events it saw, one per line
//   oos.txt         on an out-of-sync event: the host's world text
// Exit code 0 when it ran every turn; 2 when the host could not listen;
// 3 when the session could not start; 4 when the connection was lost.
//
// Usage: netpeer --number N --players P [--host] [--connect ADDR] [--bind ADDR]
//   [--offset K] [--turns T] [--seed S] [--fps F] [--idle MS] [--dumps a,b,c]
//   [--bump-at T] [--out DIR] [--linger MS]
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/net/session.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace {

// Keeps one World in step with the other peers by way of a TWSession. Parse fills the Options,
// main starts the session and passes its barrier, and each frame then runs the turns that have
// arrived, handles other events and may write one block of new commands. Commands builds that
// block from the World without changing it; records take effect when a superpacket hands them to
// RunBlock, which passes them to Run. Record condenses the World for the sync record, Text spells
// it out for the dumps.
struct Options {
  int number = 0;
  int players = 2;
  bool host = false;
  std::string connect = "127.0.0.1";
  std::string bind;
  uint32_t offset = 0;
  uint32_t turns = 100;
  uint32_t seed = 1;
  uint32_t fps = 0;
  uint32_t idle = 100;
  std::set<uint32_t> dumps;
  int64_t bumpAt = -1;
  std::string out = ".";
  uint32_t linger = 60000;
};

// The synchronised generator: one state, drawn only inside turns.
struct Rand {
  uint32_t state = 8976543;
  // Gives 0 to range - 1. The low eight bits are dropped because in a generator of this kind they
  // repeat after short cycles. The state moves on even for range 0, so a skipped or extra call on
  // one peer shifts every later draw there.
  uint32_t Next(uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return range == 0 ? 0 : (state >> 8) % range;
  }
};

// One entry of World::things, keyed by serial. The owner is the player whose block created it; x
// starts at 0 and grows with each throw.
struct Thing {
  uint32_t owner = 0;
  uint32_t value = 0;
  int32_t x = 0;
};

enum Op : uint8_t { kCreate = 1, kDelete = 2, kPickUp = 3, kThrow = 4, kBall = 5 };

struct World {
  Rand rand;
  uint32_t turn = 0;
  // Serials start at 1 and are not handed out again after a delete, so 0 is free to mean "nothing"
  // in held and in a record's reference.
  uint32_t nextSerial = 1;
  std::map<uint32_t, Thing> things;
  uint32_t held[8] = {};
  uint32_t balls[8] = {};
  bool computer[8] = {};
  uint32_t counters[16] = {};
  uint32_t refused = 0;

  // Applies one record for the player `writer`. RunBlock has already checked that writer is 0 to
  // 7, which the indexing of held and balls relies on. Peers agree only if they run the same
  // records in the same order, since several cases draw from rand.
  void Run(uint8_t op, uint16_t arg, uint32_t ref, int writer) {
    switch (op) {
      case kCreate: {
        Thing t;
        t.owner = static_cast<uint32_t>(writer);
        t.value = arg ^ rand.Next(65536);
        things[nextSerial++] = t;
        ++counters[0];
        break;
      }
      case kDelete:
        // A reference to nothing, or to a thing already deleted, changes no state and is not
        // counted. Otherwise the hands holding the thing are emptied too, so held names a live
        // thing or 0.
        if (things.erase(ref) != 0) {
          for (uint32_t& h : held)
            if (h == ref) h = 0;
          ++counters[1];
        }
        break;
      case kPickUp: {
        // A reference to a thing that is gone resolves to none.
        bool taken = false;
        for (int p = 0; p < 8; ++p)
          if (p != writer && held[p] == ref) taken = true;
        // A failed pick-up still empties the writer's hand, dropping whatever it held. Unlike
        // deletes and throws, it is counted whether it succeeds or not.
        held[writer] = (things.count(ref) != 0 && !taken) ? ref : 0;
        ++counters[2];
        break;
      }
      case kThrow: {
        auto it = things.find(held[writer]);
        // An empty hand looks up serial 0, which is never in the map, so no number is drawn and no
        // throw is counted. With arg 100 the thing moves by 100 to 115.
        if (it != things.end()) {
          it->second.x += arg + static_cast<int32_t>(rand.Next(16));
          ++counters[3];
        }
        held[writer] = 0;
        break;
      }
      case kBall:
        // At most three balls a record: arg 5 gives three, arg 0 none. The drawn value is thrown
        // away, but the draw moves the generator, so the ball count also shows in the seed.
        for (uint16_t i = 0; i < arg && i < 3; ++i) {
          ++balls[writer];
          rand.Next(2048);
        }
        ++counters[4];
        break;
      default:
        ++refused;
        break;
    }
  }

  // A block: a count, then that many 8-byte records. A block whose length
  // does not match its count is refused whole.
  void RunBlock(const uint8_t* data, uint32_t length, int writer) {
    // The length test comes first so that data[0] is read only when there is a byte to read. A
    // count of 2 needs a length of exactly 17; a count of 0 with length 1 is accepted and runs
    // nothing.
    if (length < 1 || writer < 0 || writer >= 8 || length != 1u + 8u * data[0]) {
      ++refused;
      return;
    }
    for (uint32_t i = 0; i < data[0]; ++i) {
      const uint8_t* r = data + 1 + 8 * i;
      // Values are put together from bytes, low byte first, so the result does not depend on the
      // machine's byte order or on alignment. Byte 1 of a record is not read.
      const uint16_t arg = static_cast<uint16_t>(r[2] | (r[3] << 8));
      const uint32_t ref = static_cast<uint32_t>(r[4]) | (static_cast<uint32_t>(r[5]) << 8) |
                           (static_cast<uint32_t>(r[6]) << 16) | (static_cast<uint32_t>(r[7]) << 24);
      // An unknown op adds to refused by itself; the records after it still run.
      Run(r[0], arg, ref, writer);
    }
  }

  // Fills all 20 words: generator state, turn, number of things, the 16 counters in words 3 to 18,
  // and a sum over serials, things, hands and balls in word 19. The unsigned sum wraps the same
  // way on every peer.
  void Record(uint32_t out[20]) const {
    out[0] = rand.state;
    out[1] = turn;
    out[2] = static_cast<uint32_t>(things.size());
    for (int i = 0; i < 16; ++i) out[3 + i] = counters[i];
    uint32_t sum = nextSerial;
    for (const auto& [serial, t] : things) sum += serial * 31u + t.value + static_cast<uint32_t>(t.x) + t.owner;
    for (int p = 0; p < 8; ++p) sum += held[p] * 7u + balls[p] * 13u;
    out[19] = sum;
  }

  // The map is walked in serial order, so equal worlds give equal text and the dumps of two peers
  // can be compared byte for byte.
  std::string Text() const {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof(line), "turn %u seed %u next %u refused %u\n", turn, rand.state, nextSerial, refused);
    text += line;
    for (int p = 0; p < 8; ++p) {
      std::snprintf(line, sizeof(line), "player %d held %u balls %u computer %d\n", p, held[p], balls[p],
                    computer[p] ? 1 : 0);
      text += line;
    }
    for (const auto& [serial, t] : things) {
      std::snprintf(line, sizeof(line), "thing %u owner %u value %u x %d\n", serial, t.owner, t.value, t.x);
      text += line;
    }
    return text;
  }
};

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed even after a short write, and the close itself must succeed, because
  // buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

// The local command stream: seeded per peer, never read by the world.
struct Commands {
  uint32_t state;
  // The + 1 gives seed 0 a state of 1; the shifts and xors in Next would turn a state of 0 into 0
  // for good.
  explicit Commands(uint32_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t Next(uint32_t range) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return range == 0 ? 0 : state % range;
  }
  // Gives an empty block about one time in three, which main does not send; otherwise one to four
  // records, at most 33 bytes. It must draw from its own state, not world.rand: it runs once a
  // frame, and peers run different numbers of frames.
  std::vector<uint8_t> Block(const World& world) {
    std::vector<uint8_t> block;
    if (Next(3) == 0) return block;
    const uint32_t count = 1 + Next(4);
    block.push_back(static_cast<uint8_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t op = static_cast<uint8_t>(1 + Next(5));
      uint16_t arg = static_cast<uint16_t>(Next(1000));
      uint32_t ref = 0;
      if (op == kBall) arg = static_cast<uint16_t>(1 + Next(3));
      if (op == kDelete || op == kPickUp) {
        // Mostly a thing this machine sees now; sometimes one long gone.
        if (!world.things.empty() && Next(5) != 0) {
          // Map iterators cannot jump, so the pick walks from the first thing; the drawn index is
          // below size() and cannot reach end().
          auto it = world.things.begin();
          std::advance(it, static_cast<long>(Next(static_cast<uint32_t>(world.things.size()))));
          ref = it->first;
        } else {
          // Any serial ever handed out: with nextSerial 5 this gives 1 to 4, live or deleted.
          // Before the first create it gives 0.
          ref = world.nextSerial > 1 ? 1 + Next(world.nextSerial - 1) : 0;
        }
      }
      // The layout RunBlock reads back. An arg of 515 is stored as 3, 2 and read as 3 + 2 * 256.
      const uint8_t rec[8] = {op, 0, static_cast<uint8_t>(arg), static_cast<uint8_t>(arg >> 8),
                              static_cast<uint8_t>(ref), static_cast<uint8_t>(ref >> 8),
                              static_cast<uint8_t>(ref >> 16), static_cast<uint8_t>(ref >> 24)};
      block.insert(block.end(), rec, rec + 8);
    }
    return block;
  }
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char** v) {
      // An option without its value matches no branch and so ends in the error message below.
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--host") o->host = true;
    else if (a == "--number" && value(&v)) o->number = std::atoi(v);
    else if (a == "--players" && value(&v)) o->players = std::atoi(v);
    else if (a == "--connect" && value(&v)) o->connect = v;
    else if (a == "--bind" && value(&v)) o->bind = v;
    else if (a == "--offset" && value(&v)) o->offset = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--turns" && value(&v)) o->turns = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--seed" && value(&v)) o->seed = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--fps" && value(&v)) o->fps = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--idle" && value(&v)) o->idle = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--bump-at" && value(&v)) o->bumpAt = std::atoll(v);
    else if (a == "--out" && value(&v)) o->out = v;
    else if (a == "--linger" && value(&v)) o->linger = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--dumps" && value(&v)) {
      std::string list = v;
      size_t start = 0;
      // Empty items are skipped, so "5,,9" gives turns 5 and 9. The <= lets a trailing comma end
      // the loop through the empty last item.
      while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) o->dumps.insert(static_cast<uint32_t>(std::atoi(item.c_str())));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      std::fprintf(stderr, "netpeer: unknown or incomplete argument %s\n", a.c_str());
      return false;
    }
  }
  // Eight is the size of World's per-player arrays. Text that is not a number reads as 0 through
  // atoi.
  return o->players >= 1 && o->players <= 8 && o->number >= 0 && o->number < o->players;
}

std::u16string PeerName(int number) {
  const std::string n = "Peer" + std::to_string(number);
  return std::u16string(n.begin(), n.end());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) return 1;
  TWNetUser user;
  user.Login(PeerName(o.number), u"");
  user.SetId(static_cast<uint32_t>(100 + o.number));

  TWSessionCreateInfo info;
  info.host = o.host;
  info.address = o.connect;
  info.settings.bindAddress = o.bind;
  info.settings.portOffset = o.offset;
  info.settings.idlePeriod = o.idle;
  info.settings.connectTimeout = 20000;
  info.settings.startTimeout = 120000;
  const std::string map = "mpm_2p_1";
  info.sessionData.assign(map.begin(), map.end());
  for (int p = 0; p < o.players; ++p) {
    // The same ids and names, in the same order, on every peer; the local user's id follows the
    // same rule, so peer 2 is 102 in both places.
    info.memberIds.push_back(static_cast<uint32_t>(100 + p));
    info.memberNames.push_back(PeerName(p));
  }
  std::string error;
  std::unique_ptr<TWSession> session = TWSession::Create(user, info, &error);
  if (!session) {
    std::fprintf(stderr, "netpeer %d: %s\n", o.number, error.c_str());
    return o.host ? 2 : 3;
  }
  std::string events;
  auto log = [&events](const std::string& line) { events += line + "\n"; };

  // Wait for the start, then the barrier.
  const uint32_t startWait = platform::GetTickCount();
  bool started = false;
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 32.
  while (!started && platform::GetTickCount() - startWait < 120000) {
    TWSessionEvent e;
    while (session->PopEvent(&e)) {
      if (e.type == kNetEventSessionStart) started = true;
      else if (e.type == kNetEventServerError) log("error " + std::to_string(e.value) + " " + e.text);
    }
    if (session->IsDisconnected()) break;
    if (!started) session->WaitForInput(50);
  }
  if (!started || session->GetLocalPlayerNumber() != o.number) {
    std::fprintf(stderr, "netpeer %d: no start (%s)\n", o.number, events.c_str());
    WriteFile(o.out + "/events.txt", events);
    return 3;
  }
  World world;
  uint32_t record[20];
  world.Record(record);
  uint32_t sum = 0;
  for (uint32_t r : record) sum += r;
  // The untouched world is reported before the barrier. It depends on no option, so peers start
  // from equal records.
  session->SendChecksum(sum, 0, record, sizeof(record));
  if (session->SyncAllAndStartSession(-1) != 0) {
    WriteFile(o.out + "/events.txt", events + "barrier failed\n");
    return 3;
  }

  // The player number is mixed in so that peers given one seed still write different streams: seed
  // 1 gives players 0 and 1 the seeds 97 and 98.
  Commands commands(o.seed * 97u + static_cast<uint32_t>(o.number));
  // Written as it goes, so a watcher sees the turns run.
  FILE* sync = std::fopen((o.out + "/sync.txt").c_str(), "wb");
  if (sync == nullptr) return 1;
  bool lost = false;
  int gone = 0;
  while (world.turn < o.turns && !lost) {
    const uint32_t frameStart = platform::GetTickCount();
    int ran = 0;
    for (;;) {
      // Checked before PopEvent so that a turn is taken here, where its blocks are run. On
      // reaching ten turns the superpacket stays queued for the next frame.
      if (session->NextPacketIsSuperpacket()) {
        if (ran >= 10 || world.turn >= o.turns) break;
        TWSessionEvent e;
        session->PopEvent(&e);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        int32_t writer = 0;
        while (session->GetSuperPacketNextData(&data, &length, &writer) == TW_OK) world.RunBlock(data, length, writer);
        ++world.turn;
        ++ran;
        // Makes this peer alone differ, on request: counter 5 is not used by Run and shows up as
        // word 8 of this turn's record.
        if (o.bumpAt >= 0 && world.turn == static_cast<uint32_t>(o.bumpAt)) ++world.counters[5];
        world.Record(record);
        sum = 0;
        // Room enough: up to 10 digits, 20 words of 9 characters and the terminator come to 191.
        char line[300];
        int used = std::snprintf(line, sizeof(line), "%u", world.turn);
        for (uint32_t r : record) {
          sum += r;
          used += std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), " %08x", r);
        }
        std::fprintf(sync, "%s\n", line);
        std::fflush(sync);
        session->SendChecksum(sum, 0, record, sizeof(record));
        // Counters cover one turn, so they are cleared only after the record has been sent.
        for (uint32_t& c : world.counters) c = 0;
        if (o.dumps.count(world.turn) != 0) WriteFile(o.out + "/dump_" + std::to_string(world.turn) + ".txt", world.Text());
        continue;
      }
      TWSessionEvent e;
      if (!session->PopEvent(&e)) break;
      switch (e.type) {
        case kNetEventPlayerLeft:
          log("left " + std::to_string(e.player) + " at " + std::to_string(world.turn));
          ++gone;
          if (e.player >= 0 && e.player < 8) world.computer[e.player] = true;
          break;
        case kNetEventOutOfSync:
          log("oos " + std::to_string(e.turn) + " seen at " + std::to_string(world.turn) + " words " +
              std::to_string(e.value));
          WriteFile(o.out + "/oos_own.txt", world.Text());
          // Each peer keeps its own text in oos_own.txt; the one running the message server also
          // sends its text as data packet 1, which the others store as oos.txt.
          if (session->MessageServerRunningHere()) {
            const std::string text = world.Text();
            WriteFile(o.out + "/oos.txt", text);
            session->SendDataPacketToAllGamePlayers(1, text.data(), static_cast<uint32_t>(text.size()));
          }
          break;
        case kNetEventDataPacket: {
          log("data " + std::to_string(e.value) + " from " + std::to_string(e.player));
          const TWPlayer* host = nullptr;
          for (int32_t i = 0; i < session->GetPlayerCount(); ++i)
            if (session->GetPlayer(i) != nullptr && session->GetPlayer(i)->number == e.player) host = session->GetPlayer(i);
          // The state text is taken only from the host (player 0 here).
          if (e.value == 1 && host != nullptr && e.player == 0 && !session->MessageServerRunningHere())
            WriteFile(o.out + "/oos.txt", std::string(e.data.begin(), e.data.end()));
          break;
        }
        case kNetEventServerError:
          log("error " + std::to_string(e.value) + " " + e.text);
          break;
        case kNetEventSuperpacket:
          // Never: a turn is only taken above.
          log("turn taken as an event");
          break;
        default:
          log("event " + std::to_string(e.type));
          break;
      }
    }
    // A dropped connection ends the run only once the queue is empty, so turns already received,
    // such as those held back by the ten-turn limit, still run.
    if (session->IsDisconnected() && !session->NextPacketIsSuperpacket() && session->PeekEvent() == nullptr) {
      lost = true;
      break;
    }
    const std::vector<uint8_t> block = commands.Block(world);
    if (!block.empty()) session->Write(block.data(), static_cast<uint32_t>(block.size()));
    if (o.fps > 0) {
      // Whole milliseconds: 60 frames a second gives 16. A rate above 1000 gives 0 and no sleep.
      const uint32_t frame = 1000 / o.fps;
      const uint32_t spent = platform::GetTickCount() - frameStart;
      if (spent < frame) platform::Sleep(frame - spent);
    } else {
      session->WaitForInput(20);
    }
  }
  std::fclose(sync);
  // The host keeps the session up until the others have finished.
  if (o.host && !lost) {
    const uint32_t lingerStart = platform::GetTickCount();
    // Players who left during the turns are already in gone. A lone player has nobody to wait for
    // and skips the loop.
    while (gone < o.players - 1 && platform::GetTickCount() - lingerStart < o.linger) {
      TWSessionEvent e;
      while (session->PopEvent(&e)) {
        if (e.type == kNetEventPlayerLeft) {
          ++gone;
          log("left " + std::to_string(e.player) + " after the end");
        }
        if (e.type == kNetEventOutOfSync)
          log("oos " + std::to_string(e.turn) + " seen at " + std::to_string(world.turn) + " words " +
              std::to_string(e.value));
      }
      session->WaitForInput(50);
    }
  }
  WriteFile(o.out + "/events.txt", events);
  return lost ? 4 : 0;
}
