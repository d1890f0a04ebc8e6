/*
 * Runs the setup dialog's logic from command-line options, without a window. RunCommandLine first
 * collects the options, then creates a SetupDialog and applies them in a fixed order: settings,
 * advanced dialog, mail values, dump, save. The order on the command line therefore matters only
 * among repeated options. Changes live in the dialog's memory until SaveAndExit, so an error on
 * the way returns before anything is written.
 */
#include "setup/setup_cli.h"

#include <istream>
#include <ostream>

#include "platform/net/profiles.h"
#include "platform/win/wide.h"
#include "setup/setup_dialog.h"

namespace setup {
namespace {

// Splits at the first equals sign, so "A=b=c" gives "A" and "b=c", and "A=" gives an empty value.
// An empty name is refused and leaves the outputs untouched.
bool SplitAssignment(const std::string& text, std::string* name, std::string* value) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  *name = text.substr(0, eq);
  *value = text.substr(eq + 1);
  return true;
}

// Flags must be exactly 0 or 1, whereas long texts are cut to the limit rather than refused. The
// password has no name here, so it is refused as a field and can only come from standard input.
bool ApplyMail(ProfileMailSettings* record, const std::string& name, const std::string& value) {
  if (name == "GrabEmail" || name == "UseOutlook") {
    if (value != "0" && value != "1") return false;
    (name == "GrabEmail" ? record->grabEmail : record->useOutlook) = value == "1" ? 1 : 0;
    return true;
  }
  if (name == "POP3ServerName") {
    record->serverName = value.substr(0, kServerChars);
    return true;
  }
  if (name == "POP3UserName") {
    record->userName = value.substr(0, kUserChars);
    return true;
  }
  return false;
}

const char* SetOrEmpty(const std::string& text) { return text.empty() ? "(empty)" : "(set)"; }

}  // namespace

// One argument starting with two dashes is enough, wherever it stands. Searching backwards from
// position 0 tests the prefix only.
bool IsCommandLine(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.rfind("--", 0) == 0) return true;
  }
  return false;
}

int RunCommandLine(Edition edition, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  bool dump = false, save = false, custom = false, passwordFromStdin = false;
  std::vector<std::pair<std::string, std::string>> sets, mails;
  std::string profile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures the loop index by reference, so taking a value also moves the loop past it. It
    // returns false when the option is the last argument.
    auto next = [&](std::string* value) {
      if (i + 1 >= args.size()) return false;
      *value = args[++i];
      return true;
    };
    std::string value, name, v;
    if (a == "--dump") {
      dump = true;
    } else if (a == "--save") {
      save = true;
    } else if (a == "--custom") {
      custom = true;
    } else if (a == "--mail-password-stdin") {
      passwordFromStdin = true;
    } else if (a == "--profile" && next(&value)) {
      profile = value;
    } else if ((a == "--set" || a == "--mail") && next(&value) && SplitAssignment(value, &name, &v)) {
      (a == "--set" ? sets : mails).emplace_back(name, v);
    } else {
      // The reference was bound before the index moved on, so the message names the option even
      // when its value was the bad part.
      err << "setup: unknown or incomplete argument \"" << a << "\"\n"
          << "usage: setup [--dump] [--set NAME=VALUE]... [--custom] [--profile NAME] [--mail FIELD=VALUE]...\n"
          << "             [--mail-password-stdin] [--save]\n";
      return 2;
    }
  }

  SetupTexts texts(edition);
  texts.Load(".");
  UseEditionProfiles(edition);
  SetupDialog dialog(edition, texts, MeasureProcessorMHz());
  if (!dialog.Create()) {
    err << texts.Get(53) << ": " << texts.Get(52) << "\n";
    return 1;
  }

  for (const auto& [name, value] : sets) {
    if (!SetSettingText(&dialog.Settings(), edition, name, value)) {
      err << "setup: cannot set \"" << name << "\" to that value\n";
      return 2;
    }
  }
  // Reads the settings after the assignments above, then stores them again by the advanced
  // dialog's rules, which set the detail index to 5 whatever was assigned.
  if (custom) dialog.ConfirmAdvanced(dialog.AdvancedValues());

  if (!mails.empty() || passwordFromStdin) {
    std::u16string target = platform::Utf8ToUtf16(profile);
    // Without a profile name the current player's profile is meant.
    if (target.empty()) TWNetGetCurrentProfileNameFromRegistry(&target);
    ProfileMailSettings* record = nullptr;
    for (ProfileMailSettings& r : dialog.Profiles()) {
      if (r.profileName == target) record = &r;
    }
    if (record == nullptr) {
      err << "setup: no such player profile\n";
      return 2;
    }
    for (const auto& [name, value] : mails) {
      if (!ApplyMail(record, name, value)) {
        err << "setup: cannot set mail value \"" << name << "\"\n";
        return 2;
      }
    }
    if (passwordFromStdin) {
      std::string password;
      std::getline(in, password);
      // getline removes only the newline, so input with Windows line ends would leave a carriage
      // return in the password. An empty line clears the stored password.
      if (!password.empty() && password.back() == '\r') password.pop_back();
      record->password = password.substr(0, kPasswordChars);
    }
  }

  if (dump) {
    // The values as Save & Exit would write them.
    dialog.ApplyChoices();
    const SetupSettings& shown = dialog.Settings();
    for (const std::string& name : SettingNames(edition)) {
      std::string text;
      GetSettingText(shown, edition, name, &text);
      out << name << "=" << text << "\n";
    }
    out << "detail list:";
    for (std::size_t i = 0; i < dialog.DetailItems().size(); ++i) {
      out << (i ? ", " : " ") << dialog.DetailItems()[i]
          << (static_cast<int>(i) == dialog.DetailSelection() ? " [selected]" : "");
    }
    out << "\n";
    for (const ProfileMailSettings& r : dialog.Profiles()) {
      out << "profile \"" << platform::Utf16ToUtf8(r.profileName) << "\": GrabEmail=" << r.grabEmail
          << " UseOutlook=" << r.useOutlook << " POP3ServerName=" << SetOrEmpty(r.serverName)
          << " POP3UserName=" << SetOrEmpty(r.userName) << " POP3UserPassword=" << SetOrEmpty(r.password) << "\n";
    }
  }

  // SaveAndExit applies the choices again; after a dump this repeats the same values, so both
  // options can be combined.
  if (save && !dialog.SaveAndExit()) {
    err << texts.Get(53) << ": " << texts.Get(58) << "\n";
    return 3;
  }
  return 0;
}

}  // namespace setup
