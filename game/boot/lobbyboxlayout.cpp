/*
 * Lays out the dialog frame the older lobby boxes share and gives the help line's text number for
 * a control id. The two halves meet only in the ids: the builder uses the kBox constants while the
 * lookup spells them as literals, so renumbering a control means changing both.
 */
#include "game/boot/lobbyboxlayout.h"

#include <string>

#include "game/boot/texttable.h"
#include "game/frontend/setupcontrol.h"

int32_t LobbyBoxHelpText(int32_t controlId) {
  switch (controlId) {
    case 1: return 3544;
    case 2: return 3545;
    case 3: return 3546;
    case 4:
    case 7: return 3547;
    case 6: return 3548;
    case 8: return 3549;
    case 9: return 3550;
    case 10: return 3551;
    case 12: return 3552;
    case 16: return 3553;
    case 14: return 3554;
    case 666: return 6782;
    case 17: return -1;
    // Captions, the title, the help line itself and the check box land here, so pointing at them
    // empties the line.
    default: return 0;
  }
}

void LobbyBoxControls::BuildLobbyBoxControls(SetupList** firstList, int32_t joinText) {
  *firstList = new SetupList(kBoxGames, 40, 80, 200, 325);
  chat = new SetupList(kBoxChat, 250, 80, 400, 360);
  members = new SetupList(kBoxMembers, 660, 80, 100, 360);
  // The captions share one id and their pointers are not kept, so the id cannot tell them apart.
  new SetupStaticText(kBoxCaption, 40, 50, 200, 27, GameText(3541), 0);
  new SetupStaticText(kBoxCaption, 250, 50, 400, 27, GameText(3542), 0);
  new SetupStaticText(kBoxCaption, 660, 50, 100, 27, GameText(3543), 0);
  title = new SetupStaticText(kBoxTitle, 40, 23, 300, 30, std::u16string(), 0);
  help = new SetupEdit(kBoxHelp, 150, 525, 300, 30, std::u16string(), false);
  start = new SetupBigButton(kBoxStart, 720, 520, GameText(3405), 40, 1, 3);
  back = new SetupBigButton(kBoxBack, 40, 520, GameText(3450), 40, 0, 2);
  chatEntry = new SetupEdit(kBoxChatEntry, 250, 480, 400, 30, std::u16string(), true);
  new SetupStaticText(kBoxCaption, 248, 450, 400, 30, GameText(3506), 0);
  // Shares its rectangle with the online maps button, so it starts hidden; showing both at once
  // would overlap them.
  maps = new SetupButton(kBoxMaps, 470, 525, 150, 30, GameText(6812), 0);
  maps->SetHidden(true);
  onlineMaps = new SetupButton(kBoxOnlineMaps, 470, 525, 150, 30, GameText(6796), 0);
  join = new SetupButton(kBoxJoin, 40, 445, 95, 30, GameText(joinText), 0);
  gameName = new SetupEdit(kBoxGameName, 145, 445, 95, 30, std::u16string(), true);
  gameName->maxLength = 128;
  password = new SetupEdit(kBoxPassword, 145, 480, 95, 30, std::u16string(), true);
  password->password = true;
  password->maxLength = 32;
  new SetupStaticText(kBoxCaption, 40, 480, 100, 30, GameText(3460), 0);
  check = new SetupCheckBox(kBoxCheck, 70, 570, false, false, GameText(3512), 30);
}
