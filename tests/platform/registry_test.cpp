/*
 * Exercises the file-backed registry through its public functions, with each fixture test pointed
 * at a store file in its own temporary folder. Most tests write values and read them back through
 * the same interface; others put raw text into the file first, to fix what the reader accepts or
 * refuses. The last test goes through the logging library's wrappers, which work on the same store
 * but choose the root by a current-key setting. The store path and that setting outlive a single
 * test, so both are put back at the end.
 */
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "platform/twlog/tw_registry.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

using namespace platform;

namespace {

constexpr char kKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark";

// Gives each test a store path whose file and parent folders do not exist yet. Tests that write
// raw text to the file must therefore create the folders themselves, while registry writes make
// them on their own.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = dir_.File("config/veldmark/registry");  // folders made on first write
    RegistrySetStorePath(store_);
  }
  // An empty path drops the override. It runs before dir_ is destroyed, so the registry no longer
  // points into the folder when that is removed.
  void TearDown() override { RegistrySetStorePath(""); }

  TempDir dir_;
  std::string store_;
};

// A miss must leave the caller's variable alone, so callers can load a default first and ignore
// NotFound: the 7 set here is still there after the read. Reading must not create the store file
// either.
TEST_F(RegistryTest, MissingFileReadsAsEmpty) {
  std::uint32_t v = 7;
  EXPECT_EQ(RegistryReadDWord(RegRoot::CurrentUser, kKey, "IsDeveloperPatch", &v), RegResult::NotFound);
  EXPECT_EQ(v, 7u);
  std::string name;
  EXPECT_EQ(RegistryEnumValue(RegRoot::CurrentUser, kKey, 0, &name, nullptr), RegResult::NotFound);
  EXPECT_FALSE(std::filesystem::exists(store_));
}

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  std::string allBytes;
  // The text starts at byte 1 and so leaves out the zero byte, while the binary value below covers
  // all 256.
  for (int c = 1; c < 256; ++c) allBytes += static_cast<char>(c);
  std::vector<std::uint8_t> binary;
  for (int c = 0; c < 256; ++c) binary.push_back(static_cast<std::uint8_t>(c));

  // Chosen to strain the text form of the file: quotes, backslashes, line breaks and an equals
  // sign that need escaping, both ends of the 32-bit range, empty contents, and doubles that come
  // back equal only if enough digits are written, such as 0.1 and the smallest positive double.
  const std::vector<std::pair<std::string, RegValue>> values = {
      {"Zero", RegValue::DWord(0)},
      {"Max", RegValue::DWord(0xFFFFFFFFu)},
      {"Text", RegValue::String("C:\\Games\\\"Veldmark\"\n\ttab = [x]")},
      {"Utf8", RegValue::String("Gr\xC3\xBC\xC3\x9F Gott \xE2\x82\xAC")},
      {"EmptyText", RegValue::String("")},
      {"AllBytes", RegValue::String(allBytes)},
      {"Blob", RegValue::Binary(binary.data(), binary.size())},
      {"EmptyBlob", RegValue::Binary(nullptr, 0)},
      {"Tenth", RegValue::Double(0.1)},
      {"Big", RegValue::Double(1e300)},
      {"Tiny", RegValue::Double(std::numeric_limits<double>::denorm_min())},
      {"NegZero", RegValue::Double(-0.0)},
      {"Name with \"quotes\" and = sign", RegValue::DWord(5)},
  };
  // All values are written before the first is read, so a later write that damages an earlier
  // value shows up below.
  for (const auto& [name, value] : values) {
    ASSERT_EQ(RegistryWrite(RegRoot::CurrentUser, kKey, name, value), RegResult::Ok) << name;
  }
  for (const auto& [name, value] : values) {
    RegValue back;
    ASSERT_EQ(RegistryRead(RegRoot::CurrentUser, kKey, name, &back), RegResult::Ok) << name;
    EXPECT_TRUE(back == value) << name;
  }
  // Enumeration gives them back in the order written.
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    std::string name;
    ASSERT_EQ(RegistryEnumValue(RegRoot::CurrentUser, kKey, i, &name, nullptr), RegResult::Ok);
    EXPECT_EQ(name, values[i].first);
  }
  // Indexes run from 0, so the number of values is the first index past the end. The null outputs
  // show that a caller may ask only whether an entry exists.
  EXPECT_EQ(RegistryEnumValue(RegRoot::CurrentUser, kKey, static_cast<std::uint32_t>(values.size()), nullptr,
                              nullptr),
            RegResult::NotFound);
}

TEST_F(RegistryTest, NamesIgnoreCaseRootsAreApartTypesAreChecked) {
  // Written with a leading and a trailing backslash and read back without them and in other case:
  // all these spellings must reach the same key.
  ASSERT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, "\\Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup\\",
                               "VSync", 1),
            RegResult::Ok);
  std::uint32_t v = 0;
  EXPECT_EQ(RegistryReadDWord(RegRoot::CurrentUser, "software\\TARNWICK studios ltd\\veldmark\\zvsetup", "vsync", &v),
            RegResult::Ok);
  EXPECT_EQ(v, 1u);
  // The same path under the other root is a separate key, so nothing is found there.
  EXPECT_EQ(RegistryReadDWord(RegRoot::LocalMachine, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "VSync", &v),
            RegResult::NotFound);
  std::string text;
  EXPECT_EQ(RegistryReadString(RegRoot::CurrentUser, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "VSync",
                               &text),
            RegResult::WrongType);
  // Rewriting under another spelling keeps one value with the new content.
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "VSYNC",
                                "now text"),
            RegResult::Ok);
  EXPECT_EQ(RegistryReadString(RegRoot::CurrentUser, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "vsync",
                               &text),
            RegResult::Ok);
  EXPECT_EQ(text, "now text");
  // Index 1 must be empty: VSYNC replaced VSync, type included, instead of being added beside it.
  EXPECT_EQ(RegistryEnumValue(RegRoot::CurrentUser, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", 1, nullptr,
                              nullptr),
            RegResult::NotFound);
  EXPECT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, kKey, "", 1), RegResult::BadArgument);
  // The store is a text file read line by line, with key names in section lines, so a line break
  // in a name has to be refused before it is written.
  EXPECT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, "Bad\nKey", "x", 1), RegResult::BadArgument);
}

TEST_F(RegistryTest, DeleteAndSubKeys) {
  // Writing to A\B\C is enough to make A and A\B exist as keys, though neither holds a value of
  // its own.
  ASSERT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, "A\\B\\C", "x", 1), RegResult::Ok);
  ASSERT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, "A\\D", "y", 2), RegResult::Ok);
  std::string name;
  // Only direct children are listed: A gives B and D, and C does not appear because it lies one
  // level deeper.
  ASSERT_EQ(RegistryEnumKey(RegRoot::CurrentUser, "A", 0, &name), RegResult::Ok);
  EXPECT_EQ(name, "B");
  ASSERT_EQ(RegistryEnumKey(RegRoot::CurrentUser, "A", 1, &name), RegResult::Ok);
  EXPECT_EQ(name, "D");
  EXPECT_EQ(RegistryEnumKey(RegRoot::CurrentUser, "A", 2, &name), RegResult::NotFound);
  // An empty path stands for the root itself, whose only child is A.
  ASSERT_EQ(RegistryEnumKey(RegRoot::CurrentUser, "", 0, &name), RegResult::Ok);
  EXPECT_EQ(name, "A");

  // The value was written as x, so deletion ignores case too. A second deletion reports NotFound,
  // just as one under an unknown key does.
  EXPECT_EQ(RegistryDeleteValue(RegRoot::CurrentUser, "A\\B\\C", "X"), RegResult::Ok);
  EXPECT_EQ(RegistryRead(RegRoot::CurrentUser, "A\\B\\C", "x", nullptr), RegResult::NotFound);
  EXPECT_EQ(RegistryDeleteValue(RegRoot::CurrentUser, "A\\B\\C", "x"), RegResult::NotFound);
  EXPECT_EQ(RegistryDeleteValue(RegRoot::CurrentUser, "No\\Such", "x"), RegResult::NotFound);
}

TEST_F(RegistryTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFile) {
  for (std::uint32_t i = 0; i < 5; ++i) {
    ASSERT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, kKey, "Count", i), RegResult::Ok);
  }
  const auto folder = std::filesystem::path(store_).parent_path();
  std::vector<std::string> names;
  // Lists everything left beside the store after five writes; a leftover temporary file would
  // appear as a second name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"registry"});
  // A store written once reads back the same when read afresh through another path setting.
  RegistrySetStorePath("");
  // Moving the path away and back makes the registry take up the file again. The value must be 4,
  // the last one the loop wrote.
  RegistrySetStorePath(store_);
  std::uint32_t v = 0;
  EXPECT_EQ(RegistryReadDWord(RegRoot::CurrentUser, kKey, "Count", &v), RegResult::Ok);
  EXPECT_EQ(v, 4u);
}

// Gives every thread and index pair its own value name: thread 2 with index 3 writes v2_3, holding
// 203.
std::string ValueName(int thread, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "v%d_%d", thread, index);
  return name;
}

// Every write replaces the whole file, so two writers that both start from the same old content
// would drop each other's values unless the store serialises them. The threads share one key but
// no value name, so all 20 values must be present at the end, each with its own number.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 5; ++i) {
        RegistryWriteDWord(RegRoot::CurrentUser, kKey, ValueName(t, i),
                           static_cast<std::uint32_t>(t * 100 + i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 5; ++i) {
      std::uint32_t v = 0;
      ASSERT_EQ(RegistryReadDWord(RegRoot::CurrentUser, kKey, ValueName(t, i), &v),
                RegResult::Ok);
      EXPECT_EQ(v, static_cast<std::uint32_t>(t * 100 + i));
    }
  }
}

// Each malformed text must give StoreError for a read, a write and a deletion alike, and the file
// must stay byte for byte as it was. Were a write to treat such a store as empty, it would replace
// content that someone could still repair by hand.
TEST_F(RegistryTest, MalformedStoreIsRefusedAndNeverRewritten) {
  const std::string header = "VELDMARK REGISTRY 1\n";
  const char* const cases[] = {
      "NOT A REGISTRY\n",
      "VELDMARK REGISTRY 2\n[HKEY_CURRENT_USER\\A]\n",
      "\"x\"=dword:00000001\n",                                    // no header, value first
      "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n",          // header missing
  };
  // These get the correct header put in front below, so that each is refused for its own fault and
  // not for a missing header.
  const char* const bodies[] = {
      "\"x\"=dword:1\n",                                          // value outside any key
      "[HKEY_CLASSES_ROOT\\A]\n",                                 // unknown root
      "[HKEY_CURRENT_USER\\A\n",                                  // unclosed section
      "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n",          // nine digits
      "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=\"unterminated\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=\"bad \\q escape\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=\"bad \\x4 escape\"\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,2\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=double:1.5x\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=float:1.5\n",
      "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n\"X\"=dword:00000002\n",  // the same value twice
      "[HKEY_CURRENT_USER\\A]\n\"\"=dword:00000001\n",             // empty name
      "[HKEY_CURRENT_USER\\A]\n\"x\"=\"ok\" trailing\n",
  };
  std::vector<std::string> files;
  for (const char* c : cases) files.emplace_back(c);
  // The texts in cases go in as they stand, since there the header itself is what is wrong.
  for (const char* b : bodies) files.push_back(header + b);
  // Well formed but far larger than any settings store.
  files.push_back(header + "[HKEY_CURRENT_USER\\A]\n;" + std::string(17u << 20, 'x') + "\n");
  // TempDir::Write creates the file but not its folders, and no registry write succeeds here that
  // would make them.
  std::filesystem::create_directories(std::filesystem::path(store_).parent_path());
  for (const std::string& text : files) {
    TempDir::Write(store_, text);
    std::uint32_t v = 0;
    // The last text is over 17 million characters long, so failure messages show only its
    // beginning.
    const std::string shown = text.substr(0, 200);
    EXPECT_EQ(RegistryReadDWord(RegRoot::CurrentUser, "A", "x", &v), RegResult::StoreError) << shown;
    EXPECT_EQ(RegistryWriteDWord(RegRoot::CurrentUser, "A", "y", 1), RegResult::StoreError) << shown;
    EXPECT_EQ(RegistryDeleteValue(RegRoot::CurrentUser, "A", "x"), RegResult::StoreError) << shown;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings in full on a failure,
    // the oversized one included.
    EXPECT_TRUE(TempDir::Read(store_) == text) << "a malformed store was changed";
  }
}

TEST_F(RegistryTest, HandWrittenStoreWithCommentsAndChildBeforeParentReads) {
  std::filesystem::create_directories(std::filesystem::path(store_).parent_path());
  // Covers what a text editor may leave behind: carriage returns, blank lines, a comment, a child
  // section ahead of its parent, and a number with fewer than eight hex digits. The digits 2a are
  // read as 42.
  TempDir::Write(store_,
                 "VELDMARK REGISTRY 1\r\n; comment\r\n\r\n[HKEY_CURRENT_USER\\A\\B]\r\n\"x\"=dword:2a\r\n"
                 "[HKEY_CURRENT_USER\\A]\r\n\"y\"=double:-2.5\r\n");
  std::uint32_t x = 0;
  double y = 0;
  EXPECT_EQ(RegistryReadDWord(RegRoot::CurrentUser, "A\\B", "x", &x), RegResult::Ok);
  EXPECT_EQ(x, 42u);
  EXPECT_EQ(RegistryReadDouble(RegRoot::CurrentUser, "A", "y", &y), RegResult::Ok);
  EXPECT_EQ(y, -2.5);
}

// The logging library's helpers over the store.
TEST_F(RegistryTest, LoggingLibraryHelpers) {
  // The current key is shared state that lasts beyond this test, so it is saved here and put back
  // on the last line.
  const int previous = TWRegistryGetCurrentKey();
  TWRegistrySetCurrentKey(1);
  const platform::Guid guid{0x12345678u, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(RegistrySetULong(kKey, "GameVersion", 100), TW_OK);
  EXPECT_EQ(RegistrySetDouble(kKey, "Scale", 0.75), TW_OK);
  EXPECT_EQ(RegistrySetString(kKey, "GameDir", "/games/veldmark"), TW_OK);
  EXPECT_EQ(RegistrySetWString(kKey, "DefName", u"J\u00f6rg \u20ac"), TW_OK);
  EXPECT_EQ(RegistrySetGUID(kKey, "D3DeviceGuid", guid), TW_OK);

  // Kinds 0 and 1 are the same root; kind 2 is the machine's.
  TWRegistrySetCurrentKey(0);
  std::uint32_t version = 0;
  EXPECT_EQ(RegistryRetrieveULong(kKey, "GameVersion", &version), TW_OK);
  EXPECT_EQ(version, 100u);
  double scale = 0;
  EXPECT_EQ(RegistryRetrieveDouble(kKey, "Scale", &scale), TW_OK);
  EXPECT_EQ(scale, 0.75);
  // The path has 15 characters, so with its terminator it just fits 16. One byte less must fail
  // and leave the buffer untouched instead of cutting the text short.
  char dir[16];
  EXPECT_EQ(RegistryRetrieveString(kKey, "GameDir", dir, sizeof dir), TW_OK);
  EXPECT_STREQ(dir, "/games/veldmark");
  char small[15] = "untouched";
  EXPECT_EQ(RegistryRetrieveString(kKey, "GameDir", small, sizeof small), TW_FAIL);
  EXPECT_STREQ(small, "untouched");
  char16_t name[8];
  // The size is counted in char16_t units, not bytes. The name takes six units and a terminator,
  // so it fits in 8.
  EXPECT_EQ(RegistryRetrieveWString(kKey, "DefName", name, 8), TW_OK);
  EXPECT_EQ(std::u16string(name), u"J\u00f6rg \u20ac");
  platform::Guid back;
  EXPECT_EQ(RegistryRetrieveGUID(kKey, "D3DeviceGuid", &back), TW_OK);
  EXPECT_EQ(back, guid);
  EXPECT_EQ(RegistryRetrieveGUID(kKey, "GameVersion", &back), TW_FAIL);  // wrong type
  std::uint32_t missing = 9;
  EXPECT_EQ(RegistryRetrieveULong(kKey, "IsDeveloperPatch", &missing), TW_FAIL);
  EXPECT_EQ(missing, 9u);
  // A null key is a misuse and gives TW_ERROR, whereas a missing value or a wrong type gives
  // TW_FAIL.
  EXPECT_EQ(RegistryRetrieveULong(nullptr, "x", &missing), TW_ERROR);

  TWRegistrySetCurrentKey(2);
  EXPECT_EQ(RegistryRetrieveULong(kKey, "GameVersion", &version), TW_FAIL);

  // A malformed store is an error, not a missing value.
  TWRegistrySetCurrentKey(0);
  // Overwrites the file without going through the registry; the next read has to notice the
  // change.
  TempDir::Write(store_, "garbage\n");
  EXPECT_EQ(RegistryRetrieveULong(kKey, "GameVersion", &version), TW_ERROR);
  TWRegistrySetCurrentKey(previous);
}

}  // namespace
