// Whole-file loaders and ".zzz" compressed twins (made here with zlib).
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tests/twfile/twfile_fixture.h"
#include "twfile/tw_os_file.h"

namespace {

using LoadFile = TempFolder;

// A twin as the game's tools make it: the length, then one zlib stream.
Bytes MakeTwin(const Bytes& plain, std::uint32_t storedLength) {
  // compressBound gives the worst case, so a single compress2 call has room enough. packedSize
  // goes in as the capacity and comes back as the length really used.
  uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(4 + packedSize);
  // The length goes in lowest byte first whatever the host's byte order: 100000 is 0x000186A0 and
  // is stored as A0 86 01 00. It is a parameter of its own so that a test can store a length that
  // does not match the data.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(storedLength >> (8 * i));
  EXPECT_EQ(compress2(out.data() + 4, &packedSize, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
  // Cuts the spare worst-case room, which would otherwise trail the stream as zero bytes.
  out.resize(4 + packedSize);
  return out;
}
Bytes MakeTwin(const Bytes& plain) { return MakeTwin(plain, static_cast<std::uint32_t>(plain.size())); }

// Repeatable test data. Adding i / 13 keeps the bytes from simply repeating every 256 places, so a
// block put at the wrong offset shows up in a compare; byte 13 is 91 + 1 = 92.
Bytes Pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + i / 13);
  return b;
}

// Only the twin exists in each round, so a size of 9 can only have come through the mapped name. A
// dot counts as the last one in its path component, which is why my.folder changes while noext
// stays.
TEST_F(LoadFile, TwinNameTurnsTheLastDotIntoAnUnderscore) {
  const Bytes data = Text("twin data");
  struct Case {
    const char* path;  // what the caller asks for
    const char* twin;  // where the twin lies, under the working folder
  } cases[] = {
      {".\\data\\hand.raw", "data/hand_raw.zzz"},
      {"data\\noext", "data/noext.zzz"},
      {"data\\my.folder\\noext", "data/my_folder/noext.zzz"},
      {".hidden", ".hidden.zzz"},  // the first character's dot stays
      {"a.b.c", "a.b_c.zzz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WriteBytes(Work(c.twin), MakeTwin(data));
    std::uint32_t size = 0;
    EXPECT_EQ(TWOSFile::GetLoadSize(c.path, &size), TW_OK);
    EXPECT_EQ(size, data.size());
    // Removed so that a later round cannot be answered by this round's twin.
    std::filesystem::remove(Work(c.twin));
  }
}

// The folders are stored with capitals and asked for in other spellings, so name mapping and twin
// lookup have to work together.
TEST_F(LoadFile, TwinStandsInForAMissingFile) {
  const Bytes plain = Pattern(100000);
  WriteBytes(Work("Data/Landscape/mist_t3d.zzz"), MakeTwin(plain));

  std::uint32_t size = 0;
  ASSERT_EQ(TWOSFile::GetLoadSize(".\\data\\landscape\\mist.t3d", &size), TW_OK);
  EXPECT_EQ(size, plain.size());
  Bytes buf(size);
  std::uint32_t placed = 0;
  EXPECT_EQ(TWOSFile::LoadFile(".\\data\\landscape\\mist.t3d", buf.data(), size, &placed), TW_OK);
  EXPECT_EQ(placed, size);
  EXPECT_EQ(buf, plain);
  // One byte too few, 99999 for 100000, must fail rather than hand back a shortened file as whole.
  Bytes small(size - 1);
  EXPECT_EQ(TWOSFile::LoadFile(".\\data\\landscape\\mist.t3d", small.data(), size - 1, &placed), TW_FAIL);

  void* data = nullptr;
  ASSERT_EQ(TWOSFile::LoadFileAlloc("Data\\Landscape\\Mist.t3d", &data, &size), TW_OK);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, plain.size());
  EXPECT_EQ(std::memcmp(data, plain.data(), size), 0);
  // The buffer from LoadFileAlloc belongs to the caller and is released with free.
  std::free(data);

  // A plain file wins over its twin, also when it is only on the CD.
  WriteBytes(CD("Data/Landscape/mist.t3d"), Text("plain"));
  // The twin still lies in the working folder and would give 100000; 5 is the length of the plain
  // text on the CD.
  ASSERT_EQ(TWOSFile::GetLoadSize(".\\data\\landscape\\mist.t3d", &size), TW_OK);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(TWOSFile::LoadFileAlloc(".\\data\\landscape\\mist.t3d", &data, &size), TW_OK);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "plain");
  std::free(data);
}

TEST_F(LoadFile, PlainFilesAndMissingOnes) {
  WriteBytes(Work("ten.bin"), Text("0123456789"));
  WriteBytes(Work("zero.bin"), Bytes{});
  char buf[16] = {};
  // size starts at 7 so that the 0 expected after the failed call proves it was written.
  std::uint32_t placed = 0, size = 7;
  // Bigger than the buffer: filled, but not passed off as whole.
  EXPECT_EQ(TWOSFile::LoadFile("ten.bin", buf, 4, &placed), TW_FAIL);
  EXPECT_EQ(placed, 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(TWOSFile::LoadFile("ten.bin", buf, sizeof buf, &placed), TW_OK);
  EXPECT_EQ(placed, 10u);
  // An empty file loads with TW_OK and 0 bytes, which keeps it apart from a missing one, where
  // LoadFile gives TW_ERROR.
  EXPECT_EQ(TWOSFile::LoadFile("zero.bin", buf, sizeof buf, &placed), TW_OK);
  EXPECT_EQ(placed, 0u);

  // The codes differ for the same missing file: GetLoadSize answers TW_FAIL, the two loaders
  // TW_ERROR.
  EXPECT_EQ(TWOSFile::GetLoadSize("missing.bin", &size), TW_FAIL);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(TWOSFile::LoadFile("missing.bin", buf, sizeof buf, &placed), TW_ERROR);
  // A non-null marker that is never followed; it shows that a failed call resets the pointer.
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(TWOSFile::LoadFileAlloc("missing.bin", &data, &size), TW_ERROR);
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(TWOSFile::LoadFileAlloc("zero.bin", &data, &size), TW_OK);
  EXPECT_EQ(size, 0u);
  std::free(data);
}

// Three calls meet the same damage and may answer differently. GetLoadSize goes by the length
// field, LoadFile by the stream and the caller's room, and LoadFileAlloc needs both to fit.
TEST_F(LoadFile, DamagedTwinsGiveAnErrorAndNoBuffer) {
  const Bytes plain = Pattern(5000);
  Bytes good = MakeTwin(plain);
  // Half of the whole twin still includes the four length bytes, so only the stream is cut.
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes corrupt = good;
  // Offsets 10 and 11 lie behind the four length bytes and the two-byte zlib header, so the damage
  // falls in the compressed data.
  corrupt[10] ^= 0xFF;
  corrupt[11] ^= 0x55;
  // A stored 6000 for 5000 bytes passes everywhere and the true size is reported. A stored 10
  // still loads into a big buffer but fails for LoadFileAlloc.
  struct Case {
    const char* what;
    Bytes twin;
    TW_RETURN loadSize;
    TW_RETURN load;
    TW_RETURN alloc;
  } cases[] = {
      {"shorter than its length field", Bytes{1, 2}, TW_ERROR, TW_FAIL, TW_FAIL},
      {"only the length", Bytes{0x10, 0, 0, 0}, TW_OK, TW_FAIL, TW_FAIL},
      {"stream cut in half", truncated, TW_OK, TW_FAIL, TW_FAIL},
      {"damaged stream", corrupt, TW_OK, TW_FAIL, TW_FAIL},
      {"length says more than the data", MakeTwin(plain, 6000), TW_OK, TW_OK, TW_OK},
      {"length says less than the data", MakeTwin(plain, 10), TW_OK, TW_OK, TW_FAIL},
      {"length no stream could give", MakeTwin(plain, 0xFFFFFFF0u), TW_ERROR, TW_OK, TW_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Work("bad_bin.zzz"), c.twin);
    std::uint32_t size = 0, placed = 0;
    EXPECT_EQ(TWOSFile::GetLoadSize("bad.bin", &size), c.loadSize);
    // Larger than the 5000 plain bytes, so a failure cannot be due to lack of room.
    Bytes buf(8000);
    EXPECT_EQ(TWOSFile::LoadFile("bad.bin", buf.data(), static_cast<std::uint32_t>(buf.size()), &placed), c.load);
    if (c.load == TW_OK) {
      EXPECT_EQ(placed, plain.size());
    }
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(TWOSFile::LoadFileAlloc("bad.bin", &data, &size), c.alloc);
    if (c.alloc == TW_OK) {
      EXPECT_EQ(size, plain.size());
      EXPECT_EQ(std::memcmp(data, plain.data(), size), 0);
    } else {
      EXPECT_EQ(data, nullptr);
    }
    // Failed rounds leave data null, which free accepts.
    std::free(data);
  }
}

TEST_F(LoadFile, SaveFileTruncatesAndLeavesTheTwinAlone) {
  WriteBytes(Work("save.dat"), Text("a much longer old file"));
  WriteBytes(Work("save_dat.zzz"), MakeTwin(Text("twin")));
  std::uint32_t written = 0;
  // The other letter case must find save.dat instead of making a second file, and none of the
  // longer old text may remain behind the three new bytes.
  EXPECT_EQ(TWOSFile::SaveFile("SAVE.DAT", "new", 3, &written), TW_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(ReadBytes(Work("save.dat")), Text("new"));
  // A null pointer is accepted with length 0 and still creates the file.
  EXPECT_EQ(TWOSFile::SaveFile("empty.dat", nullptr, 0, &written), TW_OK);
  EXPECT_TRUE(std::filesystem::exists(Work("empty.dat")));
  EXPECT_EQ(std::filesystem::file_size(Work("empty.dat")), 0u);
  // Saving does not create the folder that is missing.
  EXPECT_EQ(TWOSFile::SaveFile("nofolder\\x.dat", "x", 1, &written), TW_ERROR);
  // Writing never reaches the CD.
  EXPECT_EQ(TWOSFile::SaveFile("D:\\x.dat", "x", 1, &written), TW_ERROR);
  EXPECT_FALSE(std::filesystem::exists(CD("x.dat")));

  std::uint32_t size = 0;
  // 3 is the new plain file; the twin's text would have given 4.
  ASSERT_EQ(TWOSFile::GetLoadSize("save.dat", &size), TW_OK);
  EXPECT_EQ(size, 3u);
  EXPECT_TRUE(std::filesystem::exists(Work("save_dat.zzz")));
}

}  // namespace
