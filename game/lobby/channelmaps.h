// The maps a channel can choose, from a folder's map list: lines
// "identifier:name:file:teams:" in "<folder>/localmaps.txt", each map's file
// "<folder>/<file>.map". A missing map can be fetched (a download hook).
//
// Contract: main thread. The list and the files are local; names from the
// list are used as file names only when they are safe (letters, digits, '_',
// '-'). LOCAL: never game state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/lobby/channeldata.h"

namespace lobby {

// The 64-bit checksum of a file's bytes (low half: the bytes, and at each
// line feed its position's low `positionBits`; high half: a weighted sum).
uint64_t FileChecksum64(const std::vector<uint8_t>& bytes, unsigned positionBits, bool signedBytes);
bool IsSafeMapFileName(const std::string& name);

// The service's map list read: every non-blank line must be a map row
// "id:name:file:teams:" (an id of 1..2^32-1, a printable name of at most 199
// bytes, a safe file name, 1 to 4 teams). On success `rows` holds the rows,
// each ended by a line feed; else `why` names the first bad line.
bool ReadMapListAnswer(const std::string& answer, std::string* rows, std::string* why);

class FolderMapSource : public ChannelMapSource {
 public:
  struct Map {
    uint32_t id = 0;
    std::string name;
    std::string file;
    uint32_t teams = 0;
  };
  explicit FolderMapSource(std::string folder);
  // Reads the list again; false when it cannot be read.
  bool Reload();
  // Replaces the list by the service's answer (lines "id:name:file:teams:"):
  // written to the folder's list file in one step, then read again. An
  // answer with a line that is no map row is refused whole (a reason in
  // `why`) and the list kept as it was; so is a file that cannot be written.
  bool StoreList(const std::string& answer, std::string* why = nullptr);
  const std::vector<Map>& Maps() const { return maps_; }
  // Fetches a map's file bytes for a missing map (null: no fetching).
  void SetFetcher(std::function<bool(const Map&, std::vector<uint8_t>*)> fetch) { fetch_ = std::move(fetch); }
  // Asks the service's list again (its answer for StoreList; null: never),
  // when a map to fetch is not listed here or its file cannot be had: the
  // newest list may name it or another file for it. Once per fetch.
  void SetListFetcher(std::function<bool(std::string*)> fetch) { listFetch_ = std::move(fetch); }
  // The lists asked for so far.
  size_t ListQueries() const { return listQueries_; }

  bool FindMap(uint32_t mapId, std::string* file, uint32_t* teams) override;
  bool MapFileExists(uint32_t mapId) override;
  uint64_t MapChecksum(uint32_t mapId) override;
  bool FetchMap(uint32_t mapId) override;
  std::string MapPath(const std::string& file) const { return folder_ + "/" + file + ".map"; }
  // The map's thumbnail beside its file.
  std::string ThumbnailPath(const std::string& file) const { return folder_ + "/" + file + ".thm"; }

 private:
  const Map* Find(uint32_t mapId) const;
  bool FetchFile(const Map& m);
  std::string folder_;
  std::vector<Map> maps_;
  std::function<bool(const Map&, std::vector<uint8_t>*)> fetch_;
  std::function<bool(std::string*)> listFetch_;
  size_t listQueries_ = 0;
};

}  // namespace lobby
