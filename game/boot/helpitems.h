// The help's items on screen that the camera's help kit draws: the tool
// tip's box (a help item placed at the hand, with the key picture of its
// action) and the camera's turning and tilting rates the spoken comments
// watch. Apart from the help link because the camera's help counters and
// the help profile's counters share a name.
// Contract: main (game) thread. The item is the caller's to free with
// FreeToolTipItem; it keeps pointers into `box`, which must outlive it.
// LOCAL-ONLY.
#pragma once

#include "game/help/helptooltips.h"

struct HelpItem;
class GameHelpSystem;

HelpItem* MakeToolTipItem(const ToolTipBox& box);
void FreeToolTipItem(HelpItem* item);
// The item's fade still moving towards its end (null: no).
bool ToolTipItemFading(const HelpItem* item);
// A fade whose end has reached 1.0 jumps to it.
void SettleToolTipItem(HelpItem* item);
// The main camera mode's last turning and tilting rates, given to the help.
void FeedCameraRatesToHelp(GameHelpSystem& help);
