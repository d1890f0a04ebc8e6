/*
 * Plays the part of a media player on a message bus, so that a client can be tested without a real
 * one. Start claims a bus name and launches a thread that dispatches incoming messages through
 * Filter to Handle, which changes the state, logs the call and replies. The test thread reads and
 * changes the same state through the public methods, with a mutex between the two.
 * PrivateSessionBus launches a separate bus daemon and has to be running before a player can
 * connect to it. Stop ends the thread before it takes the connection down.
 */
#include "platform/dbus/testing/fake_player.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/dbus/mpris_values.h"
#include "platform/win/process.h"

namespace platform::mpris {
namespace d = detail;

struct FakeMprisPlayer::Impl {
  DBusConnection* bus = nullptr;
  std::thread thread;
  // Atomic because the dispatch loop reads it without taking the mutex.
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<TrackInfo> tracks;
  // The handlers and SetCurrent move this only to indexes that exist in tracks, which Current
  // relies on.
  std::size_t current = 0;
  std::string status = "Playing";
  std::int64_t position = 0;
  double volume = 1.0;
  std::string loop = "None";
  bool shuffle = false;

  void Record(std::string call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::move(call));
  }

  // Takes no lock itself: AppendProperty calls it with the mutex held, and locking a std::mutex
  // twice on one thread is not allowed. The same goes for Ids.
  TrackInfo Current() const { return tracks.empty() ? TrackInfo{} : tracks[current]; }

  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const TrackInfo& t : tracks) ids.push_back(t.trackId);
    return ids;
  }

  // Appends the property as a variant; false when it is unknown.
  bool AppendProperty(DBusMessageIter* it, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    if (name == "PlaybackStatus") d::AppendVariantString(it, "s", status);
    else if (name == "Position") d::AppendVariantInt64(it, position);
    else if (name == "Metadata") d::AppendVariantMetadata(it, Current());
    else if (name == "Volume") d::AppendVariantDouble(it, volume);
    else if (name == "LoopStatus") d::AppendVariantString(it, "s", loop);
    else if (name == "Shuffle") d::AppendVariantBool(it, shuffle);
    else if (name == "HasTrackList") d::AppendVariantBool(it, true);
    else if (name == "Identity") d::AppendVariantString(it, "s", "Fake player");
    else if (name == "Tracks") d::AppendVariantObjectPathArray(it, Ids());
    else return false;
    return true;
  }

  // Runs on the dispatch thread. Messages it does not recognise are passed back to libdbus as not
  // handled, while recognised calls with bad arguments get an error reply.
  DBusHandlerResult Handle(DBusMessage* msg) {
    if (dbus_message_get_type(msg) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // A message may lack an interface, and a std::string must not be built from null.
    const std::string iface = dbus_message_get_interface(msg) ? dbus_message_get_interface(msg) : "";
    const std::string member = dbus_message_get_member(msg) ? dbus_message_get_member(msg) : "";
    // Made up front so that the branches can append to it; it is thrown away if the call turns out
    // to be invalid or not handled.
    DBusMessage* reply = dbus_message_new_method_return(msg);
    DBusMessageIter in;
    bool hasArgs = dbus_message_iter_init(msg, &in);
    bool ok = true;
    if (iface == "org.freedesktop.DBus.Properties" && (member == "Get" || member == "Set")) {
      std::string ifaceArg, name;
      // The interface argument is read only to get past it; the property is looked up by name
      // alone.
      ok = hasArgs && d::ReadString(&in, &ifaceArg) && dbus_message_iter_next(&in) && d::ReadString(&in, &name);
      if (ok && member == "Get") {
        DBusMessageIter out;
        dbus_message_iter_init_append(reply, &out);
        ok = AppendProperty(&out, name);
      } else if (ok) {
        dbus_message_iter_next(&in);
        std::lock_guard<std::mutex> lock(mutex);
        // A value of the wrong type fails this test and every later one, so it ends in the error
        // branch with the stored volume unchanged.
        if (name == "Volume" && d::ReadDouble(&in, &volume)) {
          char text[32];
          // %g drops trailing zeros, so 0.5 is logged as "Set Volume 0.5" and 1.0 as "Set Volume
          // 1".
          std::snprintf(text, sizeof text, "%g", volume);
          calls.push_back("Set Volume " + std::string(text));
        } else if (name == "LoopStatus" && d::ReadString(&in, &loop)) {
          calls.push_back("Set LoopStatus " + loop);
        } else if (name == "Shuffle" && d::ReadBool(&in, &shuffle)) {
          calls.push_back(std::string("Set Shuffle ") + (shuffle ? "true" : "false"));
        } else {
          ok = false;
        }
      }
    } else if (iface == "org.mpris.MediaPlayer2.Player") {
      // Every method on this interface is logged and answered with success, including names that
      // change nothing here.
      std::string call = member;
      std::lock_guard<std::mutex> lock(mutex);
      // Next stays on the last track: with three tracks, index 2 remains 2. Adding to current
      // instead of subtracting from the size also holds for an empty list.
      if (member == "Next" && current + 1 < tracks.size()) ++current;
      if (member == "Previous" && current > 0) --current;
      if (member == "Play") status = "Playing";
      if (member == "Pause") status = "Paused";
      // Both "Paused" and "Stopped" turn into "Playing".
      if (member == "PlayPause") status = status == "Playing" ? "Paused" : "Playing";
      if (member == "Stop") status = "Stopped";
      std::int64_t value = 0;
      std::string path;
      // The offset is added without clamping to the track's length, and the log entry becomes, for
      // example, "Seek 5000000".
      if (member == "Seek" && hasArgs && d::ReadInt64(&in, &value)) {
        position += value;
        call += " " + std::to_string(value);
      }
      // The path is logged but not compared with the current track, so the position changes for
      // any path.
      if (member == "SetPosition" && hasArgs && d::ReadString(&in, &path) && dbus_message_iter_next(&in) &&
          d::ReadInt64(&in, &value)) {
        position = value;
        call += " " + path + " " + std::to_string(value);
      }
      calls.push_back(call);
    } else if (iface == "org.mpris.MediaPlayer2.TrackList" && member == "GoTo") {
      std::string path;
      ok = hasArgs && d::ReadString(&in, &path);
      std::lock_guard<std::mutex> lock(mutex);
      // An unknown path leaves the current track as it is, yet the call is still logged and
      // succeeds.
      for (std::size_t i = 0; ok && i < tracks.size(); ++i) {
        if (tracks[i].trackId == path) current = i;
      }
      calls.push_back("GoTo " + path);
    } else if (iface == "org.mpris.MediaPlayer2.TrackList" && member == "GetTracksMetadata") {
      std::vector<std::string> ids;
      ok = hasArgs && d::ReadStringArray(&in, &ids);
      DBusMessageIter out, array;
      dbus_message_iter_init_append(reply, &out);
      dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "a{sv}", &array);
      std::lock_guard<std::mutex> lock(mutex);
      // Results follow the order of the requested ids. Unknown ids add nothing, and an id
      // requested twice is returned twice.
      for (const std::string& id : ids) {
        for (const TrackInfo& t : tracks) {
          if (t.trackId == id) d::AppendMetadata(&array, t);
        }
      }
      dbus_message_iter_close_container(&out, &array);
    } else {
      dbus_message_unref(reply);
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    // Whatever was appended to the first reply is dropped with it, and the caller sees an error,
    // which MprisClient reports as false.
    if (!ok) {
      dbus_message_unref(reply);
      reply = dbus_message_new_error(msg, DBUS_ERROR_INVALID_ARGS, "not served by the fake player");
    }
    // Sending queues the message with a reference of its own, so ours is released right after.
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  // libdbus takes a plain function and a user pointer; Start passes the Impl as that pointer.
  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* msg, void* self) {
    return static_cast<Impl*>(self)->Handle(msg);
  }
};

FakeMprisPlayer::FakeMprisPlayer() : impl_(std::make_unique<Impl>()) {}
// Destroying a std::thread that is still joinable would terminate the process, so the thread is
// joined first.
FakeMprisPlayer::~FakeMprisPlayer() { Stop(); }

bool FakeMprisPlayer::Start(const std::string& address, const std::string& name, std::vector<TrackInfo> tracks) {
  Impl& s = *impl_;
  // No lock is needed yet, as the dispatch thread does not exist.
  s.tracks = std::move(tracks);
  DBusError error;
  dbus_error_init(&error);
  s.bus = dbus_connection_open_private(address.c_str(), &error);
  // A connection opened by address is not known to the bus until it registers, which must come
  // before asking for a name.
  if (s.bus == nullptr || !dbus_bus_register(s.bus, &error)) {
    dbus_error_free(&error);
    return false;
  }
  dbus_connection_set_exit_on_disconnect(s.bus, FALSE);
  const std::string busName = "org.mpris.MediaPlayer2." + name;
  // Without queueing, a name that is already taken fails at once instead of being granted at some
  // later time.
  int got = dbus_bus_request_name(s.bus, busName.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
  dbus_error_free(&error);
  if (got != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) return false;
  // Added before the thread starts, so no message is dispatched without the handler in place.
  dbus_connection_add_filter(s.bus, &Impl::Filter, &s, nullptr);
  s.thread = std::thread([&s] {
    // The 20 ms limit on each wait is what lets a stop request be noticed on an idle bus. A
    // disconnect also ends the loop.
    while (!s.stop && dbus_connection_read_write_dispatch(s.bus, 20)) {
    }
  });
  return true;
}

void FakeMprisPlayer::Stop() {
  Impl& s = *impl_;
  s.stop = true;
  // Joining comes first because the thread uses the connection and the Impl until it returns. The
  // guards make Stop harmless after a failed Start or an earlier Stop.
  if (s.thread.joinable()) s.thread.join();
  if (s.bus != nullptr) {
    dbus_connection_remove_filter(s.bus, &Impl::Filter, &s);
    dbus_connection_close(s.bus);
    dbus_connection_unref(s.bus);
    s.bus = nullptr;
  }
}

std::vector<std::string> FakeMprisPlayer::Calls() const {
  // The list is copied under the lock, so the caller can inspect it while further calls arrive.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->calls;
}

void FakeMprisPlayer::SetStatus(const std::string& status) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->status = status;
}

void FakeMprisPlayer::SetPositionUs(std::int64_t position) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->position = position;
}

void FakeMprisPlayer::SetCurrent(std::size_t index) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // An index past the end is ignored, keeping the current track valid.
  if (index < impl_->tracks.size()) impl_->current = index;
}

double FakeMprisPlayer::Volume() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->volume;
}

PrivateSessionBus::PrivateSessionBus(const std::string& folder) {
  const std::string socket = folder + "/bus";
  pid_ = platform::ProcessStart({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket});
  if (pid_ < 0) return;
  struct stat st;
  // Waits for the daemon to create its socket, up to 500 tries 10 ms apart, or about five seconds.
  // The address is set only once the socket exists, so a timeout leaves it unset.
  for (int i = 0; i < 500; ++i) {
    if (stat(socket.c_str(), &st) == 0) {
      address_ = "unix:path=" + socket;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  // Skipped when the daemon failed to start, as there is no process to stop.
  if (pid_ > 0) platform::ProcessStop(pid_);
}

}  // namespace platform::mpris
