/*
 * Turns a failed check into an answer code and acts on it. TWAssertReport writes the log line,
 * asks TWAssertStatement, and either returns whether the caller applies its correction or ends the
 * process. The settings shared by all threads are atomics, except the hook with its context and
 * the ignored sites, which sit under g_lock. That lock is never held while a hook, handler or
 * call-back runs, so those may call back into this service.
 */
#include "platform/twlog/tw_assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_sprintf.h"

std::atomic<TWAssertCallback> TWAssertBeforeForceCallback{nullptr};
std::atomic<TWAssertCallback> TWAssertAfterForceCallback{nullptr};
std::atomic<TWAssertCallback> TWAssertAfterExitCallback{nullptr};
std::atomic<TWAssertCustomDrawFn> TWAssertCustomDraw{nullptr};
std::atomic<int> InAssertDialog{0};
std::atomic<int> TWAssertIgnoreAllAsserts{0};

namespace {

constexpr int kUnset = -1;

std::atomic<int> g_answer{kUnset};

std::mutex g_lock;  // guards the hook and the ignored sites
TWAssertTestHookFn g_hook = nullptr;
void* g_hookContext = nullptr;

// Kept for the whole process (never destroyed): checks may fail while static
// objects are being destroyed at exit.
std::set<std::pair<std::string, int>>& IgnoredSites() {
  static auto* sites = new std::set<std::pair<std::string, int>>;
  return *sites;
}

// Only one question at a time: the custom handler draws on the one screen.
std::recursive_mutex g_askLock;

int ConfiguredAnswer() {
  const int set = g_answer.load();
  if (set != kUnset) return set;
  // Read afresh on each call while no answer is set. The whole text must be a number from 0 to
  // 255: "1" gives 1, while "1x", "256" and an empty value fall through to TW_ASSERT_CORRECT.
  if (const char* env = std::getenv("VELDMARK_ASSERT_ANSWER"); env != nullptr && *env != '\0') {
    char* end = nullptr;
    const long v = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && v >= 0 && v <= 255) return static_cast<int>(v);
  }
  return TW_ASSERT_CORRECT;
}

// A std::string cannot be built from null, so sites without a file name share the key "" and
// differ by line alone.
std::string SiteKey(const char* file) { return file != nullptr ? file : ""; }

}  // namespace

int TWAssertStatement(const char* module, int /*condition*/, const char* message, const char* file, int line,
                      const char* expression, int /*flags*/, int force) {
  TWAssertTestHookFn hook;
  void* hookContext;
  bool ignoredSite;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    hook = g_hook;
    hookContext = g_hookContext;
    ignoredSite = IgnoredSites().count({SiteKey(file), line}) != 0;
  }
  if (hook != nullptr) return hook(module, message, file, line, expression, hookContext);
  if (ignoredSite) return TW_ASSERT_CORRECT;
  if (TWAssertIgnoreAllAsserts.load() != 0) return TW_ASSERT_CORRECT;

  const TWAssertCustomDrawFn draw = TWAssertCustomDraw.load();
  if (draw == nullptr) return ConfiguredAnswer();

  // Recursive, so a check that fails inside the handler or a call-back on this thread asks again
  // instead of deadlocking. Other threads wait here until the answer is in.
  std::lock_guard<std::recursive_mutex> ask(g_askLock);
  if (TWAssertCallback before = TWAssertBeforeForceCallback.load()) before();
  InAssertDialog.store(1);
  const int answer = draw(expression != nullptr ? expression : "", file != nullptr ? file : "",
                          static_cast<unsigned short>(line), message != nullptr ? message : "", force);
  InAssertDialog.store(0);
  if (TWAssertCallback after = TWAssertAfterForceCallback.load()) after();
  // Only a 3 from the custom handler is remembered. This first call still returns 3; later
  // failures at the site return 2.
  if (answer == TW_ASSERT_IGNORE) {
    std::lock_guard<std::mutex> lock(g_lock);
    IgnoredSites().insert({SiteKey(file), line});
  }
  return answer;
}

void TWAssertSetAnswer(int answer) { g_answer.store(answer < 0 ? kUnset : answer); }

// Gives the answer in effect, not the stored value: after TWAssertSetAnswer(-5) it is the
// environment's number or 2.
int TWAssertGetAnswer() { return ConfiguredAnswer(); }

// Both values change under one lock, so no check pairs a new hook with an old context. A check
// that has already copied the old pair may still call it after this returns, so the old context
// must outlive such calls.
void TWAssertSetTestHook(TWAssertTestHookFn hook, void* context) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_hook = hook;
  g_hookContext = context;
}

void TWAssertEndProgram() {
  if (TWAssertCallback exitCallback = TWAssertAfterExitCallback.load()) exitCallback();
  // std::_Exit does not promise to flush open streams, so buffered output, including what the
  // call-back wrote, is flushed first.
  std::fflush(nullptr);
  // No static destructors: they would report their own leftovers into a
  // process that is already failing.
  std::_Exit(TW_ASSERT_EXIT_CODE);
}

bool TWAssertReport(const char* module, const char* message, const char* file, int line, const char* expression,
                    const char* correction) {
  TWSPrintf text("***ASSERT FAILED expr:%s text:%s\n", expression != nullptr ? expression : "",
                 message != nullptr ? message : "");
  // Logged before the question, so the line is written even when the answer ends the process. With
  // create 0 an unknown module yields the default logger, never null.
  if (TWLogger::CreateLogTextS(nullptr, module, file, line, text) != 0) TWLogger::FindTWLogger(module, 0)->RawLogT();
  const int answer = TWAssertStatement(module, 0, message, file, line, expression, 0);
  if (answer == TW_ASSERT_CONTINUE) return false;
  if (answer == TW_ASSERT_CORRECT || answer == TW_ASSERT_IGNORE) {
    // TW_ASSERT passes its correction as source text, so a check without one arrives here as "".
    if (correction != nullptr && *correction != '\0' && std::strcmp(correction, ";") != 0) {
      TWLogger::LogS(module, file, line, "**********CORRECTIVE ASSERT APPLIED - REMOVE IF POSSIBLE:(%s)**********\n",
                     correction);
    }
    return true;
  }
  TWAssertEndProgram();
}
