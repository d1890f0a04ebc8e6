/*
 * Checks that SetupTexts has built-in texts for each edition and that a SetupStrings.txt in the
 * loaded folder replaces them line by line. Each test writes the file, or none, into its own
 * folder, calls Load and compares texts by index.
 */
#include <gtest/gtest.h>

#include "setup/setup_text.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

using setup::Edition;
using setup::SetupTexts;

namespace {

// UTF-16 little-endian with a byte-order mark.
std::string Utf16File(const std::u16string& text) {
  // The mark U+FEFF is FF FE in this byte order; each character then gives its low byte first, so
  // U+00E9 becomes E9 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace

TEST(SetupTextTest, DefaultsWithoutAFileAndPerEdition) {
  TempDir dir;
  SetupTexts base(Edition::Base), marsh(Edition::Wenmarsh);
  base.Load(dir.Path().string());
  marsh.Load(dir.Path().string());
  EXPECT_EQ(base.Get(0), "&Cancel");
  EXPECT_EQ(base.Get(7), "Disable Internet weather system ");
  EXPECT_EQ(base.Get(66), "Veldmark Setup");
  EXPECT_EQ(marsh.Get(66), "Veldmark Wenmarsh Setup");
  EXPECT_EQ(base.Get(59), "Lowest Detail");
  EXPECT_EQ(marsh.Get(59), "Minimum Detail");
  EXPECT_EQ(base.Get(69), "");
  // An index without a text, even a negative one, gives an empty string.
  EXPECT_EQ(base.Get(-1), "");
}

TEST(SetupTextTest, FileLinesReplaceTextsInOrder) {
  TempDir dir;
  // Line 0: CR LF; line 1: a bare LF loses its last visible character;
  // line 2: an empty bare-LF line is empty; line 3: no line end, not used.
  TempDir::Write(dir.File("SetupStrings.txt"), Utf16File(u"Abbrechen\r\nOK!\n\nInternetz"));
  SetupTexts texts(Edition::Base);
  texts.Load(dir.Path().string());
  EXPECT_EQ(texts.Get(0), "Abbrechen");
  EXPECT_EQ(texts.Get(1), "OK");
  EXPECT_EQ(texts.Get(2), "");
  // The unfinished last line is dropped, so the built-in text stays.
  EXPECT_EQ(texts.Get(3), "Sound");
  EXPECT_EQ(texts.Get(4), "Graphics");
}

TEST(SetupTextTest, NonAsciiTextsAreKept) {
  TempDir dir;
  TempDir::Write(dir.File("SetupStrings.txt"), Utf16File(u"Annuler \u00e9t\u00e9\r\n"));
  SetupTexts texts(Edition::Base);
  texts.Load(dir.Path().string());
  EXPECT_EQ(texts.Get(0), "Annuler \xC3\xA9t\xC3\xA9");
}
