/*
 * Keeps accounts, login tokens, chat, channels, clans, statistics, games, maps and weather in one
 * SQLite database. Open creates the tables and has to succeed before the other methods are of use,
 * since they share its connection. A method prepares a Statement, binds its values by number,
 * steps it and copies the columns out, so returned rows no longer depend on the database. Names
 * and clan numbers tie the tables together without foreign keys, so the queries and methods
 * themselves check that the other row exists where it matters. Passwords of users, channels and
 * games are kept as a 16-byte random salt and a PasswordHash.
 */
#include "store.h"

#include <sqlite3.h>

#include <ctime>
#include <random>

#include "sha256.h"

namespace lobbyserver {

namespace {

// The count is not stored beside the hashes, so changing it makes the existing passwords of users,
// channels and games stop matching.
constexpr uint32_t kHashRounds = 4096;

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  // SQL that does not compile leaves s_ null. Binding then has no effect, Step gives SQLITE_ERROR
  // and finalising null does nothing, so callers need to look only at the result of Step.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  // A copy would finalise the same handle a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return s_ != nullptr; }
  // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes at once,
  // so the string may go away before Step. A parameter that is never bound stays NULL; AddGame and
  // OpenLobbyChannel use that for "no password".
  Statement& Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Blob(int i, const void* v, size_t n) {
    sqlite3_bind_blob(s_, i, v, static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  double ColumnReal(int i) { return sqlite3_column_double(s_, i); }
  Statement& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  int Step() { return s_ != nullptr ? sqlite3_step(s_) : SQLITE_ERROR; }
  // The text is fetched before its length, because fetching may convert the column and so change
  // the byte count. NULL reads as an empty string.
  std::string ColumnText(int i) {
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, i)))
                        : std::string();
  }
  // NULL and a zero-length blob both come back as an empty vector, which the channel and game
  // password checks take as "no password set".
  std::vector<uint8_t> ColumnBlob(int i) {
    const uint8_t* b = static_cast<const uint8_t*>(sqlite3_column_blob(s_, i));
    return b != nullptr ? std::vector<uint8_t>(b, b + sqlite3_column_bytes(s_, i)) : std::vector<uint8_t>();
  }
  int64_t ColumnInt(int i) { return sqlite3_column_int64(s_, i); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::vector<uint8_t> RandomBytes(size_t n) {
  std::random_device random;
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Goes through all 32 bytes instead of stopping at the first difference, so the time taken does
// not show how many leading bytes agree. A stored hash of another length, an empty one included,
// does not match.
bool SameBytes(const std::vector<uint8_t>& a, const std::array<uint8_t, 32>& b) {
  if (a.size() != b.size()) return false;
  uint8_t diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// Statements are locals of the methods and finalised when those return, so none is left open here
// to make sqlite3_close refuse.
Store::~Store() {
  if (db_ != nullptr) sqlite3_close(db_);
}

bool Store::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Store::Open(const std::string& path, std::string* error) {
  // A failed sqlite3_open usually still hands over a connection. It holds the error text, and the
  // destructor closes it; it is null only when there was no memory for it.
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    *error = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open the store";
    return false;
  }
  // Runs on new and existing databases alike. Each ADD COLUMN follows the CREATE TABLE that lacks
  // the column; on a later start it fails because the column is there, and "|| true" lets the
  // chain go on. A failing CREATE TABLE stops the chain at once, so the message read below is
  // still about that statement.
  const bool ok = Exec("CREATE TABLE IF NOT EXISTS users(name TEXT PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL)") &&
                  Exec("CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, name TEXT NOT NULL)") &&
                  // Older stores' tokens have no time: they count as expired.
                  (Exec("ALTER TABLE tokens ADD COLUMN made INTEGER NOT NULL DEFAULT 0") || true) &&
                  Exec("CREATE TABLE IF NOT EXISTS chat(id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, "
                       "sender TEXT NOT NULL, text TEXT NOT NULL)") &&
                  (Exec("ALTER TABLE chat ADD COLUMN recipient TEXT NOT NULL DEFAULT ''") || true) &&
                  Exec("CREATE TABLE IF NOT EXISTS members(id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, "
                       "name TEXT NOT NULL, host INTEGER NOT NULL, UNIQUE(channel, name))") &&
                  (Exec("ALTER TABLE members ADD COLUMN since INTEGER NOT NULL DEFAULT 0") || true) &&
                  Exec("CREATE TABLE IF NOT EXISTS bans(channel TEXT NOT NULL, name TEXT NOT NULL, until INTEGER NOT NULL, "
                       "PRIMARY KEY(channel, name))") &&
                  Exec("CREATE TABLE IF NOT EXISTS pings(channel TEXT NOT NULL, name TEXT NOT NULL, ms INTEGER NOT NULL, "
                       "PRIMARY KEY(channel, name))") &&
                  Exec("CREATE TABLE IF NOT EXISTS clans(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE NOT NULL, "
                       "founder TEXT NOT NULL, detail1 TEXT, detail2 TEXT, detail3 TEXT)") &&
                  Exec("CREATE TABLE IF NOT EXISTS clanmembers(clan INTEGER NOT NULL, name TEXT NOT NULL, "
                       "PRIMARY KEY(clan, name))") &&
                  Exec("CREATE TABLE IF NOT EXISTS clanpictures(clan INTEGER PRIMARY KEY, data BLOB NOT NULL)") &&
                  Exec("CREATE TABLE IF NOT EXISTS clancreatures(clan INTEGER NOT NULL, name TEXT NOT NULL, data BLOB, "
                       "PRIMARY KEY(clan, name))") &&
                  Exec("CREATE TABLE IF NOT EXISTS stats(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                       "text TEXT NOT NULL, belief REAL NOT NULL)") &&
                  Exec("CREATE TABLE IF NOT EXISTS games(name TEXT, host TEXT, address TEXT, infoversion TEXT, "
                       "datachecksum TEXT, creatureversion TEXT, players INTEGER)") &&
                  // Older stores' games are open and take eight players.
                  (Exec("ALTER TABLE games ADD COLUMN maximum INTEGER NOT NULL DEFAULT 8") || true) &&
                  (Exec("ALTER TABLE games ADD COLUMN salt BLOB") || true) &&
                  (Exec("ALTER TABLE games ADD COLUMN hash BLOB") || true) &&
                  Exec("CREATE TABLE IF NOT EXISTS lobbychannels(name TEXT PRIMARY KEY, salt BLOB, hash BLOB, "
                       "playing INTEGER NOT NULL DEFAULT 0)") &&
                  Exec("CREATE TABLE IF NOT EXISTS maps(id INTEGER PRIMARY KEY, name TEXT, file TEXT UNIQUE, teams INTEGER)") &&
                  Exec("CREATE TABLE IF NOT EXISTS weather(city TEXT PRIMARY KEY, country TEXT, area TEXT, kind INTEGER, "
                       "storm INTEGER)") &&
                  Exec("CREATE TABLE IF NOT EXISTS places(name TEXT PRIMARY KEY, country TEXT, area TEXT, city TEXT)") &&
                  Exec("CREATE TABLE IF NOT EXISTS readings(city TEXT PRIMARY KEY, a INTEGER, b INTEGER, c INTEGER, "
                       "d INTEGER, e INTEGER)");
  if (!ok) *error = sqlite3_errmsg(db_);
  return ok;
}

// The name is not looked up first: the primary key refuses a duplicate, which gives 1, and another
// database error gives -1. The fresh salt makes equal passwords of two users hash differently.
int Store::Register(const std::string& name, const std::string& password) {
  const std::vector<uint8_t> salt = RandomBytes(16);
  const std::array<uint8_t, 32> hash = PasswordHash(salt, password, kHashRounds);
  Statement s(db_, "INSERT INTO users(name, salt, hash) VALUES(?1, ?2, ?3)");
  s.Text(1, name).Blob(2, salt.data(), salt.size()).Blob(3, hash.data(), hash.size());
  const int rc = s.Step();
  return rc == SQLITE_DONE ? 0 : rc == SQLITE_CONSTRAINT ? 1 : -1;
}

// A token is 24 random bytes written as 48 hex digits. Earlier tokens are left in place, so a user
// can hold several at once. *token is already filled when a failed insert returns -1, so it counts
// only together with 0.
int Store::Login(const std::string& name, const std::string& password, std::string* token) {
  Statement s(db_, "SELECT salt, hash FROM users WHERE name = ?1");
  s.Text(1, name);
  if (s.Step() != SQLITE_ROW) return 18;
  if (!SameBytes(s.ColumnBlob(1), PasswordHash(s.ColumnBlob(0), password, kHashRounds))) return 19;
  const std::vector<uint8_t> bytes = RandomBytes(24);
  *token = HexText(bytes.data(), bytes.size());
  Statement t(db_, "INSERT INTO tokens(token, name, made) VALUES(?1, ?2, ?3)");
  t.Text(1, *token).Text(2, name).Int(3, static_cast<int64_t>(std::time(nullptr)));
  return t.Step() == SQLITE_DONE ? 0 : -1;
}

// A token works while it was made later than now minus the lifetime. With a lifetime of 3600 at
// time 10000, one made at 6401 still works and one made at 6400 does not. Unknown and expired
// tokens both give an empty name.
std::string Store::TokenUser(const std::string& token) {
  if (token.empty()) return {};
  Statement s(db_, "SELECT name FROM tokens WHERE token = ?1 AND made > ?2");
  s.Text(1, token).Int(2, static_cast<int64_t>(std::time(nullptr)) - tokenLifetime_);
  return s.Step() == SQLITE_ROW ? s.ColumnText(0) : std::string();
}

bool Store::EndToken(const std::string& token) {
  Statement s(db_, "DELETE FROM tokens WHERE token = ?1");
  s.Text(1, token);
  // A DELETE that matches no row also ends in SQLITE_DONE; the change count is what tells a known
  // token from an unknown one.
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

// The id is the row number SQLite gives the user's row. Those start at 1, which leaves 0 to mean
// no such user.
int64_t Store::UserId(const std::string& name) {
  Statement s(db_, "SELECT rowid FROM users WHERE name = ?1");
  s.Text(1, name);
  return s.Step() == SQLITE_ROW ? s.ColumnInt(0) : 0;
}

bool Store::AddChat(const std::string& channel, const std::string& sender, const std::string& text,
                    const std::string& to) {
  Statement s(db_, "INSERT INTO chat(channel, sender, text, recipient) VALUES(?1, ?2, ?3, ?4)");
  s.Text(1, channel).Text(2, sender).Text(3, text).Text(4, to);
  return s.Step() == SQLITE_DONE;
}

// A private line is seen by its recipient and its sender. The filter works before the limit, so a
// reader 450 visible lines behind gets 200, 200 and then 50 by passing the last id received each
// time.
std::vector<ChatRow> Store::Chat(const std::string& channel, int64_t afterId, const std::string& reader) {
  Statement s(db_,
              "SELECT id, sender, text FROM chat WHERE channel = ?1 AND id > ?2 AND (recipient = '' OR recipient = ?3 "
              "OR sender = ?3) ORDER BY id LIMIT 200");
  s.Text(1, channel).Int(2, afterId).Text(3, reader);
  std::vector<ChatRow> rows;
  while (s.Step() == SQLITE_ROW) rows.push_back({s.ColumnInt(0), s.ColumnText(1), s.ColumnText(2)});
  return rows;
}

// Joining twice succeeds and changes nothing: channel and name are unique together, so OR IGNORE
// keeps the old row with its visit number, host mark and since.
bool Store::JoinChannel(const std::string& channel, const std::string& user, bool host) {
  // The visit starts after the last line said anywhere so far: whatever the
  // member said before it (an earlier visit, or outside) is not this visit's.
  Statement s(db_,
              "INSERT OR IGNORE INTO members(channel, name, host, since) VALUES(?1, ?2, ?3, (SELECT COALESCE(MAX(id), "
              "0) FROM chat))");
  // COALESCE matters when nobody has chatted yet: since would be NULL, and OR IGNORE would drop
  // the row while Step still reported success.
  s.Text(1, channel).Text(2, user).Int(3, host ? 1 : 0);
  return s.Step() == SQLITE_DONE;
}

// Leaving a channel the user is not in also returns true. The member's row has to go before the
// last DELETE, which checks whether anyone is left.
bool Store::LeaveChannel(const std::string& channel, const std::string& user) {
  // A member who comes back starts without a round trip of its last visit.
  Statement ping(db_, "DELETE FROM pings WHERE channel = ?1 AND name = ?2");
  ping.Text(1, channel).Text(2, user);
  if (ping.Step() != SQLITE_DONE) return false;
  Statement s(db_, "DELETE FROM members WHERE channel = ?1 AND name = ?2");
  s.Text(1, channel).Text(2, user);
  if (s.Step() != SQLITE_DONE) return false;
  // A named channel closes with its last member (its password with it).
  Statement closed(db_,
                   "DELETE FROM lobbychannels WHERE name = ?1 AND NOT EXISTS(SELECT 1 FROM members WHERE channel = ?1)");
  closed.Text(1, channel);
  return closed.Step() == SQLITE_DONE;
}

// The host must itself be a member carrying the host mark, and cannot kick itself. A negative
// visit fits any visit. Otherwise it must equal the number of the member's present row: a kick
// meant for visit 9 fails once the member has come back as visit 12.
bool Store::KickMember(const std::string& channel, const std::string& host, const std::string& member,
                       int64_t banSeconds, int64_t visit) {
  if (member == host) return false;
  bool isHost = false, present = false;
  for (const Member& m : Members(channel)) {
    isHost = isHost || (m.host && m.name == host);
    present = present || (m.name == member && (visit < 0 || m.visit == visit));
  }
  if (!isHost || !present) return false;
  // The ban goes first, so when it cannot be written the member stays in and the kick returns
  // false. A new ban replaces an earlier one, even a longer one; with zero seconds an earlier ban
  // stays as it was.
  if (banSeconds > 0) {
    Statement ban(db_, "INSERT OR REPLACE INTO bans(channel, name, until) VALUES(?1, ?2, ?3)");
    ban.Text(1, channel).Text(2, member).Int(3, static_cast<int64_t>(std::time(nullptr)) + banSeconds);
    if (ban.Step() != SQLITE_DONE) return false;
  }
  return LeaveChannel(channel, member);
}

// A ban of 60 seconds given at 1000 holds through 1059 and has lapsed at 1060. A lapsed row may
// remain in the table; it just no longer matches.
bool Store::IsBanned(const std::string& channel, const std::string& user) {
  Statement s(db_, "SELECT 1 FROM bans WHERE channel = ?1 AND name = ?2 AND until > ?3");
  s.Text(1, channel).Text(2, user).Int(3, static_cast<int64_t>(std::time(nullptr)));
  return s.Step() == SQLITE_ROW;
}

// Gives 0 for joined, 2 for refused and -1 for a database error. A user who is already in skips
// the password check, and JoinChannel then leaves its row alone.
int Store::OpenLobbyChannel(const std::string& channel, const std::string& user, const std::string& password) {
  const std::vector<Member> members = Members(channel);
  bool present = false;
  for (const Member& m : members) present = present || m.name == user;
  if (members.empty()) {
    // The first member makes the channel anew, whatever an empty one held.
    Statement s(db_, "INSERT OR REPLACE INTO lobbychannels(name, salt, hash, playing) VALUES(?1, ?2, ?3, 0)");
    s.Text(1, channel);
    // Without a password, salt and hash stay unbound and are stored as NULL. The check below then
    // finds an empty hash and lets others in whatever password they send.
    if (!password.empty()) {
      const std::vector<uint8_t> salt = RandomBytes(16);
      const std::array<uint8_t, 32> hash = PasswordHash(salt, password, kHashRounds);
      s.Blob(2, salt.data(), salt.size()).Blob(3, hash.data(), hash.size());
    }
    if (s.Step() != SQLITE_DONE) return -1;
  } else if (!present) {
    Statement s(db_, "SELECT salt, hash FROM lobbychannels WHERE name = ?1");
    s.Text(1, channel);
    // A game's channel (no named channel row) is not opened this way.
    if (s.Step() != SQLITE_ROW) return 2;
    const std::vector<uint8_t> hash = s.ColumnBlob(1);
    if (!hash.empty() && !SameBytes(hash, PasswordHash(s.ColumnBlob(0), password, kHashRounds))) return 2;
  }
  // The list was read before this join, so it is empty only for the user who makes the channel,
  // and that user becomes its host.
  return JoinChannel(channel, user, members.empty()) ? 0 : -1;
}

// The inner join leaves out a channel without members. A game's channel is missing too, as it has
// no row in lobbychannels.
std::vector<LobbyChannelRow> Store::LobbyChannels() {
  Statement s(db_,
              "SELECT lobbychannels.name, COUNT(members.id), lobbychannels.playing FROM lobbychannels JOIN members ON "
              "members.channel = lobbychannels.name GROUP BY lobbychannels.name ORDER BY lobbychannels.name");
  std::vector<LobbyChannelRow> rows;
  while (s.Step() == SQLITE_ROW)
    rows.push_back({s.ColumnText(0), static_cast<uint32_t>(s.ColumnInt(1)), s.ColumnInt(2) != 0});
  return rows;
}

// Goes by joining order, not by the host mark: the front of Members is the longest-standing
// member, so once the first leaves, the next one may do this. Setting it again still counts as a
// change and returns true; a channel without a lobbychannels row gives false.
bool Store::SetLobbyChannelPlaying(const std::string& channel, const std::string& user) {
  const std::vector<Member> members = Members(channel);
  if (members.empty() || members.front().name != user) return false;
  Statement s(db_, "UPDATE lobbychannels SET playing = 1 WHERE name = ?1");
  s.Text(1, channel);
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

// The membership test is part of the insert: for a non-member no row is selected, the change count
// is 0 and the result is false. A new figure replaces the last one.
bool Store::SetPing(const std::string& channel, const std::string& user, int64_t ms) {
  Statement s(db_,
              "INSERT OR REPLACE INTO pings(channel, name, ms) SELECT ?1, ?2, ?3 WHERE EXISTS(SELECT 1 FROM members "
              "WHERE channel = ?1 AND name = ?2)");
  s.Text(1, channel).Text(2, user).Int(3, ms);
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

// The left join keeps members without a reported ping and shows -1 for them, while the join on
// users drops a name that has no account. The member id serves as both sort key and visit number;
// AUTOINCREMENT does not reuse ids, so coming back gives a higher one.
std::vector<Store::Member> Store::Members(const std::string& channel) {
  Statement s(db_,
              "SELECT users.rowid, members.host, members.name, COALESCE(pings.ms, -1), members.id, members.since FROM "
              "members JOIN users ON "
              "users.name = members.name LEFT JOIN pings ON pings.channel = members.channel AND pings.name = "
              "members.name WHERE members.channel = ?1 ORDER BY members.id");
  s.Text(1, channel);
  std::vector<Member> rows;
  // The braces fill Member in its declared order, so the selected columns have to keep to that
  // order.
  while (s.Step() == SQLITE_ROW)
    rows.push_back({s.ColumnInt(0), s.ColumnInt(1) != 0, s.ColumnText(2), s.ColumnInt(3), s.ColumnInt(4), s.ColumnInt(5)});
  return rows;
}

// Gives the new clan's number, or 0 on failure, a taken name included. The number comes from the
// database, not from the row passed in.
int64_t Store::AddClan(const ClanRow& c) {
  Statement s(db_, "INSERT INTO clans(name, founder, detail1, detail2, detail3) VALUES(?1, ?2, ?3, ?4, ?5)");
  s.Text(1, c.name).Text(2, c.founder).Text(3, c.details[0]).Text(4, c.details[1]).Text(5, c.details[2]);
  if (s.Step() != SQLITE_DONE) return 0;
  // Has to be read before JoinClan, whose own insert would replace the value.
  const int64_t id = sqlite3_last_insert_rowid(db_);
  return JoinClan(id, c.founder) ? id : 0;
}

// No foreign key guards clanmembers, so FindClan is what turns away an unknown clan. Joining again
// returns true and adds nothing.
bool Store::JoinClan(int64_t clanId, const std::string& user) {
  ClanRow c;
  if (!FindClan(clanId, &c)) return false;
  Statement s(db_, "INSERT OR IGNORE INTO clanmembers(clan, name) VALUES(?1, ?2)");
  s.Int(1, clanId).Text(2, user);
  return s.Step() == SQLITE_DONE;
}

bool Store::IsClanMember(int64_t clanId, const std::string& user) {
  Statement s(db_, "SELECT 1 FROM clanmembers WHERE clan = ?1 AND name = ?2");
  s.Int(1, clanId).Text(2, user);
  return s.Step() == SQLITE_ROW;
}

// *c is written only when the clan exists. A detail that is NULL reads as an empty string.
bool Store::FindClan(int64_t clanId, ClanRow* c) {
  Statement s(db_, "SELECT id, name, founder, detail1, detail2, detail3 FROM clans WHERE id = ?1");
  s.Int(1, clanId);
  if (s.Step() != SQLITE_ROW) return false;
  *c = {s.ColumnInt(0), s.ColumnText(1), s.ColumnText(2), {s.ColumnText(3), s.ColumnText(4), s.ColumnText(5)}};
  return true;
}

// Both tables have a name column, so that one needs its table written out; the detail columns
// exist only in clans.
std::vector<ClanRow> Store::ClansOf(const std::string& user) {
  Statement s(db_,
              "SELECT clans.id, clans.name, clans.founder, detail1, detail2, detail3 FROM clans JOIN clanmembers ON "
              "clanmembers.clan = clans.id WHERE clanmembers.name = ?1 ORDER BY clans.id");
  s.Text(1, user);
  std::vector<ClanRow> rows;
  while (s.Step() == SQLITE_ROW)
    rows.push_back({s.ColumnInt(0), s.ColumnText(1), s.ColumnText(2), {s.ColumnText(3), s.ColumnText(4), s.ColumnText(5)}});
  return rows;
}

std::vector<ClanRow> Store::AllClans() {
  Statement s(db_, "SELECT id, name, founder, detail1, detail2, detail3 FROM clans ORDER BY id");
  std::vector<ClanRow> rows;
  while (s.Step() == SQLITE_ROW)
    rows.push_back({s.ColumnInt(0), s.ColumnText(1), s.ColumnText(2), {s.ColumnText(3), s.ColumnText(4), s.ColumnText(5)}});
  return rows;
}

// Rows come in the order of joining, so the founder, whom AddClan enters right away, stands first.
std::vector<std::string> Store::ClanMembers(int64_t clanId) {
  Statement s(db_, "SELECT name FROM clanmembers WHERE clan = ?1 ORDER BY rowid");
  s.Int(1, clanId);
  std::vector<std::string> names;
  while (s.Step() == SQLITE_ROW) names.push_back(s.ColumnText(0));
  return names;
}

// Keeps one creature per clan and user; a new one replaces the old. Membership is not checked
// here, so the caller has to ask IsClanMember first.
bool Store::StoreCreature(int64_t clanId, const std::string& user, const std::string& data) {
  Statement s(db_, "INSERT OR REPLACE INTO clancreatures(clan, name, data) VALUES(?1, ?2, ?3)");
  s.Int(1, clanId).Text(2, user).Blob(3, data.data(), data.size());
  return s.Step() == SQLITE_DONE;
}

// Replaces the clan's former picture. Neither the size limit nor the clan's existence is checked
// at this level.
bool Store::SetClanPicture(int64_t clanId, const std::string& data) {
  Statement s(db_, "INSERT OR REPLACE INTO clanpictures(clan, data) VALUES(?1, ?2)");
  s.Int(1, clanId).Blob(2, data.data(), data.size());
  return s.Step() == SQLITE_DONE;
}

// *data is left as it was when the clan has no picture.
bool Store::ClanPicture(int64_t clanId, std::string* data) {
  Statement s(db_, "SELECT data FROM clanpictures WHERE clan = ?1");
  s.Int(1, clanId);
  if (s.Step() != SQLITE_ROW) return false;
  const std::vector<uint8_t> b = s.ColumnBlob(0);
  data->assign(b.begin(), b.end());
  return true;
}

// A creature stored without data comes back with an empty string, not left out.
std::vector<std::pair<std::string, std::string>> Store::Creatures(int64_t clanId) {
  Statement s(db_, "SELECT name, data FROM clancreatures WHERE clan = ?1 ORDER BY name");
  s.Int(1, clanId);
  std::vector<std::pair<std::string, std::string>> rows;
  while (s.Step() == SQLITE_ROW) {
    const std::vector<uint8_t> b = s.ColumnBlob(1);
    rows.emplace_back(s.ColumnText(0), std::string(b.begin(), b.end()));
  }
  return rows;
}

// Every upload adds a row and the earlier ones stay; Ranking picks the best of them.
bool Store::AddStats(const std::string& user, const std::string& text, double belief) {
  Statement s(db_, "INSERT INTO stats(name, text, belief) VALUES(?1, ?2, ?3)");
  s.Text(1, user).Text(2, text);
  s.Real(3, belief);
  return s.Step() == SQLITE_DONE;
}

// Each user appears once with the best figure: uploads of 10, 40 and 25 rank as 40. Equal figures
// are ordered by name, and a name without an account is dropped by the join.
std::vector<StatsRow> Store::Ranking() {
  Statement s(db_,
              "SELECT users.rowid, stats.name, MAX(belief) AS best FROM stats JOIN users ON users.name = stats.name "
              "GROUP BY stats.name ORDER BY best DESC, stats.name");
  std::vector<StatsRow> rows;
  while (s.Step() == SQLITE_ROW) {
    StatsRow r;
    r.userId = s.ColumnInt(0);
    r.user = s.ColumnText(1);
    r.belief = s.ColumnReal(2);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Without a password, salt and hash stay NULL, which is what makes the game unlocked; the locked
// field passed in is not read. Names are not unique here: listing a name again adds a row, and
// lookups by name take the newest.
bool Store::AddGame(const ListedGame& g, const std::string& password) {
  Statement s(db_,
              "INSERT INTO games(name, host, address, infoversion, datachecksum, creatureversion, players, maximum, "
              "salt, hash) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  s.Text(1, g.name).Text(2, g.host).Text(3, g.address).Text(4, g.infoVersion).Text(5, g.dataChecksum);
  s.Text(6, g.creatureVersion).Int(7, g.players).Int(8, g.maximum);
  if (!password.empty()) {
    const std::vector<uint8_t> salt = RandomBytes(16);
    const std::array<uint8_t, 32> hash = PasswordHash(salt, password, kHashRounds);
    s.Blob(9, salt.data(), salt.size()).Blob(10, hash.data(), hash.size());
  }
  return s.Step() == SQLITE_DONE;
}

namespace {

// The columns every game query reads, in this order.
constexpr char kGameColumns[] =
    "name, host, address, infoversion, datachecksum, creatureversion, players, maximum, hash IS NOT NULL";

// Reads by position, so the indexes must follow kGameColumns, and the last Step must have given
// SQLITE_ROW. The final column only says whether a hash exists; the hash itself is not fetched.
ListedGame ReadGame(Statement& s) {
  ListedGame g;
  g.name = s.ColumnText(0);
  g.host = s.ColumnText(1);
  g.address = s.ColumnText(2);
  g.infoVersion = s.ColumnText(3);
  g.dataChecksum = s.ColumnText(4);
  g.creatureVersion = s.ColumnText(5);
  g.players = static_cast<uint32_t>(s.ColumnInt(6));
  g.maximum = static_cast<uint32_t>(s.ColumnInt(7));
  g.locked = s.ColumnInt(8) != 0;
  return g;
}

}  // namespace

// All three values must match exactly. The SQL is joined from constants alone and the caller's
// values are bound, so a quote inside them is plain data.
std::vector<ListedGame> Store::Games(const std::string& info, const std::string& data, const std::string& creature) {
  const std::string sql = std::string("SELECT ") + kGameColumns +
                          " FROM games WHERE infoversion = ?1 AND datachecksum = ?2 AND creatureversion = ?3 ORDER BY name";
  Statement s(db_, sql.c_str());
  s.Text(1, info).Text(2, data).Text(3, creature);
  std::vector<ListedGame> games;
  while (s.Step() == SQLITE_ROW) games.push_back(ReadGame(s));
  return games;
}

// Several rows may share a name; the highest rowid is the latest listing. *g is untouched when
// there is none.
bool Store::FindGame(const std::string& name, ListedGame* g) {
  const std::string sql = std::string("SELECT ") + kGameColumns + " FROM games WHERE name = ?1 ORDER BY rowid DESC LIMIT 1";
  Statement s(db_, sql.c_str());
  s.Text(1, name);
  if (s.Step() != SQLITE_ROW) return false;
  *g = ReadGame(s);
  return true;
}

// Picks its row just as FindGame does. The two must stay alike, or a password would be tested
// against a different listing than the one found. An unknown game gives false, and a game without
// a password accepts any.
bool Store::GamePasswordFits(const std::string& name, const std::string& password) {
  Statement s(db_, "SELECT salt, hash FROM games WHERE name = ?1 ORDER BY rowid DESC LIMIT 1");
  s.Text(1, name);
  if (s.Step() != SQLITE_ROW) return false;
  const std::vector<uint8_t> hash = s.ColumnBlob(1);
  if (hash.empty()) return true;
  return SameBytes(hash, PasswordHash(s.ColumnBlob(0), password, kHashRounds));
}

// Both id and file are unique, and OR REPLACE removes every row that clashes with either. With
// maps 1 "a.map" and 2 "b.map" stored, adding 1 "b.map" removes both and leaves one row.
bool Store::AddMap(const MapRow& m) {
  Statement s(db_, "INSERT OR REPLACE INTO maps(id, name, file, teams) VALUES(?1, ?2, ?3, ?4)");
  s.Int(1, m.id).Text(2, m.name).Text(3, m.file).Int(4, m.teams);
  return s.Step() == SQLITE_DONE;
}

std::vector<MapRow> Store::Maps() {
  Statement s(db_, "SELECT id, name, file, teams FROM maps ORDER BY id");
  std::vector<MapRow> maps;
  while (s.Step() == SQLITE_ROW)
    maps.push_back({static_cast<uint32_t>(s.ColumnInt(0)), s.ColumnText(1), s.ColumnText(2),
                    static_cast<uint32_t>(s.ColumnInt(3))});
  return maps;
}

// The file name must match exactly, letter case included. As it is unique, there is at most one
// row to find.
bool Store::FindMap(const std::string& file, MapRow* m) {
  Statement s(db_, "SELECT id, name, file, teams FROM maps WHERE file = ?1");
  s.Text(1, file);
  if (s.Step() != SQLITE_ROW) return false;
  *m = {static_cast<uint32_t>(s.ColumnInt(0)), s.ColumnText(1), s.ColumnText(2), static_cast<uint32_t>(s.ColumnInt(3))};
  return true;
}

// A city has a single row, so a later call replaces its country, area and figures together.
bool Store::SetWeather(const WeatherRow& w) {
  Statement s(db_, "INSERT OR REPLACE INTO weather(city, country, area, kind, storm) VALUES(?1, ?2, ?3, ?4, ?5)");
  s.Text(1, w.city).Text(2, w.country).Text(3, w.area).Int(4, w.kind).Int(5, w.storm);
  return s.Step() == SQLITE_DONE;
}

// *w is written only when the city is known; its city field is taken from the argument, as the
// query does not select it.
bool Store::Weather(const std::string& city, WeatherRow* w) {
  Statement s(db_, "SELECT country, area, kind, storm FROM weather WHERE city = ?1");
  s.Text(1, city);
  if (s.Step() != SQLITE_ROW) return false;
  w->city = city;
  w->country = s.ColumnText(0);
  w->area = s.ColumnText(1);
  w->kind = static_cast<uint32_t>(s.ColumnInt(2));
  w->storm = static_cast<uint32_t>(s.ColumnInt(3));
  return true;
}

// The name is the key: storing it again replaces the whole row.
bool Store::SetPlace(const PlaceRow& p) {
  Statement s(db_, "INSERT OR REPLACE INTO places(name, country, area, city) VALUES(?1, ?2, ?3, ?4)");
  s.Text(1, p.name).Text(2, p.country).Text(3, p.area).Text(4, p.city);
  return s.Step() == SQLITE_DONE;
}

// Looks up by the place's own name, not by the city stored with it, and leaves *p alone when
// nothing matches.
bool Store::Place(const std::string& name, PlaceRow* p) {
  Statement s(db_, "SELECT country, area, city FROM places WHERE name = ?1");
  s.Text(1, name);
  if (s.Step() != SQLITE_ROW) return false;
  *p = {name, s.ColumnText(0), s.ColumnText(1), s.ColumnText(2)};
  return true;
}

// One row per city: a new reading replaces the previous one, so no past readings are kept.
bool Store::SetReading(const ReadingRow& r) {
  Statement s(db_, "INSERT OR REPLACE INTO readings(city, a, b, c, d, e) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  s.Text(1, r.city).Int(2, r.a).Int(3, r.b).Int(4, r.c).Int(5, r.d).Int(6, r.e);
  return s.Step() == SQLITE_DONE;
}

bool Store::Reading(const std::string& city, ReadingRow* r) {
  Statement s(db_, "SELECT a, b, c, d, e FROM readings WHERE city = ?1");
  s.Text(1, city);
  if (s.Step() != SQLITE_ROW) return false;
  r->city = city;
  // The pointers stand in the order of the selected columns; changing one list without the other
  // would put values into the wrong fields.
  int32_t* fields[5] = {&r->a, &r->b, &r->c, &r->d, &r->e};
  for (int i = 0; i < 5; ++i) *fields[i] = static_cast<int32_t>(s.ColumnInt(i));
  return true;
}

}  // namespace lobbyserver
