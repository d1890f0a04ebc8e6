/*
 * Keeps three groups that own their members, and derives from them the raw pointers in shown, in
 * rows and in the list control's items. A change of membership therefore ends in RefreshGroups,
 * which marks friends, picks the non-empty groups, sorts the in-game one and calls RebuildRows;
 * that refills the control and finishes with UpdateButton. Clicks enter through RowClick, which
 * changes selection, muting or expansion and so needs RebuildRows alone. The friends button turns
 * the selection into additions and removals, then writes the friends group to the profile record
 * that LoadFriends reads.
 */
#include "game/boot/friendlist.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "game/boot/gameclock.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/frontend/setuptoolkit.h"
#include "platform/net/profiles.h"

namespace {

constexpr uint16_t kDirectPort = 2611;
// The group row's listening button: 20 screen pixels wide.
int32_t ButtonWidth() { return ScreenToLayoutLength(20); }

// Least significant byte first whatever the machine's own order, so a saved record reads back the
// same through Get32.
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The length is held to the size of data, so a bad one can't carry the copy past the buffers. The
// target's value field stays as it was.
void CopyTransport(const TWTransportInfo& from, TWTransportInfo* to) {
  to->kind = from.kind;
  to->length = std::clamp(from.length, 0, static_cast<int32_t>(sizeof to->data));
  std::memcpy(to->data, from.data, static_cast<size_t>(to->length));
}

// Kind 4 towards the game's direct port at the same address.
TWTransportInfo DirectTransport(const TWTransportInfo& from) {
  std::string host;
  uint16_t port = 0;
  if (!from.HostAndPort(&host, &port)) return from;
  return TWTransportInfo::ForHost(host, kDirectPort);
}

// Ignores the top three bits: 0x20000005 and 5 are the same contact.
bool SameId(uint32_t a, uint32_t b) { return (a & kFriendIdMask) == (b & kFriendIdMask); }

}  // namespace

// Moves each channel halfway to white, rounding down: index 1 is 0xFF0000, whose zero channels
// become 0 + 255 / 2 = 127, giving 0xFF7F7F.
uint32_t FriendMemberColour(int32_t colourIndex) {
  static const uint32_t kTable[5] = {0x808080u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u};
  if (colourIndex < 0 || colourIndex > 4) return kFriendDefaultColour;
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t c = kTable[colourIndex] >> shift & 0xFF;
    out |= (c + (255 - c) / 2) << shift;
  }
  return out;
}

// Clears the flags and cuts the name to 47 UTF-16 units. With no transport given the member keeps
// the one it has.
void FriendMember::Init(int32_t memberOrder, int32_t index, const std::u16string& memberName, uint32_t memberId,
                        int32_t slot, const TWTransportInfo* given) {
  isFriend = selected = online = 0;
  lastSeen = 0;
  order = memberOrder;
  colourIndex = index;
  name = memberName.substr(0, kFriendNameMax);
  id = memberId;
  playerSlot = slot;
  colour = FriendMemberColour(index);
  if (given != nullptr) transport = *given;
}

// The pointer stays the group's own; it is good until that member is erased, and survives sorting
// because the vector moves owners, not members.
FriendMember* FriendGroup::Find(uint32_t memberId) const {
  for (const auto& m : members) {
    if (SameId(m->id, memberId)) return m.get();
  }
  return nullptr;
}

FriendList::FriendList() = default;

// Without a clock of its own the list counts from its first call, starting at 450000, so a
// lastSeen of 0 is already too old to be online. The mask keeps the difference below 2^30, so the
// sum stays a positive int32_t; when it wraps, the clock falls back to 450000 and
// UpdateFriendStatus drops the times that now lie ahead.
int32_t FriendList::Now() const {
  if (clock) return clock();
  const uint32_t tick = GameTickNow();
  if (!clockStarted_) {
    clockStarted_ = true;
    clockBase_ = tick;
  }
  return kFriendOnlineMs + static_cast<int32_t>((tick - clockBase_) & 0x3FFFFFFFu);
}
FriendList::~FriendList() = default;

FriendList& TheFriendList() {
  static FriendList list;
  return list;
}

// Creates and names the group on first use. A group that exists keeps its name, muting and
// members.
FriendGroup* FriendList::Make(std::unique_ptr<FriendGroup>& group, int32_t textNumber) {
  if (group == nullptr) {
    group = std::make_unique<FriendGroup>();
    group->name = Text(textNumber);
  }
  return group.get();
}

// The order matters: the in-game group must stand before LoadFriends, which takes the transports
// of friends who are playing from it. Emptying others leaves stale row pointers until the rebuild
// refreshes them.
void FriendList::Reset(const std::vector<FriendSessionPlayer>& players, uint32_t own) {
  ownId = own;
  if (others != nullptr) others->members.clear();
  RebuildInGameGroup(players, own);
  LoadFriends();
}

// Builds a new group beside the old one, so known players can be copied over with their state and
// the header keeps its muting, expansion and name. A player already listed stays even when no
// longer held; a newcomer joins only if held. Everyone ends up selected, so chat goes to the whole
// game by default.
void FriendList::RebuildInGameGroup(const std::vector<FriendSessionPlayer>& players, uint32_t own) {
  auto group = std::make_unique<FriendGroup>();
  if (inGame != nullptr) {
    group->listening = inGame->listening;
    group->expanded = inGame->expanded;
    group->name = inGame->name;
    group->colour = inGame->colour;
  } else {
    group->name = Text(kTextInGameGroup);
  }
  for (const FriendSessionPlayer& p : players) {
    if (SameId(p.id, own)) continue;
    auto member = std::make_unique<FriendMember>();
    const FriendMember* old = inGame != nullptr ? inGame->Find(p.id) : nullptr;
    if (old != nullptr) {
      *member = *old;
      if (p.transport.kind == 4) member->transport = DirectTransport(p.transport);
    } else {
      if (!p.held) continue;
      member->Init(p.order, p.colourIndex, p.name, p.id, p.playerSlot,
                   p.transport.kind == 4 ? &p.transport : nullptr);
      if (p.transport.kind == 4) member->transport = DirectTransport(p.transport);
    }
    // A friend who is playing gets the same address, so both records reach the same machine.
    if (member->transport.kind == 4 && friends != nullptr) {
      if (FriendMember* f = friends->Find(p.id)) CopyTransport(member->transport, &f->transport);
    }
    group->members.insert(group->members.begin(), std::move(member));
  }
  // This frees the old group, which shown and rows may still point into; RefreshGroups must follow
  // before either is read.
  inGame = std::move(group);
  for (auto& m : inGame->members) m->selected = 1;
  RefreshGroups();
}

bool FriendList::LoadFriends() {
  FriendGroup* group = Make(friends, kTextFriendsGroup);
  group->members.clear();
  // Rows may still point at the members just freed, so they are rebuilt before the early returns
  // below.
  RefreshGroups();
  uint8_t packed[kFriendListPacked];
  uint32_t size = sizeof packed;
  if (TWNetGetCurrentProfileData(kFriendListRecord, packed, &size) != TW_OK) return false;
  uint8_t records[kFriendsKept * kFriendRecordBytes];
  uLongf unpacked = sizeof records;
  // Unpacked goes in as the buffer's capacity, so a record holding more than 25 friends fails here
  // rather than overrunning.
  if (uncompress(records, &unpacked, packed, size) != Z_OK) return false;
  const uint32_t n = static_cast<uint32_t>(unpacked) / kFriendRecordBytes;
  // Read from last to first because each member is inserted at the head, which restores the saved
  // order.
  for (uint32_t i = n; i-- > 0;) {
    const uint8_t* r = records + i * kFriendRecordBytes;
    std::u16string name;
    // The name takes bytes 4 to 131 as 64 UTF-16 units and ends at the first zero, or after 64 if
    // there is none.
    for (size_t c = 0; c < 64; ++c) {
      const char16_t ch = static_cast<char16_t>(r[4 + 2 * c] | r[5 + 2 * c] << 8);
      if (ch == 0) break;
      name.push_back(ch);
    }
    TWTransportInfo transport;
    transport.kind = static_cast<int32_t>(Get32(r + 136));
    // Held to the 100 bytes a record stores, since the length comes from the profile and can hold
    // any value.
    transport.length = std::clamp(static_cast<int32_t>(Get32(r + 140)), 0, 100);
    std::memcpy(transport.data, r + 144, 100);
    transport.value = static_cast<uint16_t>(r[244] | r[245] << 8);
    auto member = std::make_unique<FriendMember>();
    member->Init(-1, -1, name, Get32(r) & kFriendIdMask, -1, &transport);
    // A transport from the running game is newer than the saved one and replaces it.
    if (inGame != nullptr) {
      if (const FriendMember* playing = inGame->Find(member->id)) member->transport = playing->transport;
    }
    group->members.insert(group->members.begin(), std::move(member));
  }
  RefreshGroups();
  return true;
}

bool FriendList::SaveFriends() {
  if (friends == nullptr) return false;
  // New friends enter at the head, so beyond 25 it is those at the tail, the longest kept, that
  // are not written.
  const size_t n = std::min<size_t>(friends->members.size(), kFriendsKept);
  // Zero-filled, so a name of at most 63 units keeps its terminator and the unused bytes 132 to
  // 135 and 246 to 247 stay 0.
  std::vector<uint8_t> records(n * kFriendRecordBytes, 0);
  for (size_t i = 0; i < n; ++i) {
    const FriendMember& m = *friends->members[i];
    uint8_t* r = records.data() + i * kFriendRecordBytes;
    Put32(r, m.id & kFriendIdMask);
    const size_t chars = std::min<size_t>(m.name.size(), 63);
    for (size_t c = 0; c < chars; ++c) {
      r[4 + 2 * c] = static_cast<uint8_t>(m.name[c]);
      r[5 + 2 * c] = static_cast<uint8_t>(m.name[c] >> 8);
    }
    Put32(r + 136, static_cast<uint32_t>(m.transport.kind));
    Put32(r + 140, static_cast<uint32_t>(m.transport.length));
    std::memcpy(r + 144, m.transport.data, 100);
    r[244] = static_cast<uint8_t>(m.transport.value);
    r[245] = static_cast<uint8_t>(m.transport.value >> 8);
  }
  uint8_t packed[kFriendListPacked];
  uLongf size = sizeof packed;
  if (compress(packed, &size, records.data(), static_cast<uLong>(records.size())) != Z_OK) return false;
  return TWNetSetCurrentProfileData(kFriendListRecord, packed, static_cast<uint32_t>(size)) == TW_OK;
}

// Call after members are added, removed or renamed. It rebuilds shown from scratch without empty
// groups, so pointers to a replaced group don't outlive the call.
void FriendList::RefreshGroups() {
  shown.clear();
  if (friends != nullptr) {
    for (auto& f : friends->members) {
      for (FriendGroup* g : {others.get(), inGame.get()}) {
        if (g == nullptr) continue;
        for (auto& m : g->members) {
          // The mark is set here but not taken back; removing a friend has to clear it on the
          // in-game record itself.
          if (SameId(m->id, f->id)) m->isFriend = 1;
        }
      }
      f->isFriend = 1;
    }
  }
  for (FriendGroup* g : {inGame.get(), friends.get(), others.get()}) {
    if (g != nullptr && !g->members.empty()) shown.push_back(g);
  }
  if (inGame != nullptr) {
    // Ascending by colour index, then order (equal pairs end in reverse).
    std::vector<std::unique_ptr<FriendMember>> from = std::move(inGame->members), sorted;
    while (!from.empty()) {
      size_t best = 0;
      for (size_t i = 1; i < from.size(); ++i) {
        const auto& a = *from[i];
        const auto& b = *from[best];
        if (a.colourIndex > b.colourIndex || (a.colourIndex == b.colourIndex && a.order > b.order)) best = i;
      }
      // The largest remaining member goes to the front each time, so the smallest, taken last,
      // ends up first.
      sorted.insert(sorted.begin(), std::move(from[best]));
      from.erase(from.begin() + static_cast<std::ptrdiff_t>(best));
    }
    inGame->members = std::move(sorted);
  }
  RebuildRows();
}

// A contact can be in more than one group; the in-game record wins over the friend's, and that
// over the others'.
FriendMember* FriendList::FindContact(uint32_t id) const {
  for (const FriendGroup* g : {inGame.get(), friends.get(), others.get()}) {
    if (g == nullptr) continue;
    if (FriendMember* m = g->Find(id)) return m;
  }
  return nullptr;
}

bool FriendList::AnyMemberSelected() const {
  for (const FriendGroup* g : shown) {
    for (const auto& m : g->members) {
      if (m->selected != 0) return true;
    }
  }
  return false;
}

// One listening group that holds the sender is enough: a friend in a muted friends group is still
// heard while the in-game group lists him and listens. An id in no group is refused.
bool FriendList::IsAcceptedSender(uint32_t id) const {
  if (inGame != nullptr && inGame->Contains(id) && inGame->listening != 0) return true;
  if (others != nullptr && others->Contains(id) && others->listening != 0) return true;
  return friends != nullptr && friends->Contains(id) && friends->listening != 0;
}

std::vector<uint32_t> FriendList::FriendIds() const {
  std::vector<uint32_t> ids;
  if (friends != nullptr) {
    for (const auto& m : friends->members) ids.push_back(m->id & kFriendIdMask);
  }
  return ids;
}

void FriendList::ContactSeen(const TWTransportInfo& transport, const std::u16string& name, uint32_t id) {
  const std::u16string cut = name.substr(0, kFriendNameMax);
  // A new name changes a row's text, so the rows are rebuilt; a new transport isn't shown and
  // needs no rebuild. The member pointer stays good through the refresh.
  auto take = [&](FriendMember* m) {
    CopyTransport(transport, &m->transport);
    if (m->name != cut) {
      m->name = cut;
      RefreshGroups();
    }
  };
  if (inGame != nullptr) {
    if (FriendMember* m = inGame->Find(id)) take(m);
  }
  if (friends != nullptr) {
    if (FriendMember* m = friends->Find(id)) {
      take(m);
      m->lastSeen = Now();
      m->online = 1;
    }
  }
  FriendMember* other = others != nullptr ? others->Find(id) : nullptr;
  if (other != nullptr) take(other);
  else AddOtherContact(name, id, transport);
  if (SameId(id, kFriendServiceIdFirst)) {
    if (others != nullptr) others->expanded = 1;
    chatOpen = true;
  }
}

// Skips the player's own id and friends, who have a record already. A player of the current game
// who isn't a friend does get a second record here.
void FriendList::AddOtherContact(const std::u16string& name, uint32_t id, const TWTransportInfo& transport) {
  if (SameId(id, ownId) || (friends != nullptr && friends->Contains(id))) return;
  FriendGroup* group = Make(others, kTextOthersGroup);
  auto member = std::make_unique<FriendMember>();
  member->Init(-1, -1, name, id, -1, &transport);
  if (id >= kFriendServiceIdFirst && id <= kFriendServiceIdLast) member->colour = 0xFFFFFF00u;
  group->members.insert(group->members.begin(), std::move(member));
  RefreshGroups();
}

// Two passes: the reported ids get a fresh time, then every friend is judged, so those missing
// from the report go offline once their time runs out.
void FriendList::UpdateFriendStatus(const std::vector<std::pair<uint32_t, TWTransportInfo>>& seen) {
  if (friends == nullptr) return;
  const int32_t now = Now();
  for (const auto& [id, transport] : seen) {
    for (auto& f : friends->members) {
      if (!SameId(f->id, id)) continue;
      f->transport = transport;
      f->lastSeen = now;
    }
  }
  for (auto& f : friends->members) {
    // A time ahead of the clock means the clock went back; without this the negative age would
    // keep the friend online.
    if (f->lastSeen > now) f->lastSeen = 0;
    const bool playing = inGame != nullptr && inGame->Contains(f->id);
    // Seen at 500000, a friend is online at 949999 (age 449999) and offline at 950000. Players of
    // the current game are online whatever their age.
    f->online = playing || now - f->lastSeen < kFriendOnlineMs ? 1 : 0;
  }
}

namespace {

// A group row's listening button, a circle L(20) wide ending 2 units inside
// the row's right edge; the list draws the row's text.
bool DrawGroupRow(SetupList* list, int32_t index, int32_t, int32_t y0, int32_t right, int32_t y1, int32_t top,
                  int32_t bottom) {
  const auto* g = static_cast<const FriendGroup*>(list->items[static_cast<size_t>(index)].data);
  // The row runs from top to bottom and the list's view from y0 to y1; a row wholly outside the
  // view draws nothing.
  if (g == nullptr || bottom <= y0 || top >= y1) return true;
  const int32_t size = ButtonWidth();
  DrawCircleButton(right - 2 - size, top, false, false, size, g->listening != 0 ? 5 : 6, false,
                   static_cast<float>(y0), static_cast<float>(y1));
  return true;
}

// A member row's online marker over the row's visible part, from L(20) + 2
// to 2 units left of its right edge.
bool DrawMemberRow(SetupList* list, int32_t index, int32_t, int32_t y0, int32_t right, int32_t y1, int32_t top,
                   int32_t bottom) {
  const auto* m = static_cast<const FriendMember*>(list->items[static_cast<size_t>(index)].data);
  // Cut to the view, so a half-scrolled row doesn't paint over the list's edge; slivers of 4 units
  // or less are skipped.
  const int32_t shownTop = std::max(top, y0), shownBottom = std::min(bottom, y1);
  if (m == nullptr || m->online == 0 || shownBottom - shownTop <= 4) return true;
  const float left = static_cast<float>(right - ButtonWidth() - 2);
  DrawGradientRect(left, static_cast<float>(shownTop), static_cast<float>(right - 2), static_cast<float>(shownBottom),
                   kFriendOnlineColour, kFriendOnlineColour, kFriendOnlineColour, kFriendOnlineColour, false, true);
  return true;
}

}  // namespace

// Keeps rows and the control's items in step, one item per row, so a clicked index finds its
// FriendRow. Works without a control too, filling rows alone.
void FriendList::RebuildRows() {
  const int32_t scroll = list != nullptr ? list->scroll : 0;
  rows.clear();
  if (list != nullptr) {
    list->Resize(0);
    list->selection = -1;
  }
  for (FriendGroup* g : shown) {
    rows.push_back({g, nullptr});
    if (list != nullptr) {
      // The dots tell a collapsed group, whose members get no rows.
      list->AddItem(g->expanded != 0 ? g->name : g->name + u"...");
      list->items.back().colour = g->colour & 0xFFFFFFu;
      list->items.back().data = g;
      list->items.back().callback = &DrawGroupRow;
    }
    if (g->expanded == 0) continue;
    for (auto& m : g->members) {
      rows.push_back({g, m.get()});
      if (list != nullptr) {
        list->AddItem(u"  " + m->name);
        // A selected member has the colour's top byte filled; header colours are masked to 24
        // bits.
        list->items.back().colour = m->colour | (m->selected != 0 ? 0xFF000000u : 0u);
        list->items.back().data = m.get();
        list->items.back().callback = &DrawMemberRow;
      }
    }
  }
  if (list != nullptr) {
    // Measured at the most it may be, then as tall as its rows (10 at least).
    const int32_t most = ScreenToLayoutLength(screenHeight / 2);
    list->y1 = list->y0 + most;
    list->UpdateHeights();
    // With most at 240, rows of 60 give a height of 68, while rows of 500 would give 508 and are
    // held to 240. The inner max keeps the clamp's bounds in order on a tiny screen.
    list->y1 = list->y0 + std::clamp(list->totalHeight + 8, 10, std::max(most, 10));
    list->UpdateHeights();
    // Restored after the second measuring, because maxScroll depends on the final height and there
    // may now be fewer rows.
    list->scroll = std::clamp(scroll, 0, std::max(list->maxScroll, 0));
    if (button != nullptr) {
      const int32_t h = button->y1 - button->y0;
      button->y0 = list->y1;
      button->y1 = list->y1 + h;
    }
  }
  UpdateButton();
}

// The first selected member decides the caption. A selection mixing friends and others has no
// single meaning, so it disables the button, as does an empty one.
void FriendList::UpdateButton() {
  const FriendMember* first = nullptr;
  bool alike = true;
  for (const FriendGroup* g : shown) {
    for (const auto& m : g->members) {
      if (m->selected == 0) continue;
      if (first == nullptr) first = m.get();
      else if (m->isFriend != first->isFriend) alike = false;
    }
  }
  buttonCaption = first != nullptr && first->isFriend != 0 ? kTextUnfriend : kTextMakeFriends;
  buttonUsable = first != nullptr && alike;
}

// Also forgets the anchor for Shift clicks; RowClick saves and restores it where it must survive.
void FriendList::ClearSelection(bool rebuild) {
  for (FriendGroup* g : shown) {
    for (auto& m : g->members) m->selected = 0;
  }
  lastClickedRow = -1;
  if (rebuild) RebuildRows();
  UpdateButton();
}

// The clicked row sets the state for the whole span: all become the opposite of what it was, and a
// header counts as unselected. Anchor 5 and row 2 cover rows 2 to 5; an anchor outside the rows
// falls back to the row alone.
void FriendList::ToggleRows(int32_t anchor, int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
  if (anchor < 0 || anchor >= static_cast<int32_t>(rows.size())) anchor = row;
  const FriendMember* clicked = rows[static_cast<size_t>(row)].member;
  const uint8_t state = clicked != nullptr && clicked->selected != 0 ? 0 : 1;
  for (int32_t i = std::min(anchor, row); i <= std::max(anchor, row); ++i) {
    if (FriendMember* m = rows[static_cast<size_t>(i)].member) m->selected = state;
  }
}

void FriendList::RowClick(int32_t row, int32_t x, uint32_t modifiers) {
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
  const FriendRow r = rows[static_cast<size_t>(row)];
  const bool shift = (modifiers & 0x10) != 0, ctrl = (modifiers & 0x20) != 0;
  if (r.member == nullptr) {
    ClearSelection(false);
    int32_t right = list != nullptr ? list->x1 : 0;
    // The scroll bar narrows the rows, so the hit test must shift with the drawn button. With
    // right at 300 and a width of 20 the button spans 278 to 298.
    if (list != nullptr && list->hasScrollBar) right -= list->scrollBarWidth + 2;
    if (list != nullptr && x > right - ButtonWidth() - 2 && x < right - 2) {
      r.group->listening = r.group->listening != 0 ? 0 : 1;
      // Muting also collapses the group and listening again opens it; a click elsewhere on the
      // header changes the expansion alone.
      r.group->expanded = r.group->listening;
    } else {
      r.group->expanded = r.group->expanded != 0 ? 0 : 1;
    }
    RebuildRows();
    return;
  }
  // A plain click on a selected member drops the whole selection, even when others were selected
  // with it.
  if (!shift && !ctrl && r.member->selected != 0) {
    ClearSelection(false);
    lastClickedRow = row;
    RebuildRows();
    return;
  }
  // Shift alone replaces the selection but still spans from the old anchor, which ClearSelection
  // would lose. Ctrl keeps what is selected.
  if (!ctrl) {
    const int32_t previous = lastClickedRow;
    ClearSelection(false);
    lastClickedRow = previous;
  }
  if (shift) {
    ToggleRows(lastClickedRow, row);
  } else {
    ToggleRows(row, row);
    // Shift clicks leave the anchor, so repeated ones stretch from the same row.
    lastClickedRow = row;
  }
  RebuildRows();
}

// A selected contact who is already a friend isn't added; his friend record is selected instead,
// for RemoveSelectedFriends to take out. In-game members are copied, since they must stay listed
// as players, while others are moved.
void FriendList::AddSelectedToFriends(FriendGroup* group) {
  if (group == nullptr) return;
  const bool fromOthers = group == others.get();
  for (size_t i = 0; i < group->members.size(); ++i) {
    FriendMember* m = group->members[i].get();
    if (m->selected == 0) continue;
    FriendGroup* f = Make(friends, kTextFriendsGroup);
    if (m->isFriend != 0) {
      if (FriendMember* existing = f->Find(m->id)) existing->selected = 1;
      continue;
    }
    if (!fromOthers) {
      auto copy = std::make_unique<FriendMember>(*m);
      // Must be cleared, or RemoveSelectedFriends, called next, would take the new friend out
      // again.
      copy->selected = 0;
      copy->isFriend = 1;
      f->members.insert(f->members.begin(), std::move(copy));
    } else {
      std::unique_ptr<FriendMember> moved = std::move(group->members[i]);
      group->members.erase(group->members.begin() + static_cast<std::ptrdiff_t>(i));
      moved->selected = 0;
      moved->isFriend = 1;
      f->members.insert(f->members.begin(), std::move(moved));
      // The loop's ++i wraps this to 0. It ends because each moved member has left the group.
      i = static_cast<size_t>(-1);  // the scan starts again from the head
    }
  }
}

void FriendList::RemoveSelectedFriends() {
  if (friends == nullptr) return;
  for (;;) {
    auto it = std::find_if(friends->members.begin(), friends->members.end(),
                           [](const std::unique_ptr<FriendMember>& m) { return m->selected != 0; });
    if (it == friends->members.end()) return;
    // Taken before the erase frees the member.
    const uint32_t id = (*it)->id;
    friends->members.erase(it);
    if (inGame != nullptr) {
      if (FriendMember* m = inGame->Find(id)) {
        m->selected = 0;
        m->isFriend = 0;
      }
    }
    RefreshGroups();
  }
}

// Adding comes first because it also selects the friend records that the removal then deletes. The
// refresh comes last, so the rows show moved members in their new group.
void FriendList::FriendsButtonAction() {
  AddSelectedToFriends(inGame.get());
  AddSelectedToFriends(others.get());
  RemoveSelectedFriends();
  SaveFriends();
  RefreshGroups();
}
