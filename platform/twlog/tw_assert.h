// The assertion service.
//
// Contract: any thread. A failed check is reported with TWAssertStatement,
// whose answer tells the caller what to do:
//   0       go on (TW_ASSERT_CONTINUE);
//   2 or 3  apply the check's correction, as a rule returning TW_ERROR
//           (TW_ASSERT_CORRECT, TW_ASSERT_IGNORE);
//   other   end the program: TWAssertEndProgram runs the after-exit call-back
//           and ends the process with TW_ASSERT_EXIT_CODE (non-zero).
// The answer comes from, in order: a test hook (TWAssertSetTestHook); the
// ignore-all flag (answer 2, nothing asked); a site answered 3 earlier
// (answer 2, nothing asked); the custom handler (TWAssertCustomDraw) between
// the before-force and after-force call-backs, with InAssertDialog set; the
// configured answer (TWAssertSetAnswer, else the environment variable
// VELDMARK_ASSERT_ANSWER, else 2).
// Library code calls TWAssertReport or the TW_ASSERT macro, which do the
// whole sequence: the "***ASSERT FAILED" log line, the question, the
// corrective log line and the exit. The hooks and the custom handler run on
// the thread whose check failed; one question is asked at a time. Local-only:
// the answer is this machine's, so game-state code never branches on it.
#pragma once

#include <atomic>

inline constexpr int TW_ASSERT_CONTINUE = 0;
inline constexpr int TW_ASSERT_EXIT = 1;
inline constexpr int TW_ASSERT_CORRECT = 2;
inline constexpr int TW_ASSERT_IGNORE = 3;
inline constexpr int TW_ASSERT_EXIT_CODE = 3;

using TWAssertCallback = void (*)();
// Custom handler: (expression, source file, line, message, force flag) -> answer.
using TWAssertCustomDrawFn = int (*)(const char* expression, const char* file, unsigned short line,
                                     const char* message, int force);
// Test hook: sees every assertion and gives the answer.
using TWAssertTestHookFn = int (*)(const char* module, const char* message, const char* file, int line,
                                   const char* expression, void* context);

extern std::atomic<TWAssertCallback> TWAssertBeforeForceCallback;
extern std::atomic<TWAssertCallback> TWAssertAfterForceCallback;
extern std::atomic<TWAssertCallback> TWAssertAfterExitCallback;
extern std::atomic<TWAssertCustomDrawFn> TWAssertCustomDraw;
// True while the custom handler is asking.
extern std::atomic<int> InAssertDialog;
// Set to 1: nothing is asked; every assertion answers 2.
extern std::atomic<int> TWAssertIgnoreAllAsserts;

int TWAssertStatement(const char* module, int condition, const char* message, const char* file, int line,
                      const char* expression, int flags, int force = 0);

// The configured answer (see above); a negative value returns to the default.
void TWAssertSetAnswer(int answer);
int TWAssertGetAnswer();
void TWAssertSetTestHook(TWAssertTestHookFn hook, void* context);

// Runs the after-exit call-back (when set) and ends the process with
// TW_ASSERT_EXIT_CODE.
[[noreturn]] void TWAssertEndProgram();

// The whole report of one failed check: logs "***ASSERT FAILED expr:<expr>
// text:<message>\n", asks TWAssertStatement, ends the program on an exit
// answer, and on answers 2 and 3 logs the corrective line naming
// `correction` (unless it is empty or ";"). Returns true when the caller
// must apply its correction, false when it goes on.
bool TWAssertReport(const char* module, const char* message, const char* file, int line,
                    const char* expression, const char* correction);

// TW_ASSERT(module, cond, message, correction...): when `cond` is false,
// reports it and runs the correction statement on answers 2 and 3, e.g.
//   TW_ASSERT("TWFile", !OpenFlag, "Fennick: ...", return TW_ERROR;);
#define TW_ASSERT(module, cond, message, ...)                                                  \
  do {                                                                                         \
    if (!(cond) && TWAssertReport((module), (message), __FILE__, __LINE__, #cond, #__VA_ARGS__)) { \
      __VA_ARGS__                                                                              \
    }                                                                                          \
  } while (0)
