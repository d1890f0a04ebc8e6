// What the tests of the player's mail in the drawn game share: the built
// world (with its plug-ins) as the working folder, a player profile whose
// mail settings name a Maildir fixture in it, and the log of the mail
// notices the gathering room was given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/boot/gathering.h"
#include "game/boot/texttable.h"
#include "platform/net/mail_encoding.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

struct Notice {
  std::u16string text, reply, subject;
};

// The mail notices the gathering room was given, each once (the room takes
// a line away after it has shown it).
class NoticeLog {
 public:
  void Take(const GatheringBox& box) {
    for (int i = 0; i < 3; ++i) texts[i] = GameText(kMailNoticeTexts[i]);
    for (int32_t i = 0; i < box.lines.Count(); ++i) {
      const GatheringMessage* m = box.lines.At(i);
      if (m->kind != kGatheringMailNotice || !seen_.insert(m).second) continue;
      notices.push_back({m->text, m->replyAddress, m->subject});
    }
  }
  // A notice's line as the game's language texts make it.
  std::u16string Expected(const std::u16string& sender, const std::u16string& subject) const {
    return MailNoticeLine(texts[0], texts[1], sender, texts[2], subject);
  }
  std::vector<Notice> notices;
  std::u16string texts[3];

 private:
  std::set<const GatheringMessage*> seen_;
};

class MailFrameTest : public ::testing::Test {
 protected:
  // The built world (with its plug-ins) as the working folder, a profile
  // whose mail settings name the Maildir fixture.
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    world_ = std::filesystem::path(build) / "world";
    ASSERT_TRUE(std::filesystem::exists(world_ / "Plug Ins" / "Postkin.so")) << "no mail plug-in in " << world_;
    std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    work_ = std::make_unique<WorkingDir>("veldmark-mail-frame");
    std::filesystem::copy(world_, work_->Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    maildir_ = work_->Path() / "Maildir";
    for (const char* sub : {"cur", "new", "tmp"}) std::filesystem::create_directories(maildir_ / sub);
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Player"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Player"), TW_OK);
    ASSERT_EQ(TWNetSetCurrentProfileUlong("GrabEmail", 1), TW_OK);
    ASSERT_EQ(TWNetSetCurrentProfileUlong("UseOutlook", 0), TW_OK);
    const std::vector<uint8_t> server = TWMail::EncodeMemory(maildir_.string(), TWMail::kServerNameParameter);
    ASSERT_EQ(TWNetSetCurrentProfileData("POP3ServerName", server.data(), static_cast<uint32_t>(server.size())), TW_OK);
  }
  void TearDown() override { work_.reset(); }

  void Mail(const std::string& where, const std::string& name, const std::string& text) const {
    TempDir::Write((maildir_ / where / name).string(), text);
  }

  std::filesystem::path world_, maildir_;
  std::unique_ptr<WorkingDir> work_;
};

}  // namespace testsupport
