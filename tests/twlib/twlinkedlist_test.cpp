// TWLinkedList operations and every report it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twlib/twlinkedlist.h"

namespace {

// Drives the list through adding, removing and destruction while a hook collects the message and
// expression of each failed assertion. The hook answers "continue", so an operation runs on past
// its first report and can make more. The hook holds a pointer to this object, so the object must
// stay in place while installed; its destructor removes the hook. Tests declare it before the
// list, so that the list's own destructor still reports here.
struct Reports {
  std::vector<std::string> messages;
  std::vector<std::string> expressions;
  static int Hook(const char*, const char* message, const char*, int, const char* expression, void* context) {
    auto* self = static_cast<Reports*>(context);
    self->messages.push_back(message);
    self->expressions.push_back(expression);
    return TW_ASSERT_CONTINUE;
  }
  Reports() { TWAssertSetTestHook(&Hook, this); }
  ~Reports() { TWAssertSetTestHook(nullptr, nullptr); }
};

using IntList = TWLinkedList<int*>;

// Follows the links from the head, so the newest element comes first.
std::vector<int*> Elements(const IntList& list) {
  std::vector<int*> out;
  for (auto* node = list.Head.Get(); node; node = node->Next) out.push_back(node->Element);
  return out;
}

// Removes the head's element with the first-only flag, so each pass drops one node even when the
// element occurs again further down. Destroying a list that still has nodes makes a report.
void Clear(IntList& list) {
  while (list.Head.Get()) list.RemoveNode(list.Head.Get()->Element, true);
}

TEST(TWLinkedListTest, AddHeadAndWalk) {
  Reports reports;
  int a = 1, b = 2, c = 3;
  IntList list;
  // A null element is refused with 0, and neither the count nor the reports change.
  EXPECT_EQ(list.AddHead(nullptr), 0);
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.AddHead(&a), 1);
  EXPECT_EQ(list.AddHead(&b), 1);
  EXPECT_EQ(list.AddHead(&c), 1);
  EXPECT_EQ(list.AddHead(nullptr), 0);
  EXPECT_EQ(list.Count, 3);
  EXPECT_EQ(Elements(list), (std::vector<int*>{&c, &b, &a}));
  list.RemoveNode(&b, true);  // from the middle
  EXPECT_EQ(Elements(list), (std::vector<int*>{&c, &a}));
  list.RemoveNode(&a, true);  // the tail
  list.RemoveNode(&c, true);  // the head
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.Head.Get(), nullptr);
  EXPECT_TRUE(reports.messages.empty());
}

TEST(TWLinkedListTest, DuplicatesFirstOnlyAndAll) {
  Reports reports;
  int a = 1, b = 2;
  IntList list;
  list.AddHead(&a);
  list.AddHead(&b);
  list.AddHead(&a);
  list.AddHead(&a);
  list.AddHead(&b);
  list.RemoveNode(&a, true);  // only the newest a
  // The adds leave b, a, a, b, a from the head; removing the first a met leaves b, a, b, a.
  EXPECT_EQ(Elements(list), (std::vector<int*>{&b, &a, &b, &a}));
  EXPECT_EQ(list.Count, 4);
  list.AddHead(&a);
  list.RemoveNode(&a, false);  // all three
  EXPECT_EQ(Elements(list), (std::vector<int*>{&b, &b}));
  EXPECT_EQ(list.Count, 2);
  list.RemoveNode(&b, false);
  EXPECT_EQ(list.Count, 0);
  EXPECT_TRUE(reports.messages.empty());
}

TEST(TWLinkedListTest, MisuseReports) {
  int a = 1, b = 2;
  {
    Reports reports;
    IntList list;
    list.RemoveNode(&a, true);
    // One call on an empty list makes three reports in this order, because the hook lets it go on
    // after each. With a node present, as in the next block, only the last check fails.
    EXPECT_EQ(reports.messages,
              (std::vector<std::string>{"Orvane: Linked List Count Error", "Orvane: Linked List No Head Error",
                                        "Orvane: Not Found in linked list"}));
    EXPECT_EQ(reports.expressions, (std::vector<std::string>{"Count > 0", "Head.Get()", "deleted_one == true"}));
    EXPECT_EQ(list.Count, 0);
  }
  {
    Reports reports;
    IntList list;
    list.AddHead(&a);
    list.RemoveNode(&b, false);
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"Orvane: Not Found in linked list"}));
    EXPECT_EQ(Elements(list), (std::vector<int*>{&a}));
    Clear(list);
  }
  {
    Reports reports;
    {
      IntList list;
      list.AddHead(&a);
      list.AddHead(&b);
    }  // destroyed while filled: reported, and its nodes are not leaked
    // The list's scope has to end before this check, since the report comes from its destructor.
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"Must Clear List before destructing"}));
    EXPECT_EQ(reports.expressions, (std::vector<std::string>{"!Count"}));
  }
}

// The statement runs in a child process, so the changed answer and the exit do not reach the other
// tests. No Reports object is used here, as its hook would answer "continue".
TEST(TWLinkedListDeathTest, EndAnswerExitsWithFailure) {
  // The "end the program" answer must not look like success to the shell.
  EXPECT_EXIT(
      {
        TWAssertSetAnswer(TW_ASSERT_EXIT);
        IntList list;
        int a = 1;
        list.RemoveNode(&a, true);
      },
      ::testing::ExitedWithCode(TW_ASSERT_EXIT_CODE), "");
  static_assert(TW_ASSERT_EXIT_CODE != 0);
}

}  // namespace
