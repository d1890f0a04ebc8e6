/*
 * Checks how online maps are listed, packed, read back and unpacked for play. List lines become
 * MapEntry records gathered in a MapSet, while ServerLandscapeMap reads a map's thumbnail and its
 * map file, then writes the script and landscape out. Good files come from the builder functions,
 * and damaged ones are made by changing single bytes or lengths of those, so that one check at a
 * time is met. Tests that touch files first make a WorkingDir, because the paths are relative to
 * the current directory; the global list of map sets is cleared before and after use.
 */
#include "game/world/onlinemaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WorkingDir;

// Both helpers copy the whole range, zero bytes included, so binary file images pass through
// strings unharmed.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::vector<uint8_t> Vec(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Two temples and three towns, each given as row, column and player, with a picture of 4 x 4
// pixels at three bytes each. Steps of 7 keep the 48 picture bytes distinct even after they wrap
// at 256 (47 * 7 = 329 becomes 73), so a shifted or swapped byte shows in a comparison.
ThumbnailContent SmallThumbnail() {
  ThumbnailContent c;
  c.townPlayers = 2;
  c.description = "Two bays";
  c.temples = {{1, 2, 0}, {3, 1, 1}};
  c.towns = {{0, 0, 0}, {2, 3, 1}, {1, 1, 1}};
  c.side = 4;
  for (uint32_t i = 0; i < 4 * 4 * 3; ++i) c.picture.push_back(static_cast<uint8_t>(i * 7));
  return c;
}

// The landscape is a single byte: the tests using this need the map to exist or look at its
// script. Callers make their WorkingDir first.
void PutMap(const std::string& name, const std::string& script = "x") {
  TempDir::Write(std::string("Online Maps/") + name + ".map", Bytes(BuildMapFile(script, Vec("L"))));
}

TEST(OnlineMaps, ListLineGivesItsFourValuesAndBadLinesAreRefused) {
  WorkingDir work;
  MapEntry e;
  // The closing colon is part of the format; the first bad line below differs from this one only
  // by lacking it.
  ASSERT_TRUE(e.ParseLine("7:North Bay:north_bay:3:"));
  EXPECT_EQ(e.identifier, 7u);
  EXPECT_EQ(e.name, "North Bay");
  EXPECT_EQ(e.file, "north_bay");
  EXPECT_EQ(e.number, 3u);
  EXPECT_EQ(e.mapPresent, 0);
  EXPECT_EQ(e.FormatLine(), "7:North Bay:north_bay:3:\n");
  // Besides broken numbers and an empty file name, this covers names that would lead out of the
  // map folder and a number too large for 32 bits.
  for (const char* bad : {"7:North Bay:north_bay:3", "x:a:b:3:", "7:a:b:99999999999:", "7:a:../etc/passwd:1:",
                          "7:a:sub\\dir:1:", "7:a::1:", "-1:a:b:1:"}) {
    // A refused line must leave the entry as it was, so a caller can go on using it.
    MapEntry before = e;
    EXPECT_FALSE(e.ParseLine(bad)) << bad;
    EXPECT_EQ(e.file, before.file) << bad;
  }
  // The name has 200 bytes in the record, one of them for the terminator, so 199 characters is the
  // longest accepted.
  EXPECT_FALSE(e.ParseLine("7:" + std::string(200, 'n') + ":b:1:"));
  EXPECT_TRUE(e.ParseLine("7:" + std::string(199, 'n') + ":b:1:"));
}

TEST(OnlineMaps, EntryRecordKeepsItsFieldsAndTerminatesItsTexts) {
  MapEntry e;
  e.name = "North Bay";
  e.file = "north_bay";
  e.number = 3;
  e.identifier = 0x01020304;
  e.mapPresent = 1;
  uint8_t record[MapEntry::kRecordBytes];
  e.Encode(record);
  // The name fills the first 200 bytes and the file name starts right after it. The identifier is
  // stored low byte first, so 0x01020304 puts 4 at byte 804.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 200)), "north_bay");
  EXPECT_EQ(record[804], 4);
  const MapEntry back = MapEntry::Decode(record);
  EXPECT_EQ(back.name, e.name);
  EXPECT_EQ(back.file, e.file);
  EXPECT_EQ(back.identifier, e.identifier);
  EXPECT_EQ(back.mapPresent, 1);
  std::memset(record, 'z', sizeof record);  // a peer's record without terminators
  const MapEntry hostile = MapEntry::Decode(record);
  // Decode must not run on into the next field when no terminator is found: it keeps one byte less
  // than each field's size, 199 of 200 and 599 of 600.
  EXPECT_EQ(hostile.name.size(), 199u);
  EXPECT_EQ(hostile.file.size(), 599u);
}

TEST(OnlineMaps, GlobalListKeepsOnlyMapsPresentInFileOrder) {
  WorkingDir work;
  PutMap("b_map");
  PutMap("a_map");
  TempDir::Write("Online Maps/GlobalList.txt",
                 "1:B:b_map:2:\r\n2:Gone:missing:1:\n3:A:a_map:5:\nnonsense\n4:Up:../a_map:1:\n");
  MapSet set;
  // Reading replaces what the set held: these three blank entries are gone afterwards. A failed
  // read empties the set too, as the last check shows.
  set.entries.resize(3);
  ASSERT_TRUE(MapList::ReadGlobal(&set));
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.entries[0].file, "b_map");
  EXPECT_EQ(set.entries[1].file, "a_map");
  EXPECT_EQ(set.entries[1].thumbnailPresent, 0);
  EXPECT_FALSE(MapList::ReadGlobal(&set, ".\\Online Maps\\absent.txt"));
  EXPECT_EQ(set.Count(), 0);
}

TEST(OnlineMaps, LocalListReadsBackReversedAndAFailedWriteKeepsTheOldList) {
  WorkingDir work;
  TempDir::Write("Online Maps/localmaps.txt", "old\n");
  MapSet set;
  // The lines are written in the set's order, but ReadLocal puts later lines first, so m3 leads
  // after one round trip. flag has no place in a line and comes back as 0.
  for (uint32_t i = 1; i <= 3; ++i) {
    MapEntry e;
    ASSERT_TRUE(e.ParseLine(std::to_string(i) + ":Map " + std::to_string(i) + ":m" + std::to_string(i) + ":" +
                            std::to_string(i * 10) + ":"));
    e.flag = 1;
    set.entries.push_back(e);
  }
  ASSERT_TRUE(MapList::WriteLocal(set));
  EXPECT_EQ(TempDir::Read("Online Maps/localmaps.txt"), "1:Map 1:m1:10:\n2:Map 2:m2:20:\n3:Map 3:m3:30:\n");
  MapSet back;
  ASSERT_TRUE(MapList::ReadLocal(&back));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.entries[0].file, "m3");
  EXPECT_EQ(back.entries[2].file, "m1");
  EXPECT_EQ(back.entries[0].flag, 0);
  EXPECT_EQ(back.entries[0].number, 30u);

  // An empty line ends the list.
  TempDir::Write("Online Maps/localmaps.txt", "1:A:a:1:\n\n2:B:b:2:\n");
  ASSERT_TRUE(MapList::ReadLocal(&back));
  EXPECT_EQ(back.Count(), 1);

  // The list's temporary cannot be made: the write fails and the list stays.
  TempDir::Write("Online Maps/localmaps.txt", "kept\n");
  // A directory of that name blocks the temporary file. Since the new list is written there first,
  // the failure comes before the old list is touched.
  std::filesystem::create_directory("Online Maps/localmaps.txt.tmp");
  EXPECT_FALSE(MapList::WriteLocal(set));
  EXPECT_EQ(TempDir::Read("Online Maps/localmaps.txt"), "kept\n");
}

TEST(OnlineMaps, JoinAndSplitExchangeFileNames) {
  MapSet set;
  // An empty name ends the list, so c is not reached.
  MapList::Split(&set, "a:b::c");
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.entries[0].file, "a");
  EXPECT_EQ(set.entries[1].file, "b");
  EXPECT_EQ(MapList::Join(set), "a:b:");
  // Only the file name is filled in, and that is enough for Contains to find the entry.
  MapEntry b;
  b.file = "b";
  EXPECT_TRUE(set.Contains(b));
  // A name with a path in it is skipped without ending the list, and the last name counts even
  // without its colon. Join writes a colon after each name, so the text gains one.
  MapList::Split(&set, "x:../y:z");
  EXPECT_EQ(MapList::Join(set), "x:z:");
}

TEST(OnlineMaps, MapSetsAreFoundByKeyAndName) {
  // The list is shared by the whole program, so sets left by other code must go before the
  // lookups.
  MapSet::ClearAll();
  auto set = std::make_unique<MapSet>();
  set->key = 'k';
  set->text = "Friends";
  // Add takes ownership, so this plain pointer is good only until ClearAll.
  MapSet* held = set.get();
  MapSet::Add(std::move(set));
  // The key is a single character, matched against the first one of the text.
  EXPECT_EQ(MapSet::FindByKey("kx"), held);
  EXPECT_EQ(MapSet::FindByKey("q"), nullptr);
  std::unique_ptr<MapSet> made;
  // When a set of that name exists, made stays empty. Otherwise made owns the new set and the
  // returned pointer only refers to it, so the caller must keep made alive or hand it to Add.
  EXPECT_EQ(MapSet::FindOrMake("Friends", &made), held);
  EXPECT_EQ(made, nullptr);
  MapSet* fresh = MapSet::FindOrMake("Others", &made);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fresh, made.get());
  EXPECT_EQ(MapSet::FindByName("Others"), nullptr);  // not added to the global list
  MapSet::ClearAll();
}

TEST(OnlineMaps, ThumbnailReadsBothFormsAndRefusesLies) {
  WorkingDir work;
  const ThumbnailContent c = SmallThumbnail();
  // The same content goes through the plain and the packed form, and ReadThumbnail tells them
  // apart by itself.
  for (const auto& [name, bytes] : {std::pair<const char*, std::vector<uint8_t>>{"plain.thm", BuildThumbnailFile(c)},
                                    {"packed.thm", BuildCompressedThumbnailFile(c)}}) {
    TempDir::Write(name, Bytes(bytes));
    ServerLandscapeMap map;
    ASSERT_TRUE(map.ReadThumbnail(name)) << name << ": " << map.LastError();
    EXPECT_EQ(map.Description(), "Two bays");
    EXPECT_EQ(map.PictureSide(), 4u);
    EXPECT_EQ(map.Picture(), c.picture);
    ASSERT_EQ(map.Temples().size(), 2u);
    EXPECT_EQ(map.Temples()[1].row, 3);
    EXPECT_EQ(map.Temples()[1].player, 1);
    EXPECT_EQ(map.Towns().size(), 3u);
    EXPECT_EQ(map.TownPlayerCount(), 2u);
    EXPECT_EQ(map.PlayerCount(), 0);
  }

  const std::vector<uint8_t> good = BuildThumbnailFile(c);
  // Returns a copy of the good file with one 32-bit value replaced, low byte first. Counts of
  // temples and towns are at 28 and 32, the description's length at 36. The huge values also catch
  // sums that overflow: 40 + 0xFFFFFFF0 is 24 in 32 bits and would seem to fit.
  auto with32 = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  std::vector<uint8_t> wrongHead = good;
  wrongHead[23] = 'X';
  std::vector<uint8_t> extra = good;
  extra.push_back(0);
  std::vector<uint8_t> badPlayer = good;
  // Behind the 40 bytes of head come the 8 of "Two bays", then the first marker, whose row and
  // column take 8 more before its player.
  badPlayer[40 + 8 + 8] = 9;
  // The picture ends the file, and its byte count is the four bytes just before it.
  const size_t pictureCount = good.size() - c.picture.size() - 4;
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
      {"wrong head", wrongHead},
      {"cut in the head", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"cut in the picture", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"extra byte", extra},
      {"lying temple count", with32(28, 0x7FFFFFFF)},
      {"lying town count", with32(32, 300)},
      {"lying description", with32(36, 0xFFFFFFF0)},
      {"picture count past the end", with32(pictureCount, 0xFFFFFFFF)},
      {"picture count short", with32(pictureCount, 47)},
      {"picture not square", [&] {
         ThumbnailContent odd = c;
         // Six bytes are two pixels. The stored count agrees with the data, so the only thing
         // wrong is that two pixels make no square.
         odd.picture.resize(6);
         return BuildThumbnailFile(odd);
       }()},
      {"marker player", badPlayer},
      {"packed, lying length", [&] {
         std::vector<uint8_t> p = BuildCompressedThumbnailFile(c);
         // Changes the length stated at the front and leaves the packed data whole, so the two
         // disagree.
         p[0] ^= 1;
         return p;
       }()},
      {"packed, cut", [&] {
         std::vector<uint8_t> p = BuildCompressedThumbnailFile(c);
         p.resize(p.size() / 2);
         return p;
       }()},
  };
  for (const auto& [what, bytes] : bad) {
    TempDir::Write("bad.thm", Bytes(bytes));
    // A fresh object for each file, so the loaded flag and the error can only come from this read.
    ServerLandscapeMap map;
    EXPECT_FALSE(map.ReadThumbnail("bad.thm")) << what;
    EXPECT_FALSE(map.ThumbnailLoaded()) << what;
    EXPECT_FALSE(map.LastError().empty()) << what;
  }
  ServerLandscapeMap map;
  EXPECT_FALSE(map.ReadThumbnail("absent.thm"));
}

TEST(OnlineMaps, MapFileSplitsAndRefusesLyingLengths) {
  WorkingDir work;
  const std::vector<uint8_t> good = BuildMapFile("SCRIPT", Vec("LANDSCAPE"));
  TempDir::Write("m.map", Bytes(good));
  ServerLandscapeMap map;
  ASSERT_TRUE(map.ReadMap("m.map"));
  EXPECT_EQ(map.Script(), "SCRIPT");
  EXPECT_EQ(Bytes(map.Landscape()), "LANDSCAPE");
  std::vector<uint8_t> lying = good;
  // The script is 6 bytes long, so a length of 200 points far past the end.
  lying[0] = 200;
  std::vector<uint8_t> wraps = good;
  // The second length becomes 0xFFFFFFFF. Added to the script's 6 in 32 bits it would wrap to 5
  // and pass a careless size check.
  wraps[4] = wraps[5] = wraps[6] = wraps[7] = 0xFF;
  std::vector<uint8_t> extra = good;
  extra.push_back('!');
  for (const auto& bytes : {std::vector<uint8_t>(good.begin(), good.begin() + 5), std::vector<uint8_t>(good.begin(), good.end() - 1),
                            lying, wraps, extra}) {
    TempDir::Write("bad.map", Bytes(bytes));
    // The object still holds the good map at the first of these reads; a refused file must clear
    // it and not leave the old script behind.
    EXPECT_FALSE(map.ReadMap("bad.map"));
    EXPECT_FALSE(map.MapLoaded());
    EXPECT_TRUE(map.Script().empty());
  }
}

TEST(OnlineMaps, ConstructorReadsBothFilesOfAMap) {
  WorkingDir work;
  TempDir::Write("Online Maps/bay.thm", Bytes(BuildThumbnailFile(SmallThumbnail())));
  PutMap("bay", "S");
  // The path has no extension: the constructor adds the one for the thumbnail and the one for the
  // map.
  ServerLandscapeMap map(".\\Online Maps\\bay");
  EXPECT_TRUE(map.ThumbnailLoaded());
  EXPECT_TRUE(map.MapLoaded());
  map.Clear();
  EXPECT_FALSE(map.ThumbnailLoaded());
  EXPECT_FALSE(map.MapLoaded());
  EXPECT_TRUE(map.Temples().empty());
}

TEST(OnlineMaps, ScriptNamesTheUnpackedLandscapeWithOneClosingQuote) {
  WorkingDir work;
  // The target folder is made here, before anything is unpacked into it.
  std::filesystem::create_directory("out");
  const std::string script = "VERSION(2.3)\nLOAD_LANDSCAPE(\"Data\\Old\\Land.dat\")\nSET_LAND_NUMBER(2)\n";
  TempDir::Write("Online Maps/north_bay.map", Bytes(BuildMapFile(script, Vec("LANDBYTES"))));
  ServerLandscapeMap map(".\\Online Maps\\north_bay");
  EXPECT_EQ(map.GetScriptPath(".\\out"), ".\\out\\north_bay.txt");
  // One call writes both files. Only the text between the quotes changes, to the path of the
  // landscape written beside the script; the lines around it stay as they were.
  ASSERT_TRUE(map.WriteScript(".\\out"));
  EXPECT_EQ(TempDir::Read("out/north_bay.txt"),
            "VERSION(2.3)\nLOAD_LANDSCAPE(\".\\out\\north_bay.dat\")\nSET_LAND_NUMBER(2)\n");
  EXPECT_EQ(TempDir::Read("out/north_bay.dat"), "LANDBYTES");

  // A script without a quoted landscape command writes nothing.
  TempDir::Write("Online Maps/plain.map", Bytes(BuildMapFile("LOAD_LANDSCAPE(Land.dat)\n", Vec("L"))));
  ServerLandscapeMap plain(".\\Online Maps\\plain");
  // The missing quotes are noticed before the script file is created, so no half-finished output
  // is left.
  EXPECT_FALSE(plain.WriteScript(".\\out"));
  EXPECT_FALSE(std::filesystem::exists("out/plain.txt"));
  ServerLandscapeMap none;
  EXPECT_FALSE(none.WriteScript(".\\out"));
  EXPECT_FALSE(none.WriteLandscape(".\\out"));
}

TEST(OnlineMaps, UnpackRefusesNamesThatAreNotPlain) {
  WorkingDir work;
  std::string script, landscape, error;
  // The name becomes part of paths that are read and written, so separators, an empty name and a
  // leading dot are turned down before any file is looked for.
  for (const char* name : {"../x", "a/b", "a\\b", "..", "", ".hidden"}) {
    EXPECT_FALSE(UnpackOnlineMap(name, ".", &script, &landscape, &error)) << name;
    EXPECT_NE(error.find("not a plain file name"), std::string::npos) << name;
  }
  EXPECT_FALSE(UnpackOnlineMap("absent", ".", &script, &landscape, &error));
  PutMap("ok", "LOAD_LANDSCAPE(\"x\")");
  // On success the two texts receive the paths of the written files, and the script already names
  // its landscape by that path.
  ASSERT_TRUE(UnpackOnlineMap("ok", ".", &script, &landscape, &error)) << error;
  EXPECT_EQ(script, ".\\ok.txt");
  EXPECT_EQ(landscape, ".\\ok.dat");
  EXPECT_EQ(TempDir::Read("ok.txt"), "LOAD_LANDSCAPE(\".\\ok.dat\")");
}

TEST(OnlineMaps, ThumbnailOfALandCoversItsSquareAtHalfResolution) {
  WorkingDir work;
  ThumbnailSource source;
  source.landName = "Data\\Landscape\\Isle.dat";
  // Both grids have 512 x 512 cells, the overview with three bytes for each. A height of 0 is not
  // land, so the square is set by the cells raised below.
  source.heights.assign(512 * 512, 0);
  source.overview.assign(512 * 512 * 3, 0);
  // Land from row 101 to 106 and column 103 to 110: the square runs from
  // 100 to 110 (d = 100, a = 110), 5 pixels a side.
  for (int r = 101; r <= 106; ++r)
    for (int c = 103; c <= 110; ++c) source.heights[static_cast<size_t>(r) * 512 + static_cast<size_t>(c)] = 9;
  // Values repeat after 251 bytes, which does not divide a row's 1536, so neighbouring pixels and
  // rows differ and a wrong cell would show.
  for (size_t i = 0; i < source.overview.size(); ++i) source.overview[i] = static_cast<uint8_t>(i % 251);
  // Each place is player, row, column and whether it is a temple. Positions become pixels by
  // taking off the square's start and halving: (104, 106) gives (4 / 2, 6 / 2) = (2, 3). The last
  // town, at (400, 400), lies outside.
  source.places = {{0, 104, 106, true}, {0, 102, 102, false}, {3, 109, 101, false}, {7, 105, 105, false},
                   {2, 400, 400, false}};
  ThumbnailContent c;
  std::string error;
  ASSERT_TRUE(MakeThumbnail(source, "Isle", &c, &error)) << error;
  EXPECT_EQ(c.side, 5u);
  // Pixel (1, 2) comes from cell (102, 104).
  EXPECT_EQ(c.picture[(1 * 5 + 2) * 3], source.overview[(102 * 512 + 104) * 3]);
  ASSERT_EQ(c.temples.size(), 1u);
  EXPECT_EQ(c.temples[0].row, 2);
  EXPECT_EQ(c.temples[0].column, 3);
  EXPECT_EQ(c.towns.size(), 3u);  // the one off the square is dropped
  EXPECT_EQ(c.townPlayers, 2u);   // players 0 and 3; the neutral player does not count

  // Goes the whole way through a file; the description given here is read back from it below.
  ASSERT_TRUE(CreateThumbnailFile(source, "Isle", &error)) << error;
  ServerLandscapeMap map;
  ASSERT_TRUE(map.ReadThumbnail(".\\Online Maps\\Creation\\Isle.thm")) << map.LastError();
  EXPECT_EQ(map.Picture(), c.picture);
  EXPECT_EQ(map.Description(), "Isle");

  // Without any land there is no square to cut out, so making the thumbnail fails. A height grid
  // of the wrong size is refused as well.
  source.heights.assign(512 * 512, 0);
  EXPECT_FALSE(MakeThumbnail(source, "", &c, &error));
  source.heights.resize(10);
  EXPECT_FALSE(MakeThumbnail(source, "", &c, &error));
}

TEST(OnlineMaps, QuestDirectoryComesFromTheSettingsFile) {
  WorkingDir work;
  // The first argument is a file that takes precedence, the second the usual settings file. With
  // neither readable the default directory is the answer.
  EXPECT_EQ(QuestDirectory::Read(nullptr, ""), QuestDirectory::kDefault);
  EXPECT_EQ(QuestDirectory::Read("absent.txt", nullptr), QuestDirectory::kDefault);
  // The keyword counts only as the first word of its line, so the first two lines are passed over.
  // A tab or a comma may separate it from the value.
  TempDir::Write("settings.txt", "// QUESTDIR commented\nx/ QUESTDIR also\nOTHER, 1\nQUESTDIR\t.\\My Quests\\\n");
  EXPECT_EQ(QuestDirectory::Read(nullptr, "settings.txt"), ".\\My");  // words end at spaces
  TempDir::Write("other.txt", "QUESTDIR,.\\Q\\\n");
  EXPECT_EQ(QuestDirectory::Read("other.txt", "settings.txt"), ".\\Q\\");
  // The keyword without a value is treated like a missing one.
  TempDir::Write("empty.txt", "QUESTDIR\n");
  EXPECT_EQ(QuestDirectory::Read("empty.txt", nullptr), QuestDirectory::kDefault);
}

}  // namespace
