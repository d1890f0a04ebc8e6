/*
 * Takes a plug-in library through TWDLL from creation to unload and checks the refusals on the
 * way. Calls made before Load, after Unload or on a missing export are answered with an error or
 * null. The fixture hooks the assert layer so that reports gather in gReports, where the tests
 * look up their text. An event goes out by Send, CallLookIn runs the plug-in's loop over it, and
 * Receive fetches the answer. The last test decodes events without a library.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twlib/plugin/tw_dll.h"

namespace {

std::vector<std::string> gReports;

int Capture(const char*, const char* message, const char*, int, const char*, void*) {
  // The run goes on after a report, so a test can check both the message and the value returned.
  gReports.push_back(message);
  return TW_ASSERT_CONTINUE;
}

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    TWAssertSetTestHook(Capture, nullptr);
  }
  void TearDown() override {
    // The release comes before the hook is removed, so reports made while libraries are released
    // still reach Capture.
    TWDLL::ReleaseAll();
    TWAssertSetTestHook(nullptr, nullptr);
  }
  bool Reported(const std::string& text) {
    for (const auto& r : gReports)
      if (r == text) return true;
    return false;
  }
};

TEST_F(PluginTest, LoadsInitialisesExchangesAndUnloads) {
  TWDLL* dll = TWDLL::Create(".\\Plug Ins\\Sample");
  ASSERT_NE(dll, nullptr);
  EXPECT_STREQ(dll->Name(), ".\\Plug Ins\\SampleR");
  EXPECT_FALSE(dll->IsLoaded());
  ASSERT_EQ(dll->Load(false), TW_OK) << (gReports.empty() ? "" : gReports.back());
  EXPECT_TRUE(dll->IsLoaded());
  EXPECT_EQ(dll->Load(false), TW_OK);  // already loaded
  EXPECT_EQ(dll->CallInitialise(), 7);

  ASSERT_EQ(dll->Send(TWNetEvent::VCreate(1, TWDLLValueKinds, "hello")), TW_OK);
  EXPECT_EQ(dll->CallLookIn(), 1);
  TWNetEvent* answer = dll->Receive(-1);
  ASSERT_NE(answer, nullptr);
  char text[64];
  ASSERT_TRUE(answer->VDecode(1, TWDLLValueKinds, text, static_cast<int>(sizeof text)));
  EXPECT_STREQ(text, "reply:hello");
  delete answer;
  EXPECT_EQ(dll->Receive(-1), nullptr);

  EXPECT_EQ(dll->CallUnInitialise(), 0);
  EXPECT_EQ(dll->Unload(), TW_OK);
  EXPECT_FALSE(dll->IsLoaded());
  EXPECT_EQ(dll->Unload(), TW_OK);
  EXPECT_EQ(dll->Send(TWNetEvent::VCreate(1, TWDLLValueKinds, "late")), TW_ERROR);
  EXPECT_EQ(dll->CallInitialise(), TW_ERROR);
  EXPECT_TRUE(Reported("Tamsk: Library not loaded"));
}

TEST_F(PluginTest, MissingExportLoadsWithOneAndRefusesItsCall) {
  TWDLL* dll = TWDLL::Create("Plug Ins\\Partial");
  // A library with a missing export counts as loaded: Load gives 1, not TW_OK, and the export that
  // was found can be called.
  EXPECT_EQ(dll->Load(false), 1);
  EXPECT_TRUE(Reported("Tamsk: Unable to find the LookIn function"));
  EXPECT_TRUE(Reported("Tamsk: Unable to find the UnInitialise function"));
  EXPECT_EQ(dll->CallInitialise(), 7);
  EXPECT_EQ(dll->CallLookIn(), TW_ERROR);
  EXPECT_TRUE(Reported("Tamsk: LookIn function doesn't exist"));
}

TEST_F(PluginTest, MissingLibraryFailsAndNothingIsSentBeforeLoad) {
  TWDLL* dll = TWDLL::Create("Plug Ins\\Nowhere");
  EXPECT_EQ(dll->Send(TWNetEvent::VCreate(1, TWDLLValueKinds, "x")), TW_ERROR);
  EXPECT_EQ(dll->Receive(-1), nullptr);
  EXPECT_EQ(dll->Load(false), TW_FAIL);
  EXPECT_TRUE(Reported("Tamsk: Unable to find Plug Ins\\NowhereR.dll"));
  EXPECT_FALSE(dll->IsLoaded());
}

TEST_F(PluginTest, RegistryMatchesOnTheFileNameExactly) {
  TWDLL* a = TWDLL::Create("One\\Sample");
  TWDLL* b = TWDLL::Create("Two\\Sample");
  TWDLL* c = TWDLL::Create("Two\\sample");
  // The folder is left out of the comparison, so a and b are one entry; letter case counts, so c
  // is a second.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(TWDLL::RegisteredCount(), 2);
  TWDLL::ReleaseAll();
  EXPECT_EQ(TWDLL::RegisteredCount(), 0);
}

TEST(NetEventTest, DecodeRefusesShortOrForeignData) {
  TWNetEvent* e = TWNetEvent::VCreate(2, TWDLLValueKinds, 42u);
  unsigned v = 0;
  EXPECT_TRUE(e->VDecode(2, TWDLLValueKinds, &v));
  EXPECT_EQ(v, 42u);
  char text[8];
  EXPECT_FALSE(e->VDecode(1, TWDLLValueKinds, text, 8));
  // The kind now agrees, which leaves the length as the reason for the refusal.
  e->Kind = 1;
  e->Data = {0xFF, 0xFF, 0, 0, 'a'};  // a text longer than the data
  EXPECT_FALSE(e->VDecode(1, TWDLLValueKinds, text, 8));
  delete e;
}

}  // namespace
