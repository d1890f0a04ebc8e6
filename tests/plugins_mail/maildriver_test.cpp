// The game's mail driver over the built e-mail plug-in and a small Maildir:
// the profile's settings name the mailbox, new mail is queued once (oldest
// first), read mail never, and a malformed mail or an unreadable mailbox is
// skipped with a log line while the queue keeps what it holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/net/mail_encoding.h"
#include "platform/net/maildriver.h"
#include "platform/net/mailplugin_abi.h"
#include "platform/net/profiles.h"
#include "platform/win/registry.h"
#include "plugins/mail/postkin.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

// The driver reads the plug-in's records and lists through its own mirror.
static_assert(sizeof(twmail_abi::MailRecord) == sizeof(PostkinMail));
static_assert(offsetof(twmail_abi::MailRecord, subject) == offsetof(PostkinMail, subject) &&
              offsetof(twmail_abi::MailRecord, entryId) == offsetof(PostkinMail, entryId) &&
              offsetof(twmail_abi::MailRecord, received) == offsetof(PostkinMail, received));
static_assert(sizeof(twmail_abi::List) == sizeof(PostkinMailList) &&
              offsetof(twmail_abi::List, count) == offsetof(PostkinMailList, Count));
static_assert(sizeof(twmail_abi::ListNode) == sizeof(PostkinMailList::Node) &&
              offsetof(twmail_abi::ListNode, item) == offsetof(PostkinMailList::Node, Element));

namespace {

class MailDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    maildir_ = dir_.File("Maildir");
    for (const char* sub : {"cur", "new", "tmp"}) fs::create_directories(fs::path(maildir_) / sub);
    platform::RegistrySetStorePath(dir_.File("registry"));
    TWNetSetProfileRoot(dir_.File("profiles"));
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Ann"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Ann"), TW_OK);
  }
  void TearDown() override {
    TWNetSetProfileRoot("");
    platform::RegistrySetStorePath("");
  }
  // The profile's values as the setup program stores them.
  static void StoreProfile(uint32_t grab, uint32_t outlook, const std::string& server) {
    ASSERT_EQ(TWNetSetCurrentProfileUlong("GrabEmail", grab), TW_OK);
    ASSERT_EQ(TWNetSetCurrentProfileUlong("UseOutlook", outlook), TW_OK);
    const std::vector<uint8_t> stored = TWMail::EncodeMemory(server, TWMail::kServerNameParameter);
    ASSERT_EQ(TWNetSetCurrentProfileData("POP3ServerName", stored.data(), static_cast<uint32_t>(stored.size())),
              TW_OK);
  }
  void Mail(const std::string& where, const std::string& name, const std::string& text) const {
    TempDir::Write((fs::path(maildir_) / where / name).string(), text);
  }
  static std::vector<std::u16string> TakeAll(TWMailDriver& driver) {
    std::vector<std::u16string> out;
    TWMailItem mail;
    while (driver.GetNextMail(&mail)) {
      out.push_back(mail.sender + u"|" + mail.subject);
      driver.DeleteMailFromQ();
    }
    return out;
  }

  TempDir dir_;
  std::string maildir_;
};

}  // namespace

TEST_F(MailDriverTest, NewMailIsQueuedOnceAndReadMailNever) {
  StoreProfile(1, 0, maildir_);
  const TWMailSettings settings = ReadProfileMailSettings();
  EXPECT_EQ(settings.grabEmail, 1u);
  EXPECT_EQ(settings.server, maildir_);
  TWMailDriver driver;
  ASSERT_TRUE(driver.InitDriver(settings, VELDMARK_POSTKIN_PLUGIN));
  Mail("new", "1700000100.B.host", "From: Bob <bob@x.org>\nSubject: Later\n\n");
  Mail("cur", "1700000000.A.host:2,", "From: \"Ada\" <ada@x.org>\nSubject: Tea\n\n");
  Mail("cur", "1600000000.R.host:2,S", "From: Rex <rex@x.org>\nSubject: read already\n\n");
  driver.checkNow = 1;
  driver.CheckMails();
  EXPECT_EQ(driver.checkNow, 0);
  // Oldest found first; the read mail is not there.
  EXPECT_EQ(TakeAll(driver), (std::vector<std::u16string>{u"Bob|Later", u"Ada|Tea"}));

  // The next check finds the same unseen mails again and queues nothing; the
  // player reading one in the mail program changes nothing either.
  fs::rename(fs::path(maildir_) / "new" / "1700000100.B.host", fs::path(maildir_) / "cur" / "1700000100.B.host:2,S");
  driver.CheckMails();
  EXPECT_FALSE(driver.HasQueuedMail());
  Mail("new", "1700000200.C.host", "From: Cy <cy@x.org>\nSubject: =?UTF-8?B?Q2Fmw6k=?=\n\n");
  driver.CheckMails();
  EXPECT_EQ(TakeAll(driver), (std::vector<std::u16string>{u"Cy|Caf\u00e9"}));
  EXPECT_EQ(driver.ChecksMade(), 3u);
}

TEST_F(MailDriverTest, AMalformedMailIsRefusedAndTheOthersArrive) {
  StoreProfile(1, 0, maildir_);
  TWMailDriver driver;
  ASSERT_TRUE(driver.InitDriver(ReadProfileMailSettings(), VELDMARK_POSTKIN_PLUGIN));
  Mail("new", "1700000001.nofrom.host", "Subject: no sender\n\nbody\n");
  Mail("new", "1700000002.noend.host", "From: a@b\nSubject: never ends");
  Mail("new", "1700000003.good.host", "From: Dee <dee@x.org>\nSubject: Fine\n\n");
  ::testing::internal::CaptureStderr();
  driver.CheckMails();
  driver.CheckMails();  // told once, not at every check
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(TakeAll(driver), (std::vector<std::u16string>{u"Dee|Fine"}));
  for (const char* name : {"1700000001.nofrom.host", "1700000002.noend.host"}) {
    const std::string line = std::string("skipped the malformed mail \"") + name;
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
  }
  EXPECT_EQ(log.find("never ends"), std::string::npos);  // contents never reach the log
}

TEST_F(MailDriverTest, AnUnreadableMailboxSkipsTheCheckAndLosesNothing) {
  StoreProfile(1, 0, maildir_);
  TWMailDriver driver;
  ASSERT_TRUE(driver.InitDriver(ReadProfileMailSettings(), VELDMARK_POSTKIN_PLUGIN));
  Mail("new", "1700000000.A.host", "From: Ada <ada@x.org>\nSubject: One\n\n");
  driver.CheckMails();
  ASSERT_TRUE(driver.HasQueuedMail());
  const std::string away = dir_.File("away");
  fs::rename(maildir_, away);
  ::testing::internal::CaptureStderr();
  driver.CheckMails();
  driver.CheckMails();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(driver.SkippedChecks(), 2u);
  EXPECT_NE(log.find("cannot be read; this check is skipped"), std::string::npos) << log;
  // Back again: the queued mail is still there once, and the new one joins it.
  fs::rename(away, maildir_);
  Mail("new", "1700000100.B.host", "From: Bob <bob@x.org>\nSubject: Two\n\n");
  driver.CheckMails();
  EXPECT_EQ(TakeAll(driver), (std::vector<std::u16string>{u"Ada|One", u"Bob|Two"}));
  EXPECT_TRUE(driver.Running());
}

TEST_F(MailDriverTest, SettingsThatCannotWorkStartNoDriver) {
  struct Case {
    uint32_t grab;
    std::string server;
    std::string plugin;
    const char* logged;  // null: refused without a word (mail is off)
  };
  const Case cases[] = {
      {0, maildir_, VELDMARK_POSTKIN_PLUGIN, nullptr},
      {1, "pop.example.org", VELDMARK_POSTKIN_PLUGIN, "is no local mailbox folder"},
      {1, "Maildir", VELDMARK_POSTKIN_PLUGIN, "is no local mailbox folder"},
      {1, dir_.File("nothing"), VELDMARK_POSTKIN_PLUGIN, "cannot be opened"},
      {1, maildir_, dir_.File("NoSuchPlugin.so"), "cannot be loaded"},
  };
  for (const Case& c : cases) {
    StoreProfile(c.grab, 0, c.server);
    TWMailDriver driver;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(driver.InitDriver(ReadProfileMailSettings(), c.plugin)) << c.server;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(driver.Running());
    if (c.logged != nullptr) EXPECT_NE(log.find(c.logged), std::string::npos) << c.server << ": " << log;
    else EXPECT_EQ(log, "");
  }
}
