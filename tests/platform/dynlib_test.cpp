/*
 * Opens a small plug-in, calls functions found in it by name and by ordinal, and checks that
 * failed opens and lookups give null, with an error text to read afterwards.
 */
#include "platform/win/dynlib.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using IntFn = int (*)();

TEST(DynLibTest, LoadsByNameAndOrdinalAndRefusesMissing) {
  DynLibHandle lib = DynLibOpen(VELDMARK_TEST_PLUGIN);
  ASSERT_NE(lib, nullptr) << DynLibLastError();

  auto answer = reinterpret_cast<IntFn>(DynLibSymbol(lib, "PluginAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  // Ordinals count from 1: here 1 and 2 give the functions returning 101 and 102, while 0 and 3
  // are refused further down.
  auto first = reinterpret_cast<IntFn>(DynLibSymbolByOrdinal(lib, 1));
  auto second = reinterpret_cast<IntFn>(DynLibSymbolByOrdinal(lib, 2));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first(), 101);
  EXPECT_EQ(second(), 102);

  EXPECT_EQ(DynLibSymbol(lib, "NoSuchExport"), nullptr);
  // Read before the next lookups, which fail as well, so the name can only come from this one.
  EXPECT_NE(DynLibLastError().find("NoSuchExport"), std::string::npos);
  EXPECT_EQ(DynLibSymbolByOrdinal(lib, 3), nullptr);
  EXPECT_EQ(DynLibSymbolByOrdinal(lib, 0), nullptr);
  EXPECT_FALSE(DynLibLastError().empty());

  EXPECT_TRUE(DynLibClose(lib));
}

TEST(DynLibTest, MissingLibraryGivesNullAndText) {
  EXPECT_EQ(DynLibOpen("/no/such/folder/libnothing.so"), nullptr);
  EXPECT_NE(DynLibLastError().find("libnothing"), std::string::npos);
  EXPECT_EQ(DynLibOpen(""), nullptr);
  EXPECT_EQ(DynLibOpen(nullptr), nullptr);
  EXPECT_EQ(DynLibSymbol(nullptr, "x"), nullptr);
  EXPECT_FALSE(DynLibClose(nullptr));
}

}  // namespace
