// The program entry: the developer-patch question, the window start and the
// hand-over to the program's own main routine.
#include <cstdint>
#include <cstdio>

#include "platform/twlog/tw_registry.h"
#include "platform/win/msgbox.h"
#include "twlib/window/tw_win.h"

int WinMain(void* instance, void* previous, const char* commandLine, int showCommand, TWProgramEntry entry) {
  TWRegistrySetCurrentKey(0);
  std::uint32_t developer = 0;
  if (RegistryRetrieveULong("Software\\Tarnwick Studios Ltd\\Veldmark", "IsDeveloperPatch", &developer) != TW_OK)
    developer = 0;
  if (developer != 0) {
    static const char kBeta[] =
        "This is a developer beta patch. There will be no support from Corvel regarding this patch for Veldmark. "
        "When you  install this patch, you will only be able to play multiplayer with those people who have the "
        "same patch installed. If you want to report any bugs with this patch, please DO NOT contact Corvel "
        "customer support. Please fill in the  bugreport.txt file included with the patch and email it to ";
    char text[sizeof kBeta + 256];
    std::snprintf(text, sizeof text, "%s%s", kBeta, TWWin::BetaReportAddress());
    if (platform::MessageBox(text, "Tarnwick", platform::MB_OKCANCEL | platform::MB_DEFBUTTON2) == platform::IDCANCEL) return 0;
  }
  if (commandLine != nullptr) TWWin::SetCommandLine(commandLine);
  TWWin::Start(instance, previous, commandLine, showCommand);
  int argc = 0;
  char** argv = nullptr;
  TWWin::SplitCommandLine(&argc, &argv);
  if (entry != nullptr) entry(argc, argv);
  TWWin::Shutdown();
  return 0;
}

