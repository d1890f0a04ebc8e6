// The segmented file: its exact bytes, streamed and appended segments,
// custom in-memory functions, the CD retry and hostile files.
#include <algorithm>
#include <cstring>
#include <string>

#include "tests/twfile/twfile_fixture.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

namespace {

using SegmentedFile = TempFolder;

// Eight bytes at the start of the file, so the first segment header stands at offset 8.
Bytes Magic() { return Text("TaRnWiCk"); }

// A segment header as the file holds it.
Bytes Header(const std::string& name, std::uint32_t size) {
  // 32 name bytes padded with zeros, then the size with its lowest byte first. A name of the full
  // 32 characters has no terminator, so readers must not count on one.
  Bytes b(36, 0);
  std::memcpy(b.data(), name.data(), std::min<std::size_t>(name.size(), 32));
  for (int i = 0; i < 4; ++i) b[32 + i] = static_cast<unsigned char>(size >> (8 * i));
  return b;
}

// Joins the parts in order, which lets a test spell out an expected file piece by piece.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Only borrows data; the caller keeps the buffer alive while the segment is written or read. A
// name of 32 characters or more is copied without a terminator.
TWFileSegmentInfo Info(const char* name, void* data, std::uint32_t size) {
  TWFileSegmentInfo info;
  std::strncpy(info.Name, name, 32);
  info.Data = data;
  info.Size = size;
  return info;
}

// The file from the format's description: A = "xyz", then an empty B.
const Bytes kExample = Cat({Magic(), Header("A", 3), {0x78, 0x79, 0x7A}, Header("B", 0)});

// Must return void, because ASSERT_EQ leaves the function with a bare return. A failure in here
// ends this helper, not the calling test.
void WriteExample(TWFile& f) {
  char xyz[] = {'x', 'y', 'z'};
  TWFileSegmentInfo a = Info("A", xyz, 3);
  TWFileSegmentInfo b = Info("B", nullptr, 0);
  ASSERT_EQ(f.WriteSegment(&a), TW_OK);
  ASSERT_EQ(f.WriteSegment(&b), TW_OK);
}

TEST_F(SegmentedFile, WritesTheDocumentedBytesAndReadsThemBack) {
  {
    TWFile f;
    ASSERT_EQ(f.SetName("example.dat"), TW_OK);
    ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
    WriteExample(f);
    EXPECT_EQ(f.GetDirectoryCount(), 0u);  // a new file's directory stays empty
    EXPECT_EQ(f.Close(), TW_OK);
  }
  // 8 for the magic, 36 + 3 for A and 36 for the empty B.
  ASSERT_EQ(kExample.size(), 83u);
  EXPECT_EQ(ReadBytes(Work("example.dat")), kExample);

  TWFile f;
  f.SetName("EXAMPLE.DAT");
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(f.GetDirectoryCount(), 2u);
  ASSERT_NE(f.FindSegment("A"), nullptr);
  // Offset points at the data, not at the header: 8 + 36 = 44 for A, and 44 + 3 + 36 = 83 for B,
  // which is also the end of the file since B is empty.
  EXPECT_EQ(f.FindSegment("A")->Offset, 44u);
  EXPECT_EQ(f.FindSegment("B")->Offset, 83u);
  EXPECT_EQ(f.GetSegmentSize("A"), 3u);
  // An unknown name gives all bits set, because 0 is a valid size.
  EXPECT_EQ(f.GetSegmentSize("a"), 0xFFFFFFFFu);  // names are case-sensitive
  TWFileSegmentInfo got;
  // With 1 as the last argument the call provides the buffer, so got can start out empty; with 0
  // it fills one that the caller brings.
  ASSERT_EQ(f.GetSegment("A", &got, 1), TW_OK);
  EXPECT_STREQ(got.Name, "A");
  ASSERT_EQ(got.Size, 3u);
  EXPECT_EQ(std::memcmp(got.Data, "xyz", 3), 0);
  // Reading leaves the position right behind the data: 44 + 3.
  EXPECT_EQ(f.GetFilePosition(), 47u);
  EXPECT_EQ(f.Close(), TW_OK);
}

// The size is unknown when a streamed segment's header is written, so it is filled in on closing.
// The pieces of 10 and 5 must add up to 15 there.
TEST_F(SegmentedFile, StreamedSegmentGetsItsSizePatchedOnClose) {
  TWFile f;
  f.SetName("stream.dat");
  ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
  ASSERT_EQ(f.OpenSegment("Track1"), TW_OK);
  EXPECT_EQ(f.WriteSegmentData("0123456789", 10), TW_OK);
  EXPECT_EQ(f.WriteSegmentData("abcde", 5), TW_OK);
  ASSERT_EQ(f.CloseSegment(), TW_OK);
  // 8 + 36 + 15. After going back to patch the header, the position must be at the end again, or
  // the next segment would land on top of this one.
  EXPECT_EQ(f.GetFilePosition(), 59u);
  // Another streamed segment left open is finished by Close.
  ASSERT_EQ(f.OpenSegment("Track2"), TW_OK);
  EXPECT_EQ(f.WriteSegmentData("!", 1), TW_OK);
  ASSERT_EQ(f.Close(), TW_OK);
  EXPECT_EQ(ReadBytes(Work("stream.dat")),
            Cat({Magic(), Header("Track1", 15), Text("0123456789abcde"), Header("Track2", 1), Text("!")}));

  // Read back in pieces at chosen offsets.
  TWFile r;
  r.SetName("stream.dat");
  ASSERT_EQ(r.Open(TW_FILE_READ_ONLY), TW_OK);
  // In reading mode OpenSegment looks up an existing segment instead of starting a new one.
  ASSERT_EQ(r.OpenSegment("Track1"), TW_OK);
  EXPECT_EQ(r.GetSegmentSize(), 15u);
  char buf[6] = {};
  // The arguments are a count and an offset within the segment: 5 bytes from place 10.
  EXPECT_EQ(r.ReadSegmentBytes(buf, 5, 10), TW_OK);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(r.ReadSegmentBytes(buf, 2, 0), TW_OK);
  // An offset of -1 reads on from where the last read stopped, so 01 is followed by 23.
  EXPECT_EQ(r.ReadSegmentBytes(buf + 2, 2, -1), TW_OK);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(r.CloseSegment(), TW_OK);
  // Only 4 bytes were read from the start, which would leave the position at 48; closing moves it
  // to the segment's end at 44 + 15.
  EXPECT_EQ(r.GetFilePosition(), 59u);

  int calls = 0;
  // The callback is a plain function pointer without a context argument, so the lambda may not
  // capture and reaches the counter through a static.
  static int* progressCalls;
  progressCalls = &calls;
  char all[15] = {};
  EXPECT_EQ(r.GetSegmentDataChunked("Track1", all, 15, 4, [] { ++*progressCalls; }, 0), TW_OK);
  EXPECT_EQ(std::string(all, 15), "0123456789abcde");
  // 15 bytes in steps of 4 are pieces of 4, 4, 4 and 3: 3 * 2 + 1 = 7 calls.
  EXPECT_EQ(calls, 7);  // two around each of three full pieces, one before the last
  EXPECT_EQ(r.GetSegmentDataChunked("Missing", all, 15, 4, nullptr, 0), TW_FAIL);
  EXPECT_EQ(r.GetSegmentDataChunked("Track1", all, 15, 0, nullptr, 0), TW_OK);  // no endless loop
}

// With no segments, lookups report TW_FAIL, meaning not found, rather than TW_ERROR, which marks a
// call that is refused.
TEST_F(SegmentedFile, MagicOnlyFileIsValidAndEmpty) {
  WriteBytes(Work("empty.dat"), Magic());
  TWFile f;
  f.SetName("empty.dat");
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(f.GetDirectoryCount(), 0u);
  TWFileSegmentInfo info;
  EXPECT_EQ(f.GetSegment("A", &info, 1), TW_FAIL);
  EXPECT_EQ(f.GetNextSegment(&info, 1), TW_FAIL);
  EXPECT_EQ(f.OpenSegment("A"), TW_FAIL);
  EXPECT_FALSE(f.IsSegmentOpen());
  EXPECT_EQ(f.SeekSegment("A", 0), TW_FAIL);
  f.Close();
  ASSERT_EQ(f.Open(TW_FILE_APPEND), TW_OK);
  // Without a last segment, appending starts right behind the magic.
  EXPECT_EQ(f.GetFilePosition(), 8u);
  f.Close();
}

// Only the magic decides whether a file opens. A damaged header ends the directory there, and
// entries before it stay usable.
TEST_F(SegmentedFile, BadFilesFailCleanlyAndNeverReadPastTheData) {
  // entries counts the headers that can be listed, even when their data is incomplete. In the row
  // near 4 GB, the next header would be at 44 + 0xFFFFFFF0, which wraps to 28 in 32 bits and would
  // point back into the file; the list must stop at one entry instead.
  struct Case {
    const char* what;
    Bytes bytes;
    TW_RETURN open;
    std::size_t entries;
  } cases[] = {
      {"shorter than the magic", Text("TaRn"), TW_FAIL, 0},
      {"empty", Bytes{}, TW_FAIL, 0},
      {"wrong magic", Cat({Text("TaRnWiCK"), Header("A", 0)}), TW_FAIL, 0},
      {"header name cut short", Cat({Magic(), Bytes(20, 'A')}), TW_OK, 0},
      {"size field cut short", Cat({Magic(), Header("A", 1), Text("x"), Bytes(34, 'B')}), TW_OK, 1},
      {"data cut short", Cat({Magic(), Header("A", 1), Text("x"), Header("B", 10), Text("abc")}), TW_OK, 2},
      {"size beyond the file", Cat({Magic(), Header("Big", 0x7FFFFFF0u), Text("abc")}), TW_OK, 1},
      {"size near 4 GB", Cat({Magic(), Header("Huge", 0xFFFFFFF0u), Header("X", 0)}), TW_OK, 1},
      {"oversized but below the limit", Cat({Magic(), Header("Big", 79999999u), Text("abc")}), TW_OK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Work("bad.dat"), c.bytes);
    TWFile f;
    f.SetName("bad.dat");
    ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), c.open);
    EXPECT_EQ(f.IsOpen(), c.open == TW_OK);
    // A file that failed to open has no directory to examine.
    if (c.open != TW_OK) continue;
    EXPECT_EQ(f.GetDirectoryCount(), c.entries);
    EXPECT_EQ(f.GetFilePosition(), 8u);
    // Whatever the entries claim, reads stay inside the bytes there are.
    TWFileSegmentInfo info;
    for (const char* name : {"A", "B", "Big", "Huge"}) {
      if (!f.FindSegment(name)) continue;
      // Starts from an empty record, so a null Data below comes from this call and not from an
      // earlier name.
      info = TWFileSegmentInfo{};
      TW_RETURN r = f.GetSegment(name, &info, 1);
      // In the rows that open, A is the one segment whose data is complete; the others claim more
      // bytes than the file has.
      bool whole = std::string(name) == "A";
      EXPECT_EQ(r, whole ? TW_OK : TW_FAIL) << name;
      if (!whole) {
        EXPECT_EQ(info.Data, nullptr) << name;  // no buffer for data that is not there
      }
    }
    // The bound of 10 ends the loop should a damaged size keep sending the walk back to earlier
    // bytes.
    int walked = 0;
    // With a null name the offset counts from the start of the file, and 8 is the first header.
    ASSERT_EQ(f.SeekSegment(nullptr, 8), TW_OK);
    while (f.GetNextSegment(&info, 1) == TW_OK && walked < 10) ++walked;
    EXPECT_LT(walked, 10);
    f.Close();
  }
}

TEST_F(SegmentedFile, BufferLimitAndCallerBuffers) {
  WriteBytes(Work("two.dat"), Cat({Magic(), Header("A", 3), Text("abc"), Header("B", 2), Text("de")}));
  TWFile f;
  f.SetName("two.dat");
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  TWFileSegmentInfo info;
  info.Size = 79999999;
  // One below the limit is still granted, so the limit itself is the first size refused.
  EXPECT_EQ(f.AllocSegment(&info), TW_OK);
  info = TWFileSegmentInfo{};
  info.Size = TW_MAX_SEGMENT_SIZE;
  EXPECT_EQ(f.AllocSegment(&info), TW_ERROR);

  char buf[3];
  // With a caller's buffer, Size must equal the segment's size exactly; 2 is refused for the 3
  // bytes of A.
  TWFileSegmentInfo mine = Info("", buf, 2);
  EXPECT_EQ(f.GetSegment("A", &mine, 0), TW_ERROR);  // wrong size: refused, nothing read
  mine.Size = 3;
  EXPECT_EQ(f.GetSegment("A", &mine, 0), TW_OK);
  EXPECT_EQ(std::string(buf, 3), "abc");
  mine.Data = nullptr;
  // A null buffer with the flag at 0 is refused; the call does not provide one instead.
  EXPECT_EQ(f.GetSegment("A", &mine, 0), TW_ERROR);
  f.Close();
}

// The headers stand at 8 (S), 45 (T), 82 (the second S) and 120 (U). Lookup by name finds the
// entry at 82, and the walk and the truncation below follow from that.
TEST_F(SegmentedFile, LastOfANameWinsForReadsWalksAndTruncation) {
  WriteBytes(Work("dup.dat"), Cat({Magic(), Header("S", 1), Text("1"), Header("T", 1), Text("t"), Header("S", 2),
                                   Text("22"), Header("U", 1), Text("u")}));
  TWFile f;
  f.SetName("dup.dat");
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  TWFileSegmentInfo info;
  ASSERT_EQ(f.GetSegment("S", &info, 1), TW_OK);
  EXPECT_EQ(std::string(static_cast<char*>(info.Data), info.Size), "22");

  // The walk from the start: S is read at its last place and the walk goes on after it.
  ASSERT_EQ(f.SeekSegment(nullptr, 8), TW_OK);
  std::vector<std::string> walk;
  while (f.GetNextSegment(&info, 1) == TW_OK) walk.emplace_back(static_cast<char*>(info.Data), info.Size);
  // The header at 8 says S, so the data comes from the last S, which ends at 120. The walk goes on
  // from there and T is skipped.
  EXPECT_EQ(walk, (std::vector<std::string>{"22", "u"}));

  // Seeks inside a segment: its end is allowed, one past is not, -36 is its header.
  EXPECT_EQ(f.SeekSegment("T", 1), TW_OK);
  EXPECT_EQ(f.SeekSegment("T", 2), TW_ERROR);
  // A negative offset reaches back from the data into the 36 header bytes, so the raw read that
  // follows starts with the name.
  ASSERT_EQ(f.SeekSegment("T", -36), TW_OK);
  char name[32];
  ASSERT_EQ(f.ReadData(name, 32), TW_OK);
  EXPECT_EQ(name[0], 'T');
  f.Close();

  // Works by name on the closed file and leaves it closed. The cut is at the header of the last S,
  // so the first 82 bytes remain.
  ASSERT_EQ(f.TruncateAtSegment("S"), TW_OK);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(ReadBytes(Work("dup.dat")), Cat({Magic(), Header("S", 1), Text("1"), Header("T", 1), Text("t")}));
  EXPECT_EQ(f.TruncateAtSegment("Nope"), TW_FAIL);
  f.Close();
}

// Writing cuts a name at 32 characters but lookup does not cut the one it is given, so the
// 33-character name is stored under n32 and cannot be found by its own spelling.
TEST_F(SegmentedFile, NamesAreCutAt32Characters) {
  const std::string n32(32, 'n');
  const std::string n33 = n32 + "X";
  TWFile f;
  f.SetName("names.dat");
  ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
  ASSERT_EQ(f.OpenSegment(n32.c_str()), TW_OK);
  ASSERT_EQ(f.CloseSegment(), TW_OK);
  ASSERT_EQ(f.OpenSegment(n33.c_str()), TW_OK);
  ASSERT_EQ(f.CloseSegment(), TW_OK);
  f.Close();
  EXPECT_EQ(ReadBytes(Work("names.dat")), Cat({Magic(), Header(n32, 0), Header(n32, 0)}));
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_NE(f.FindSegment(n32.c_str()), nullptr);
  EXPECT_EQ(f.FindSegment(n33.c_str()), nullptr);
  f.Close();
}

// The directory is read once at open and decides which segments can be overwritten. Segments
// written later in the session are in the file but not in that list.
TEST_F(SegmentedFile, AppendAddsAfterTheLastSegmentAndOverwritesInPlace) {
  WriteBytes(Work("app.dat"), kExample);
  TWFile f;
  f.SetName("app.dat");
  ASSERT_EQ(f.Open(TW_FILE_APPEND), TW_OK);
  EXPECT_EQ(f.GetFilePosition(), 83u);
  char c[] = {'C', 'C'};
  TWFileSegmentInfo seg = Info("C", c, 2);
  ASSERT_EQ(f.WriteSegment(&seg), TW_OK);
  EXPECT_EQ(f.FindSegment("C"), nullptr);  // the directory lists what was there at open

  char abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(f.OverwriteSegment(Info("A", abc, 3)), TW_OK);
  // Overwriting leaves the position behind A's data, 44 + 3, and no longer at the end of the file.
  EXPECT_EQ(f.GetFilePosition(), 47u);
  // The new data must have the same size, because the following segment starts right behind the
  // old one.
  EXPECT_EQ(f.OverwriteSegment(Info("A", abc, 2)), TW_ERROR);
  EXPECT_EQ(f.OverwriteSegment(Info("C", c, 2)), TW_ERROR);
  // Reading in a write mode must not start a segment of that name.
  char buf[3];
  EXPECT_EQ(f.GetSegmentData("A", buf, 3, 0), TW_ERROR);
  ASSERT_EQ(f.Close(), TW_OK);
  EXPECT_EQ(ReadBytes(Work("app.dat")),
            Cat({Magic(), Header("A", 3), Text("abc"), Header("B", 0), Header("C", 2), Text("CC")}));

  TWFile n;
  n.SetName("app.dat");
  ASSERT_EQ(n.Open(TW_FILE_NEW), TW_OK);
  // A new file's directory is empty, so there is nothing that could be overwritten.
  EXPECT_EQ(n.OverwriteSegment(Info("A", abc, 3)), TW_ERROR);
  n.Close();
  EXPECT_EQ(ReadBytes(Work("app.dat")), Magic());

  TWFile missing;
  missing.SetName("missing.dat");
  // Appending needs an existing file and does not create one.
  EXPECT_EQ(missing.Open(TW_FILE_APPEND), TW_FAIL);
  EXPECT_EQ(missing.Open(TW_FILE_READ_ONLY), TW_FAIL);
  EXPECT_FALSE(std::filesystem::exists(Work("missing.dat")));
}

TEST_F(SegmentedFile, AppendToASegmentRunningPastFourGigabytesFailsClosed) {
  // The last segment claims 0xFFFFFFFF bytes: its end lies past what a
  // 32-bit offset can reach, so nothing can go after it.
  const Bytes damaged = Cat({Magic(), Header("BIG", 0xFFFFFFFFu), Text("tail")});
  WriteBytes(Work("big.dat"), damaged);
  TWFile f;
  f.SetName("big.dat");
  // The next header would go to 44 + 0xFFFFFFFF = 0x10000002B, beyond 32 bits. Kept in 32 bits it
  // would be 0x2B, inside the first header.
  EXPECT_EQ(f.Open(TW_FILE_APPEND), TW_ERROR);
  EXPECT_FALSE(f.IsOpen()) << "a failed open leaves nothing open";
  EXPECT_EQ(f.GetDirectoryCount(), 0u);
  // The same object opens again (read-only, the entry is listed as it is).
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(f.GetSegmentSize("BIG"), 0xFFFFFFFFu);
  EXPECT_EQ(f.Close(), TW_OK);
  // The refused append must not have written a byte.
  EXPECT_EQ(ReadBytes(Work("big.dat")), damaged);
}

// An open segment is what makes closing go back and patch a size. If the refused name left that
// state set, the patch would hit bytes belonging to something else.
TEST_F(SegmentedFile, FailedOpenSegmentLeavesNothingToPatch) {
  TWFile f;
  f.SetName("fail.dat");
  ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
  char x[] = {'x'};
  TWFileSegmentInfo a = Info("A", x, 1);
  ASSERT_EQ(f.WriteSegment(&a), TW_OK);
  EXPECT_EQ(f.OpenSegment(""), TW_ERROR);
  EXPECT_FALSE(f.IsSegmentOpen());
  // Closing with no segment open succeeds and writes nothing.
  EXPECT_EQ(f.CloseSegment(), TW_OK);
  ASSERT_EQ(f.Close(), TW_OK);
  EXPECT_EQ(ReadBytes(Work("fail.dat")), Cat({Magic(), Header("A", 1), Text("x")}));
}

// Goes through the states in order: no name, named but closed, then open for writing. The final
// compare shows that none of the refused calls reached the file.
TEST_F(SegmentedFile, RefusedCallsChangeNothing) {
  TWFile f;
  EXPECT_EQ(f.Open(TW_FILE_NEW), TW_ERROR);  // no name
  EXPECT_EQ(f.SetName(""), TW_ERROR);
  EXPECT_EQ(f.SetName(nullptr), TW_ERROR);
  f.SetName("r.dat");
  // A value that is not one of the known modes is refused before a file is created.
  EXPECT_EQ(f.Open(1), TW_ERROR);
  EXPECT_FALSE(std::filesystem::exists(Work("r.dat")));
  char buf[4] = {};
  EXPECT_EQ(f.WriteData(buf, 4), TW_ERROR);
  EXPECT_EQ(f.ReadData(buf, 4), TW_ERROR);
  EXPECT_EQ(f.OpenSegment("A"), TW_ERROR);
  // The size is unsigned, so the error code comes back converted to that type.
  EXPECT_EQ(f.GetSegmentSize(), static_cast<std::uint32_t>(TW_ERROR));
  ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
  EXPECT_EQ(f.Open(TW_FILE_NEW), TW_ERROR);
  EXPECT_EQ(f.SetName("other.dat"), TW_ERROR);
  EXPECT_STREQ(f.GetName(), "r.dat");
  // A file opened as new is for writing only.
  EXPECT_EQ(f.ReadData(buf, 4), TW_ERROR);
  TWFileSegmentInfo info;
  EXPECT_EQ(f.GetSegment("A", &info, 1), TW_ERROR);
  EXPECT_EQ(f.GetNextSegment(&info, 1), TW_ERROR);
  EXPECT_EQ(f.SeekSegment("A", 0), TW_ERROR);
  EXPECT_EQ(f.WriteSegmentData(buf, 4), TW_ERROR);
  EXPECT_EQ(f.TruncateAtSegment("A"), TW_ERROR);
  f.Close();
  EXPECT_EQ(ReadBytes(Work("r.dat")), Magic());
  EXPECT_EQ(f.Close(), TW_OK);  // closing a closed file
}

// A segmented file held in memory through the custom functions.
struct Memory {
  // The whole file as bytes, with at as the current place shared by reads and writes, as with a
  // file handle.
  Bytes bytes;
  std::size_t at = 0;
  bool failWrites = false;

  // Returns 1 for success and 0 for failure. Writing in the middle replaces bytes and keeps those
  // behind them, which patching a streamed size depends on.
  static int Write(const void* b, std::uint32_t n, void* u) {
    auto* m = static_cast<Memory*>(u);
    if (m->failWrites) return 0;
    if (m->bytes.size() < m->at + n) m->bytes.resize(m->at + n);
    // An empty segment may come with a null pointer, which memcpy must not be given even for 0
    // bytes.
    if (n) std::memcpy(m->bytes.data() + m->at, b, n);
    m->at += n;
    return 1;
  }
  static int Read(void* b, std::uint32_t n, void* u) {
    auto* m = static_cast<Memory*>(u);
    // The first test must come first: sizes are unsigned, and the subtraction would wrap if at lay
    // past the end.
    if (m->at > m->bytes.size() || m->bytes.size() - m->at < n) {
      // A read that cannot be met in full copies nothing and moves to the end.
      m->at = m->bytes.size();
      return 0;
    }
    if (n) std::memcpy(b, m->bytes.data() + m->at, n);
    m->at += n;
    return 1;
  }
  // Returns the new place, or -1 for a negative target or an origin other than 0 and 1. A place
  // past the end is allowed: a write then fills the gap with zeros and a read fails.
  static std::int32_t Seek(std::int32_t pos, int origin, void* u) {
    auto* m = static_cast<Memory*>(u);
    // The sum is formed in 64 bits so that a large place plus an offset cannot overflow.
    std::int64_t target = origin == 0 ? pos : static_cast<std::int64_t>(m->at) + pos;
    if (target < 0 || (origin != 0 && origin != 1)) return -1;
    m->at = static_cast<std::size_t>(target);
    return static_cast<std::int32_t>(target);
  }
};

TEST_F(SegmentedFile, CustomFunctionsHoldTheFileInMemory) {
  Memory mem;
  TWFile w;
  w.SetName("mem.dat");
  // A set with a null member is not taken over; the next call installs the complete one.
  w.SetWriteFunction(nullptr, Memory::Write, Memory::Seek, &mem);  // refused: all three or none
  w.SetWriteFunction(Memory::Read, Memory::Write, Memory::Seek, &mem);
  ASSERT_EQ(w.Open(TW_FILE_NEW), TW_OK);
  WriteExample(w);
  ASSERT_EQ(w.OpenSegment("S"), TW_OK);
  EXPECT_EQ(w.WriteSegmentData("0123456789", 10), TW_OK);
  EXPECT_EQ(w.WriteSegmentData("abcde", 5), TW_OK);
  // S is still open here, so Close patches its size, using the custom Seek and Write to do it.
  ASSERT_EQ(w.Close(), TW_OK);
  EXPECT_FALSE(std::filesystem::exists(Work("mem.dat")));  // nothing on disk
  EXPECT_EQ(mem.bytes, Cat({kExample, Header("S", 15), Text("0123456789abcde")}));
  // Truncating and appending are refused while custom functions are in use.
  EXPECT_EQ(w.TruncateAtSegment("S"), TW_ERROR);
  EXPECT_EQ(w.Open(TW_FILE_APPEND), TW_ERROR);

  // Reading still asks the disk whether the name exists.
  TWFile r;
  r.SetName("mem.dat");
  r.SetWriteFunction(Memory::Read, Memory::Write, Memory::Seek, &mem);
  // w and r share this Memory and writing left its place at the end; reading has to start at the
  // magic.
  mem.at = 0;
  EXPECT_EQ(r.Open(TW_FILE_READ_ONLY), TW_FAIL);
  // An empty file is enough to pass the check on the disk, as the content comes from memory.
  WriteBytes(Work("mem.dat"), Bytes{});
  ASSERT_EQ(r.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(r.GetDirectoryCount(), 3u);
  TWFileSegmentInfo info;
  std::vector<std::string> walk;
  while (r.GetNextSegment(&info, 1) == TW_OK) walk.emplace_back(static_cast<char*>(info.Data), info.Size);
  // The empty string is segment B: a segment without data counts as a step of the walk and does
  // not end it.
  EXPECT_EQ(walk, (std::vector<std::string>{"xyz", "", "0123456789abcde"}));
  char buf[5];
  EXPECT_EQ(r.GetSegmentData("S", buf, 5, 10), TW_OK);
  EXPECT_EQ(std::string(buf, 5), "abcde");
  r.Close();

  // A write the function refuses is reported, not passed off as success.
  Memory full;
  full.failWrites = true;
  TWFile x;
  x.SetName("full.dat");
  x.SetWriteFunction(Memory::Read, Memory::Write, Memory::Seek, &full);
  // Open writes the magic at once for a new file, so a refused write shows up here already.
  EXPECT_EQ(x.Open(TW_FILE_NEW), TW_FAIL);
  EXPECT_FALSE(x.IsOpen());
}

TEST_F(SegmentedFile, ReleasedFileReadsTheCDCopy) {
  WriteBytes(CD("Data/Pack.dat"), kExample);
  TWReleasedFile f;
  f.SetName("data\\pack.dat");
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  // After a successful retry the object keeps the prefixed name, so the next Open goes straight to
  // the CD.
  EXPECT_STREQ(f.GetName(), "D:\\data\\pack.dat");
  EXPECT_EQ(f.GetDirectoryCount(), 2u);
  f.Close();
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);  // again, with the prefixed name: no second prefix
  EXPECT_STREQ(f.GetName(), "D:\\data\\pack.dat");
  f.Close();

  TWReleasedFile w;
  w.SetName("data\\pack.dat");
  // Failing to open for writing leaves the name as it was.
  EXPECT_EQ(w.Open(TW_FILE_APPEND), TW_FAIL);  // no CD retry when writing
  EXPECT_STREQ(w.GetName(), "data\\pack.dat");

  TWReleasedFile g;
  g.SetName("data\\later.dat");
  EXPECT_EQ(g.Open(TW_FILE_READ_ONLY), TW_FAIL);
  EXPECT_STREQ(g.GetName(), "data\\later.dat");  // a failed retry gives the name back
  WriteBytes(Work("Data/later.dat"), kExample);
  // This works because the name was restored; with the prefix kept, the local file would not be
  // found.
  EXPECT_EQ(g.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_STREQ(g.GetName(), "data\\later.dat");
  g.Close();

  // A global letter used to build the prefix. It is put back at the end because the tests in this
  // program share it.
  TWCDDriveLetter = 'E';
  TWReleasedFile e;
  e.SetName("Data\\Pack.dat");
  ASSERT_EQ(e.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(std::string(e.GetName()).substr(0, 3), "E:\\");
  e.Close();
  TWCDDriveLetter = 'D';
}

}  // namespace
