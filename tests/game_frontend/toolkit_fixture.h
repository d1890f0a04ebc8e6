// The toolkit with no device: an 800 x 600 screen (layout = pixels), a
// text table of a few entries, text measured as half its size per
// character, and a recorder of the events a box's handler gets (the draw
// and frame events left out).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/dialogboxbase.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"

namespace toolkittest {

struct Event {
  int32_t event, control, a, b;
  bool operator==(const Event& o) const {
    return event == o.event && control == o.control && a == o.a && b == o.b;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{" << e.event << ", " << e.control << ", " << e.a << ", " << e.b << "}";
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    t.languageIndex = 0;
    t.engineButtons = 0;
    t.texts = [this](int32_t n) {
      auto it = texts.find(n);
      return it != texts.end() ? it->second : texts[0];
    };
    t.metrics.width = [](const char16_t*, int32_t count, float size) { return 0.5f * size * static_cast<float>(count); };
    t.clickFeedback = [this] { ++clicks; };
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    SetupToolkit& t = TheSetupToolkit();
    t.texts = nullptr;
    t.metrics.width = nullptr;
    t.clickFeedback = nullptr;
    ResetSetupToolkit();
  }

  SetupBoxHandler Recorder() {
    return [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) {
      if (e == kSetupFrame || e == kSetupDrawBefore || e == kSetupDrawAfter) return;
      events.push_back({e, c != nullptr ? c->id : -1, a, b});
    };
  }
  // One frame of the interface pass.
  void Frame(int32_t x, int32_t y, int32_t buttons, int32_t doubleClick = 0) {
    UpdateSetupBoxes(x, y, buttons, doubleClick);
  }
  // The events of one kind, in order.
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> k;
    for (const Event& e : events) k.push_back(e.event);
    return k;
  }

  std::map<int32_t, std::u16string> texts = {{0, u""},       {2593, u"Yes"}, {2594, u"No"},
                                             {2595, u"Cancel"}, {2596, u"OK"},  {6641, u"No"},
                                             {6642, u"Yes"}};
  std::vector<Event> events;
  int clicks = 0;
};

// A dialog made with the recorder as its handler.
class RecordedDialog : public DialogBoxBase {
 public:
  explicit RecordedDialog(SetupBoxHandler h) : handler_(std::move(h)) {}
  ~RecordedDialog() override { Destroy(); }
  void Make(int32_t w = 600, int32_t h = 400) { Create(w, h, handler_); }

 private:
  SetupBoxHandler handler_;
};

}  // namespace toolkittest
