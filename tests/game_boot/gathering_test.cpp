// The gathering room's lines: a line is counted and the first one shown (cut
// at 255 characters); chat lines arrive cut to their length; the special
// announcement needs more than the nine marker characters, asks for a typed
// answer after '!', and is switched off by "ignore_special" = 5.
#include <gtest/gtest.h>

#include <string>

#include "game/boot/gathering.h"
#include "platform/twlog/tw_registry.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const kSetupKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";

TEST(Gathering, LinesAreCountedAndTheFirstIsShown) {
  GatheringBox box;
  box.AddLine(kGatheringChatLine, std::u16string(300, u'a'), 5);
  box.AddLine(kGatheringMailNotice, u"mail", 6);
  EXPECT_EQ(box.shownLines, 2);
  EXPECT_EQ(box.textControl, std::u16string(255, u'a'));
  EXPECT_EQ(box.lines.At(1)->kind, kGatheringMailNotice);
  EXPECT_EQ(GatheringMessage(1, std::u16string(2000, u'b'), 0).text.size(), kGatheringTextMax);
  EXPECT_FALSE(box.lines.Append(nullptr));
}

TEST(Gathering, ChatTextIsCutToItsLength) {
  const std::u16string text = u"hello";
  // Ten bytes: the zero must fit inside, so four characters.
  EXPECT_EQ(CutChatText(text.c_str(), 10), u"hell");
  EXPECT_EQ(CutChatText(text.c_str(), 12), u"hello");
  const std::u16string longText(400, u'x');
  EXPECT_EQ(CutChatText(longText.c_str(), 800).size(), 254u);
  EXPECT_EQ(CutChatText(nullptr, 8), u"");
}

TEST(Gathering, AnnouncementsAndOrdinaryLines) {
  struct Case {
    std::u16string text;
    bool ignore;
    ChatLineKind kind;
    int32_t mode;
    std::u16string shown;
  };
  const std::u16string marker = kAnnouncementMarker;
  const Case cases[] = {
      {marker, false, ChatLineKind::Chat, 0, u""},  // exactly nine characters: ordinary chat
      {marker + u"News", false, ChatLineKind::Announcement, -1, u"Ann News"},
      {marker + u"!Name?", false, ChatLineKind::Announcement, -2, u"Ann Name?"},
      {marker + u"News", true, ChatLineKind::Chat, 0, u""},
      {u"hi", false, ChatLineKind::Chat, 0, u""},
      {u"", false, ChatLineKind::Empty, 0, u""},
  };
  for (const Case& c : cases) {
    Announcement a;
    EXPECT_EQ(ClassifyChatLine(c.text, u"Ann", c.ignore, &a), c.kind);
    if (c.kind == ChatLineKind::Announcement) {
      EXPECT_EQ(a.mode, c.mode);
      EXPECT_EQ(a.shown, c.shown);
    }
  }
}

TEST(Gathering, TheRegistrySwitchTurnsAnnouncementsIntoChat) {
  testsupport::WorkingDir work{"veldmark-gathering"};
  GatheringBox box;
  const std::u16string line = std::u16string(kAnnouncementMarker) + u"Hello all";
  box.OnChatEvent(u"Host", 7, line.c_str(), static_cast<uint32_t>((line.size() + 1) * 2), 1);
  EXPECT_EQ(box.announcements, 1);
  EXPECT_EQ(box.specialSenderId, 7u);
  EXPECT_EQ(box.lines.Count(), 0);
  ASSERT_EQ(RegistrySetULong(kSetupKey, "ignore_special", 5), TW_OK);
  box.OnChatEvent(u"Host", 7, line.c_str(), static_cast<uint32_t>((line.size() + 1) * 2), 2);
  EXPECT_EQ(box.announcements, 1);
  ASSERT_EQ(box.lines.Count(), 1);
  EXPECT_EQ(box.lines.First()->text, u"Host: " + line);
  // An empty text adds nothing.
  box.OnChatEvent(u"Host", 7, u"", 2, 3);
  EXPECT_EQ(box.lines.Count(), 1);
}

TEST(Gathering, NoPingInTheFirstPeriod) {
  GatheringBox box;
  box.NetworkPoll();
  box.NetworkPoll();
  EXPECT_TRUE(box.timersStarted);
  EXPECT_EQ(box.pingsDue, 0);
}

}  // namespace
