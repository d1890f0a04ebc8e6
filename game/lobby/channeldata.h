// The lobby channel the player is in before a multiplayer game: its members
// in five teams, the pending join requests and invitations, the notices its
// dialog shows one at a time, the chat lines, the host's re-sending of the
// team list and the map, and the game start handshake (the host asks every
// member whether it has the map, the team leaders' creatures travel, the
// host makes the game session and every member joins it).
//
// Contract: main thread; one object per front end (tests make several). The
// lobby layer (lobbylayer.h) calls into it from its poll with texts from
// other machines, already checked to come from a channel member: every
// field is checked here (teams 0..4, orders, counts), and a text that does
// not read changes nothing. Owns its member records; borrows the layer, the
// map source and the game start. LOCAL: the channel's state never feeds game
// state; the game start hands the session and the creatures to the game.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/lobby/filetransfer.h"
#include "game/lobby/playerdetails.h"

namespace lobby {

// How long a newcomer on the internet has to name itself (X) before it is banned.
inline constexpr uint32_t kIdentifyWaitMs = 10000;

class LayerCommunication;
using FieldText = std::u16string_view;

// The language texts the channel shows.
inline constexpr int32_t kTextKickedOut = 6418;
inline constexpr int32_t kTextHostLeft = 6817;
inline constexpr int32_t kTextTeamNone = 6634;
inline constexpr int32_t kTextTeamNumber = 6753;

// A notice of the channel dialog (kinds of the notice table).
enum NoticeKind : int32_t {
  kNoticeJoinRequest = 0,
  kNoticeJoinRefused = 1,
  kNoticeRemovedFromTeam = 2,
  kNoticeInvitation = 5,
  kNoticeDatabaseError = 6,
  kNoticeMapDownload = 8,
  kNoticeThumbnailDownload = 9,
  kNoticeMapError = 10,
  kNoticeTransfer = 13,
  kNoticeWaitingForPlayers = 14,
  kNoticeStartComing = 15,
  kNoticeCannotTakePart = 16,
  kNoticeStartCancelled = 17,
  kNoticeClanA = 19,
  kNoticeClanB = 20,
};
// The language text a notice shows, or 0 for a kind that has none.
int32_t NoticeText(int32_t kind);
// Yes/No notices answer with these controls.
inline constexpr int32_t kAnswerYes = 10002;
inline constexpr int32_t kAnswerNo = 10003;

struct ChannelNotice {
  int32_t kind = 0;
  int32_t colour = -1;
  std::u16string text;
  int32_t parameter = -2;
};

struct ChatLine {
  std::u16string text;
  uint8_t red = 255, green = 255, blue = 255;
};

// A message box the channel asked for (the front end shows it; headless runs
// read it).
struct ChannelBox {
  int32_t textId = 0;
  std::u16string argument;
};

// The channel's list entry: the game the player is in.
struct ChannelListEntry {
  std::u16string name;
  std::u16string description;
  uint32_t mapId = 0;
  bool marker = false;
  bool passworded = false;
  uint32_t players = 0;
  uint32_t version = 0;
  uint32_t teams = 4;
  uint32_t state = 2;
  int32_t maximum = -1;
  // The lobby layer's record of the entry: where its lobby is.
  std::string address;
  uint16_t port = 0;
  std::u16string secondText;
};

// The maps the channel can choose (the online map list and its files).
class ChannelMapSource {
 public:
  virtual ~ChannelMapSource() = default;
  // The map's file name and number of teams; false when the id is not listed.
  virtual bool FindMap(uint32_t mapId, std::string* file, uint32_t* teams) = 0;
  // Whether the map's file is present here.
  virtual bool MapFileExists(uint32_t mapId) = 0;
  // The 64-bit checksum of the map's file (0 when it cannot be read).
  virtual uint64_t MapChecksum(uint32_t mapId) = 0;
  // Fetches a missing map (from the online service); true once it is here.
  virtual bool FetchMap(uint32_t /*mapId*/) { return false; }
};

// One player of the game session the start makes: its team, place and the
// creature its team brought.
struct SessionPlayer {
  std::u16string name;
  uint32_t userId = 0;
  int32_t team = 0;
  int32_t teamOrder = 0;
  uint32_t clanId = 0;
};

// The game's side of the start: making or joining the session, waiting for
// its start and handing it the players and creatures.
class ChannelGameStart {
 public:
  virtual ~ChannelGameStart() = default;
  // The host (no address) or a member (the host's address) makes its session
  // with the members and the session data; false when none results.
  virtual bool CreateSession(const std::string* address, const std::vector<SessionPlayer>& members,
                             const std::vector<uint8_t>& sessionData) = 0;
  // The host's session address for Q.
  virtual std::string SessionAddress() = 0;
  // Waits for the session's start; false when it does not come.
  virtual bool WaitForStart() = 0;
  // The creatures: team t (1..4) plays as game player t - 1 with the package
  // (empty when the team sent none).
  virtual void SetSessionPlayers(const std::vector<SessionPlayer>& players,
                                 const std::array<std::vector<uint8_t>, kTeamCount>& creatures) = 0;
  virtual void ReturnToFrontEnd() = 0;
  // The local team leader's creature package for the transfer.
  virtual std::vector<uint8_t> LocalCreaturePackage() = 0;
};

// The clans' creatures (the online service's clan creature store): a
// team playing for a clan brings the clan's creature instead of its
// leader's own.
class ChannelClanStore {
 public:
  virtual ~ChannelClanStore() = default;
  // The clan's creature package for this player: 1 found, 2 the request
  // failed, 3 the clan has no creature for it.
  virtual int32_t ClanCreature(uint32_t clanId, std::vector<uint8_t>* package) = 0;
  // The clan's picture (a BMP); false when it has none. It travels as the
  // third block of the creature package of a team playing for the clan.
  virtual bool ClanPicture(uint32_t clanId, std::vector<uint8_t>* bmp) {
    (void)clanId;
    (void)bmp;
    return false;
  }
};
inline constexpr int32_t kClanCreatureFound = 1;
inline constexpr int32_t kClanCreatureFailed = 2;
inline constexpr int32_t kClanCreatureNone = 3;

class MPFEChannelData {
 public:
  MPFEChannelData();
  ~MPFEChannelData();
  MPFEChannelData(const MPFEChannelData&) = delete;
  MPFEChannelData& operator=(const MPFEChannelData&) = delete;

  // Wiring (borrowed; any may be null in tests).
  void SetLayer(LayerCommunication* layer) { layer_ = layer; }
  LayerCommunication* Layer() const { return layer_; }
  void SetMaps(ChannelMapSource* maps) { maps_ = maps; }
  void SetGameStart(ChannelGameStart* start) { gameStart_ = start; }
  void SetClanStore(ChannelClanStore* store) { clanStore_ = store; }
  // The clan creature the local team brings (empty: its leader's own).
  const std::vector<uint8_t>& ClanCreaturePackage() const { return clanPackage_; }
  // Connected through the internet lobby (else the local network).
  void SetInternet(bool internet) { internet_ = internet; }
  bool Internet() const { return internet_; }
  // The local player's name and online user id, and the data fingerprints.
  void SetLocalUser(const std::u16string& name, uint32_t userId, uint32_t netId);
  void SetChecksums(uint64_t data, uint64_t reload) {
    dataChecksum_ = data;
    reloadChecksum_ = reload;
  }
  uint64_t DataChecksum() const { return dataChecksum_; }
  uint64_t ReloadChecksumValue() const { return reloadChecksum_; }
  // Where the start's record is written ("start.dat" in the game's folder).
  void SetStartFile(const std::string& path) { startFile_ = path; }
  // The millisecond clock the channel runs on (tests step it).
  void SetNow(uint32_t now) { now_ = now; }
  uint32_t Now() const { return now_; }

  // Life cycle.
  void Reset();
  void Enter(const ChannelListEntry& entry, bool created, uint32_t userId);
  void Leave();
  void Update();
  bool InChannel() const { return inChannel_; }
  bool HostHere() const { return hostHere_; }
  void SetHostHere(bool v) { hostHere_ = v; }
  bool CreatedHere() const { return createdHere_; }
  bool Started() const { return started_; }
  bool StartUnderWay() const { return startUnderWay_; }
  const ChannelListEntry* Info() const { return hasInfo_ ? &info_ : nullptr; }

  // Members.
  void AddMember(const std::u16string& name, uint32_t userId);
  void AddLobbyMember(const std::u16string& name, bool host, uint32_t userId);
  void RemoveMember(uint32_t userId, const std::u16string& name);
  void RecountPlayers();
  void SetLocalJoinOrder(int32_t joinOrder);
  MPFEPlayerDetails* GetLocalPlayer();
  MPFEPlayerDetails* FindPlayerByName(const std::u16string& name);
  MPFEPlayerDetails* FindPlayerById(uint32_t userId);
  MPFEPlayerDetails* FindHost();
  MPFEPlayerDetails* GetTeamLeader(int32_t team);
  MPFEPlayerDetails* GetNewestMember();
  MPFEPlayerDetails* GetTeamNewest(int32_t team);
  const std::vector<MPFEPlayerDetails*>& Team(int32_t team) const { return teams_[static_cast<size_t>(team)]; }
  const std::vector<MPFEPlayerDetails*>& Waiting() const { return waiting_; }
  uint32_t PlayerCount() const { return info_.players; }
  uint32_t NumberOfTeams() const { return info_.teams; }
  // One line per member, "team order join leader host name", teams 0..4 in order.
  std::string DescribeTeams() const;

  // Team moves (the member records' operations).
  void SetTeam(MPFEPlayerDetails* member, int32_t team);
  void Admit(MPFEPlayerDetails* member);
  void Place(MPFEPlayerDetails* member, int32_t team, int32_t teamOrder, int32_t joinOrder);

  // Chat and the player's requests.
  void AddChatLine(const std::u16string& from, const std::u16string& text, bool isPrivate, bool team, bool system);
  void SendChat(const std::u16string& toName, const std::u16string& text, bool team);
  void AskToJoinTeam(int32_t team);
  void ReplyToJoin(const std::u16string& asker, bool yes, int32_t team);
  void RequestKick(const std::u16string& victim);
  void InviteToTeam(const std::u16string& invitee);
  void ReplyToInvite(const std::u16string& inviter, bool yes, int32_t team);
  void ChooseMap(uint32_t mapId);
  // The local team leader's clan for its team (0: none): the host keeps it
  // and tells the channel; another leader asks the host.
  void SetClan(uint32_t clanId, const std::u16string& clanName);
  uint32_t TeamClan(int32_t team) const { return teamClans_[static_cast<size_t>(team)]; }
  const std::u16string& TeamNameOf(int32_t team) const { return teamNames_[static_cast<size_t>(team)]; }
  // Who set a team's clan (its user id; 0: nobody).
  uint32_t TeamClanOwner(int32_t team) const { return teamClanOwners_[static_cast<size_t>(team)]; }
  void StartGame();
  bool IsMapAvailable();

  // The reader: a channel text from a member of the channel (never the
  // local player's own).
  void ReceiveChannelMessage(const std::u16string& text, MPFEPlayerDetails* sender);

  // The dialog's headless side.
  std::deque<ChannelNotice>& Notices() { return notices_; }
  void PostNotice(int32_t kind, const std::u16string& text, int32_t parameter);
  // The front end answers the notice at the front (kAnswerYes / kAnswerNo).
  void AnswerNotice(int32_t control);
  const std::vector<ChatLine>& ChatLines() const { return chat_; }
  const std::vector<ChannelBox>& Boxes() const { return boxes_; }
  void ShowBox(int32_t textId, const std::u16string& argument = {});
  const std::vector<int32_t>& PendingJoins() const { return pendingJoins_; }
  size_t PendingInvitations() const { return invitations_.size(); }
  // Texts dropped by the reader (unknown kinds, an unidentified sender, bad fields).
  uint32_t DroppedCount() const { return dropped_; }
  // Times the host turned this machine away (U).
  uint32_t DisconnectedByHost() const { return disconnectedByHost_; }

  // The start's state.
  bool StartInProgress() const { return startInProgress_; }
  bool TransferPhase() const { return transferPhase_; }
  bool Joining() const { return joining_; }
  const std::array<MPFEFileTransfer, kTeamCount>& Transfers() const { return transfers_; }

 private:
  struct Invitation {
    std::u16string name;
    int32_t team = 0;
  };
  void Send(const std::u16string& text, MPFEPlayerDetails* to);
  void SendTeamList(MPFEPlayerDetails* to);
  void TakeOff(MPFEPlayerDetails* member);
  void Insert(MPFEPlayerDetails* member);
  MPFEPlayerDetails* Make(const std::u16string& name, bool host);
  void Free(MPFEPlayerDetails* member);
  bool IsHost();
  void SelfJoinTeam(int32_t team);
  void DropPendingJoins(int32_t team);

  // Receivers.
  void ReceivePublicChat(FieldText rest, MPFEPlayerDetails* s);
  void ReceivePrivateChat(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveAskForTeamDetails(MPFEPlayerDetails* s);
  void ReceiveUserTeamList(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveChangedTeamRequest(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveResetClan(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveClanList(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveChangeClanRequest(FieldText rest, MPFEPlayerDetails* s);
  void SendClanList();
  void ResetTeamClan(int32_t team);
  // The team's clan cleared here and on every other machine (H).
  void SendResetClan(int32_t team);
  void ReceiveAskJoin(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveReplyToJoin(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveInvite(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveReplyToInvite(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveFileTransfer(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveOkayToStart(MPFEPlayerDetails* s);
  void ReceiveReady(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveTransferFiles(MPFEPlayerDetails* s);
  void ReceiveStartGameNow(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveChangedMap(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveMapError(MPFEPlayerDetails* s);
  void ReceiveCancelStart(MPFEPlayerDetails* s);
  void ReceiveKickRequest(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveKick(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveDatabaseId(FieldText rest, MPFEPlayerDetails* s);
  void ReceiveStopGameStart(MPFEPlayerDetails* s);
  void KickAsHost(MPFEPlayerDetails* victim, MPFEPlayerDetails* kicker);
  void CancelStartAsHost();
  std::vector<SessionPlayer> CollectSessionPlayers() const;
  bool CreateSession(const std::string* address);
  void FinishStart();
  void HandOver();
  std::vector<uint8_t> SessionData() const;

  LayerCommunication* layer_ = nullptr;
  ChannelMapSource* maps_ = nullptr;
  ChannelGameStart* gameStart_ = nullptr;
  ChannelClanStore* clanStore_ = nullptr;
  // The local team's clan creature and the clan it is of; the local
  // leader's clan's picture and the clan it is of.
  std::vector<uint8_t> clanPackage_;
  uint32_t clanPackageOf_ = 0;
  std::vector<uint8_t> clanPicture_;
  uint32_t clanPictureOf_ = 0;
  bool internet_ = false;
  uint32_t now_ = 0;

  std::vector<std::unique_ptr<MPFEPlayerDetails>> records_;
  std::array<std::vector<MPFEPlayerDetails*>, kTeamCount> teams_{};
  std::array<std::u16string, kTeamCount> teamNames_{};
  std::array<uint32_t, kTeamCount> teamClans_{};
  std::array<uint32_t, kTeamCount> teamClanOwners_{};
  bool clanSentOnce_ = false;
  uint32_t lastClanSend_ = 0;
  std::vector<MPFEPlayerDetails*> waiting_;
  std::vector<MPFEPlayerDetails*> readyWait_;
  std::vector<MPFEPlayerDetails*> transferWait_;
  std::vector<int32_t> pendingJoins_;
  std::vector<Invitation> invitations_;
  std::array<MPFEFileTransfer, kTeamCount> transfers_{};
  std::vector<SessionPlayer> sessionPlayers_;
  std::array<std::vector<uint8_t>, kTeamCount> sessionCreatures_{};

  ChannelListEntry info_;
  bool hasInfo_ = false;
  bool inChannel_ = false;
  bool hostHere_ = false;
  bool createdHere_ = false;
  bool teamListChanged_ = false;
  bool clanListChanged_ = false;
  bool mapChanged_ = false;
  bool started_ = false;
  bool startUnderWay_ = false;
  bool startRequested_ = false;
  bool leaving_ = false;
  uint32_t lastTeamSend_ = 0;
  uint32_t lastMapSend_ = 0;
  bool teamSentOnce_ = false;
  bool mapSentOnce_ = false;
  uint32_t teamListCounter_ = 0;

  // The start handshake.
  bool startInProgress_ = false;
  bool transferPhase_ = false;
  bool joining_ = false;
  uint64_t expectedMapChecksum_ = 0;

  std::u16string localName_;
  uint32_t localUserId_ = 0;
  uint32_t localNetId_ = 0;
  uint64_t dataChecksum_ = 0;
  uint64_t reloadChecksum_ = 0;

  std::deque<ChannelNotice> notices_;
  std::vector<ChatLine> chat_;
  std::vector<ChannelBox> boxes_;
  uint32_t dropped_ = 0;
  uint32_t disconnectedByHost_ = 0;
  std::string startFile_ = "start.dat";
};

}  // namespace lobby
