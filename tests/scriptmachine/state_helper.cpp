// Restores a machine state in a process of its own, runs it and saves it again:
//   scriptmachine_state_helper <state in> <steps> <state out>
// The natives are the tests' own, bound to the same record numbers.
#include <cstdio>
#include <cstdlib>

#include "tests/scriptmachine/vm_fixture.h"

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  TWVM vm;
  smtest::Host host(vm);
  if (vm.RestoreState(argv[1]) != kVMOk) {
    std::fprintf(stderr, "restore refused: %s\n", vm.LoadError().c_str());
    return 1;
  }
  const int steps = std::atoi(argv[2]);
  for (int i = 0; i < steps; ++i) vm.LookIn(1);
  return vm.SaveState(argv[3]) == kVMOk ? 0 : 2;
}
