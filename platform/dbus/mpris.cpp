/*
 * Controls media players by sending blocking method calls over one private session bus connection.
 * Each public operation goes through Connect first, so a lost connection is reopened by the next
 * call. Requests then pass through Impl::Send, directly or by way of the property helpers Get and
 * Set, and the detail readers take the values out of the reply. An iterator points into its reply,
 * so the reply's Message owner has to live until reading is done. Errors, timeouts and replies of
 * the wrong type all end as false or an empty list.
 */
#include "platform/dbus/mpris.h"

#include <dbus/dbus.h>

#include <algorithm>

#include "platform/dbus/mpris_values.h"

namespace platform::mpris {
namespace {

constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kTrackList = "org.mpris.MediaPlayer2.TrackList";
constexpr const char* kProps = "org.freedesktop.DBus.Properties";
constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";

// Owns one message.
struct Message {
  // Null is allowed, since libdbus returns null when it cannot create a message or gets no usable
  // reply.
  DBusMessage* m = nullptr;
  explicit Message(DBusMessage* msg = nullptr) : m(msg) {}
  ~Message() {
    if (m != nullptr) dbus_message_unref(m);
  }
  // A copy would release the same reference twice.
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
};

}  // namespace

struct MprisClient::Impl {
  DBusConnection* bus = nullptr;

  ~Impl() { Drop(); }

  // libdbus requires a private connection to be closed before its last reference goes. Clearing
  // the pointer makes a repeated call harmless and marks the client as disconnected.
  void Drop() {
    if (bus == nullptr) return;
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    bus = nullptr;
  }

  // Sends and waits for the reply; null on any error (the error is dropped).
  DBusMessage* Send(DBusMessage* call) {
    // Accepting a null call lets callers without arguments to append pass on a failed allocation
    // unchecked.
    if (bus == nullptr || call == nullptr) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // An error reply also comes back as null with the error set, so a refusal and a timeout look
    // the same to callers.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &error);
    dbus_error_free(&error);
    return reply;
  }

  // Properties.Get: the reply, positioned at its variant.
  DBusMessage* Get(const std::string& player, const char* iface, const char* name, DBusMessageIter* it) {
    // The caller owns the returned reply and must keep it while using the iterator. Only the
    // request is released here.
    Message call(dbus_message_new_method_call(player.c_str(), kPath, kProps, "Get"));
    if (call.m == nullptr) return nullptr;
    dbus_message_append_args(call.m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusMessage* reply = Send(call.m);
    // A reply without arguments has no value to read, so it counts as a failure and is released by
    // hand, as no Message owns it yet.
    if (reply != nullptr && !dbus_message_iter_init(reply, it)) {
      dbus_message_unref(reply);
      return nullptr;
    }
    return reply;
  }

  // The callback must append exactly one variant, the third argument of Properties.Set after the
  // interface and the property name. Any non-error reply counts as success.
  template <class AppendValue>
  bool Set(const std::string& player, const char* iface, const char* name, AppendValue append) {
    Message call(dbus_message_new_method_call(player.c_str(), kPath, kProps, "Set"));
    if (call.m == nullptr) return false;
    DBusMessageIter it;
    dbus_message_iter_init_append(call.m, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &iface);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &name);
    append(&it);
    Message reply(Send(call.m));
    return reply.m != nullptr;
  }
};

MprisClient::MprisClient() : impl_(std::make_unique<Impl>()) {}
MprisClient::~MprisClient() = default;

bool MprisClient::Connect() {
  // A connection that exists but has been cut is not reused; it is dropped below and replaced.
  if (impl_->bus != nullptr && dbus_connection_get_is_connected(impl_->bus)) return true;
  impl_->Drop();
  DBusError error;
  dbus_error_init(&error);
  // A private connection: this plug-in's use never mixes with another library's.
  impl_->bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  dbus_error_free(&error);
  if (impl_->bus == nullptr) return false;
  // Bus connections end the process on disconnect by default. Turning that off makes a vanished
  // bus an ordinary failed call.
  dbus_connection_set_exit_on_disconnect(impl_->bus, FALSE);
  return true;
}

std::vector<std::string> MprisClient::Players() {
  std::vector<std::string> players;
  if (!Connect()) return players;
  // This call goes to the bus daemon itself, which knows every name on the bus.
  Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "ListNames"));
  Message reply(impl_->Send(call.m));
  DBusMessageIter it;
  std::vector<std::string> names;
  if (reply.m == nullptr || !dbus_message_iter_init(reply.m, &it) || !detail::ReadStringArray(&it, &names)) {
    return players;
  }
  for (std::string& n : names) {
    // rfind with position 0 tests only the start of the name. The prefix is 23 characters long, so
    // a bare prefix is dropped and a name with at least one character after it is kept.
    if (n.rfind(kPrefix, 0) == 0 && n.size() > std::string(kPrefix).size()) players.push_back(std::move(n));
  }
  std::sort(players.begin(), players.end());
  return players;
}

// True means that the player replied, not that its playback state changed.
bool MprisClient::Call(const std::string& player, const char* method) {
  if (!Connect()) return false;
  Message call(dbus_message_new_method_call(player.c_str(), kPath, kPlayer, method));
  Message reply(impl_->Send(call.m));
  return reply.m != nullptr;
}

// The offset is relative and signed, in microseconds: -5000000 asks for five seconds back.
bool MprisClient::Seek(const std::string& player, std::int64_t offsetUs) {
  if (!Connect()) return false;
  Message call(dbus_message_new_method_call(player.c_str(), kPath, kPlayer, "Seek"));
  dbus_int64_t offset = offsetUs;
  if (call.m == nullptr) return false;
  dbus_message_append_args(call.m, DBUS_TYPE_INT64, &offset, DBUS_TYPE_INVALID);
  Message reply(impl_->Send(call.m));
  return reply.m != nullptr;
}

bool MprisClient::SetPosition(const std::string& player, const std::string& trackId, std::int64_t positionUs) {
  // libdbus demands a well-formed object path when appending one, so an empty or malformed id is
  // refused before a message is built.
  if (!Connect() || !dbus_validate_path(trackId.c_str(), nullptr)) return false;
  Message call(dbus_message_new_method_call(player.c_str(), kPath, kPlayer, "SetPosition"));
  if (call.m == nullptr) return false;
  const char* track = trackId.c_str();
  dbus_int64_t position = positionUs;
  dbus_message_append_args(call.m, DBUS_TYPE_OBJECT_PATH, &track, DBUS_TYPE_INT64, &position, DBUS_TYPE_INVALID);
  Message reply(impl_->Send(call.m));
  return reply.m != nullptr;
}

bool MprisClient::GoTo(const std::string& player, const std::string& trackId) {
  if (!Connect() || !dbus_validate_path(trackId.c_str(), nullptr)) return false;
  Message call(dbus_message_new_method_call(player.c_str(), kPath, kTrackList, "GoTo"));
  if (call.m == nullptr) return false;
  const char* track = trackId.c_str();
  dbus_message_append_args(call.m, DBUS_TYPE_OBJECT_PATH, &track, DBUS_TYPE_INVALID);
  Message reply(impl_->Send(call.m));
  return reply.m != nullptr;
}

bool MprisClient::PlaybackStatus(const std::string& player, std::string* status) {
  if (!Connect()) return false;
  DBusMessageIter it;
  // reply is declared after the iterator but lives to the end of the function, so the string is
  // copied out before the message is released.
  Message reply(impl_->Get(player, kPlayer, "PlaybackStatus", &it));
  return reply.m != nullptr && detail::ReadString(&it, status);
}

bool MprisClient::Position(const std::string& player, std::int64_t* positionUs) {
  if (!Connect()) return false;
  DBusMessageIter it;
  Message reply(impl_->Get(player, kPlayer, "Position", &it));
  return reply.m != nullptr && detail::ReadInt64(&it, positionUs);
}

// track keeps its old content when the request fails; once a map arrives, it is reset before being
// filled.
bool MprisClient::Metadata(const std::string& player, TrackInfo* track) {
  if (!Connect()) return false;
  DBusMessageIter it;
  Message reply(impl_->Get(player, kPlayer, "Metadata", &it));
  return reply.m != nullptr && detail::ReadMetadata(&it, track);
}

bool MprisClient::SetVolume(const std::string& player, double volume) {
  if (!Connect()) return false;
  // Capturing by reference is fine because Set runs the callback before it returns.
  return impl_->Set(player, kPlayer, "Volume", [&](DBusMessageIter* it) { detail::AppendVariantDouble(it, volume); });
}

bool MprisClient::SetLoopStatus(const std::string& player, const char* status) {
  if (!Connect()) return false;
  return impl_->Set(player, kPlayer, "LoopStatus",
                    [&](DBusMessageIter* it) { detail::AppendVariantString(it, "s", status); });
}

bool MprisClient::SetShuffle(const std::string& player, bool on) {
  if (!Connect()) return false;
  return impl_->Set(player, kPlayer, "Shuffle", [&](DBusMessageIter* it) { detail::AppendVariantBool(it, on); });
}

// The flag is read from the root interface, not the track list one. A failed request counts as
// having no track list.
bool MprisClient::HasTrackList(const std::string& player) {
  if (!Connect()) return false;
  DBusMessageIter it;
  Message reply(impl_->Get(player, kRoot, "HasTrackList", &it));
  bool has = false;
  return reply.m != nullptr && detail::ReadBool(&it, &has) && has;
}

bool MprisClient::Tracks(const std::string& player, std::vector<std::string>* trackIds) {
  if (!Connect()) return false;
  DBusMessageIter it;
  Message reply(impl_->Get(player, kTrackList, "Tracks", &it));
  return reply.m != nullptr && detail::ReadStringArray(&it, trackIds);
}

// Results are not matched to trackIds by index: malformed ids are not sent, and the player decides
// what it returns. Match them by TrackInfo::trackId.
bool MprisClient::TracksMetadata(const std::string& player, const std::vector<std::string>& trackIds,
                                 std::vector<TrackInfo>* tracks) {
  if (!Connect()) return false;
  Message call(dbus_message_new_method_call(player.c_str(), kPath, kTrackList, "GetTracksMetadata"));
  if (call.m == nullptr) return false;
  DBusMessageIter it, array;
  dbus_message_iter_init_append(call.m, &it);
  // The element type is given up front, so even an empty list is sent as a valid array of object
  // paths.
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "o", &array);
  for (const std::string& id : trackIds) {
    // For the ids "/a" and "b" only "/a" is sent, because an object path must begin with a slash.
    if (!dbus_validate_path(id.c_str(), nullptr)) continue;
    const char* p = id.c_str();
    dbus_message_iter_append_basic(&array, DBUS_TYPE_OBJECT_PATH, &p);
  }
  dbus_message_iter_close_container(&it, &array);
  Message reply(impl_->Send(call.m));
  DBusMessageIter r;
  if (reply.m == nullptr || !dbus_message_iter_init(reply.m, &r) ||
      dbus_message_iter_get_arg_type(&r) != DBUS_TYPE_ARRAY) {
    return false;
  }
  DBusMessageIter maps;
  dbus_message_iter_recurse(&r, &maps);
  tracks->clear();
  // Each element is itself a map, which D-Bus encodes as an array of entries. The loop ends past
  // the last element, and an empty reply gives true with no tracks.
  while (dbus_message_iter_get_arg_type(&maps) == DBUS_TYPE_ARRAY) {
    TrackInfo t;
    if (detail::ReadMetadata(&maps, &t)) tracks->push_back(std::move(t));
    dbus_message_iter_next(&maps);
  }
  return true;
}

}  // namespace platform::mpris
