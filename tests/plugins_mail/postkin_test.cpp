// Postkin over a Maildir and an address book of our own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/twlog/tw_logger.h"
#include "platform/win/dynlib.h"
#include "platform/win/registry.h"
#include "plugins/mail/address_book.h"
#include "plugins/mail/connection.h"
#include "plugins/mail/maildir.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Senders(PostkinMailList* list) {
  std::vector<std::string> out;
  for (auto* node = list->Head.Get(); node != nullptr; node = node->Next) out.push_back(node->Element->sender);
  return out;
}

class PostkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    maildir_ = dir_.File("Maildir");
    for (const char* sub : {"cur", "new", "tmp", ".Friends/cur", ".Friends/new", ".Friends/tmp"}) {
      fs::create_directories(fs::path(maildir_) / sub);
    }
    platform::RegistrySetStorePath(dir_.File("registry"));
    platform::RegistryWriteString(platform::RegRoot::CurrentUser, kPostkinKey, "Maildir", maildir_);
    platform::RegistryWriteString(platform::RegRoot::CurrentUser, kPostkinKey, "AddressBook", dir_.File("book"));
  }
  void TearDown() override {
    postkin::Close();
    platform::RegistrySetStorePath("");
  }

  void Mail(const std::string& where, const std::string& name, const std::string& text) {
    TempDir::Write((fs::path(maildir_) / where / name).string(), text);
  }
  // Runs scan steps until a whole pass ended.
  static int FullPass() {
    int steps = 0;
    while (postkin::Scan() != 1) {
      if (++steps > 1000) return -1;
    }
    return steps;
  }

  TempDir dir_;
  std::string maildir_;
};

}  // namespace

TEST_F(PostkinTest, UnseenMailsGiveEntriesWithSenderAndSubject) {
  Mail("new", "1700000000.M1P1.host", "From: \"Ada Lovelace\" <ada@example.org>\r\nSubject: Engines\r\n\r\nbody\r\n");
  Mail("cur", "1700000100.M2P1.host:2,", "From: bob@example.org (Bob)\nSubject: =?UTF-8?B?SMOpbGxv?= there\n\nhi\n");
  Mail("cur", "1700000200.M3P1.host:2,S", "From: seen@example.org\nSubject: read already\n\n");
  ASSERT_TRUE(postkin::Init());
  EXPECT_GT(FullPass(), 0);
  PostkinMailList* mails = postkin::Mails();
  ASSERT_NE(mails, nullptr);
  ASSERT_EQ(mails->Count, 2);
  // Newest first: "cur" is scanned after "new".
  const PostkinMail* bob = mails->Head.Get()->Element;
  const PostkinMail* ada = mails->Head.Get()->Next->Element;
  EXPECT_STREQ(ada->sender, "Ada Lovelace");
  EXPECT_STREQ(ada->subject, "Engines");
  EXPECT_STREQ(ada->entryId, "1700000000.M1P1.host");
  EXPECT_EQ(ada->received, 1700000000u);
  EXPECT_EQ(ada->flag, 0);
  EXPECT_STREQ(bob->sender, "Bob");
  EXPECT_STREQ(bob->subject, "H\xC3\xA9llo there");

  // The next pass finds the same mails again and adds nothing; a new one is added.
  Mail(".Friends/new", "1700000300.M4P1.host", "From: Cy <cy@example.org>\nSubject: Lunch\n\n");
  EXPECT_GT(FullPass(), 0);
  EXPECT_EQ(Senders(postkin::Mails()), (std::vector<std::string>{"Cy", "Bob", "Ada Lovelace"}));
}

TEST_F(PostkinTest, MalformedMailIsSkippedWithAClearMessage) {
  const std::string log = dir_.File("postkin.log");
  ASSERT_TRUE(TWLogSetFile(log.c_str()));
  Mail("new", "1700000001.bad1.host", "this is not a mail header at all\n\nbody\n");
  Mail("new", "1700000002.bad2.host", "Subject: no sender\n\nbody\n");
  Mail("new", "1700000003.bad3.host", "From: a@b\nSubject: never ends");
  Mail("new", "1700000004.good.host", "From: Dee <dee@example.org>\nSubject: Fine\n\n");
  ASSERT_TRUE(postkin::Init());
  EXPECT_GT(FullPass(), 0);
  TWLogSetFile(nullptr);
  EXPECT_EQ(Senders(postkin::Mails()), (std::vector<std::string>{"Dee"}));
  const std::string text = TempDir::Read(log);
  for (const char* name : {"1700000001.bad1.host", "1700000002.bad2.host", "1700000003.bad3.host"}) {
    EXPECT_NE(text.find(std::string("skipped the malformed mail \"") + name), std::string::npos) << text;
  }
  EXPECT_NE(text.find("it has no sender"), std::string::npos);
  EXPECT_EQ(text.find("never ends"), std::string::npos);  // mail contents never reach the log
}

TEST_F(PostkinTest, ScanStepsFiveItemsAtATimeAndAnswersWithoutAConnection) {
  EXPECT_EQ(postkin::Scan(), 255);
  EXPECT_EQ(postkin::Mails(), nullptr);
  EXPECT_EQ(postkin::SomeNames(3), nullptr);
  for (int i = 0; i < 12; ++i) {
    Mail("new", std::to_string(1700000000 + i) + ".M.host", "From: P" + std::to_string(i) + " <p@x>\n\n");
  }
  ASSERT_TRUE(postkin::Init());
  // Steps: 0 -> 1, collect, three scans of up to five, the end of the pass.
  EXPECT_EQ(postkin::Scan(), 0);
  EXPECT_EQ(postkin::Scan(), 0);
  EXPECT_EQ(postkin::Scan(), 0);
  EXPECT_EQ(postkin::Mails()->Count, 5);
  EXPECT_EQ(FullPass(), 2);
  EXPECT_EQ(postkin::Mails()->Count, 12);

  // A missing Maildir: no connection, the error flag answers 255.
  platform::RegistryWriteString(platform::RegRoot::CurrentUser, kPostkinKey, "Maildir", dir_.File("nothing"));
  EXPECT_FALSE(postkin::Init());
  EXPECT_EQ(postkin::Scan(), 255);
  EXPECT_EQ(postkin::Mails(), nullptr);
}

TEST_F(PostkinTest, SomeNamesPicksDistinctNamesAndEnds) {
  std::string cards;
  for (int i = 1; i <= 10; ++i) cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + std::to_string(i) + "\r\nEND:VCARD\r\n";
  TempDir::Write(dir_.File("book"), cards);
  ASSERT_TRUE(postkin::Init());
  PostkinNameList* names = postkin::SomeNames(3);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Count, 3);
  std::set<std::string> got;
  for (auto* node = names->Head.Get(); node != nullptr; node = node->Next) got.insert(node->Element->name);
  // One list: its first three entries, in some order.
  EXPECT_EQ(got, (std::set<std::string>{"Person 1", "Person 2", "Person 3"}));
  EXPECT_EQ(postkin::SomeNames(50)->Count, 10);  // capped at the list
}

TEST(PostkinNamesTest, PicksFromSeveralListsAlwaysEnd) {
  using postkin::AddressList;
  using postkin::PickNames;
  const std::vector<AddressList> fewer = {{"A", "B"}, {}, {"C", "D"}};
  // Fewer entries than asked: every name in list and entry order.
  EXPECT_EQ(PickNames(fewer, 6, 1), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(PickNames({}, 3, 1).empty());
  EXPECT_TRUE(PickNames({{}, {}}, 3, 1).empty());
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    // Lists that run out unevenly: the picks move to the list with entries left.
    std::vector<std::string> names = PickNames({{"X"}, {"Y1", "Y2", "Y3", "Y4"}}, 3, seed);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
    // Only the first n lists are drawn from.
    std::vector<std::string> one = PickNames({{"P"}, {"Q"}, {"R"}}, 1, seed);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], "P");
  }
}

TEST(PostkinHeaderTest, SenderNamesAndEncodedWords) {
  const std::pair<const char*, const char*> senders[] = {
      {"\"Ada L\" <ada@x.org>", "Ada L"},
      {"Bob Smith <bob@x.org>", "Bob Smith"},
      {"carol@x.org (Carol)", "Carol"},
      {"<dave@x.org>", "dave@x.org"},
      {"erin@x.org", "erin@x.org"},
      {"=?ISO-8859-1?Q?Fran=E7ois?= <f@x.org>", "Fran\xC3\xA7ois"},
  };
  for (auto [from, name] : senders) EXPECT_EQ(postkin::DisplayName(from), name) << from;
  EXPECT_EQ(postkin::DecodeHeaderText("=?utf-8?q?a_b?= =?utf-8?q?c?="), "a bc");
  EXPECT_EQ(postkin::DecodeHeaderText("=?koi8-r?B?abc?="), "=?koi8-r?B?abc?=");  // unknown: as written
  EXPECT_EQ(postkin::DecodeHeaderText("plain =?broken"), "plain =?broken");
}

TEST_F(PostkinTest, ThePluginExportsItsFiveFunctions) {
  Mail("new", "1700000000.M1P1.host", "From: Eve <eve@x.org>\nSubject: Hi\n\n");
  // The plug-in has its own copy of the registry layer: it finds the store by the environment.
  setenv("VELDMARK_REGISTRY", dir_.File("registry").c_str(), 1);
  platform::DynLibHandle lib = platform::DynLibOpen(VELDMARK_POSTKIN_PLUGIN);
  ASSERT_NE(lib, nullptr) << platform::DynLibLastError();
  auto init = reinterpret_cast<unsigned char (*)()>(platform::DynLibSymbol(lib, "InitOutlookInterface"));
  auto scan = reinterpret_cast<unsigned char (*)()>(platform::DynLibSymbol(lib, "ScanForNewEmails"));
  auto getMails = reinterpret_cast<void* (*)()>(platform::DynLibSymbol(lib, "GetMails"));
  auto names = reinterpret_cast<void* (*)(std::uint32_t)>(platform::DynLibSymbol(lib, "GetSomeNames"));
  auto mails = [getMails] { return static_cast<PostkinMailList*>(getMails()); };
  auto close = reinterpret_cast<unsigned char (*)()>(platform::DynLibSymbol(lib, "CloseOutlookInterface"));
  ASSERT_TRUE(init && scan && getMails && names && close);
  ASSERT_EQ(init(), 1);
  int steps = 0;
  while (scan() != 1 && ++steps < 100) {
  }
  ASSERT_NE(mails(), nullptr);
  ASSERT_EQ(mails()->Count, 1);
  EXPECT_STREQ(mails()->Head.Get()->Element->sender, "Eve");
  EXPECT_EQ(names(2), nullptr);  // no address book
  EXPECT_EQ(close(), 1);
  EXPECT_EQ(scan(), 255);
  platform::DynLibClose(lib);
  unsetenv("VELDMARK_REGISTRY");
}
