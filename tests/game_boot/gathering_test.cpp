// The gathering room's lines: a line is counted and the first one shown (cut
// at 255 characters); chat lines arrive cut to their length; the special
// announcement needs more than the nine marker characters, asks for a typed
// answer after '!', and is switched off by "ignore_special" = 5.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string>

#include "game/boot/gathering.h"
#include "game/boot/gatheringroom.h"
#include "game/boot/ipspecialdialog.h"
#include "platform/net/maildriver.h"
#include "platform/net/session.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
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

TEST(Gathering, OnlyLinesWithTheLobbyPrefixAreForTheLobby) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"!SGRBhello", true}, {u"!SGRB", true}, {u"!SGRhello", false}, {u"hello !SGRB", false}, {u"", false}, {u"!sgrbx", false}};
  for (const auto& [text, lobby] : cases) EXPECT_EQ(IsLobbyChatLine(text), lobby);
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

// The mail step: queued mails become mail notices (a sender keeps the reply
// address and subject), the driver checks when asked to, and nothing of it
// runs while a multiplayer game does.
TEST(Gathering, MailsBecomeNoticesOutsideAMultiplayerGame) {
  EXPECT_EQ(MailNoticeLine(u"You", u"have mail from", u"ann@x", u"about", u"Tea"),
            u"You have mail from \"ann@x\". about \"Tea\".");
  EXPECT_EQ(MailNoticeLine(u"a", u"b", std::u16string(300, u's'), u"c", u"d").size(),
            std::u16string(u"a b \"\". c \"d\".").size() + kMailSenderShownMax);
  TWNetBase base;
  TWMailDriver mail;
  GatheringBox box;
  box.mailDriver = &mail;
  mail.QueueMail({u"ann@x", u"Tea"});
  mail.QueueMail({u"", u"Anonymous"});
  TWNetBase::SetGameRunning(true);
  box.NetworkPoll(base, std::string(), 1);
  EXPECT_EQ(box.lines.Count(), 0);
  TWNetBase::SetGameRunning(false);
  mail.checkNow = 1;
  box.NetworkPoll(base, std::string(), 2);
  EXPECT_EQ(mail.ChecksMade(), 1u);
  EXPECT_EQ(mail.checkNow, 0);
  EXPECT_FALSE(mail.HasQueuedMail());
  ASSERT_EQ(box.lines.Count(), 2);
  EXPECT_EQ(box.lines.At(0)->kind, kGatheringMailNotice);
  EXPECT_EQ(box.lines.At(0)->replyAddress, u"ann@x");
  EXPECT_EQ(box.lines.At(0)->subject, u"Tea");
  EXPECT_EQ(box.lines.At(1)->replyAddress, u"");  // no sender: no reply address or subject
  EXPECT_EQ(box.lines.At(1)->subject, u"");
  box.NetworkPoll(base, std::string(), 3);  // the interval has not passed: no check
  EXPECT_EQ(mail.ChecksMade(), 1u);
}

// Two players' machines in one process: each its own net base (127.0.0.1 and
// .2) and gathering room, the session's players admitted to each other.
struct TwoRooms {
  TWNetBase ann, bob;
  GatheringBox annRoom, bobRoom;
  bool Open() {
    std::random_device random;
    for (int i = 0; i < 30; ++i) {
      TWNetSettings a, b;
      a.bindAddress = "127.0.0.1";
      b.bindAddress = "127.0.0.2";
      a.portOffset = b.portOffset = 3000 + random() % 50000;
      if (ann.OpenTransport(a, nullptr) && bob.OpenTransport(b, nullptr)) {
        ann.GetUser()->Login(u"Ann", u"");
        ann.GetUser()->SetId(5);
        bob.GetUser()->Login(u"Bob", u"");
        bob.GetUser()->SetId(6);
        ann.GetTransport()->AdmitPeer("127.0.0.2", 6);
        bob.GetTransport()->AdmitPeer("127.0.0.1", 5);
        ann.SetInternetCheck([] { return true; });
        bob.SetInternetCheck([] { return true; });
        return true;
      }
    }
    return false;
  }
  // Polls a room until it holds `lines` lines or announcements (3 s at most).
  static bool PollUntil(TWNetBase& base, GatheringBox& room, int32_t lines, int32_t announcements) {
    const uint32_t start = platform::GetTickCount();
    while (room.lines.Count() < lines || room.announcements < announcements) {
      if (platform::GetTickCount() - start > 3000) return false;
      room.NetworkPoll(base, std::string(), platform::GetTickCount());
      platform::Sleep(1);
    }
    return true;
  }
};

// The presence ping goes to the ping server only once more than 150 s
// passed since the last (or the first poll): the server's room then knows
// where the player is.
TEST(GatheringTransport, ThePresencePingGoesOutOnceTheHundredAndFiftySecondsArePast) {
  testsupport::WorkingDir work{"veldmark-gathering-ping"};
  TwoRooms r;
  ASSERT_TRUE(r.Open());
  const auto pollBob = [&] {
    for (int i = 0; i < 200 && r.bobRoom.knownAddresses.count(5) == 0; ++i) {
      r.bobRoom.NetworkPoll(r.bob, std::string(), platform::GetTickCount());
      platform::Sleep(5);
    }
  };
  r.annRoom.NetworkPoll(r.ann, "127.0.0.2", platform::GetTickCount());
  r.annRoom.pingTimer.StartTick -= 149990;  // not yet past
  r.annRoom.NetworkPoll(r.ann, "127.0.0.2", platform::GetTickCount());
  EXPECT_EQ(r.annRoom.pingsDue, 0);
  pollBob();
  EXPECT_EQ(r.bobRoom.knownAddresses.count(5), 0u) << "no ping in the first 150 s";
  r.annRoom.pingTimer.StartTick -= 20;  // past
  r.annRoom.NetworkPoll(r.ann, "127.0.0.2", platform::GetTickCount());
  EXPECT_EQ(r.annRoom.pingsDue, 1);
  pollBob();
  EXPECT_EQ(r.bobRoom.knownAddresses.count(5), 1u);
  // The period starts again from the ping.
  r.annRoom.NetworkPoll(r.ann, "127.0.0.2", platform::GetTickCount());
  EXPECT_EQ(r.annRoom.pingsDue, 1);
}

TEST(GatheringTransport, AChatLineSentByOnePlayerArrivesInTheOthersRoom) {
  testsupport::WorkingDir work{"veldmark-gathering"};
  TwoRooms r;
  ASSERT_TRUE(r.Open());
  const TWTransportInfo toBob = TWTransportInfo::ForHost("127.0.0.2");
  ASSERT_EQ(r.ann.SendChat(1, u"hello Bob", &toBob), TW_OK);
  ASSERT_TRUE(TwoRooms::PollUntil(r.bob, r.bobRoom, 1, 0));
  EXPECT_EQ(r.bobRoom.lines.First()->text, u"Ann: hello Bob");
  EXPECT_EQ(r.bobRoom.lines.First()->kind, kGatheringChatLine);
  // The room knows where Ann is now.
  ASSERT_EQ(r.bobRoom.knownAddresses.count(5), 1u);
  EXPECT_EQ(r.bobRoom.knownAddresses[5].kind, 4);

  // An announcement opens Bob's answer dialog, remembering its sender's
  // address; the typed answer goes back there.
  IPSpecialDialog dialog;
  r.bobRoom.specialDialog = &dialog;
  dialog.sendReply = [&](const std::u16string& answer) { r.bobRoom.SendSpecialReply(r.bob, answer); };
  const std::u16string announcement = std::u16string(kAnnouncementMarker) + u"!Who plays?";
  ASSERT_EQ(r.ann.SendChat(1, announcement, &toBob), TW_OK);
  ASSERT_TRUE(TwoRooms::PollUntil(r.bob, r.bobRoom, 1, 1));
  EXPECT_EQ(r.bobRoom.lastAnnouncement.shown, u"Ann Who plays?");
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Text(), u"Ann Who plays?");
  EXPECT_EQ(dialog.Mode(), kIPSpecialTypedAnswer);
  for (char32_t c : U"me") dialog.Type(c);
  dialog.KeyEnter();  // from the edit field to OK
  EXPECT_TRUE(dialog.IsOpen());
  dialog.KeyEnter();  // OK
  EXPECT_FALSE(dialog.IsOpen());
  ASSERT_TRUE(TwoRooms::PollUntil(r.ann, r.annRoom, 1, 0));
  EXPECT_EQ(r.annRoom.lines.First()->text, u"Bob: me");
}

TEST(IPSpecial, EachModeShowsItsControlsAndSendsItsAnswer) {
  struct Case {
    int32_t mode;
    bool edit, no;
    int32_t okText;
  };
  for (const Case& c : {Case{kIPSpecialTypedAnswer, true, false, 2596}, Case{kIPSpecialYesNo, false, true, 2593},
                        Case{kIPSpecialAddress, true, true, 2593}}) {
    IPSpecialDialog d;
    ASSERT_TRUE(d.Open(u"Q", c.mode));
    EXPECT_EQ(d.EditShown(), c.edit) << c.mode;
    EXPECT_EQ(d.NoShown(), c.no) << c.mode;
    EXPECT_EQ(d.OkTextNumber(), c.okText) << c.mode;
    EXPECT_EQ(d.Focus(), c.edit ? kIPSpecialEdit : 0) << c.mode;
  }
  IPSpecialDialog d;
  EXPECT_FALSE(d.Open(u"Q", 3));
  EXPECT_FALSE(d.IsOpen());
  std::vector<std::u16string> sent;
  d.sendReply = [&](const std::u16string& answer) { sent.push_back(answer); };
  // Yes or no: OK says "YES", NO and Escape say "NO"; typing goes nowhere.
  d.Open(u"Q", kIPSpecialYesNo);
  d.Type(U'x');
  EXPECT_TRUE(d.EditText().empty());
  d.Click(kIPSpecialOk);
  d.Open(u"Q", kIPSpecialYesNo);
  d.Click(kIPSpecialNo);
  d.Open(u"Q", kIPSpecialYesNo);
  d.KeyEnter();  // no edit field: Enter is OK
  d.Open(u"Q", kIPSpecialYesNo);
  d.KeyEscape();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"YES", u"NO", u"YES", u"NO"}));
  EXPECT_FALSE(d.IsOpen());
  // A typed answer: at most 100 printable characters; its hidden NO does
  // nothing; Escape leaves it unanswered.
  sent.clear();
  d.Open(u"Q", kIPSpecialTypedAnswer);
  for (int i = 0; i < 120; ++i) d.Type(i == 5 ? U'\n' : U'a');
  d.Backspace();
  EXPECT_EQ(d.EditText(), std::u16string(99, u'a'));
  d.Click(kIPSpecialNo);
  EXPECT_TRUE(d.IsOpen());
  d.KeyEscape();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_TRUE(sent.empty());
  // An address: a join that fails opens the dialog again; NO closes it.
  std::vector<std::u16string> joins;
  d.joinAddress = [&](const std::u16string& address) {
    joins.push_back(address);
    d.joined = address == u"10.0.0.2";
  };
  d.Open(u"Enter IP Address to connect to", kIPSpecialAddress);
  for (char32_t c : U"10.0.0.9") d.Type(c);
  d.Click(kIPSpecialOk);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_TRUE(d.EditText().empty()) << "opened again, emptied";
  for (char32_t c : U"10.0.0.2") d.Type(c);
  d.Click(kIPSpecialOk);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(joins, (std::vector<std::u16string>{u"10.0.0.9", u"10.0.0.2"}));
  d.Open(u"Enter IP Address to connect to", kIPSpecialAddress);
  d.Click(kIPSpecialNo);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_TRUE(sent.empty());
}

TEST(GatheringTransport, ChatFromAStrangerOrUnderAnotherIdIsRefusedAndLosesNothing) {
  testsupport::WorkingDir work{"veldmark-gathering"};
  TwoRooms r;
  ASSERT_TRUE(r.Open());
  // Bob no longer takes Ann's machine under id 5 but under 7: Ann's lines
  // name the wrong sender.
  r.bob.GetTransport()->AdmitPeer("127.0.0.1", 7);
  const TWTransportInfo toBob = TWTransportInfo::ForHost("127.0.0.2");
  ASSERT_EQ(r.ann.SendChat(1, u"I am 5", &toBob), TW_OK);
  r.ann.GetUser()->SetId(7);
  ASSERT_EQ(r.ann.SendChat(1, u"I am 7", &toBob), TW_OK);
  ASSERT_TRUE(TwoRooms::PollUntil(r.bob, r.bobRoom, 1, 0));
  EXPECT_EQ(r.bobRoom.lines.First()->text, u"Ann: I am 7");
  EXPECT_EQ(r.bob.GetTransport()->RefusedCount(), 1u);
  EXPECT_EQ(r.bobRoom.knownAddresses.count(5), 0u);
  // Without a reply address there is nothing to answer.
  EXPECT_EQ(r.bobRoom.SendSpecialReply(r.bob, u"x"), TW_FAIL);
}

}  // namespace
