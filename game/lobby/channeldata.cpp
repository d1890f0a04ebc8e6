/*
 * Keeps one lobby channel's picture of its members, teams, clans, map and notices, and turns chat
 * text into changes of it and back. The host's machine decides: a member's request goes to it as a
 * message, the host changes its own lists and sets a changed flag, and Update sends the new list
 * out. Each incoming message passes through ReceiveChannelMessage, which picks a handler by the
 * first letter. records_ owns the member records, while the teams and the waiting list hold bare
 * pointers into it, so a record must leave those lists before it is freed.
 */
#include "game/lobby/channeldata.h"

#include <algorithm>
#include <cstdio>

#include "game/lobby/channelmessage.h"
#include "game/lobby/lobbylayer.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace lobby {

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so it suits ASCII text.
std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Over the characters a member's name keeps: a name that came too long was
// cut, and the long form must still find its record (or a repeat of it
// would make a second member).
bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
  // Past its end a name reads as 0, so "Ann" and "Anna" differ at index 3, while two names alike
  // in their first kMaxMemberName characters count as one.
  const size_t n = std::min<size_t>(kMaxMemberName, std::max(a.size(), b.size()));
  // Folds A to Z alone; accented letters must match exactly.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (lower(x) != lower(y)) return false;
    if (x == 0) break;
  }
  return true;
}

// Unsigned on purpose: a negative team cast to uint32_t becomes huge and fails the same test.
bool ValidTeam(uint32_t team) { return team < static_cast<uint32_t>(kTeamCount); }

// The team colours of the channel's panels (team 0 grey, then the players').
constexpr uint8_t kTeamColours[kTeamCount][3] = {
    {160, 160, 160}, {220, 40, 40}, {40, 90, 230}, {40, 180, 60}, {230, 200, 30}};

// The arguments are all passed as unsigned long long, so a format must use %llu for each number it
// prints. Numbers the format does not name are ignored. Three 20-digit numbers with two colons
// take 62 characters, well inside the buffer.
std::string Format(const char* format, uint64_t a, uint64_t b = 0, uint64_t c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                static_cast<unsigned long long>(c));
  return text;
}

// The name a team bears while no clan plays for it; Reset and ResetTeamClan put it back.
std::u16string TeamName(int32_t team) {
  return team == 0 ? Widen("Team none") : Widen("Team " + std::to_string(team));
}

}  // namespace

// The text table id for a notice; 0 marks a kind without a text, which PostNotice then discards.
int32_t NoticeText(int32_t kind) {
  switch (kind) {
    case kNoticeJoinRequest: return 6413;
    case kNoticeJoinRefused: return 6416;
    case kNoticeRemovedFromTeam: return 6417;
    case kNoticeInvitation: return 6420;
    case kNoticeDatabaseError: return 6409;
    case kNoticeMapDownload: return 6411;
    case kNoticeThumbnailDownload: return 6412;
    case kNoticeMapError: return 6698;
    case kNoticeTransfer: return 6811;
    case kNoticeWaitingForPlayers: return 6807;
    case kNoticeStartComing: return 6834;
    case kNoticeCannotTakePart: return 6822;
    case kNoticeStartCancelled: return 6820;
    case kNoticeClanA: return 6969;
    case kNoticeClanB: return 6970;
    default: return 0;
  }
}

MPFEChannelData::MPFEChannelData() { Reset(); }
MPFEChannelData::~MPFEChannelData() = default;

// The name is cut to the length EqualNoCase compares, since GetLocalPlayer finds the local record
// by this name at each call.
void MPFEChannelData::SetLocalUser(const std::u16string& name, uint32_t userId, uint32_t netId) {
  localName_ = name.substr(0, kMaxMemberName);
  localUserId_ = userId;
  localNetId_ = netId;
}

// ---------------------------------------------------------------- life cycle

void MPFEChannelData::Reset() {
  // Clears what belongs to one stay in a channel. The local identity, the chat lines and the boxes
  // are left alone, so a box shown around a Leave survives it.
  clanPackage_.clear();
  clanPackageOf_ = 0;
  clanPicture_.clear();
  clanPictureOf_ = 0;
  transferWait_.clear();
  readyWait_.clear();
  hasInfo_ = false;
  info_ = ChannelListEntry();
  hostHere_ = createdHere_ = teamListChanged_ = clanListChanged_ = mapChanged_ = clanSentOnce_ = false;
  startRequested_ = started_ = startUnderWay_ = false;
  startInProgress_ = transferPhase_ = joining_ = false;
  // The lists of bare pointers are emptied along with records_ below; any member pointer a caller
  // still holds is dead after this.
  for (auto& team : teams_) team.clear();
  waiting_.clear();
  records_.clear();
  invitations_.clear();
  pendingJoins_.clear();
  for (int32_t t = 0; t < kTeamCount; ++t) {
    teamNames_[static_cast<size_t>(t)] = TeamName(t);
    teamClanOwners_[static_cast<size_t>(t)] = 0;
    teamClans_[static_cast<size_t>(t)] = 0;
  }
  for (auto& transfer : transfers_) transfer.Reset();
  notices_.clear();
  teamSentOnce_ = mapSentOnce_ = false;
  // ReceiveUserTeamList takes just lists with a higher counter, so without this the next channel's
  // first lists, numbered from 1, would be ignored.
  teamListCounter_ = 0;
}

// The creator builds its own record as host and leader of team 1; a joiner asks the layer for the
// players already there. It does not clear old members itself, so it counts on the constructor's
// or Leave's Reset.
void MPFEChannelData::Enter(const ChannelListEntry& entry, bool created, uint32_t userId) {
  inChannel_ = true;
  info_ = entry;
  info_.description.clear();
  hasInfo_ = true;
  for (auto& transfer : transfers_) transfer.Reset();
  if (created) {
    MPFEPlayerDetails* local = Make(localName_, true);
    local->netId = localNetId_;
    // SetTeam takes a member without a team out of waiting_, so the record is put there first.
    waiting_.push_back(local);
    SetTeam(local, 1);
    local->leader = true;
    local->ready = false;
    local->userId = userId != 0 ? userId : localUserId_;
    // Join order 1 is what marks the host on the other machines: Place derives the host flag from
    // it.
    local->joinOrder = 1;
    info_.players = 1;
    createdHere_ = true;
  } else {
    // Starts from zero because AddLobbyMember counts up once for each player reported to it.
    info_.players = 0;
    createdHere_ = false;
    if (layer_ != nullptr) layer_->RefreshPlayers();
    if (waiting_.empty() && std::all_of(teams_.begin(), teams_.end(), [](const auto& t) { return t.empty(); }))
      return;
  }
  info_.teams = 4;
}

// Closes the channel and frees every member record, so callers must not touch a member pointer
// afterwards. leaving_ stops a second call that comes in while the layer is still leaving.
void MPFEChannelData::Leave() {
  if (leaving_) return;
  leaving_ = true;
  if (inChannel_) {
    reloadChecksum_ = 0;
    if (layer_ != nullptr) layer_->LeaveChannel();
    // Cleared by hand, as Reset does not touch it.
    inChannel_ = false;
    Reset();
  }
  leaving_ = false;
}

// The regular step. Polling comes first because it may bring messages that change the lists or
// even end the channel, and the tests after it must see the result.
void MPFEChannelData::Update() {
  if (layer_ != nullptr) layer_->Poll();
  if (started_ || !inChannel_ || !hasInfo_ || GetLocalPlayer() == nullptr) return;
  // Read once for the whole step; sending lists and finishing a start belong to the host alone.
  const bool host = IsHost();
  if (host) {
    // The first change goes out at once, later ones at least 400 apart on the clock; changes in
    // between are merged into one list. A list sent at 1000 and a change at 1100 give the next
    // list at 1400.
    if (teamListChanged_ && (!teamSentOnce_ || now_ - lastTeamSend_ >= 400)) {
      teamListChanged_ = false;
      teamSentOnce_ = true;
      lastTeamSend_ = now_;
      SendTeamList(nullptr);
    } else if (clanListChanged_ && (!clanSentOnce_ || now_ - lastClanSend_ >= 400)) {
      // The clan list waits for a step in which no team list is sent. Receivers give a clan to the
      // newest member of its team, so the placements should reach them first.
      clanListChanged_ = false;
      clanSentOnce_ = true;
      lastClanSend_ = now_;
      SendClanList();
    }
    // The map has its own timer and may go out in the same step as a list.
    if (mapChanged_ && (!mapSentOnce_ || now_ - lastMapSend_ >= 400)) {
      mapChanged_ = false;
      mapSentOnce_ = true;
      lastMapSend_ = now_;
      std::string fields = Format("%llu:%llu:%llu", info_.mapId, info_.teams, reloadChecksum_);
      Send(MakeMessage(kMsgChangedMap, fields), nullptr);
    }
  }
  // The ban check (internet only): a newcomer that has not named itself by
  // its X within ten seconds of joining is put out of the channel.
  if (internet_ && layer_ != nullptr)
    for (MPFEPlayerDetails* m : std::vector<MPFEPlayerDetails*>(waiting_))
      if (!m->whoisChecked && !m->identified && now_ >= m->whoisTime && now_ - m->whoisTime > kIdentifyWaitMs) {
        // Marked before the ban, so a newcomer is banned once even if its record stays. The loop
        // walks a copy of waiting_ because the ban may change the list, and the test against
        // whoisTime guards the unsigned subtraction from wrapping.
        m->whoisChecked = true;
        layer_->BanPlayer(m);
      }
  // The creature transfers: each record sends its chunk when due; a record
  // whose last chunk went out, or whose block arrived, clears its leader.
  for (int32_t t = 1; t < kTeamCount; ++t) {
    // One transfer slot per team from 1 up; team 0 has none.
    MPFEFileTransfer& transfer = transfers_[static_cast<size_t>(t)];
    bool done = false;
    const std::u16string chunk = transfer.NextChunk(now_, &done);
    if (!chunk.empty()) Send(chunk, nullptr);
    MPFEPlayerDetails* local = GetLocalPlayer();
    // The local leader's own creature has gone out whole, so the start no longer waits for it.
    if (done && local != nullptr) std::erase(transferWait_, local);
    // The flag is cleared at once so that an arrived block is handled a single time. Its sender is
    // matched by IdBits, the same form FindPlayerById compares.
    if (transfer.Complete()) {
      transfer.ClearComplete();
      std::erase_if(transferWait_, [&](const MPFEPlayerDetails* m) {
        return MPFEPlayerDetails::IdBits(m->userId) == MPFEPlayerDetails::IdBits(transfer.SenderId());
      });
    }
    if (transfer.Failed()) {
      // A creature that does not arrive whole stops the start for everybody.
      transfer.Reset();
      // The host sends the stop and also runs the handler on itself, so that its own start state
      // ends with everybody else's.
      if (host) {
        Send(MakeMessage(kMsgStopGameStart, {}), nullptr);
        ReceiveStopGameStart(local);
      }
      PostNotice(kNoticeStartCancelled, {}, -2);
    }
  }
  // The held-back start goes on once no leader's creature is awaited any more.
  if (host && transferPhase_ && startRequested_ && transferWait_.empty()) FinishStart();
}

// ---------------------------------------------------------------- members

MPFEPlayerDetails* MPFEChannelData::Make(const std::u16string& name, bool host) {
  // records_ holds pointers, not the records themselves, so a returned pointer stays good while
  // the vector grows. The new record is in no list yet; the caller must put it in waiting_ or a
  // team.
  records_.push_back(std::make_unique<MPFEPlayerDetails>(name, host, now_));
  return records_.back().get();
}

// The record is taken off the lists that point at it before it is destroyed; the other order would
// leave dangling pointers.
void MPFEChannelData::Free(MPFEPlayerDetails* member) {
  TakeOff(member);
  std::erase(readyWait_, member);
  std::erase(transferWait_, member);
  std::erase_if(records_, [&](const auto& r) { return r.get() == member; });
}

// Only unlinks: the member's own team and order fields stay as they were, and nobody is
// renumbered. SetTeam and RemoveMember close the gaps themselves.
void MPFEChannelData::TakeOff(MPFEPlayerDetails* member) {
  std::erase(waiting_, member);
  for (auto& team : teams_) std::erase(team, member);
}

// The member's team must be within 0..4 and its order fields already set, as they choose the list
// and the spot. It goes before the first member it precedes, or at the end, which keeps the list
// sorted and lets the front one take over as leader.
void MPFEChannelData::Insert(MPFEPlayerDetails* member) {
  auto& list = teams_[static_cast<size_t>(member->team)];
  auto at = std::find_if(list.begin(), list.end(), [&](const MPFEPlayerDetails* m) { return TeamOrderBefore(*member, *m); });
  list.insert(at, member);
}

// Null while no name is set or no record bears it, which is the case before entering and after
// leaving a channel.
MPFEPlayerDetails* MPFEChannelData::GetLocalPlayer() { return localName_.empty() ? nullptr : FindPlayerByName(localName_); }

// Searches the teams, then waiting_. Internet newcomers may share kPlaceholderName, so a name
// finds the first of them, not a certain one.
MPFEPlayerDetails* MPFEChannelData::FindPlayerByName(const std::u16string& name) {
  if (name.empty()) return nullptr;
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team)
      if (EqualNoCase(m->name, name)) return m;
  for (MPFEPlayerDetails* m : waiting_)
    if (EqualNoCase(m->name, name)) return m;
  return nullptr;
}

// Id 0 stands for no id and finds nobody, otherwise all members without an id would match each
// other.
MPFEPlayerDetails* MPFEChannelData::FindPlayerById(uint32_t userId) {
  if (userId == 0) return nullptr;
  const uint32_t bits = MPFEPlayerDetails::IdBits(userId);
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team)
      if (MPFEPlayerDetails::IdBits(m->userId) == bits) return m;
  for (MPFEPlayerDetails* m : waiting_)
    if (MPFEPlayerDetails::IdBits(m->userId) == bits) return m;
  return nullptr;
}

MPFEPlayerDetails* MPFEChannelData::FindHost() {
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team)
      if (m->host) return m;
  for (MPFEPlayerDetails* m : waiting_)
    if (m->host) return m;
  return nullptr;
}

// Picks the lowest team order, skipping -1, which means no order. It does not look at the leader
// flag, so a caller to whom that matters must test it. A waiting member's team of -1 gives null.
MPFEPlayerDetails* MPFEChannelData::GetTeamLeader(int32_t team) {
  if (team < 0 || team >= kTeamCount) return nullptr;
  MPFEPlayerDetails* best = nullptr;
  for (MPFEPlayerDetails* m : teams_[static_cast<size_t>(team)])
    if (m->teamOrder != -1 && (best == nullptr || m->teamOrder < best->teamOrder)) best = m;
  return best;
}

// The counterpart of GetTeamLeader: the highest order, that is, who came to the team last.
MPFEPlayerDetails* MPFEChannelData::GetTeamNewest(int32_t team) {
  if (team < 0 || team >= kTeamCount) return nullptr;
  MPFEPlayerDetails* best = nullptr;
  for (MPFEPlayerDetails* m : teams_[static_cast<size_t>(team)])
    if (m->teamOrder != -1 && (best == nullptr || m->teamOrder > best->teamOrder)) best = m;
  return best;
}

// Looks over teams and waiting members alike, because AddMember numbers a newcomer one above this
// member's join order.
MPFEPlayerDetails* MPFEChannelData::GetNewestMember() {
  MPFEPlayerDetails* best = nullptr;
  auto consider = [&](MPFEPlayerDetails* m) {
    if (m->joinOrder != -1 && (best == nullptr || m->joinOrder > best->joinOrder)) best = m;
  };
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team) consider(m);
  for (MPFEPlayerDetails* m : waiting_) consider(m);
  return best;
}

// Read from the local member's record, so it is false until that record exists and can change when
// Place applies a list.
bool MPFEChannelData::IsHost() {
  const MPFEPlayerDetails* local = GetLocalPlayer();
  return local != nullptr && local->host;
}

// Called when somebody comes into the channel. On a local network the newcomer is given a team at
// once; on the internet it waits until ReceiveDatabaseId has checked it. An id already placed in a
// team is ignored, and id 0 skips that test.
void MPFEChannelData::AddMember(const std::u16string& name, uint32_t userId) {
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team)
      if (userId != 0 && MPFEPlayerDetails::IdBits(m->userId) == MPFEPlayerDetails::IdBits(userId)) return;
  if (startUnderWay_) {
    // Turned away: told to go, never shown in the channel.
    MPFEPlayerDetails* late = Make(name, false);
    // This record exists just to address the message and the kick. It was put in no list, so
    // taking it out of records_ is enough.
    late->userId = userId;
    if (internet_ && layer_ != nullptr) layer_->KickPlayer(late);
    Send(MakeMessage(kMsgDisconnectNow, {}), late);
    std::erase_if(records_, [&](const auto& r) { return r.get() == late; });
    return;
  }
  // A placement change still held back by the 400 limit goes out before the newcomer is recorded.
  if (IsHost() && teamListChanged_) {
    teamListChanged_ = false;
    SendTeamList(nullptr);
  }
  const MPFEPlayerDetails* newest = GetNewestMember();
  // An internet newcomer bears the placeholder name until its database id message brings the real
  // one; until then no other message of its is accepted.
  MPFEPlayerDetails* member = Make(internet_ ? std::u16string(kPlaceholderName) : name, false);
  member->userId = userId;
  if (!internet_) {
    // One above the newest: after orders 1, 2 and 3 the newcomer gets 4, and 1 when nobody has an
    // order.
    member->joinOrder = newest != nullptr ? newest->joinOrder + 1 : 1;
    waiting_.push_back(member);
    // Admit moves the member from waiting_ into a team through SetTeam, so it must be in waiting_
    // by now.
    Admit(member);
    teamListChanged_ = clanListChanged_ = true;
    if (info_.mapId != 0) mapChanged_ = true;
  } else {
    // With no ordered member to follow, the number comes from the waiting list: two already
    // waiting give 3.
    member->joinOrder = newest != nullptr ? newest->joinOrder + 1 : static_cast<int32_t>(waiting_.size()) + 1;
    waiting_.insert(waiting_.begin(), member);
  }
  RecountPlayers();
}

// Records a player the lobby reports as present, once per name, and makes the local member's own
// record the first time its name turns up.
void MPFEChannelData::AddLobbyMember(const std::u16string& name, bool host, uint32_t userId) {
  ++info_.players;
  if (!EqualNoCase(name, localName_)) {
    if (FindPlayerByName(name) != nullptr) return;
    MPFEPlayerDetails* member = Make(name, host);
    member->userId = userId;
    member->leader = false;
    // Waits outside the teams until the host's team list places it.
    member->team = -1;
    waiting_.push_back(member);
    // On a local network the newcomer asks the host where everybody sits; ReceiveAskForTeamDetails
    // answers with a team list.
    if (host && !internet_) Send(MakeMessage(kMsgAskTeamDetails, {}), member);
  } else if (GetLocalPlayer() == nullptr) {
    MPFEPlayerDetails* local = Make(localName_, false);
    local->netId = localNetId_;
    local->ready = false;
    // 0 and 0xFFFFFFFF are taken as no id, and the local user's own is used.
    local->userId = userId == 0 || userId == 0xFFFFFFFFu ? localUserId_ : userId;
    waiting_.push_back(local);
  }
}

// Handles a departure: finds the member by id, else by name, closes the gaps in the numbering,
// passes on the lead and stops a start that can no longer finish. The record is read until the
// end, so it is freed last.
void MPFEChannelData::RemoveMember(uint32_t userId, const std::u16string& name) {
  if (!hasInfo_) return;
  MPFEPlayerDetails* member = FindPlayerById(userId);
  if (member == nullptr) member = FindPlayerByName(name);
  if (member == nullptr) return;
  // A team's clan goes with its leader; the team gets its plain name back and the others are told.
  if (member->leader) SendResetClan(member->team);
  // Without its host the channel ends. Leave frees this very record, so nothing may use it
  // afterwards.
  if (member->host) {
    Leave();
    ShowBox(kTextHostLeft);
    return;
  }
  const int32_t team = member->team;
  const int32_t joinOrder = member->joinOrder;
  const int32_t teamOrder = member->teamOrder;
  const bool leader = member->leader;
  // Must be found out before the member is struck off both waiting lists below.
  const bool awaited = std::find(readyWait_.begin(), readyWait_.end(), member) != readyWait_.end() ||
                       std::find(transferWait_.begin(), transferWait_.end(), member) != transferWait_.end();
  TakeOff(member);
  std::erase_if(invitations_, [&](const Invitation& i) { return i.name == member->name; });
  std::erase(readyWait_, member);
  std::erase(transferWait_, member);
  bool stopped = false;
  // The start was waiting for this leader's answer or creature, which will not come now. `stopped`
  // keeps the later test from sending the stop twice.
  if (awaited && inChannel_ && leader && IsHost()) {
    Send(MakeMessage(kMsgStopGameStart, {}), nullptr);
    ReceiveStopGameStart(GetLocalPlayer());
    stopped = true;
  }
  if (inChannel_) {
    // Closes the gap: when join order 2 leaves, 3 and 4 become 2 and 3. Orders must stay without
    // holes, as 1 marks the host.
    for (auto& list : teams_)
      for (MPFEPlayerDetails* m : list)
        if (joinOrder != -1 && m->joinOrder > joinOrder) --m->joinOrder;
    // The same for the team's own order; the front member of what is left then leads, except in
    // team 0, which has no leader.
    if (team >= 0) {
      for (MPFEPlayerDetails* m : teams_[static_cast<size_t>(team)])
        if (teamOrder != -1 && m->teamOrder > teamOrder) --m->teamOrder;
      if (team != 0 && !teams_[static_cast<size_t>(team)].empty()) teams_[static_cast<size_t>(team)].front()->leader = true;
    }
    teamListChanged_ = true;
  }
  // A request sent to the departed leader gets no answer, so it is forgotten and the team can be
  // asked again. Losing any team's leader also ends a requested start.
  if (leader && team > 0) {
    DropPendingJoins(team);
    if (startRequested_ && !stopped && IsHost()) {
      Send(MakeMessage(kMsgStopGameStart, {}), nullptr);
      ReceiveStopGameStart(GetLocalPlayer());
    }
  }
  std::erase_if(records_, [&](const auto& r) { return r.get() == member; });
  RecountPlayers();
}

// Counts placed and waiting members afresh instead of stepping the number up and down, so it
// cannot drift.
void MPFEChannelData::RecountPlayers() {
  uint32_t n = static_cast<uint32_t>(waiting_.size());
  for (auto& team : teams_) n += static_cast<uint32_t>(team.size());
  info_.players = n;
}

void MPFEChannelData::SetLocalJoinOrder(int32_t joinOrder) {
  if (MPFEPlayerDetails* local = GetLocalPlayer()) local->joinOrder = joinOrder;
}

void MPFEChannelData::DropPendingJoins(int32_t team) { std::erase(pendingJoins_, team); }

// One line per placed member: team, team order, join order, leader, host, name, as in "1 1 1 1 1
// Ann". Waiting members are not listed, and characters outside ASCII show as '?'.
std::string MPFEChannelData::DescribeTeams() const {
  std::string text;
  for (int32_t t = 0; t < kTeamCount; ++t)
    for (const MPFEPlayerDetails* m : teams_[static_cast<size_t>(t)]) {
      char line[64];
      std::snprintf(line, sizeof line, "%d %d %d %d %d ", t, m->teamOrder, m->joinOrder, m->leader ? 1 : 0,
                    m->host ? 1 : 0);
      text += line;
      for (char16_t c : m->name) text.push_back(c < 128 ? static_cast<char>(c) : '?');
      text += "\n";
    }
  return text;
}

// ---------------------------------------------------------------- teams

void MPFEChannelData::SetTeam(MPFEPlayerDetails* member, int32_t team) {
  // Moving to the same team or to one outside 0..4 quietly does nothing, and so does a full team
  // below. Callers get no result and must look at member->team if it matters.
  if (member == nullptr || team == member->team || team < 0 || team >= kTeamCount) return;
  auto& target = teams_[static_cast<size_t>(team)];
  if (team != 0 && target.size() >= kMaxTeamMembers) return;
  // A negative team means the member is still in waiting_.
  if (member->team < 0) {
    std::erase(waiting_, member);
  } else {
    // It leaves its team: the later team-mates close up, the first leads.
    auto& old = teams_[static_cast<size_t>(member->team)];
    // With orders 1, 2 and 3, when 1 goes, 2 and 3 become 1 and 2 and the new front member leads.
    std::erase(old, member);
    for (MPFEPlayerDetails* m : old)
      if (member->teamOrder != -1 && m->teamOrder > member->teamOrder) --m->teamOrder;
    if (member->team != 0 && !old.empty()) old.front()->leader = true;
    teamListChanged_ = true;
  }
  // The newcomer is ranked after the highest order in use: 1 and 2 give 3, an empty team gives 1.
  int32_t order = 0;
  for (const MPFEPlayerDetails* m : target) order = std::max(order, m->teamOrder);
  member->team = team;
  member->teamOrder = order + 1;
  // Decided before Insert, because afterwards the target is no longer empty.
  member->leader = target.empty() && team != 0;
  Insert(member);
  // Once the local member has moved, its open requests to other leaders no longer count.
  if (member == GetLocalPlayer()) pendingJoins_.clear();
  auto it = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& i) { return i.team == team; });
  if (it != invitations_.end()) invitations_.erase(it);
}

// Gives a newcomer the first empty team of the map, where it leads, or team 0 if none is empty.
// With three teams and 1 and 2 taken it gets 3. The clamp keeps the index within the lists
// whatever info_.teams holds.
void MPFEChannelData::Admit(MPFEPlayerDetails* member) {
  const uint32_t teams = std::clamp<uint32_t>(info_.teams, 1, 4);
  for (uint32_t t = 1; t <= teams; ++t)
    if (teams_[t].empty()) return SetTeam(member, static_cast<int32_t>(t));
  SetTeam(member, 0);
}

void MPFEChannelData::Place(MPFEPlayerDetails* member, int32_t team, int32_t teamOrder, int32_t joinOrder) {
  // The values come from another machine: a team outside 0..4 or an order
  // of 0 would index past the lists; such an item places nobody.
  if (member == nullptr || team < 0 || team >= kTeamCount || teamOrder < 1 || joinOrder < 1) return;
  // Taken off first, so that the member is in exactly one list after Insert. Unlike SetTeam this
  // renumbers nobody: the sender's list already holds final numbers for each member it names.
  TakeOff(member);
  member->team = team;
  member->teamOrder = teamOrder;
  member->joinOrder = joinOrder;
  Insert(member);
  // Neither flag is sent; both follow from the numbers. First in a real team leads it, and first
  // to join is the host.
  member->leader = teamOrder == 1 && team != 0;
  member->host = joinOrder == 1;
}

// The host moves itself directly. A member just asks the host, and its own lists change when the
// next team list arrives.
void MPFEChannelData::SelfJoinTeam(int32_t team) {
  MPFEPlayerDetails* local = GetLocalPlayer();
  if (local == nullptr) return;
  if (IsHost()) {
    // Done before the move, while local->team still names the team being left.
    if (local->leader) SendResetClan(local->team);
    SetTeam(local, team);
    teamListChanged_ = true;
  } else if (MPFEPlayerDetails* host = FindHost()) {
    Send(MakeMessage(kMsgChangedTeam, Format("%llu", static_cast<uint64_t>(team))), host);
  }
}

// ---------------------------------------------------------------- sending

void MPFEChannelData::Send(const std::u16string& text, MPFEPlayerDetails* to) {
  // A null `to` addresses the whole channel, otherwise the text goes privately to that member.
  if (layer_ != nullptr) layer_->SendChatW(text, to != nullptr, to);
}

// Builds "counter:count:" and then "id:placement:" for each placed member. The counter rises with
// each list so that receivers can tell an old one; waiting members are left out.
void MPFEChannelData::SendTeamList(MPFEPlayerDetails* to) {
  ++teamListCounter_;
  std::vector<MPFEPlayerDetails*> all;
  for (auto& team : teams_) all.insert(all.end(), team.begin(), team.end());
  std::u16string text = MakeMessage(kMsgUserTeamList, Format("%llu:", teamListCounter_));
  text += IdText(static_cast<uint32_t>(all.size()));
  text += u':';
  for (const MPFEPlayerDetails* m : all) {
    text += IdText(m->userId);
    text += u':';
    text += IdText(PlacementValue(m->team, m->teamOrder, m->joinOrder));
    text += u':';
  }
  Send(text, to);
}

// Picks wording and colour by who speaks: the local member, the system, or another member. Colour
// parts not set here keep ChatLine's defaults.
void MPFEChannelData::AddChatLine(const std::u16string& from, const std::u16string& text, bool isPrivate, bool team,
                                  bool system) {
  MPFEPlayerDetails* sender = from.empty() ? nullptr : FindPlayerByName(from);
  ChatLine line;
  if (sender != nullptr && sender == GetLocalPlayer()) {
    line.text = from + u"> " + text;
    line.red = line.green = line.blue = 200;
  } else if (system) {
    line.text = u"<" + from + u">:" + text;
  } else {
    // Other members are not heard until they have a place. This also keeps -1 from being used as
    // an index into kTeamColours below.
    if (sender != nullptr && sender->team == -1) return;
    if (team && sender != nullptr) {
      const uint8_t* c = kTeamColours[sender->team];
      // Each part goes half the way to white to stay readable: team 1's 220, 40, 40 becomes 237,
      // 147, 147.
      line.red = static_cast<uint8_t>(c[0] + (255 - c[0]) / 2);
      line.green = static_cast<uint8_t>(c[1] + (255 - c[1]) / 2);
      line.blue = static_cast<uint8_t>(c[2] + (255 - c[2]) / 2);
    } else if (isPrivate) {
      line.green = line.blue = 200;
    } else if (team) {
      line.red = line.blue = 200;
    }
    line.text = sender != nullptr ? from + u": " + text : text;
  }
  chat_.push_back(std::move(line));
}

// The local line is added right here before sending. A name that matches nobody, the empty one
// included, sends the text to everybody.
void MPFEChannelData::SendChat(const std::u16string& toName, const std::u16string& text, bool team) {
  const MPFEPlayerDetails* local = GetLocalPlayer();
  AddChatLine(local != nullptr ? localName_ : std::u16string(), text, false, false, false);
  if (MPFEPlayerDetails* to = FindPlayerByName(toName))
    Send(MakeMessage(kMsgPrivateChat, team ? "T" : "P", text), to);
  else
    Send(MakeMessage(kMsgPublicChat, {}, text), nullptr);
}

// A team with a leader must be asked first; one without, or team 0, is joined directly through
// SelfJoinTeam. A team of four is full, and an open request is not repeated.
void MPFEChannelData::AskToJoinTeam(int32_t team) {
  if (team < 0 || team >= kTeamCount) return;
  if (std::find(pendingJoins_.begin(), pendingJoins_.end(), team) != pendingJoins_.end()) return;
  if (team != 0 && teams_[static_cast<size_t>(team)].size() > 3) return;
  MPFEPlayerDetails* leader = team != 0 ? GetTeamLeader(team) : nullptr;
  if (leader != nullptr && leader->leader && leader != GetLocalPlayer()) {
    // Stays until the reply comes, the leader leaves or the local member changes team.
    pendingJoins_.push_back(team);
    Send(MakeMessage(kMsgAskJoin, Format("%llu", static_cast<uint64_t>(team))), leader);
    return;
  }
  SelfJoinTeam(team);
}

void MPFEChannelData::ReplyToJoin(const std::u16string& asker, bool yes, int32_t team) {
  MPFEPlayerDetails* to = FindPlayerByName(asker);
  const MPFEPlayerDetails* local = GetLocalPlayer();
  if (to == nullptr || local == nullptr) return;
  const char letter = team != local->team ? 'I' : (yes ? 'Y' : 'N');
  Send(MakeMessage(kMsgReplyToJoin, std::string(1, letter) + Format("%llu", static_cast<uint64_t>(team))), to);
}

// The host may remove anybody, a leader just members of its own team. The host acts at once; a
// leader's wish goes to the host, which tests the right again.
void MPFEChannelData::RequestKick(const std::u16string& victimName) {
  MPFEPlayerDetails* victim = FindPlayerByName(victimName);
  MPFEPlayerDetails* local = GetLocalPlayer();
  if (victim == nullptr || local == nullptr) return;
  if (!local->host && !local->leader) return;
  if (!local->host && victim->team != local->team) return;
  if (local->host) {
    KickAsHost(victim, local);
  } else if (MPFEPlayerDetails* host = FindHost()) {
    Send(MakeMessage(kMsgKickRequest, Format("%llu", victim->userId)), host);
  }
}

// Open to the leader of a team from 1 to 4 that has room. One open invitation per name is kept, so
// the same member is not asked twice before answering.
void MPFEChannelData::InviteToTeam(const std::u16string& invitee) {
  MPFEPlayerDetails* local = GetLocalPlayer();
  MPFEPlayerDetails* to = FindPlayerByName(invitee);
  if (local == nullptr || to == nullptr || !local->leader || local->team < 1 || local->team > 4) return;
  if (teams_[static_cast<size_t>(local->team)].size() > 3 || to->team == local->team) return;
  for (const Invitation& i : invitations_)
    if (i.name == to->name) return;
  invitations_.push_back({to->name, local->team});
  Send(MakeMessage(kMsgInvite, Format("%llu", static_cast<uint64_t>(local->team))), to);
}

// The reply reads like "2:Y". A yes also moves the local member through SelfJoinTeam without
// asking the leader, who did the inviting.
void MPFEChannelData::ReplyToInvite(const std::u16string& inviter, bool yes, int32_t team) {
  MPFEPlayerDetails* to = FindPlayerByName(inviter);
  if (to == nullptr) return;
  Send(MakeMessage(kMsgReplyToInvite, Format("%llu:", static_cast<uint64_t>(team)) + (yes ? "Y" : "N")), to);
  if (yes && team >= 0 && team < kTeamCount) SelfJoinTeam(team);
}

// Host only. Announces the map, takes the clans off the teams it lacks and moves their members to
// team 0: a map for two teams empties teams 3 and 4.
void MPFEChannelData::ChooseMap(uint32_t mapId) {
  std::string file;
  uint32_t teams = 0;
  if (!IsHost() || maps_ == nullptr || !maps_->FindMap(mapId, &file, &teams)) return;
  teams = std::clamp<uint32_t>(teams, 1, 4);
  // The 0 in the third field means no reload checksum, so receivers skip that comparison.
  Send(MakeMessage(kMsgChangedMap, Format("%llu:%llu:0", mapId, teams)), nullptr);
  for (uint32_t t = teams + 1; t <= 4; ++t) SendResetClan(static_cast<int32_t>(t));
  // The host applies the change through the handler the members use, so both ends set the same
  // fields.
  ReceiveChangedMap(Widen(Format("%llu:%llu:0", mapId, teams)), GetLocalPlayer());
  for (uint32_t t = teams + 1; t <= 4; ++t) {
    // A copy, because SetTeam removes each member from teams_[t] while the loop runs.
    const std::vector<MPFEPlayerDetails*> members = teams_[t];
    for (MPFEPlayerDetails* m : members) SetTeam(m, 0);
  }
  teamListChanged_ = true;
}

// True when a map is chosen, the map list knows it and its file exists; ReceiveChangedMap tries a
// fetch when this fails.
bool MPFEChannelData::IsMapAvailable() {
  std::string file;
  uint32_t teams = 0;
  return info_.mapId != 0 && maps_ != nullptr && maps_->FindMap(info_.mapId, &file, &teams) &&
         maps_->MapFileExists(info_.mapId);
}

// ---------------------------------------------------------------- notices and boxes

void MPFEChannelData::PostNotice(int32_t kind, const std::u16string& text, int32_t parameter) {
  // A transfer notice replaces whatever was queued.
  if (kind == kNoticeTransfer) notices_.clear();
  // The wait is over, so its notice must not stand in front of the cancellation.
  if (kind == kNoticeStartCancelled && !notices_.empty() && notices_.front().kind == kNoticeWaitingForPlayers)
    notices_.pop_front();
  ChannelNotice notice;
  notice.kind = kind;
  notice.text = text.substr(0, 255);
  notice.parameter = parameter;
  // For these two kinds the text is a member's name, so the notice can take that member's team
  // colour; waiting members have none.
  if (kind == kNoticeJoinRequest || kind == kNoticeInvitation) {
    if (const MPFEPlayerDetails* m = FindPlayerByName(text); m != nullptr && m->team >= 0) notice.colour = m->team;
  }
  // A kind without a text is never shown.
  if (NoticeText(kind) == 0) return;
  notices_.push_back(std::move(notice));
}

// Answers the front notice. It is copied and removed first, since the reply may change the queue.
// Any control but kAnswerYes counts as a no, and other kinds just go away.
void MPFEChannelData::AnswerNotice(int32_t control) {
  if (notices_.empty()) return;
  const ChannelNotice notice = notices_.front();
  notices_.pop_front();
  if (notice.kind == kNoticeJoinRequest) ReplyToJoin(notice.text, control == kAnswerYes, notice.parameter);
  if (notice.kind == kNoticeInvitation) ReplyToInvite(notice.text, control == kAnswerYes, notice.parameter);
}

void MPFEChannelData::ShowBox(int32_t textId, const std::u16string& argument) { boxes_.push_back({textId, argument}); }

// ---------------------------------------------------------------- the reader

void MPFEChannelData::ReceiveChannelMessage(const std::u16string& text, MPFEPlayerDetails* sender) {
  // The first character names the kind; empty text and unknown letters both give -1.
  const int32_t kind = text.empty() ? -1 : MessageKindFromLetter(text[0]);
  if (IsHost() && kind == -1 && internet_ && layer_ != nullptr && sender != nullptr) layer_->BanPlayer(sender);
  // Until it has identified itself, an internet newcomer may send nothing but its database id.
  // Anything else is dropped, and the host puts it out.
  if (sender != nullptr && sender->name == kPlaceholderName && !sender->identified && kind != kMsgDatabaseId) {
    ++dropped_;
    if (IsHost() && layer_ != nullptr) layer_->KickPlayer(sender);
    return;
  }
  // The handlers get the text without its kind letter.
  const FieldText rest = text.empty() ? FieldText() : FieldText(text).substr(1);
  switch (kind) {
    case kMsgPublicChat: return ReceivePublicChat(rest, sender);
    case kMsgPrivateChat: return ReceivePrivateChat(rest, sender);
    case kMsgAskTeamDetails: return ReceiveAskForTeamDetails(sender);
    case kMsgUserTeamList: return ReceiveUserTeamList(rest, sender);
    case kMsgChangedTeam: return ReceiveChangedTeamRequest(rest, sender);
    case kMsgResetClan: return ReceiveResetClan(rest, sender);
    case kMsgAskJoin: return ReceiveAskJoin(rest, sender);
    case kMsgReplyToJoin: return ReceiveReplyToJoin(rest, sender);
    case kMsgInvite: return ReceiveInvite(rest, sender);
    case kMsgReplyToInvite: return ReceiveReplyToInvite(rest, sender);
    case kMsgFileTransfer: return ReceiveFileTransfer(rest, sender);
    case kMsgOkayToStart: return ReceiveOkayToStart(sender);
    case kMsgStartReady: return ReceiveReady(rest, sender);
    case kMsgTransferFiles: return ReceiveTransferFiles(sender);
    case kMsgStartNow: return ReceiveStartGameNow(rest, sender);
    case kMsgChangedMap: return ReceiveChangedMap(rest, sender);
    case kMsgMapError: return ReceiveMapError(sender);
    case kMsgCancelStart: return ReceiveCancelStart(sender);
    case kMsgKickRequest: return ReceiveKickRequest(rest, sender);
    case kMsgKick: return ReceiveKick(rest, sender);
    case kMsgDatabaseId: return ReceiveDatabaseId(rest, sender);
    case kMsgStopGameStart: return ReceiveStopGameStart(sender);
    case kMsgDisconnectNow:
      // The host turns this machine away: it leaves the channel.
      if (sender != nullptr && sender->host && !IsHost()) {
        ++disconnectedByHost_;
        Leave();
      }
      return;
    case kMsgClanList: return ReceiveClanList(rest, sender);
    case kMsgChangeClan: return ReceiveChangeClanRequest(rest, sender);
    default: ++dropped_; return;
  }
}

void MPFEChannelData::ReceivePublicChat(FieldText rest, MPFEPlayerDetails* s) {
  if (s != nullptr) AddChatLine(s->name, std::u16string(rest), false, false, false);
}

// The first character tells team chat (T) from private chat, matching what SendChat writes; the
// text follows it.
void MPFEChannelData::ReceivePrivateChat(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr) return;
  const bool team = !rest.empty() && rest[0] == u'T';
  AddChatLine(s->name, std::u16string(rest.empty() ? rest : rest.substr(1)), true, team, false);
}

// Answered by the machine that created the channel, to the asker alone.
void MPFEChannelData::ReceiveAskForTeamDetails(MPFEPlayerDetails* s) {
  if (createdHere_ && s != nullptr) SendTeamList(s);
}

void MPFEChannelData::ReceiveUserTeamList(FieldText rest, MPFEPlayerDetails* s) {
  FieldReader r(rest);
  uint32_t counter = 0;
  if (!r.U32(&counter) || !r.Colon()) return void(++dropped_);
  // A list that was overtaken is ignored: after number 7, number 6 or a second 7 changes nothing.
  if (counter <= teamListCounter_) return;
  teamListCounter_ = counter;
  std::u16string countText;
  if (!r.Item(&countText)) return void(++dropped_);
  if (s == nullptr || !s->host) return;
  const uint32_t count = IdTextValue(countText);
  // Read the whole list first: a list that does not read places nobody.
  std::vector<std::pair<uint32_t, uint32_t>> items;
  // The cap keeps a senseless count from driving the loop on and on.
  for (uint32_t i = 0; i < count && i < kMaxTeamMembers * kTeamCount + 32; ++i) {
    std::u16string id, place;
    if (!r.Item(&id) || !r.Item(&place)) return void(++dropped_);
    items.emplace_back(IdTextValue(id), IdTextValue(place));
  }
  for (const auto& [id, place] : items) {
    // An id this machine does not know yet is passed over, and the rest of the list still applies.
    MPFEPlayerDetails* member = FindPlayerById(id);
    // The placement packs three 5-bit numbers: team, team order, join order. 3106 is 2 + 1 * 32 +
    // 3 * 1024, that is team 2, first in it, third to join. Place refuses orders of 0.
    const int32_t team = static_cast<int32_t>(place & 31u);
    if (member != nullptr && ValidTeam(static_cast<uint32_t>(team)))
      Place(member, team, static_cast<int32_t>((place >> 5) & 31u), static_cast<int32_t>((place >> 10) & 31u));
  }
}

// The host's side of SelfJoinTeam. Teams are frozen while a start is in progress, since it counts
// on who leads them.
void MPFEChannelData::ReceiveChangedTeamRequest(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !IsHost() || startInProgress_ || startUnderWay_) return;
  FieldReader r(rest);
  uint32_t team = 0;
  if (!r.U32(&team) || !ValidTeam(team)) return void(++dropped_);
  if (team != 0 && teams_[team].size() >= kMaxTeamMembers) return;
  // Before SetTeam, which overwrites the leader flag and the team read here.
  if (s->leader && s->team > 0) SendResetClan(s->team);
  SetTeam(s, static_cast<int32_t>(team));
  teamListChanged_ = true;
}

// Members follow the reset; the host ignores it because it keeps the clans itself.
void MPFEChannelData::ReceiveResetClan(FieldText rest, MPFEPlayerDetails* s) {
  FieldReader r(rest);
  uint32_t team = 0;
  if (s == nullptr || IsHost()) return;
  if (!r.U32(&team) || !ValidTeam(team)) return void(++dropped_);
  ResetTeamClan(static_cast<int32_t>(team));
}

// Resets the team here, tells everybody and marks the clan list so that a host also sends the full
// list later.
void MPFEChannelData::SendResetClan(int32_t team) {
  if (team < 0 || team >= kTeamCount) return;
  ResetTeamClan(team);
  clanListChanged_ = true;
  Send(MakeMessage(kMsgResetClan, Format("%llu", static_cast<uint64_t>(team))), nullptr);
}

// Does not test the range, so callers must pass a team within 0..4.
void MPFEChannelData::ResetTeamClan(int32_t team) {
  teamClans_[static_cast<size_t>(team)] = 0;
  teamClanOwners_[static_cast<size_t>(team)] = 0;
  teamNames_[static_cast<size_t>(team)] = TeamName(team);
}

namespace {
// A clan's name as the clan list carries it: narrow, at most 39 characters,
// without the list's separator.
std::string ClanListName(const std::u16string& name) {
  std::string out;
  for (char16_t c : name) {
    if (out.size() >= 39) break;
    // A colon would split the item in two, so "A:B" travels as "A_B".
    out.push_back(c == u':' ? '_' : c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}
}  // namespace

// Sends "count:" and then "team:clan:name:" for the teams that have a clan. The others can be left
// out because receivers reset all teams first.
void MPFEChannelData::SendClanList() {
  std::u16string items;
  uint32_t count = 0;
  for (uint32_t t = 1; t <= info_.teams && t < static_cast<uint32_t>(kTeamCount); ++t) {
    if (teamClans_[t] == 0) continue;
    ++count;
    items += IdText(t) + u":" + IdText(teamClans_[t]) + u":" + Widen(ClanListName(teamNames_[t])) + u":";
  }
  Send(MakeMessage(kMsgClanList, Format("%llu:", count), items), nullptr);
}

void MPFEChannelData::ReceiveClanList(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host) return void(++dropped_);
  FieldReader r(rest);
  uint32_t count = 0;
  // At most nine items are accepted.
  if (!r.U32(&count) || count > 9 || !r.Colon()) return void(++dropped_);
  // The whole list is read first: a list that does not read changes nothing.
  struct Item {
    uint32_t team, clan;
    std::u16string name;
  };
  std::vector<Item> items;
  for (uint32_t i = 0; i < count; ++i) {
    std::u16string team, clan, name;
    if (!r.Item(&team) || !r.Item(&clan) || !r.Item(&name)) return void(++dropped_);
    items.push_back({IdTextValue(team), IdTextValue(clan), name.substr(0, 39)});
  }
  // Wiping all teams first means a team the list does not name ends up without a clan.
  for (int32_t t = 0; t < kTeamCount; ++t) ResetTeamClan(t);
  for (const Item& item : items) {
    // Keeps the number from another machine within the arrays; team 0 takes no clan.
    if (item.team < 1 || item.team > 4) continue;
    teamClans_[item.team] = item.clan;
    // Clan 0 leaves the plain team name that the reset has just put back.
    if (item.clan != 0) teamNames_[item.team] = item.name;
    // The team's newest member plays for the clan.
    if (MPFEPlayerDetails* m = GetTeamNewest(static_cast<int32_t>(item.team))) m->clanId = item.clan;
  }
}

// The host's decision on a leader's choice of clan. Two teams may not play for the same clan, and
// clan 0 takes the team's clan off.
void MPFEChannelData::ReceiveChangeClanRequest(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !IsHost() || !s->leader || s->team <= 0) return;
  FieldReader r(rest);
  uint32_t clan = 0;
  if (!r.U32(&clan) || !r.Colon()) return void(++dropped_);
  const std::u16string name(r.Rest().substr(0, 39));
  const size_t team = static_cast<size_t>(s->team);
  // A clan another team plays for is refused without an answer.
  if (clan != 0)
    for (uint32_t t = 1; t <= info_.teams && t < static_cast<uint32_t>(kTeamCount); ++t)
      if (t != team && teamClans_[t] == clan) return;
  // Remembers which member chose the clan for the team.
  teamClanOwners_[team] = s->userId;
  teamClans_[team] = clan;
  if (clan != 0) {
    teamNames_[team] = name.empty() ? TeamName(s->team) : name;
  } else {
    ResetTeamClan(s->team);
    // Tells the members at once, ahead of the next clan list, which would merely leave the team
    // out.
    SendResetClan(static_cast<int32_t>(team));
  }
  clanListChanged_ = true;
}

// Lets the local leader choose a clan: it fetches the clan's picture and creature, then hands the
// choice to the host.
void MPFEChannelData::SetClan(uint32_t clanId, const std::u16string& clanName) {
  MPFEPlayerDetails* local = GetLocalPlayer();
  if (local == nullptr || !local->leader || local->team <= 0) return;
  local->clanId = clanId;
  // The clan's creature is fetched now; without one the leader's own goes.
  clanPackage_.clear();
  // The data and the id it belongs to are cleared together, so an earlier clan's creature cannot
  // pass for the new one's.
  clanPackageOf_ = 0;
  clanPicture_.clear();
  clanPictureOf_ = 0;
  // The id is set once the picture is there; 0 says there is none.
  if (clanId != 0 && clanStore_ != nullptr && clanStore_->ClanPicture(clanId, &clanPicture_)) clanPictureOf_ = clanId;
  if (clanId != 0 && clanStore_ != nullptr) {
    std::vector<uint8_t> package;
    // An empty package counts as no creature. Either failure gives a notice, and the choice of
    // clan still goes ahead.
    const int32_t got = clanStore_->ClanCreature(clanId, &package);
    if (got == kClanCreatureFound && !package.empty()) {
      clanPackage_ = std::move(package);
      clanPackageOf_ = clanId;
    } else {
      PostNotice(got == kClanCreatureFailed ? kNoticeClanA : kNoticeClanB, {}, -2);
    }
  }
  std::string name;
  // A colon may stay here: the name is the last field, and the reader takes all that is left.
  for (char16_t c : clanName.substr(0, 39)) name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  const std::u16string text = Widen(Format("%llu:", clanId)) + Widen(name);
  // The host cannot ask itself by message, so it runs the handler directly.
  if (IsHost()) return ReceiveChangeClanRequest(text, local);
  Send(MakeMessage(kMsgChangeClan, Format("%llu:", clanId), Widen(name)), FindHost());
}

// If the local member is in the wanted team the request becomes a notice, to be answered in
// AnswerNotice. Otherwise the reply is "I" with the team, which sends the asker on.
void MPFEChannelData::ReceiveAskJoin(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr) return;
  FieldReader r(rest);
  uint32_t team = 0;
  if (!r.U32(&team) || !ValidTeam(team)) return void(++dropped_);
  const MPFEPlayerDetails* local = GetLocalPlayer();
  if (local != nullptr && local->team == static_cast<int32_t>(team))
    PostNotice(kNoticeJoinRequest, s->name, static_cast<int32_t>(team));
  else
    Send(MakeMessage(kMsgReplyToJoin, "I" + Format("%llu", team)), s);
}

void MPFEChannelData::ReceiveReplyToJoin(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr) return;
  FieldReader r(rest);
  char16_t letter = 0;
  uint32_t team = 0;
  if (!r.Char(&letter) || !r.U32(&team) || !ValidTeam(team)) return void(++dropped_);
  auto it = std::find(pendingJoins_.rbegin(), pendingJoins_.rend(), static_cast<int32_t>(team));
  // Searches from the latest request; the step forward before base() turns the reverse iterator
  // into one at the same element.
  if (it != pendingJoins_.rend()) pendingJoins_.erase(std::next(it).base());
  // The leader's yes does not move anybody by itself: SelfJoinTeam still goes through the host.
  if (letter == u'Y') {
    SelfJoinTeam(static_cast<int32_t>(team));
  } else if (letter == u'N') {
    PostNotice(kNoticeJoinRefused, s->name, -2);
  } else if (letter == u'I') {
    // The one asked was not in that team, so the request goes to the leader as now known, or
    // straight to the host if the team has none.
    if (MPFEPlayerDetails* leader = GetTeamLeader(static_cast<int32_t>(team)))
      Send(MakeMessage(kMsgAskJoin, Format("%llu", team)), leader);
    else if (MPFEPlayerDetails* host = FindHost())
      Send(MakeMessage(kMsgChangedTeam, Format("%llu", team)), host);
  }
}

// The team is tested here because the notice keeps it and AnswerNotice later joins with it.
void MPFEChannelData::ReceiveInvite(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr) return;
  FieldReader r(rest);
  uint32_t team = 0;
  if (!r.U32(&team) || !ValidTeam(team)) return void(++dropped_);
  PostNotice(kNoticeInvitation, s->name, static_cast<int32_t>(team));
}

// Whatever the answer, the invitation is closed and the member can be invited again. The move
// itself comes through the host. The team is just compared, so it needs no range test.
void MPFEChannelData::ReceiveReplyToInvite(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr) return;
  FieldReader r(rest);
  uint32_t team = 0;
  if (!r.U32(&team)) return void(++dropped_);
  auto it = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& i) {
    return i.name == s->name && i.team == static_cast<int32_t>(team);
  });
  if (it != invitations_.end()) invitations_.erase(it);
}

void MPFEChannelData::ReceiveCancelStart(MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host || !IsMapAvailable()) return;
  auto coming = std::find_if(notices_.begin(), notices_.end(),
                             [](const ChannelNotice& n) { return n.kind == kNoticeStartComing; });
  if (coming != notices_.end()) notices_.erase(coming);
  // Looked at after the other notice is gone, as that may have stood in front of this one.
  if (!notices_.empty() && notices_.front().kind == kNoticeWaitingForPlayers) notices_.pop_front();
  PostNotice(kNoticeStartCancelled, {}, -2);
}

// Works in two stages: a member of team 1 to 4 is moved to team 0, while one in team 0 or still
// waiting is put out of the channel. The message goes first, while the victim can still be
// reached, and carries the team it had.
void MPFEChannelData::KickAsHost(MPFEPlayerDetails* victim, MPFEPlayerDetails* kicker) {
  const int32_t team = victim->team;
  Send(MakeMessage(kMsgKick, Format("%llu:%llu:%llu", victim->userId, kicker != nullptr ? kicker->userId : 0,
                                    static_cast<uint64_t>(std::max(team, 0)))),
       victim);
  if (team >= 1 && team <= 4)
    SetTeam(victim, 0);
  else if (layer_ != nullptr)
    layer_->KickPlayer(victim);
  // Sent at once, without waiting for Update's 400 limit.
  SendTeamList(nullptr);
}

// The host tests the sender's right itself: a leader may remove members of its own real team and
// no others.
void MPFEChannelData::ReceiveKickRequest(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !IsHost()) return;
  FieldReader r(rest);
  uint32_t id = 0;
  if (!r.U32(&id)) return void(++dropped_);
  MPFEPlayerDetails* victim = FindPlayerById(id);
  if (victim == nullptr) return;
  const bool allowed = s->host || (s->leader && s->team == victim->team && s->team > 0);
  if (!allowed) return;
  KickAsHost(victim, s);
}

// Each machine ignores it unless the victim is its own member. Losing a team gives a notice; a
// member without a team, kicked by the host, leaves the channel.
void MPFEChannelData::ReceiveKick(FieldText rest, MPFEPlayerDetails* s) {
  FieldReader r(rest);
  uint32_t victimId = 0, kickerId = 0, team = 0;
  if (!r.U32(&victimId) || !r.Colon() || !r.U32(&kickerId) || !r.Colon() || !r.U32(&team)) return void(++dropped_);
  MPFEPlayerDetails* victim = FindPlayerById(victimId);
  MPFEPlayerDetails* kicker = FindPlayerById(kickerId);
  MPFEPlayerDetails* local = GetLocalPlayer();
  if (victim == nullptr || victim != local) return;
  const bool kickerIsHost = kicker != nullptr && kicker->host;
  // Only the host sends kicks: a member's W is refused.
  if (s == nullptr || !s->host) return void(++dropped_);
  // The message's team must agree: a member of team 2 gets a 2 and stays in the channel, while one
  // in team 0 gets a 0 and goes.
  if (local->team <= 0 && kickerIsHost && static_cast<int32_t>(team) == std::max(local->team, 0)) {
    // Copied because Leave frees the kicker's record.
    const std::u16string name = kicker->name;
    Leave();
    ShowBox(kTextKickedOut, name);
    return;
  }
  PostNotice(kNoticeRemovedFromTeam, kicker != nullptr ? kicker->name : std::u16string(), -2);
}

// Reads "data:reload:name" from a newcomer, once per member. Every machine takes the name; the
// internet host also compares the checksums and admits the member or turns it away.
void MPFEChannelData::ReceiveDatabaseId(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || s->identified) return;
  FieldReader r(rest);
  uint64_t data = 0, reload = 0;
  // The results are not tested: a number that is missing stays 0 and goes into the comparison
  // below.
  r.U64(&data);
  r.Colon();
  r.U64(&reload);
  const size_t first = rest.find(u':');
  if (first != FieldText::npos && first + 2 <= rest.size()) {
    // The search starts past the reload field's first character. In "12:0:Ann" the colons are at 2
    // and 4, and the name is all that follows, further colons included.
    const size_t second = rest.find(u':', first + 2);
    if (second != FieldText::npos) s->SetName(std::u16string(rest.substr(second + 1)));
  }
  s->identified = true;
  if (!internet_ || !hostHere_) return;
  // The data checksums must be equal; the reload checksum counts only if the host has one.
  const bool accepted = data == dataChecksum_ && (reloadChecksum_ == 0 || reload == reloadChecksum_);
  if (accepted) {
    Admit(s);
    teamListChanged_ = clanListChanged_ = true;
    if (info_.mapId != 0) mapChanged_ = true;
  } else {
    Send(MakeMessage(kMsgKick, Format("%llu:%llu:0", s->userId, GetLocalPlayer() ? GetLocalPlayer()->userId : 0)), s);
    if (layer_ != nullptr) layer_->KickPlayer(s);
  }
}

// Takes the host's map over. Runs on the host too, through ChooseMap, so the messages back to the
// host are guarded by IsHost.
void MPFEChannelData::ReceiveChangedMap(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host) return;
  FieldReader r(rest);
  uint32_t mapId = 0, teams = 0;
  uint64_t reload = 0;
  if (!r.U32(&mapId) || !r.Colon() || !r.U32(&teams) || !r.Colon() || !r.U64(&reload)) return void(++dropped_);
  std::string file;
  uint32_t mapTeams = 0;
  if (maps_ != nullptr && maps_->FindMap(mapId, &file, &mapTeams)) info_.description = Widen(file);
  // 0 means the host gave no reload checksum; a different one is reported back as a map error.
  if (reload != 0 && reload != reloadChecksum_ && !IsHost()) Send(MakeMessage(kMsgMapError, {}), s);
  // Set before the availability test below, which reads it from info_.
  info_.mapId = mapId;
  // The dialog's layout has rows for 1 to 4 teams only.
  info_.teams = std::clamp<uint32_t>(teams, 1, 4);
  // A map that cannot be had, even after one fresh list: told here, and to
  // the host by a member.
  if (mapId != 0 && maps_ != nullptr && !IsMapAvailable() && !maps_->FetchMap(mapId)) {
    PostNotice(kNoticeMapDownload, {}, -2);
    if (!IsHost()) Send(MakeMessage(kMsgMapError, {}), s);
  }
}

void MPFEChannelData::ReceiveMapError(MPFEPlayerDetails* s) {
  if (s != nullptr && IsHost()) PostNotice(kNoticeMapError, {}, -2);
}

}  // namespace lobby
