// The setup program: the window, or the command line when given options.
// Built twice: VELDMARK_SETUP_WENMARSH selects the expansion's edition.
#include <iostream>
#include <string>
#include <vector>

#include "setup/setup_cli.h"
#include "setup/setup_window.h"

int main(int argc, char** argv) {
#if defined(VELDMARK_SETUP_WENMARSH)
  constexpr setup::Edition edition = setup::Edition::Wenmarsh;
#else
  constexpr setup::Edition edition = setup::Edition::Base;
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  if (setup::IsCommandLine(args)) return setup::RunCommandLine(edition, args, std::cin, std::cout, std::cerr);
  int code = setup::RunSetupWindow(edition);
  return code < 0 ? 1 : code;
}
