// Beastpost against a loopback creature service of our own (fake_service.py).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "beastpost/beastpost_app.h"
#include "beastpost/cfg_text.h"
#include "beastpost/upload_flow.h"
#include "platform/http/web_encoding.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace fs = std::filesystem;
using namespace beastpost;

namespace {

// Short texts that the tests can compare whole. IDC_INFO_SENDOK carries %n and %x besides %s, so
// treating it as a printf format would show in the result. Every line ends in a line feed, because
// the parser does not read a last line without one.
CfgTable TestCfg() {
  CfgTable cfg;
  cfg.Parse(
      "IDC_APPTITLE = Upload\n"
      "ERROR_TITLE = Input\n"
      "IDC_ERROR_BOX = Failed:\n"
      "IDC_INFO_SENDING = Sending to %s\n"
      "IDC_INFO_SENDOK = Thanks %s %n %x\n"
      "IDC_INFO_SENTTOSERVER = Sent\n"
      "ERROR_CONNECT = no connection\n"
      "ERROR_VALIDATION = not accepted\n"
      "ERROR_USER_NOT_FOUND = no such user\n"
      "ERROR_USER_WRONG_PASSWORD = wrong password\n"
      "ERROR_OPEN_CREATUREFILE = no creature files\n"
      "ERROR_NO_PROFILES = no login name\n"
      "ERROR_NO_PASSWORD = no password\n");
  return cfg;
}

// Gives each test its own registry, profile store, game folder and creature files in a temporary
// folder, plus a running service process. Tests may therefore delete or rewrite files and stop the
// service without affecting one another.
class BeastpostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both stores are redirected before the first profile call, so the profile made below lands in
    // the temporary folder.
    platform::RegistrySetStorePath(dir_.File("registry"));
    TWNetSetProfileRoot(dir_.File("profiles"));
    game_ = dir_.File("game") + "/";
    fs::create_directories(game_ + "Scripts/CreatureMind");
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Player One"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Player One"), TW_OK);
    // Written to the profile in use, hence after TWNetUseProfile. The name gives the mind file as
    // it stands and the physique file with "Physique" in front: Rex.mnd and PhysiqueRex.mnd.
    ASSERT_EQ(TWNetSetCurrentProfileString("file", u"Rex.mnd"), TW_OK);
    fs::create_directories(game_ + "Profiles/" + ProfileNameToKey(u"Player One"));
    picture_ = game_ + "Profiles/" + ProfileNameToKey(u"Player One") + "/creature.twp";
    mind_ = game_ + "Scripts/CreatureMind/Rex.mnd";
    physique_ = game_ + "Scripts/CreatureMind/PhysiqueRex.mnd";
    std::string binary(3000, '\0');
    // 7 is odd, so any 256 successive bytes take every value once, among them zero, CR and LF.
    // Index 219 gives 1536, which is 6 * 256 and so a zero byte; text handling on the way would
    // damage the data.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 + 3);
    TempDir::Write(picture_, "TWP picture " + binary);
    TempDir::Write(mind_, binary + "mind");
    TempDir::Write(physique_, "physique\r\n\x00\xff");
    // Last, because the service is told to expect these three files and they must exist when it
    // starts.
    StartService();
  }
  void TearDown() override {
    // pid_ is -1 when the service never started or a test has stopped it already.
    if (pid_ > 0) platform::ProcessStop(pid_);
    TWNetSetProfileRoot("");
    platform::RegistrySetStorePath("");
  }

  void StartService() {
    const std::string script = std::string(VELDMARK_SOURCE_DIR_FOR_TESTS) + "/tests/beastpost/fake_service.py";
    pid_ = platform::ProcessStart({"python3", script, "--port-file", dir_.File("port"), "--log", dir_.File("log"),
                                   "--expect", picture_, mind_, physique_, "--lifetime", "60"});
    ASSERT_GT(pid_, 0);
    // Up to 30 s: starting Python is slow on a loaded machine.
    for (int i = 0; i < 3000 && !fs::exists(dir_.File("port")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The port file doubles as the sign that the service is up. If the wait above runs out, the
    // read gives nothing and the next check reports it.
    std::string port = TempDir::Read(dir_.File("port"));
    ASSERT_FALSE(port.empty()) << "the fake service did not start";
    // Login and upload go to the same process, so one log shows both kinds of request.
    settings_.loginUrl = "http://127.0.0.1:" + port;
    settings_.uploadUrl = "http://127.0.0.1:" + port;
    settings_.timeoutMs = 10000;
  }

  std::string Log() const { return TempDir::Read(dir_.File("log")); }

  // Runs the whole upload as the button and the timer do.
  bool Upload(UploadFlow* flow, const std::string& login, const std::string& password) {
    // A refusal by Begin ends the run without a tick; the reason is then read from Result() like
    // that of a later failure.
    if (!flow->Begin(u"Player One", login, password)) return false;
    std::uint64_t last = 0;
    while (flow->Tick(50)) {
      EXPECT_GE(flow->Progress(), last);  // the bar only moves forward
      EXPECT_LE(flow->Progress(), flow->ProgressRange());
      last = flow->Progress();
    }
    return flow->Succeeded();
  }

  TempDir dir_;
  std::string game_, picture_, mind_, physique_;
  ServiceSettings settings_;
  int pid_ = -1;
};

}  // namespace

TEST_F(BeastpostTest, LoginAnswersGiveTheirErrors) {
  // The first three rows get the "Failed:" heading with a reason below it, which stays empty for
  // "nomarker". An empty login or password gives its bare message without the heading.
  const struct {
    const char* login;
    const char* password;
    const char* message;
  } cases[] = {
      {"player", "wrong", "Failed:\nwrong password"},
      {"nobody", "secret", "Failed:\nno such user"},
      {"nomarker", "secret", "Failed:\n"},
      {"", "secret", "no login name"},
      {"player", "", "no password"},
  };
  CfgTable cfg = TestCfg();
  for (const auto& c : cases) {
    // A new flow for each row, so no result is left over from the row before.
    UploadFlow flow(cfg, settings_, game_);
    EXPECT_FALSE(Upload(&flow, c.login, c.password)) << c.login;
    EXPECT_EQ(flow.Result().text, c.message) << c.login;
  }
  // A refused login never reaches the upload service.
  EXPECT_EQ(Log().find("POST"), std::string::npos);
}

TEST_F(BeastpostTest, UploadSendsTheThreeFilesByteForByte) {
  CfgTable cfg = TestCfg();
  UploadFlow flow(cfg, settings_, game_);
  ASSERT_TRUE(Upload(&flow, "Player_One", "s3cret")) << flow.Result().text;
  // The config text is no format: only its first %s takes the argument.
  EXPECT_EQ(flow.Result().text, "Thanks player_one %n %x");
  EXPECT_EQ(flow.StatusLine(), "Sent");
  EXPECT_EQ(flow.Progress(), flow.ProgressRange());
  const std::string log = Log();
  // The path keeps the login's capitals and escapes the underscore as %5F, whereas the thanks text
  // shows the login in lower case.
  EXPECT_NE(log.find("POST /upload/Player%5FOne/s3cret/ ok"), std::string::npos) << log;
}

// The service is running here, so the empty log shows that the files are checked before anything
// is sent, rather than that nobody was listening.
TEST_F(BeastpostTest, AMissingPhysiqueFileFailsBeforeAnyConnection) {
  fs::remove(physique_);
  CfgTable cfg = TestCfg();
  UploadFlow flow(cfg, settings_, game_);
  EXPECT_FALSE(Upload(&flow, "player", "secret"));
  EXPECT_EQ(flow.Result().text, "Failed:\nno creature files");
  EXPECT_EQ(Log(), "");  // not even the login was sent
}

TEST_F(BeastpostTest, TheServiceRefusingTheUploadIsAValidationError) {
  // The service started in SetUp, so the bytes sent now differ from those it expects.
  TempDir::Write(mind_, "changed after the service took its copy");
  CfgTable cfg = TestCfg();
  UploadFlow flow(cfg, settings_, game_);
  EXPECT_FALSE(Upload(&flow, "player", "secret"));
  EXPECT_EQ(flow.Result().text, "Failed:\nnot accepted");
  // An answer with an error status still counts as a refusal, not as a missing connection: the
  // text is that of ERROR_VALIDATION, not ERROR_CONNECT.
  UploadFlow second(cfg, settings_, game_);
  EXPECT_FALSE(Upload(&second, "servererror", "secret"));  // status 500 with "1"
  EXPECT_EQ(second.Result().text, "Failed:\nnot accepted");
}

TEST_F(BeastpostTest, CredentialsAreCutAndEscaped) {
  EXPECT_EQ(EscapeCredential("pass word&x"), "pass%20word%26x");
  // The cut is at 32 characters; the 40 given here lose their last 8.
  EXPECT_EQ(EscapeCredential(std::string(40, 'a')), std::string(32, 'a'));
  // Works on single bytes: E9 becomes %E9 and is not first turned into UTF-8. The hex escape in
  // the literal ends before 't', which is no hex digit.
  EXPECT_EQ(EscapeCredential("\xE9t\xE9"), "%E9t%E9");
  CfgTable cfg = TestCfg();
  UploadFlow flow(cfg, settings_, game_);
  ASSERT_TRUE(Upload(&flow, std::string(40, 'b'), "a b&c"));
  // The same rules seen in the request itself. The '&' of the password has to arrive as %26, or it
  // would begin another query parameter.
  EXPECT_NE(Log().find("GET /login/?username=" + std::string(32, 'b') + "&userpassword=a%20b%26c"),
            std::string::npos);
}

TEST_F(BeastpostTest, NoServiceGivesAConnectError) {
  // The address was valid a moment ago and now has no listener. Resetting pid_ keeps TearDown from
  // stopping a process id that is no longer ours.
  platform::ProcessStop(pid_);
  pid_ = -1;
  CfgTable cfg = TestCfg();
  UploadFlow flow(cfg, settings_, game_);
  EXPECT_FALSE(Upload(&flow, "player", "secret"));
  EXPECT_EQ(flow.Result().text, "Failed:\nno connection");
}

// Here the addresses, game folder and login name come from the registry instead of from settings_
// and the arguments, so they are stored first.
TEST_F(BeastpostTest, CommandLineUploadsWithThePasswordFromStandardInput) {
  TWRegistrySetCurrentKey(0);
  ASSERT_EQ(RegistrySetString(kBeastpostKey, "LoginURL", settings_.loginUrl.c_str()), TW_OK);
  // The slash at the end must not be doubled when the path is joined on; the log is searched for
  // "POST /upload/" with a single one.
  ASSERT_EQ(RegistrySetString(kBeastpostKey, "UploadURL", (settings_.uploadUrl + "/").c_str()), TW_OK);
  ASSERT_EQ(RegistrySetString("Software\\Tarnwick Studios Ltd\\Veldmark\\", "GameDir", game_.c_str()), TW_OK);
  const std::string profileKey =
      "Software\\Tarnwick Studios Ltd\\Veldmark\\TWMultiplayer\\Profiles\\" + ProfileNameToKey(u"Player One") + "\\";
  ASSERT_EQ(RegistrySetWString(profileKey.c_str(), "login name", u"Rexfan"), TW_OK);
  CfgTable cfg = TestCfg();
  std::istringstream in("s3cret\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine(cfg, {"--upload", "--password-stdin"}, in, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("Thanks rexfan"), std::string::npos);
  // The password goes to the service but must not appear in the program's output.
  EXPECT_EQ(out.str().find("s3cret"), std::string::npos);
  EXPECT_NE(Log().find("POST /upload/Rexfan/s3cret/ ok"), std::string::npos);
  std::istringstream none("");
  // A password given as an argument is refused with exit code 2, which differs from the 0 of a
  // finished upload.
  EXPECT_EQ(RunCommandLine(cfg, {"--upload", "--password", "x"}, none, out, err), 2);
}

TEST(BeastpostCfgTest, LinesKeysAndValues) {
  CfgTable cfg;
  cfg.Parse(
      "# a comment\n"
      "\n"
      "   KEY_A = first value  \n"
      "KEY_B=two\\nlines\n"
      "KEY_C = cut # here\n"
      "KEY_A = later wins\n"
      "KEY_D\t=\tcr\r\n"
      "=empty key\n"
      "KEY_E = # only a comment\n"
      "KEY_F = no line end");
  // A repeated key replaces the earlier value.
  EXPECT_EQ(cfg.Get("KEY_A"), "later wins");
  // The file holds a backslash and an 'n', two characters that the parser turns into one line
  // feed.
  EXPECT_EQ(cfg.Get("KEY_B"), "two\nlines");
  EXPECT_EQ(cfg.Get("KEY_C"), "");  // a value running into '#' drops the line
  EXPECT_EQ(cfg.Get("KEY_D\t"), "cr\r");  // the key ends at a blank or '='; CR stays in single-byte text
  EXPECT_EQ(cfg.Get(""), "empty key");
  EXPECT_EQ(cfg.Get("KEY_E"), "");
  EXPECT_EQ(cfg.Get("KEY_F"), "");  // the last line without a line feed is not read
  EXPECT_EQ(cfg.Get("key_a"), "");  // letter case counts

  // UTF-16: '#' inside a value is kept, the CR of CR LF is dropped.
  std::u16string text = u"KEY = caf\u00e9 #1\r\nNEXT = x\r\n";
  // The byte-order mark selects UTF-16 reading, and the loop writes each unit low byte first.
  // U+00E9 goes in as E9 00 and is expected back as the UTF-8 bytes C3 A9.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  cfg.Parse(bytes);
  EXPECT_EQ(cfg.Get("KEY"), "caf\xC3\xA9 #1");
  EXPECT_EQ(cfg.Get("NEXT"), "x");
}

TEST(WebEncodingTest, RoundTripAndRefusals) {
  // Lengths 0 to 4 cover every remainder of a division by three, and so every amount of padding.
  // The last string needs its explicit length because its first byte is zero.
  for (std::string s : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                        std::string("\x00\xff\x10\x80", 4)}) {
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(platform::http::WebDecode(platform::http::WebEncode(s.data(), s.size()), &back));
    EXPECT_EQ(std::string(back.begin(), back.end()), s);
  }
  EXPECT_EQ(platform::http::WebEncode("Man", 3), "TWFu");
  std::vector<std::uint8_t> out;
  // Three refusals: a length that is no multiple of four, padding before the end, and a character
  // outside the alphabet.
  EXPECT_FALSE(platform::http::WebDecode("TWF", &out));
  EXPECT_FALSE(platform::http::WebDecode("TW=u", &out));
  EXPECT_FALSE(platform::http::WebDecode("T!Fu", &out));
}

// The window under the offscreen driver: its controls show, and a click on
// the upload button with no password gives the input error box.
TEST(BeastpostWindowTest, TheDialogShowsItsControls) {
  TempDir dir;
  platform::RegistrySetStorePath(dir.File("registry"));
  TWNetSetProfileRoot(dir.File("profiles"));
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Player One"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Player One"), TW_OK);
  CfgTable cfg;
  cfg.Load(std::string(VELDMARK_SOURCE_DIR_FOR_TESTS) + "/data/beastpost/beastpost.cfg");
  // The item names below contain the shipped button captions, so the test stops here if the file
  // did not load or the caption differs.
  ASSERT_EQ(cfg.Get("IDC_DO_UPLOAD"), "Upload");
  UploadFlow flow(cfg, ServiceSettings{"http://127.0.0.1:9", "http://127.0.0.1:9"}, dir.File("game") + "/");
  {
    // Kept open to the end of the program, as the program keeps its one window
    // (the OpenGL driver's per-process state is not torn down in between).
    static platform::gui::Window* window = platform::gui::Window::Open("beastpost test", 420, 250).release();
    ASSERT_NE(window, nullptr);
    // Declared in the inner block, so the view is gone before the profile root and registry path
    // are reset.
    UploadWindow view(cfg, &flow);
    auto frames = [&](int n) {
      // A failed ASSERT leaves only this lambda, not the test.
      for (int i = 0; i < n; ++i) ASSERT_TRUE(window->Frame([&] { view.Draw(); }));
    };
    frames(3);
    for (const char* id : {"Upload##upload", "Exit##exit", "##profile", "##login", "##password", "##progress"}) {
      platform::gui::Rect r;
      ASSERT_TRUE(window->ItemRect(id, &r)) << id;
      EXPECT_GT(r.w, 8) << id;
      // The window is 420 by 250; the limits of 421 and 251 allow one unit over.
      EXPECT_LE(r.x + r.w, 421) << id;
      EXPECT_LE(r.y + r.h, 251) << id;
    }
    platform::gui::Rect upload;
    ASSERT_TRUE(window->ItemRect("Upload##upload", &upload));
    // The click is only queued at the button's centre; the frames drawn next carry it out and
    // bring up the box.
    window->QueueClick(upload.x + upload.w / 2, upload.y + upload.h / 2);
    frames(4);
    // Login name and password are both missing at this point, and the login name is the one
    // reported.
    EXPECT_EQ(flow.Result().text, "Please enter your login name.\nA player profile with a creature is needed.");
    platform::gui::Rect ok;
    EXPECT_TRUE(window->ItemRect("OK##messagebox", &ok));  // the box shows
    platform::gui::Rect exit;
    // The main dialog is still drawn while the box is showing.
    ASSERT_TRUE(window->ItemRect("Exit##exit", &exit));
  }
  TWNetSetProfileRoot("");
  platform::RegistrySetStorePath("");
}
