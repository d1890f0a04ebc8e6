#include <gtest/gtest.h>

#include "plugins/dialup/dialup.h"

TEST(DialupTest, WithoutRemoteAccessEveryMemberAnswersNotInitialised) {
  Dialup dialup;
  EXPECT_EQ(dialup.Initialise(), 0);
  EXPECT_EQ(dialup.Initialise(), 0);  // again: the previous table is released first
  EXPECT_EQ(dialup.GetNoDialUpConnections(), 0u);
  EXPECT_EQ(dialup.GetDefaultEntryIndex(), -1);
  EXPECT_EQ(dialup.GetNoConnected(), 0);
  DIALUP_PROPERTIES properties{};
  properties.connected = 7;
  for (int index : {-1, 0, 1}) {
    EXPECT_EQ(dialup.GetDialupProperties(index, &properties), 0);
    EXPECT_EQ(dialup.Connect(index, [](int, void*) { FAIL() << "no call-back without a dial"; }, u"user", u"pw",
                             nullptr),
              0);
    dialup.Disconnect(index);
    for (int kind : {0, 12, 13}) EXPECT_EQ(dialup.GetInfoString(index, kind), nullptr);
  }
  EXPECT_EQ(properties.connected, 7u);  // untouched
  Dialup copy;
  copy = dialup;
  copy.Release();
  dialup.FreeResources();
}
