// The balance-table text reader: lines, values, declarations, typed and
// tagged fields, and the faults it must report instead of crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/infotext.h"

namespace {

struct Image {
  int32_t bytes = 0;
  std::vector<uint8_t> data = std::vector<uint8_t>(kLoaderLineBytes, 0xEE);

  int32_t I32(size_t at) const {
    int32_t v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  }
  float F32(size_t at) const {
    float v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  }
};

Image Record(LoaderAnon& loader, const char* section, const char* entry) {
  Image image;
  image.bytes = loader.WriteRecord(section, entry, image.data.data(), kLoaderLineBytes);
  return image;
}

void Read(LoaderAnon& loader, const std::string& text, const char* name = "test.txt") {
  loader.ReadText(name, text.data(), static_cast<uint32_t>(text.size()));
}

std::string AllErrors(const LoaderAnon& loader) {
  std::string all;
  for (const std::string& e : loader.Errors()) all += e + "\n";
  return all;
}

TEST(LoaderAnonTest, ValueTokensBecomeFloatsIntegersTextsOrNames) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  Read(loader,
       "DETAIL_T\tA\tB\tC\tD\tE\tF:8\r\n"
       "R\t1.0\t1\t1.\t-1.25\t\"ab cd\"\t\"Hello\"\r\n"
       "S\t.5\r\n"
       "DETAIL_END\r\n");
  EXPECT_EQ(loader.ErrorCount(), 0) << AllErrors(loader);
  Image r = Record(loader, "DETAIL_T", "R");
  ASSERT_EQ(r.bytes, 28);
  EXPECT_EQ(r.F32(0), 1.0f);
  EXPECT_EQ(r.I32(4), 1);
  EXPECT_EQ(r.I32(8), 1);
  EXPECT_EQ(r.F32(12), -1.25f);
  EXPECT_EQ(std::memcmp(r.data.data() + 16, "ab c", 4), 0);  // a text's first bytes
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data.data() + 20)), "Hello");

  // .5 is a name; a plain field cannot hold it: an error and four zero bytes.
  Image s = Record(loader, "DETAIL_T", "S");
  EXPECT_EQ(s.bytes, 0);
  EXPECT_EQ(s.I32(0), 0);
  EXPECT_GE(loader.ErrorCount(), 1);
}

TEST(LoaderAnonTest, LinesReadWholeWithEitherLineEnd) {
  // Bare LF lines, an empty line in the middle and no final line end: all read.
  for (const char* eol : {"\n", "\r\n"}) {
    LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
    std::string e = eol;
    Read(loader, "DETAIL_T\tA\tB" + e + e + "R\t12\t34" + e + e + "S\t56\t78");
    EXPECT_EQ(loader.ErrorCount(), 0);
    EXPECT_EQ(Record(loader, "DETAIL_T", "R").I32(4), 34);
    EXPECT_EQ(Record(loader, "DETAIL_T", "S").I32(4), 78);
  }
}

TEST(LoaderAnonTest, DeclarationsGiveWidthsTagsAndTypes) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  Read(loader,
       "ENUM_KIND\tValue\r\nSMALL\t1\r\nLARGE\t7\r\nENUM_END\r\n"
       "DETAIL_T\tN a me:16\tW:600\tV:-2\tK:ENUM_KIND\tZ:0\tH:2\r\n"
       "R\t\"0123456789\"\t\"abc\"\t5\tLARGE\t9\t65537\r\n"
       "Q\t\"0123456789ABCDEF\"\t1\t2\t3\t4\t5\r\n"
       "DETAIL_END\r\n");
  ASSERT_EQ(loader.ErrorCount(), 0) << AllErrors(loader);
  const LoaderSection* section = loader.FindSection("detail_t");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->fields[0]->name, "Name");
  EXPECT_EQ(section->fields[0]->width, 16);
  EXPECT_EQ(section->fields[1]->width, 512);
  EXPECT_EQ(section->fields[2]->width, 512);
  EXPECT_EQ(section->fields[3]->type, "ENUM_KIND");

  Image r = Record(loader, "DETAIL_T", "R");
  ASSERT_EQ(r.bytes, 16 + 512 + 512 + 4 + 0 + 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data.data())), "0123456789");
  for (int i = 10; i < 16; ++i) EXPECT_EQ(r.data[i], 0);
  EXPECT_EQ(r.I32(16 + 512), 5);             // a number in a wide field, then zeros
  EXPECT_EQ(r.I32(16 + 1024), 7);            // a name turned into its enumeration record
  EXPECT_EQ(r.data[1044], 1);                // 65537 in two bytes: the low ones
  EXPECT_EQ(r.data[1045], 0);
  // A text of exactly the width keeps width - 1 characters.
  Image q = Record(loader, "DETAIL_T", "Q");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.data.data())), "0123456789ABCDE");
  EXPECT_EQ(q.I32(16 + 1024), 3);  // a typed field given a number writes the number
}

TEST(LoaderAnonTest, EntriesCopiesAndHiddenSections) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  Read(loader,
       "DETAIL_T\tA\tB\tC\r\n"
       "ONLYNAME\r\n"
       "X\t1\t\t2\t3\r\n"  // two tabs: 2 goes to B
       "Y\t*X\t*Z\t4\r\n"  // copy of X's A; Z has no B
       "DETAIL_END\r\n");
  EXPECT_EQ(loader.GetEntry("DETAIL_T", 0)->entryName, "X");  // a line with no first value is no entry
  EXPECT_EQ(loader.GetEntry("DETAIL_T", 2), nullptr);
  Image x = Record(loader, "DETAIL_T", "X");
  EXPECT_EQ(x.bytes, 12);
  EXPECT_EQ(x.I32(4), 2);
  EXPECT_EQ(x.I32(8), 3);
  Image y = Record(loader, "DETAIL_T", "Y");
  EXPECT_EQ(y.I32(0), 1);
  EXPECT_EQ(y.bytes, 8);  // B stays without a value: the record comes out short

  // A later declaration hides the earlier one whole.
  Read(loader, "DETAIL_T\tA\r\nZ\t9\r\nDETAIL_END\r\n", "later.txt");
  Image none;
  EXPECT_EQ(loader.WriteRecordByIndex("DETAIL_T", 1, none.data.data(), kLoaderLineBytes), 0);
  EXPECT_EQ(Record(loader, "DETAIL_T", "Z").I32(0), 9);
}

TEST(LoaderAnonTest, LoadIdLettersSelectTaggedFields) {
  struct Case {
    const char* loadId;
    bool tagsInUse;
    int32_t bytes;  // plain 4 + $XZ 4 + $Q 4, as kept
  };
  const Case cases[] = {
      {"XY", true, 8}, {"Q", true, 8}, {"QX", true, 12}, {"", true, 4}, {"XYQ", false, 4},
      {"ABCDEFGHIJKLQ", true, 4},  // letters past the eleventh are cut
  };
  for (const Case& c : cases) {
    LoaderAnon loader("DETAIL_", "ENUM_", c.loadId);
    loader.SetTagsInUse(c.tagsInUse);
    Read(loader, "DETAIL_T\tPlain\tTagged:$XZ\tOther:4:$Q\r\nR\t1\t2\t3\r\nDETAIL_END\r\n");
    EXPECT_EQ(Record(loader, "DETAIL_T", "R").bytes, c.bytes) << c.loadId;
  }
  // Without letters the built-in ones apply.
  LoaderAnon builtIn("DETAIL_", "ENUM_", nullptr);
  Read(builtIn, std::string("DETAIL_T\tA:$") + kLoaderDefaultLoadId[0] + "\r\nR\t1\r\nDETAIL_END\r\n");
  EXPECT_EQ(Record(builtIn, "DETAIL_T", "R").bytes, 4);
}

TEST(LoaderAnonTest, FaultsAreCountedWithFileAndLine) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  std::string longLine(9000, 'x');
  Read(loader,
       "// comment\r\n"
       "STRAY\t1\r\n"
       "DETAIL_T\tA:DETAIL_NOWHERE\r\n"
       "R\t1\r\n" +
           longLine + "\r\nDETAIL_END\r\n",
       "faults.txt");
  ASSERT_EQ(loader.ErrorCount(), 3) << AllErrors(loader);
  EXPECT_NE(loader.Errors()[0].find("faults.txt(2)"), std::string::npos);
  EXPECT_NE(loader.Errors()[1].find("faults.txt(3)"), std::string::npos);
  EXPECT_NE(loader.Errors()[2].find("faults.txt(5)"), std::string::npos);
  Image missing = Record(loader, "DETAIL_MISSING", "R");
  EXPECT_EQ(missing.bytes, 0);
  EXPECT_EQ(loader.ErrorCount(), 4);
  loader.ReadFile("/nonexistent/veldmark/none.txt");
  EXPECT_EQ(loader.ErrorCount(), 5);
}

TEST(LoaderAnonTest, RecordsThatReferToThemselvesOrOverflowAreRefused) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  // The second declaration of DETAIL_LOOP types a field with the first one,
  // which the newer one hides: its records would hold themselves forever.
  Read(loader,
       "DETAIL_LOOP\tA\r\nX\t1\r\nDETAIL_END\r\n"
       "DETAIL_LOOP\tA\tB:DETAIL_LOOP\r\nX\t1\tX\r\nDETAIL_END\r\n");
  ASSERT_EQ(loader.ErrorCount(), 0);
  Image loop = Record(loader, "DETAIL_LOOP", "X");
  EXPECT_EQ(loop.bytes, 4);
  EXPECT_NE(AllErrors(loader).find("refers back"), std::string::npos) << AllErrors(loader);

  // Records nested wider than the buffer stop at its end.
  LoaderAnon wide("DETAIL_", "ENUM_", nullptr);
  Read(wide,
       "DETAIL_BIG\tA:512\tB:512\tC:512\tD:512\r\nE\t1\t2\t3\t4\r\nDETAIL_END\r\n"
       "DETAIL_HUGE\tA:DETAIL_BIG\tB:DETAIL_BIG\tC:DETAIL_BIG\tD:DETAIL_BIG\tE:DETAIL_BIG\r\nH\tE\tE\tE\tE\tE\r\n"
       "DETAIL_END\r\n");
  ASSERT_EQ(wide.ErrorCount(), 0);
  std::vector<uint8_t> small(3000, 0);
  int32_t bytes = wide.WriteRecord("DETAIL_HUGE", "H", small.data(), 3000);
  EXPECT_LE(bytes, 3000);
  EXPECT_NE(AllErrors(wide).find("longer than 3000 bytes"), std::string::npos) << AllErrors(wide);
}

}  // namespace
