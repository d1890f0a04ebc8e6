/*
 * Checks which help file helprun::Run hands to its opener, or why it hands over none. Each run
 * works on a temporary game folder and gets a recording opener, so no real viewer starts; the
 * tests then compare the returned outcome with the paths recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "helprun/helprun.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace fs = std::filesystem;

namespace {

struct Opened {
  std::vector<std::string> paths;
  // The returned function holds a pointer to this Opened, so the object must outlive it and stay
  // in place.
  std::function<bool(const std::string&)> Opener() {
    return [this](const std::string& p) {
      paths.push_back(p);
      return true;
    };
  }
};

}  // namespace

TEST(HelprunTest, TheSecondLineOfCfgNamesTheFileOpened) {
  struct Case {
    const char* cfg;
    const char* expected;  // relative to Support; "" when nothing opens
    helprun::Outcome outcome;
  };
  const Case cases[] = {
      {"[help]\nmanual.html\n", "manual.html", helprun::Outcome::Opened},
      {"[help]\r\nmanual.html\r\n", "manual.html", helprun::Outcome::Opened},  // Windows line ends
      {"x\nDocs\\Guide.HTML", "docs/guide.html", helprun::Outcome::Opened},   // game spelling, no line end
      {"only one line\n", "", helprun::Outcome::EmptyName},
      {"", "", helprun::Outcome::EmptyName},
      {"x\n../secret.txt\n", "", helprun::Outcome::OutsideSupport},
      {"x\ndocs/../../secret.txt\n", "", helprun::Outcome::OutsideSupport},
      {"x\n/etc/passwd\n", "", helprun::Outcome::OutsideSupport},
      {"x\nlink/secret.txt\n", "", helprun::Outcome::OutsideSupport},  // a symbolic link out of Support
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directories(dir.Path() / "Support" / "docs");
    TempDir::Write(dir.File("Support/manual.html"), "<html></html>");
    TempDir::Write(dir.File("Support/docs/guide.html"), "<html></html>");
    // The relative names that climb out of Support lead to this existing file, so their refusal
    // cannot come from its absence.
    TempDir::Write(dir.File("secret.txt"), "not help");
    // The link points at the folder above Support, so link/secret.txt resolves to the file just
    // written.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "Support" / "link");
    TempDir::Write(dir.File("Support/cfg"), c.cfg);
    Opened opened;
    helprun::Result r = helprun::Run(dir.Path().string(), opened.Opener());
    EXPECT_EQ(r.outcome, c.outcome) << c.cfg;
    if (*c.expected == '\0') {
      EXPECT_TRUE(opened.paths.empty()) << c.cfg;
    } else {
      ASSERT_EQ(opened.paths.size(), 1u) << c.cfg;
      // The expected path is canonical because the temporary folder may itself lie behind a
      // symbolic link.
      EXPECT_EQ(opened.paths[0], (fs::canonical(dir.Path() / "Support") / c.expected).string());
    }
  }
}

TEST(HelprunTest, MissingCfgOpensTheDefaultAndMissingSupportOpensNothing) {
  TempDir dir;
  Opened opened;
  EXPECT_EQ(helprun::Run(dir.Path().string(), opened.Opener()).outcome, helprun::Outcome::NoSupportFolder);
  fs::create_directory(dir.Path() / "Support");
  helprun::Result r = helprun::Run(dir.Path().string(), opened.Opener());
  EXPECT_EQ(r.outcome, helprun::Outcome::Opened);
  // The recorder is shared by both runs, so a single path also shows that the run without Support
  // opened nothing.
  ASSERT_EQ(opened.paths.size(), 1u);
  EXPECT_EQ(fs::path(opened.paths[0]).filename(), helprun::kDefaultHelpFile);
}
