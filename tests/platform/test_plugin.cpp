// A tiny plug-in for the dynamic-library tests.
extern "C" {

__attribute__((visibility("default"))) int PluginAnswer() { return 42; }
__attribute__((visibility("default"))) int Ordinal1() { return 101; }
__attribute__((visibility("default"))) int Ordinal2() { return 102; }

}
