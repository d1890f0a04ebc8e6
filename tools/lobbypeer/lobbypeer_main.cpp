// lobbypeer: one machine of a local-network lobby, playing a fixed part of
// the lobby's multi-process check. Every peer serves its own lobby on its
// address (127.0.0.N) and finds the others by their beacons.
//
//   host   creates the game, chats, lets a member into its team, kicks a
//          member twice (out of its team, then out of the channel), chooses
//          a map, starts, and leaves once the late joiner was turned away.
//   member joins the host's game, chats and asks to join the host's team.
//   kicked joins, chats, is kicked out, then joins again during the start
//          (and must be turned away).
//
// The peers meet at marker files in --shared. Output in --out: chat.txt
// (the chat lines), teams.txt (the team list once the teams settled),
// boxes.txt (message boxes shown), notices.txt (notice kinds that reached the
// front), result.txt (what the part ends with). Exit 0 when the part ran,
// 2 when the own lobby could not be opened, 3 on a time-out.
//
// Usage: lobbypeer --role host|member|kicked --name N --id I --bind ADDR
//   --offset K --peers A,B,C --shared DIR --out DIR [--maps DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/lobby/channelmaps.h"
#include "game/lobby/lanlobbylayer.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "platform/win/wide.h"

namespace {

// The longest a part may run; the test waits a little longer for it.
constexpr uint32_t kRunBudgetMs = 540000;

struct Options {
  std::string role, name, bind, shared, out, maps;
  uint32_t id = 0, offset = 0;
  std::vector<std::string> peers;
};

std::u16string W(const std::string& s) { return platform::AnsiToWide(s); }
std::string N(const std::u16string& s) { return platform::WideToAnsi(s); }

void Append(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app);
  out << line << "\n";
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class Peer {
 public:
  explicit Peer(Options o) : o_(std::move(o)), maps_(o_.maps.empty() ? o_.out : o_.maps) {
    lobby::LanLobbySettings s;
    s.bindAddress = o_.bind;
    s.portOffset = o_.offset;
    s.peers = o_.peers;
    s.machineName = W(o_.name + "'s game");
    s.playerName = W(o_.name);
    s.userId = o_.id;
    data_.SetLocalUser(W(o_.name), o_.id, o_.id);
    data_.SetMaps(&maps_);
    data_.SetStartFile(o_.out + "/start.dat");
    lan_ = std::make_unique<lobby::ZVLan>(&data_, s);
    data_.SetLayer(lan_.get());
  }

  // One frame: the channel's update (the lobby's poll), the notices answered.
  void Frame() {
    data_.SetNow(platform::GetTickCount());
    if (data_.InChannel())
      data_.Update();
    else
      lan_->Poll();
    while (!data_.Notices().empty()) {
      const lobby::ChannelNotice n = data_.Notices().front();
      Append(o_.out + "/notices.txt", std::to_string(n.kind));
      // Requests are accepted; every other notice is closed as by OK.
      data_.AnswerNotice(lobby::kAnswerYes);
    }
    while (boxes_ < data_.Boxes().size()) {
      const lobby::ChannelBox& b = data_.Boxes()[boxes_++];
      Append(o_.out + "/boxes.txt", std::to_string(b.textId) + " " + N(b.argument));
    }
    while (chat_ < data_.ChatLines().size()) Append(o_.out + "/chat.txt", N(data_.ChatLines()[chat_++].text));
    platform::Sleep(5);
  }

  // A step waits for as long as the run may last, not for a time of its
  // own: one step can wait for several of another machine's (marker after
  // marker), and a loaded two-core machine can take most of a minute over
  // one step of three sanitized processes. The run's one deadline is only
  // a safety net below the test's.
  bool WaitUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (platform::GetTickCount() - began_ > kRunBudgetMs) {
        Append(o_.out + "/result.txt", "timeout");
        return false;
      }
      Frame();
    }
    return true;
  }

  size_t Members() {
    size_t n = data_.Waiting().size();
    for (int t = 0; t < lobby::kTeamCount; ++t) n += data_.Team(t).size();
    return n;
  }
  int TeamOf(const std::string& name) {
    lobby::MPFEPlayerDetails* m = data_.FindPlayerByName(W(name));
    return m != nullptr ? m->team : -2;
  }
  bool SawChat(const std::string& line) {
    for (const auto& l : data_.ChatLines())
      if (N(l.text) == line) return true;
    return false;
  }
  void Mark(const std::string& what) { std::ofstream(o_.shared + "/" + what) << "1"; }
  bool Marked(const std::string& what) { return Exists(o_.shared + "/" + what); }
  bool JoinHost() {
    if (!WaitUntil([&] { return !lan_->Games().empty(); })) return false;
    const lobby::ChannelListEntry entry = lan_->Games().front();
    return lan_->JoinGame(entry.name, {}, &entry);
  }
  // Chat lines from a member this machine has not placed in a team yet are
  // not shown, so everyone chats once all three machines placed all three.
  bool Chat(const std::vector<std::string>& others) {
    if (!WaitUntil([&] { return Members() == 3 && TeamOf("A") >= 0 && TeamOf("B") >= 0 && TeamOf("C") >= 0; }))
      return false;
    Mark(o_.name + ".placed");
    if (!WaitUntil([&] { return Marked("A.placed") && Marked("B.placed") && Marked("C.placed"); })) return false;
    data_.SendChat({}, W("hello from " + o_.name), false);
    return WaitUntil([&] {
      for (const std::string& o : others)
        if (!SawChat(o + ": hello from " + o)) return false;
      return true;
    });
  }
  // Settled: A and B in team 1, C in team 3, on this machine.
  bool Settled() { return TeamOf("A") == 1 && TeamOf("B") == 1 && TeamOf("C") == 3; }
  void WriteTeams() { std::ofstream(o_.out + "/teams.txt") << data_.DescribeTeams(); }

  int RunHost() {
    if (!lan_->CreateGame()) return 3;
    if (!Chat({"B", "C"})) return 3;
    if (!WaitUntil([&] { return Settled(); })) return 3;
    WaitUntil([&] { return Marked("B.teams") && Marked("C.teams"); });
    WriteTeams();
    Mark("A.teams");
    data_.RequestKick(W("C"));
    if (!WaitUntil([&] { return TeamOf("C") == 0 && Marked("C.notice"); })) return 3;
    data_.RequestKick(W("C"));
    if (!WaitUntil([&] { return TeamOf("C") == -2; })) return 3;
    data_.ChooseMap(1);
    if (!WaitUntil([&] { return Marked("B.map"); })) return 3;
    data_.StartGame();
    Mark("started");
    if (!WaitUntil([&] { return Marked("C.u"); })) return 3;
    Append(o_.out + "/result.txt", "members " + std::to_string(Members()));
    lan_->LeaveChannel();
    // The others must see the host go before this lobby closes.
    WaitUntil([&] { return Marked("B.left"); });
    return 0;
  }

  int RunMember() {
    if (!JoinHost()) return 3;
    Mark("B.in");
    if (!Chat({"A", "C"})) return 3;
    data_.AskToJoinTeam(1);
    if (!WaitUntil([&] { return Settled(); })) return 3;
    platform::Sleep(600);
    for (int i = 0; i < 50; ++i) Frame();
    WriteTeams();
    Mark("B.teams");
    if (!WaitUntil([&] { return data_.Info() != nullptr && data_.Info()->mapId == 1; })) return 3;
    Mark("B.map");
    if (!WaitUntil([&] { return !data_.InChannel(); })) return 3;
    Append(o_.out + "/result.txt", "left");
    Mark("B.left");
    return 0;
  }

  int RunKicked() {
    // B joins first, so the host gives B team 2 and C team 3.
    if (!WaitUntil([&] { return Marked("B.in"); })) return 3;
    if (!JoinHost()) return 3;
    if (!Chat({"A", "B"})) return 3;
    if (!WaitUntil([&] { return Settled(); })) return 3;
    platform::Sleep(600);
    for (int i = 0; i < 50; ++i) Frame();
    WriteTeams();
    Mark("C.teams");
    if (!WaitUntil([&] { return TeamOf("C") == 0; })) return 3;
    Mark("C.notice");
    if (!WaitUntil([&] { return !data_.InChannel(); })) return 3;
    Append(o_.out + "/result.txt", "kicked out");
    if (!WaitUntil([&] { return Marked("started"); })) return 3;
    if (!JoinHost()) return 3;
    if (!WaitUntil([&] { return data_.DisconnectedByHost() > 0 && !data_.InChannel(); })) return 3;
    Append(o_.out + "/result.txt", "turned away");
    Mark("C.u");
    return 0;
  }

  int Run() {
    if (!lan_->Connect()) return 2;
    if (o_.role == "host") return RunHost();
    if (o_.role == "member") return RunMember();
    return RunKicked();
  }

 private:
  const uint32_t began_ = platform::GetTickCount();
  Options o_;
  lobby::FolderMapSource maps_;
  lobby::MPFEChannelData data_;
  std::unique_ptr<lobby::ZVLan> lan_;
  size_t boxes_ = 0, chat_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--role") o.role = v;
    else if (a == "--name") o.name = v;
    else if (a == "--id") o.id = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    else if (a == "--bind") o.bind = v;
    else if (a == "--offset") o.offset = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    else if (a == "--shared") o.shared = v;
    else if (a == "--out") o.out = v;
    else if (a == "--maps") o.maps = v;
    else if (a == "--peers") {
      std::stringstream list(v);
      std::string p;
      while (std::getline(list, p, ',')) o.peers.push_back(p);
    }
  }
  std::filesystem::create_directories(o.out);
  Peer peer(o);
  const int code = peer.Run();
  Append(o.out + "/result.txt", "exit " + std::to_string(code));
  return code;
}
