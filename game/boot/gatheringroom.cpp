#include "game/boot/gatheringroom.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/boot/friendlist.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/netbase.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/world/display/statusui.h"
#include "platform/net/session.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

std::unique_ptr<GatheringRoom>& Instance() {
  static std::unique_ptr<GatheringRoom> room;
  return room;
}

int32_t X(int32_t v) { return ScreenToLayoutX(v); }
int32_t Y(int32_t v) { return ScreenToLayoutY(v); }
int32_t L(int32_t v) { return ScreenToLayoutLength(v); }

}  // namespace

void GatheringRoom::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  SetupToolkit& t = TheSetupToolkit();
  screenWidth = StatusUi::ScreenWidth() > 0 ? StatusUi::ScreenWidth() : t.screenWidth;
  screenHeight = StatusUi::ScreenHeight() > 0 ? StatusUi::ScreenHeight() : t.screenHeight;
  t.screenWidth = screenWidth;
  t.screenHeight = screenHeight;
  chatOpen = false;
  shownCount = 0;
  wanted = true;
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  phraseListOpen = false;
  box->frameStyle = 0;
  const int32_t W = screenWidth, H = screenHeight;
  send = new SetupBigButton(kRoomSend, X(W - 20), Y(0), std::u16string(), L(20), 0, 6);
  phrasesButton = new SetupBigButton(kRoomPhrases, X(W / 2), Y(0), std::u16string(), L(20), 0, 8);
  ticker = new SetupStaticTextNoHit(kRoomTicker, X(48), Y(H - 34), L(W - 53), L(20), std::u16string(), 0);
  ticker->canFocus = false;
  ticker->font = 18;
  goTo = new SetupBigButton(kRoomGoTo, X(0), Y(H - 48), std::u16string(), L(48), 0, 5);
  openChat = new SetupBigButton(kRoomOpenChat, X(W - 20), Y(0), std::u16string(), L(20), 0, 5);
  friendsButton = new SetupButton(kRoomFriendsButton, X(W - 130), Y(0), L(130), L(20), std::u16string(), 0);
  edit = new SetupEdit(kRoomEdit, X(W / 2 + 20), Y(0), L(W / 2 - 40), L(20), std::u16string(), true);
  edit->font = L(18);
  friendsButton->font = edit->font;
  friendList = new SetupList(kRoomLists, X(W - 130), Y(20), L(130), L(100));
  friendList->font = edit->font;
  friendList->scrollBarWidth = L(20) - 2;
  friendList->selectable = false;
  const int32_t b = std::min(W - 50, 520);
  phraseList = new SetupList(kRoomLists, X(W - b), Y(20), L(b), L(H / 2));
  phraseList->font = edit->font;
  phraseList->scrollBarWidth = L(20) - 2;
  for (int32_t i = 0; i < kRoomPhraseCount; ++i) phraseList->AddItem(GameText(kRoomFirstPhrase + i));
  phraseList->UpdateHeights();
  phraseList->SetHidden(true);
  box->defaultFont = SetupTextFont();
  // The friend list's rows go into the room's list, its button follows it.
  FriendList& friends = TheFriendList();
  friends.list = friendList;
  friends.button = friendsButton;
  friends.screenHeight = H;
  if (!friends.texts) friends.texts = [](int32_t n) { return GameText(n); };
  media.ticks = [] { return GameTickNow(); };
  media.multiplayer = [] {
    const GGame* game = TheGame();
    return game != nullptr && game->State().IsMultiplayer();
  };
  media.Bind();
  media.CreateControls(W);
  UpdateControls();
}

void GatheringRoom::Destroy() {
  FriendList& friends = TheFriendList();
  if (friends.list == friendList) friends.list = nullptr;
  if (friends.button == friendsButton) friends.button = nullptr;
  DialogBoxBase::Destroy();
}

bool GatheringRoom::WantsKeys() { return IsCurrent() && chatOpen && edit->focused && !edit->hidden; }

bool GatheringRoom::IsShown() {
  if (!IsCurrent()) return shownAnswer_ = false;
  const SetupToolkit& t = TheSetupToolkit();
  const TWMouse& mouse = TWWin::Mouse();
  const bool heldNow = (mouse.Buttons & (kSetupLeftButton | kSetupRightButton)) != 0;
  const bool heldBefore = (t.buttons & (kSetupLeftButton | kSetupRightButton)) != 0;
  // A press that started elsewhere keeps the answer until its release.
  if (!heldBefore && heldNow) return shownAnswer_;
  int32_t x = mouse.X, y = mouse.Y;
  ScreenToLayoutPoint(&x, &y);
  shownAnswer_ = box->ControlAt(x, y) != nullptr || (heldBefore && shownAnswer_);
  return shownAnswer_;
}

void GatheringRoom::Refresh() {
  TheFriendList().RebuildRows();
  edit->text.clear();
  edit->caret = edit->selectionStart = edit->selectionEnd = edit->scrollChar = 0;
  edit->RebuildDisplay();
  box->SetFocus(edit);
}

void GatheringRoom::OpenChat(bool fromKey) {
  openedFromKey = fromKey;
  wanted = true;
  chatOpen = true;
  media.ShowPanel(true);
  edit->text.clear();
  edit->caret = edit->selectionStart = edit->selectionEnd = edit->scrollChar = 0;
  edit->RebuildDisplay();
  box->SetFocus(edit);
}

void GatheringRoom::SendChat(int32_t phraseIndex) {
  const std::u16string text = phraseIndex >= 0 ? GameText(kRoomFirstPhrase + phraseIndex) : edit->text;
  const bool typed = phraseIndex < 0;
  if (!typed || !text.empty()) {
    // To the selected players of the game, or to every player when nobody
    // is selected.
    std::vector<uint8_t> addressed;
    const FriendList& friends = TheFriendList();
    if (friends.AnyMemberSelected() && friends.inGame != nullptr)
      for (const auto& m : friends.inGame->members)
        if (m->selected != 0 && m->playerSlot >= 0) addressed.push_back(static_cast<uint8_t>(m->playerSlot));
    if (GGame* game = TheGame()) game->State().network.SendChatText(text, addressed);
    lastSent = text;
    ++sentCount;
  }
  if ((typed && text.empty()) || openedFromKey) chatOpen = false;
  edit->text.clear();
  edit->caret = edit->selectionStart = edit->selectionEnd = edit->scrollChar = 0;
  edit->RebuildDisplay();
  box->SetFocus(nullptr);
}

void GatheringRoom::DoneWithHead(uint32_t now) {
  GGame* game = TheGame();
  if (game == nullptr) return;
  GatheringBox& lines = game->gathering;
  lines.lines.RemoveHead();
  if (GatheringMessage* head = lines.lines.Head()) head->created = now;
  lines.RefreshMessageText();
  shownCount = lines.lines.Count();
  ticker->SetLabel(lines.textControl);
}

void GatheringRoom::UpdateControls() {
  GGame* game = TheGame();
  const uint32_t now = GameTickNow();
  const GatheringMessage* head = nullptr;
  if (game != nullptr) {
    shownCount = game->gathering.lines.Count();
    head = game->gathering.lines.First();
    if (head != nullptr) ticker->SetLabel(head->text.substr(0, kGatheringShownMax));
  }
  // The go-to icon by the head line's kind, blinking 100 ms in every 400.
  int32_t normal = 0, blink = 0;
  if (head != nullptr && head->kind == kGatheringMailNotice) normal = 9, blink = 10;
  else if (head != nullptr && head->kind == 3) normal = blink = 11;
  else if (head != nullptr && head->kind != 0) normal = 7, blink = 5;
  const int32_t icon = (now / 100) % 4 == 0 ? blink : normal;
  const FriendList& friends = TheFriendList();
  phraseList->SetHidden(!phraseListOpen);
  edit->SetHidden(!chatOpen);
  send->SetHidden(!chatOpen);
  phrasesButton->SetHidden(!chatOpen);
  friendList->SetHidden(!chatOpen || friendList->Count() == 0 || phraseListOpen);
  friendsButton->SetHidden(!(chatOpen && friends.buttonUsable && !phraseListOpen));
  friendsButton->SetLabel(GameText(friends.buttonCaption));
  goTo->SetHidden(shownCount == 0 || icon == 0);
  ticker->SetHidden(shownCount == 0);
  openChat->SetHidden(!wanted || chatOpen);
  if (media.toggle != nullptr) {
    media.toggle->SetHidden(!media.Bound() || chatOpen);
    media.toggle->x0 = X(screenWidth - 40);
    media.toggle->x1 = media.toggle->x0 + L(20);
    if (media.toggle->hidden && media.trackName != nullptr && !media.trackName->hidden) media.ShowPanel(true);
  }
  goTo->icon = icon;
  send->icon = edit->text.empty() ? 6 : 3;
  if (!goTo->hidden && head != nullptr && now - head->created > kRoomLineMs) DoneWithHead(now);
}

void GatheringRoom::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t) {
  media.Event(event, control);
  const SetupToolkit& t = TheSetupToolkit();
  switch (event) {
    case kSetupClick:
      openedFromKey = false;
      if (control == nullptr) return;
      if (control == phraseList) {
        if (phraseList->selection >= 0) SendChat(phraseList->selection);
      } else if (control == send) {
        SendChat(-1);
      } else if (control == openChat) {
        OpenChat(false);
      } else if (control == goTo) {
        // The camera's follow of what the line is about is not built: the
        // line is done with.
        if (shownCount > 0) DoneWithHead(GameTickNow());
      } else if (control == friendsButton) {
        TheFriendList().FriendsButtonAction();
      } else if (control->id == kRoomLists) {
        TheFriendList().RowClick(friendList->selection, t.pointerX, t.modifiers);
        friendList->selection = -1;
      }
      return;
    case kSetupKey:
      if (a == kSetupKeyEscape) {
        if (media.trackName != nullptr && !media.trackName->hidden) media.ShowPanel(true);
        chatOpen = false;
      }
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupCharacter:
      if (a == 13) SendChat(-1);
      return;
    case kSetupButtonDown:
      if (control == phrasesButton && b != nullptr) {
        phraseListOpen = true;
        phraseList->SetHidden(false);
        friendList->SetHidden(true);
        box->SetFocus(phraseList);
        phraseList->OnMouseDown(t.pointerX, t.pointerY, true);
      }
      return;
    case kSetupButtonUp:
      if (openedFromKey && phraseListOpen) chatOpen = false;
      phraseListOpen = false;
      phraseList->SetHidden(true);
      return;
    case kSetupHeld:
      if (control == phraseList) {
        phraseList->draggingBar = false;
        const int32_t s = phraseList->selection;
        edit->text = s >= 0 ? phraseList->items[static_cast<size_t>(s)].text.substr(0, 255) : std::u16string();
        edit->caret = edit->selectionStart = edit->selectionEnd = static_cast<int32_t>(edit->text.size());
        edit->scrollChar = 0;
        edit->RebuildDisplay();
        if (t.pointerY > phraseList->y1) phraseList->scroll += 4;
        else if (t.pointerY < phraseList->y0) phraseList->scroll -= 4;
        phraseList->scroll = std::clamp(phraseList->scroll, 0, std::max(phraseList->maxScroll, 0));
      }
      return;
    case kSetupDrawBefore: {
      // The edit grows to the left with its text; the phrases button keeps
      // to its left edge.
      const float textWidth = SetupTextWidth(edit->text, edit->Font(), -1, 1.0f);
      const int32_t w = std::clamp(static_cast<int32_t>(textWidth + 20.0f + 0.5f), L(90), L(screenWidth / 2));
      edit->x0 = edit->x1 - w;
      const int32_t pw = phrasesButton->x1 - phrasesButton->x0;
      phrasesButton->x1 = edit->x0;
      phrasesButton->x0 = edit->x0 - pw;
      box->alphaScale = 0.9f;
      openChat->icon = t.modifiers == 16 ? 8 : 5;
      UpdateControls();
      return;
    }
    default: return;
  }
}

void GatheringRoom::AutoShow(GGame& game) {
  TWSession* session = TheNetBase() != nullptr ? TheNetBase()->GetSession() : nullptr;
  const bool canShow = session != nullptr && game.templeState == 0;
  if (session == nullptr || session->IsDisconnected() || (session->IsSinglePlayer() && !chatOpen)) wanted = false;
  if (game.VideoPlaying() || !canShow) {
    if (IsCurrent()) PopSetupBox();
    return;
  }
  if (chatOpen || shownCount > 0 || game.gathering.lines.Count() > 0) wanted = true;
  if (media.Bound()) wanted = true;
  if (GetCurrentSetupBox() == nullptr && wanted) Show();
  else if (IsCurrent() && !wanted) PopSetupBox();
}

GatheringRoom* TheGatheringRoom() { return Instance().get(); }

void CreateGatheringRoom() {
  auto& room = Instance();
  room = std::make_unique<GatheringRoom>();
  GatheringRoom* r = room.get();
  r->Create(0, 0, [r](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { r->HandleEvent(e, x, c, a, d); });
}

void DestroyGatheringRoom() {
  auto& room = Instance();
  if (room != nullptr) room->Destroy();
  room.reset();
}
