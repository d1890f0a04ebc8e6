/*
 * Reads fixed camera positions and recorded camera tracks from named segments of one data file,
 * and builds track segments in the same layout. The file is opened on first use and shared by both
 * readers until CloseCameraFile. A track is a lead word followed by an eye path and a focus path,
 * each copied into engine memory so that it outlives the segment buffer. A loaded track belongs to
 * the caller, who gives it back through FreeCameraTrack.
 */
#include "game/camera/cameratrack.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/path/spline_path.h"
#include "twfile/tw_file.h"

namespace {
std::unique_ptr<TWReleasedFile> g_file;
constexpr char kCameraFileName[] = ".\\Data\\camera.edt";

// Returns a relinked copy of the stored block, or null with the reason in error, which may itself
// be null. On success, used tells the caller where the next block starts.
SplinePath* PathFromBlock(const uint8_t* block, uint32_t available, uint32_t* used, std::string* error,
                          const char* which) {
  const uint32_t length = SplinePath::CheckStoredBlock(block, available);
  if (length == 0) {
    if (error) *error = std::string("the ") + which + " path is truncated or its length does not match its keys";
    return nullptr;
  }
  void* copy = TW3DMem::Alloc(length);
  if (!copy) {
    if (error) *error = "out of engine memory";
    return nullptr;
  }
  std::memcpy(copy, block, length);
  auto* path = static_cast<SplinePath*>(copy);
  // The stored length word carries the file's mark; the copy holds its plain size.
  const uint32_t plain = length;
  std::memcpy(copy, &plain, 4);
  // Must follow the copying, as the pointer words stored in a file are meaningless and have to be
  // set for the copy's own address.
  path->Relink();
  *used = length;
  return path;
}
}  // namespace

void OpenCameraFile() {
  // A failed open also leaves g_file set, so it is not tried again until CloseCameraFile; readers
  // therefore test IsOpen themselves.
  if (g_file) return;
  g_file = std::make_unique<TWReleasedFile>();
  g_file->SetName(kCameraFileName);
  std::uint32_t attributes = 0;
  // When the file's attributes cannot be read, an empty file is created first so that the
  // read-only open has something to open.
  if (!platform::FileGetAttributes(kCameraFileName, &attributes)) {
    TWFile empty;
    empty.SetName(kCameraFileName);
    if (empty.Open(TW_FILE_NEW) == TW_OK) empty.Close();
  }
  g_file->Open(TW_FILE_READ_ONLY);
}

void CloseCameraFile() {
  if (g_file && g_file->IsOpen()) g_file->Close();
  g_file.reset();
}

TW_RETURN ReadCameraPosition(int32_t number, uint8_t destination[kCameraPositionSize]) {
  OpenCameraFile();
  char name[32];
  std::snprintf(name, sizeof name, "Cam%d", static_cast<int>(number));
  TWFileSegmentInfo info;
  if (!g_file->IsOpen()) return 2;
  const TW_RETURN r = g_file->GetSegment(name, &info, 1);
  if (r != TW_OK || info.Data == nullptr) return r != TW_OK ? r : 2;
  // A segment shorter than kCameraPositionSize fills only the start of destination; the remaining
  // bytes keep what the caller had there.
  std::memcpy(destination, info.Data, info.Size < kCameraPositionSize ? info.Size : kCameraPositionSize);
  g_file->FreeSegmentBuffer();
  return TW_OK;
}

CameraTrack* CameraTrackFromBytes(const uint8_t* data, uint32_t size, std::string* error) {
  if (size < 4) {
    if (error) *error = "the track segment is shorter than its lead word";
    return nullptr;
  }
  auto* track = new CameraTrack;
  uint32_t used = 0;
  track->eyePath = PathFromBlock(data + 4, size - 4, &used, error, "eye");
  // The focus block begins right after the eye block. With a 300-byte segment and a 100-byte eye
  // block, it is read from offset 104 with 196 bytes available.
  if (track->eyePath) {
    uint32_t used2 = 0;
    track->focusPath = PathFromBlock(data + 4 + used, size - 4 - used, &used2, error, "focus");
    if (track->focusPath && track->focusPath->KeyCount() != track->eyePath->KeyCount()) {
      if (error) *error = "the eye and focus paths have different key counts";
      FreeCameraTrack(track);
      return nullptr;
    }
  }
  // Reached with one path missing; FreeCameraTrack skips null paths, so a half-built track can be
  // handed to it.
  if (!track->eyePath || !track->focusPath) {
    FreeCameraTrack(track);
    return nullptr;
  }
  return track;
}

CameraTrack* LoadCameraTrack(int32_t number, std::string* error) {
  OpenCameraFile();
  char name[32];
  std::snprintf(name, sizeof name, "Track%d", static_cast<int>(number));
  TWFileSegmentInfo info;
  if (!g_file->IsOpen() || g_file->GetSegment(name, &info, 1) != TW_OK || info.Data == nullptr) {
    if (error) *error = std::string("no segment ") + name;
    return nullptr;
  }
  // Kept locally so that the reason reaches the log even when the caller passes no error string.
  std::string why;
  CameraTrack* track = CameraTrackFromBytes(static_cast<const uint8_t*>(info.Data), info.Size, &why);
  g_file->FreeSegmentBuffer();
  if (!track) {
    DebugPrintf("Camera track %s refused: %s\n", name, why.c_str());
    if (error) *error = why;
  }
  return track;
}

void FreeCameraTrack(CameraTrack* track) {
  if (!track) return;
  if (track->eyePath) track->eyePath->Destroy();
  if (track->focusPath) track->focusPath->Destroy();
  delete track;
}

std::string BuildCameraTrackSegment(const SplinePath& eye, const SplinePath& focus, uint32_t leadWord) {
  std::string out;
  auto putBlock = [&out](const SplinePath& p) {
    const uint32_t length = p.ByteLength();
    if (length < SplinePath::kHeaderSize) return;
    std::string block(reinterpret_cast<const char*>(&p), length);
    // The upper half of the length word holds the mark 99 and the lower half the length: 100 bytes
    // are stored as 99 * 65536 + 100 = 6488164. PathFromBlock puts the plain length back on
    // loading.
    uint32_t marked = (length & 0xFFFF) | (99u << 16);
    std::memcpy(block.data(), &marked, 4);
    std::memset(block.data() + 20, 0, 16);  // pointer words mean nothing in a file
    out += block;
  };
  out.append(reinterpret_cast<const char*>(&leadWord), 4);
  putBlock(eye);
  putBlock(focus);
  return out;
}
