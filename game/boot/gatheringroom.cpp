/*
 * Runs the multiplayer room as a box over the game: it shows the head line of the game's gathering
 * list, opens the chat edit, the phrase list and the friend list, and sends what is typed or
 * picked. AutoShow decides whether the box is up. The draw event in HandleEvent lays out the edit
 * and calls UpdateControls, which also retires old lines. Enter, the send button and a picked
 * phrase all end in SendChat, which sends through a GatheringRoomOutlet that can be replaced. The
 * single room is made by CreateGatheringRoom and taken down by DestroyGatheringRoom, which unhooks
 * the friend list from its controls first.
 */
#include "game/boot/gatheringroom.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/friendlist.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/netbase.h"
#include "game/boot/texttable.h"
#include "game/camera/cameramodes.h"
#include "game/camera/gcamera.h"
#include "game/camera/villagerspeech.h"
#include "game/core/command/commandcodes.h"
#include "game/core/state/network.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/display/statusui.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

std::unique_ptr<GatheringRoom>& Instance() {
  static std::unique_ptr<GatheringRoom> room;
  return room;
}

// Positions and sizes in this file are worked out in screen pixels and turned into the toolkit's
// layout units by these three. Values read back from a control, such as x0, are already in layout
// units and must not be converted again.
int32_t X(int32_t v) { return ScreenToLayoutX(v); }
int32_t Y(int32_t v) { return ScreenToLayoutY(v); }
int32_t L(int32_t v) { return ScreenToLayoutLength(v); }

void EmptyEdit(SetupEdit* edit) {
  edit->text.clear();
  edit->caret = edit->selectionStart = edit->selectionEnd = edit->scrollChar = 0;
  edit->RebuildDisplay();
}

// The phrase's words in this machine's language (entry 0 past the table).
std::u16string PhraseText(int32_t index) { return GameText(kRoomFirstPhrase + index); }

bool WidescreenOn(GGame& game) { return game.help.Exists() && game.help.Record().widescreenOn != 0; }

// The game's own outlet.
class GameOutlet final : public GatheringRoomOutlet {
 public:
  void GamePacket(int32_t kind, const std::u16string& text, int32_t phrase,
                  const std::vector<uint8_t>& recipients) override {
    GGame* game = TheGame();
    if (game == nullptr) return;
    Network& network = game->State().network;
    // A phrase travels as its index, so each machine can show it in its own language; only typed
    // text travels as words.
    const bool sent = kind == kCmdChatPhrase ? network.SendChatPhrase(phrase, recipients)
                                             : network.SendChatText(text, recipients);
    if (!sent) DebugPrintf("GatheringRoom: the chat packet was not sent\n");
  }
  bool LobbyConnected() override {
    TWNetBase* base = TheNetBase();
    return base != nullptr && base->GetTransport()->IsConnected();
  }
  void DirectMessage(const FriendMember& member, const std::u16string& text) override {
    if (TWNetBase* base = TheNetBase()) base->SendChat(kGatheringChatLine, text, &member.transport);
  }
  void LobbyChat(const std::u16string& text) override {
    // The prefix asks for a broadcast: without a lobby relay it reaches
    // every admitted peer.
    if (TWNetBase* base = TheNetBase(); base != nullptr && IsLobbyChatLine(text))
      base->SendChat(kGatheringChatLine, text, nullptr);
  }
  void SpeakPhrase(int32_t index) override {
    if (GGame* game = TheGame()) game->guidance.Say(kRoomFirstPhrase + index, 0);
  }
  void OfferRemark(int32_t index) override {
    if (GGame* game = TheGame()) game->guidance.TryOneOffGuidance(index);
  }
};

// "%s" markers filled in order (the rest left empty).
std::u16string FillText(std::u16string format, const std::u16string& first, const std::u16string& second) {
  const std::u16string* values[2] = {&first, &second};
  size_t from = 0;
  for (const std::u16string* v : values) {
    const size_t at = format.find(u"%s", from);
    if (at == std::u16string::npos) break;
    format.replace(at, 2, *v);
    from = at + v->size();
  }
  return format;
}

// Both names must end together, so a name that is only the start of the other does not match. Only
// the letters A to Z are folded; a null name matches nothing.
bool SameNameIgnoringCase(const char* a, const std::string& b) {
  if (a == nullptr) return false;
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return a[i] == 0 && i == b.size();
}

// The special villager who delivers a mail from `sender`: the towns of the
// player in order, in each the villagers with a home first, then those
// without; the first whose name matches, else the last one examined.
SpecialVillager* FindMailVillager(const GPlayer& player, const std::u16string& sender, bool* inAbode) {
  std::string narrow;
  // Villager names are compared as plain chars, so a sender's character outside ASCII becomes "?"
  // and matches only a "?" in the name.
  for (char16_t c : sender) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  SpecialVillager* last = nullptr;
  *inAbode = true;
  for (GameThing* t = player.GetNextTown(nullptr); t != nullptr; t = player.GetNextTown(t)) {
    auto* town = dynamic_cast<Town*>(t);
    if (town == nullptr) continue;
    const std::vector<Villager*> villagers = town->Villagers();
    for (int pass = 0; pass < 2; ++pass)
      for (Villager* v : villagers) {
        // Pass 0 keeps the villagers with a home and pass 1 those without, so each villager is
        // examined in just one of the two passes.
        if ((v->GetHome() != nullptr) != (pass == 0)) continue;
        auto* special = dynamic_cast<SpecialVillager*>(v);
        if (special == nullptr) continue;
        last = special;
        if (SameNameIgnoringCase(special->GetSpecialName(), narrow)) {
          *inAbode = pass == 0;
          return special;
        }
      }
  }
  return last;
}

}  // namespace

GatheringRoomOutlet& GameRoomOutlet() {
  static GameOutlet outlet;
  return outlet;
}

// Only the first five characters count, and their case matters. A text shorter than the prefix
// compares as different, so an empty line is safely answered with false.
bool IsLobbyChatLine(const std::u16string& text) {
  static constexpr char16_t kPrefix[] = u"!SGRB";
  return text.compare(0, 5, kPrefix) == 0;
}

void GatheringRoom::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  SetupToolkit& t = TheSetupToolkit();
  screenWidth = StatusUi::ScreenWidth() > 0 ? StatusUi::ScreenWidth() : t.screenWidth;
  screenHeight = StatusUi::ScreenHeight() > 0 ? StatusUi::ScreenHeight() : t.screenHeight;
  // The chosen size is written back to the toolkit before the box and its controls are made, so
  // that both work from the same screen size.
  t.screenWidth = screenWidth;
  t.screenHeight = screenHeight;
  chatOpen = false;
  shownCount = 0;
  wanted = true;
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  phraseListOpen = false;
  box->frameStyle = 0;
  const int32_t W = screenWidth, H = screenHeight;
  // The top row is built to meet edge to edge. On a screen 800 wide the phrases button starts at
  // 400, the edit runs from 420 for 360 pixels to 780, and the send button takes the last 20.
  // Changing one of these numbers means changing its neighbours.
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
  // The phrase list is 520 wide where the screen allows it and otherwise leaves 50 pixels free:
  // 800 gives 520, 500 gives 450. It is then set against the right edge.
  const int32_t b = std::min(W - 50, 520);
  phraseList = new SetupList(kRoomLists, X(W - b), Y(20), L(b), L(H / 2));
  phraseList->font = edit->font;
  phraseList->scrollBarWidth = L(20) - 2;
  // Items are added in phrase order, so a row's number is the phrase index that SendChat expects.
  // Sorting or filtering this list would send the wrong phrase.
  for (int32_t i = 0; i < kRoomPhraseCount; ++i) phraseList->AddItem(GameText(kRoomFirstPhrase + i));
  phraseList->UpdateHeights();
  phraseList->SetHidden(true);
  box->defaultFont = SetupTextFont();
  // The friend list's rows go into the room's list, its button follows it.
  FriendList& friends = TheFriendList();
  friends.list = friendList;
  friends.button = friendsButton;
  friends.screenHeight = H;
  // A text source that is already set is kept.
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

// The friend list holds plain pointers to two of this room's controls. They are cleared before the
// box goes down, and only if they still point here, so that controls hooked up by someone else
// stay in place.
void GatheringRoom::Destroy() {
  FriendList& friends = TheFriendList();
  if (friends.list == friendList) friends.list = nullptr;
  if (friends.button == friendsButton) friends.button = nullptr;
  DialogBoxBase::Destroy();
}

bool GatheringRoom::WantsKeys() { return IsCurrent() && chatOpen && edit->focused && !edit->hidden; }

// Tells whether the pointer belongs to the room. The toolkit's buttons serve as the earlier state
// and the mouse's as the present one. On the first sight of a press the last answer stands; a
// press begun on a control then keeps the answer true while the pointer is dragged off it, through
// the call that sees the release. When the box is not current the answer is reset, so no old press
// carries over.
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

// fromKey is remembered because SendChat uses it: a chat opened by key closes after one sending,
// while one opened by click stays open for more lines.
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

// Members without a player slot (below 0) are left out, and with nobody left no packet is sent. A
// phrase goes out with an empty text and its index.
void GatheringRoom::SendChatPacket(int32_t kind, const std::u16string& text, int32_t phrase, bool selectedOnly) {
  const FriendList& friends = TheFriendList();
  if (friends.inGame == nullptr) return;
  std::vector<uint8_t> recipients;
  for (const auto& m : friends.inGame->members)
    if ((!selectedOnly || m->selected != 0) && m->playerSlot >= 0) recipients.push_back(static_cast<uint8_t>(m->playerSlot));
  if (recipients.empty()) return;
  GatheringRoomOutlet& out = outlet != nullptr ? *outlet : GameRoomOutlet();
  // The packet carries the line without the lobby's prefix.
  out.GamePacket(kind, kind == kCmdChatText ? TWNetBase::StripSpecialTag(text) : std::u16string(), phrase, recipients);
}

// Reaches selected members directly, outside the game packet, and only at addresses of kind 4 or
// 5. The connection is tested again before each message, so losing it midway drops the remaining
// ones.
void GatheringRoom::SendChatToGroup(const FriendGroup* group, const std::u16string& text) {
  if (group == nullptr) return;
  GatheringRoomOutlet& out = outlet != nullptr ? *outlet : GameRoomOutlet();
  for (const auto& m : group->members) {
    if (m->selected == 0 || (m->transport.kind != 4 && m->transport.kind != 5)) continue;
    if (!out.LobbyConnected()) return;
    out.DirectMessage(*m, text);
  }
}

// An index of 0 or more sends that phrase whatever the edit holds; -1 sends the edit's text. With
// someone selected, selected players in the game get a packet and selected friends and others a
// direct message. With nobody selected only the game packet goes out.
void GatheringRoom::SendChat(int32_t phraseIndex) {
  GatheringRoomOutlet& out = outlet != nullptr ? *outlet : GameRoomOutlet();
  const FriendList& friends = TheFriendList();
  const bool editEmpty = edit->text.empty();
  if (phraseIndex >= 0 || !editEmpty) {
    int32_t kind = kCmdChatPhrase;
    std::u16string words;
    if (phraseIndex >= 0) {
      out.SpeakPhrase(phraseIndex);
      words = PhraseText(phraseIndex);
    } else {
      kind = kCmdChatText;
      words = edit->text;
      out.OfferRemark(kRoomChatRemark);
      out.LobbyChat(words);
    }
    // To the selected players, friends and others; to every player of the
    // game when nobody is selected.
    if (friends.AnyMemberSelected()) {
      SendChatPacket(kind, words, phraseIndex, true);
      SendChatToGroup(friends.friends.get(), words);
      SendChatToGroup(friends.others.get(), words);
    } else {
      SendChatPacket(kind, words, phraseIndex, false);
    }
  }
  // editEmpty was taken at the start, before the edit is cleared. Sending with an empty edit
  // therefore works as a way to close the chat: Enter on a blank line sends nothing and shuts it.
  if (editEmpty || openedFromKey) chatOpen = false;
  EmptyEdit(edit);
  box->SetFocus(nullptr);
}

void GatheringRoom::GoTo(int32_t pressedWith) {
  GGame* game = TheGame();
  if (game == nullptr) return;
  const GatheringMessage* head = game->gathering.lines.First();
  GCamera* camera = TheCamera();
  GPlayer* local = game->GetLocalPlayer();
  const bool sessionUp = TheNetBase() != nullptr && TheNetBase()->GetSession() != nullptr;
  if (head != nullptr && sessionUp && camera != nullptr && local != nullptr) {
    const CameraMode* top = camera->Top();
    // The camera moves only from its main mode, with the follow bit set, pressedWith 0 and both
    // key-binding permissions on. A mail's villager speaks even when the camera may not move.
    const bool mayFollow = top != nullptr && top->Type() == CameraModeType::Main &&
                           (CameraControlFlags & kRoomCameraFollowBit) != 0 && pressedWith == 0 &&
                           game->keyBindings.actionsUnrestricted != 0 && game->keyBindings.cameraJumpsAllowed != 0;
    if (head->kind == kGatheringMailNotice) {
      bool inAbode = true;
      if (SpecialVillager* villager = FindMailVillager(*local, head->replyAddress, &inAbode)) {
        if (mayFollow) CameraModeFollow::Create(camera, villager, 1.0f, 0, 0);
        const std::u16string said =
            FillText(GameText(inAbode ? kRoomMailInAbodeText : kRoomMailOutsideText), head->replyAddress, head->subject);
        VillagerSpeech::Say(villager, said.c_str());
      }
    } else if (head->kind != 0 && local->creature != nullptr && mayFollow) {
      CameraModeFollow::Create(camera, local->creature, 1.0f, 0, 0);
    }
  }
  // The line is used up even when there was no session, camera or villager to act on. This frees
  // the message head points to, so it has to come last.
  DoneWithHead(GameTickNow());
}

void GatheringRoom::DoneWithHead(uint32_t now) {
  GGame* game = TheGame();
  if (game == nullptr) return;
  GatheringBox& lines = game->gathering;
  lines.lines.RemoveHead();
  // The next line's age starts when it reaches the head. Without this, a line that had waited
  // behind others could be retired as soon as it was shown.
  if (GatheringMessage* head = lines.lines.Head()) head->created = now;
  lines.RefreshMessageText();
  shownCount = lines.lines.Count();
  ticker->SetLabel(lines.textControl);
}

// Sets each control's visibility and icon afresh from the room's state, so other methods need only
// change flags such as chatOpen. It works without a game too, as Create may call it before there
// is one.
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
  else if (head != nullptr && head->kind == kGatheringWeatherNotice) normal = blink = head->extra + 11;
  else if (head != nullptr && head->kind != 0) normal = 7, blink = 5;
  // At tick 1250, 1250 / 100 is 12 and divides by 4, so the blink icon shows; at 1350 the 13 does
  // not and the normal one shows. A weather notice has the same icon for both and stays steady.
  const int32_t icon = (now / 100) % 4 == 0 ? blink : normal;
  const FriendList& friends = TheFriendList();
  phraseList->SetHidden(!phraseListOpen);
  edit->SetHidden(!chatOpen);
  send->SetHidden(!chatOpen);
  phrasesButton->SetHidden(!chatOpen);
  friendList->SetHidden(!chatOpen || friendList->Count() == 0 || phraseListOpen);
  friendsButton->SetHidden(!(chatOpen && friends.buttonUsable && !phraseListOpen));
  friendsButton->SetLabel(GameText(friends.buttonCaption));
  const bool widescreen = game != nullptr && WidescreenOn(*game);
  // Icon 0 stands for no icon, which is what a missing head or a line of kind 0 gives, so the
  // button hides.
  goTo->SetHidden(shownCount == 0 || icon == 0 || widescreen);
  ticker->SetHidden(shownCount == 0 || widescreen);
  openChat->SetHidden(!wanted || chatOpen);
  if (media.toggle != nullptr) {
    media.toggle->SetHidden(!media.Bound() || chatOpen);
    media.toggle->x0 = X(screenWidth - 40);
    media.toggle->x1 = media.toggle->x0 + L(20);
    if (media.toggle->hidden && media.trackName != nullptr && !media.trackName->hidden) media.ShowPanel(true);
  }
  goTo->icon = icon;
  send->icon = edit->text.empty() ? 6 : 3;
  // Lines age out only while the go-to button is visible, so widescreen holds them back until it
  // ends. DoneWithHead frees the line head points to, so nothing after this may use head.
  if (!goTo->hidden && head != nullptr && now - head->created > kRoomLineMs) DoneWithHead(now);
}

void GatheringRoom::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t) {
  media.Event(event, control);
  const SetupToolkit& t = TheSetupToolkit();
  switch (event) {
    case kSetupClick:
      // Any click cancels the close-after-sending of a chat opened by key, and this happens before
      // SendChat can read the flag.
      openedFromKey = false;
      if (control == nullptr) return;
      // The phrase list and the friend list share the id kRoomLists, so the phrase list has to be
      // told apart by its pointer before the id is tested below.
      if (control == phraseList) {
        if (phraseList->selection >= 0) SendChat(phraseList->selection);
      } else if (control == send) {
        SendChat(-1);
      } else if (control == openChat) {
        OpenChat(false);
      } else if (control == goTo) {
        if (shownCount > 0) GoTo(control->pressedWith);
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
        // Escape closes the chat without sending. The typed text is left in the edit, and OpenChat
        // clears it the next time.
        chatOpen = false;
      }
      EmptyPendingInput();
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupCharacter:
      // 13 is the carriage return that Enter produces.
      if (a == 13) SendChat(-1);
      EmptyPendingInput();
      return;
    case kSetupButtonDown:
      if (control == phrasesButton && b != nullptr) {
        phraseListOpen = true;
        phraseList->SetHidden(false);
        friendList->SetHidden(true);
        box->SetFocus(phraseList);
        // The press on the button is handed on to the list that has just opened, so the list takes
        // part in the same press and can be dragged through without a second one.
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
        // While the button is held, the edit previews the phrase under selection, cut to 255
        // characters; with no selection it is emptied.
        edit->text = s >= 0 ? phraseList->items[static_cast<size_t>(s)].text.substr(0, 255) : std::u16string();
        edit->caret = edit->selectionStart = edit->selectionEnd = static_cast<int32_t>(edit->text.size());
        edit->scrollChar = 0;
        edit->RebuildDisplay();
        if (t.pointerY > phraseList->y1) phraseList->scroll += 4;
        else if (t.pointerY < phraseList->y0) phraseList->scroll -= 4;
        // Holding the pointer above or below the list scrolls it by 4 per event. The upper bound
        // is raised to at least 0 because clamp needs its bounds in order.
        phraseList->scroll = std::clamp(phraseList->scroll, 0, std::max(phraseList->maxScroll, 0));
      }
      return;
    case kSetupDrawBefore: {
      // The edit grows to the left with its text; the phrases button keeps
      // to its left edge.
      const float textWidth = SetupTextWidth(edit->text, edit->Font(), -1, 1.0f);
      // Adding 0.5 before the cast rounds to the nearest unit. A text 100 wide asks for 120; the
      // limits are 90 pixels and half the screen, each converted to layout units.
      const int32_t w = std::clamp(static_cast<int32_t>(textWidth + 20.0f + 0.5f), L(90), L(screenWidth / 2));
      edit->x0 = edit->x1 - w;
      // The button's width must be read before x1 moves, or it would be measured against the new
      // edge.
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
  // Temple state 2 is the falling sequence, the game's timed sequence.
  const bool canShow = session != nullptr && game.templeState == 0;
  if (session == nullptr || session->IsDisconnected() || (session->IsSinglePlayer() && !chatOpen)) wanted = false;
  if (game.VideoPlaying() || !canShow) {
    if (IsCurrent()) PopSetupBox();
    return;
  }
  // Waiting lines or an open chat overrule the refusal above, so a single-player session still
  // gets the box while there is something to show. This must therefore stay after that test.
  if (chatOpen || shownCount > 0 || game.gathering.lines.Count() > 0) wanted = true;
  const GPlayer* local = game.GetLocalPlayer();
  Creature* creature = local != nullptr ? local->creature : nullptr;
  if (media.Bound() && !WidescreenOn(game)) wanted = true;
  // The room comes up only when no other box is current, so it never covers another dialog; it
  // takes down only itself.
  if (GetCurrentSetupBox() == nullptr && wanted) {
    Show();
    if (creature != nullptr) creature->chat.displayTime = kRoomBubbleSeconds;
  } else if (IsCurrent() && !wanted) {
    PopSetupBox();
  }
}

// Drains both routes a key can take: the window's character queue, which reports 0 when empty, and
// the game's key buffer.
void GatheringRoom::EmptyPendingInput() {
  // What was typed into the chat must not reach the game's keys.
  while (TWWin::PopChar() != 0) {
  }
  if (GGame* game = TheGame()) game->keyBuffer.Clear();
}

// Null before CreateGatheringRoom and after DestroyGatheringRoom, so callers must test it.
GatheringRoom* TheGatheringRoom() { return Instance().get(); }

void CreateGatheringRoom() {
  auto& room = Instance();
  room = std::make_unique<GatheringRoom>();
  GatheringRoom* r = room.get();
  // The handler keeps a plain pointer to the room, so the box must not outlive it. The size is
  // passed as 0 by 0; the screen size comes from StatusUi or the toolkit.
  r->Create(0, 0, [r](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t d) { r->HandleEvent(e, x, c, a, d); });
}

void DestroyGatheringRoom() {
  auto& room = Instance();
  // Destroy comes before the reset, while the controls it compares and the handler's room still
  // exist. Calling this without a room does nothing.
  if (room != nullptr) room->Destroy();
  room.reset();
}
