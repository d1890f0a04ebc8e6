// The decoder over FFmpeg: libavformat demuxes, libavcodec decodes, swscale
// turns each picture into 8-bit RGB and our own packing makes the 16-bit
// pixels, so the rounding is ours and the same whatever the source format.
#include "platform/video/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/debugout.h"
#include "platform/win/path.h"

namespace platform::video {

namespace {

// Pictures larger than this are refused: the player keeps a 16-bit copy of
// the whole frame, and sizes from a damaged header must not reach the
// allocations.
constexpr int kMaxSide = 4096;
// A stream that tells no rate plays at this many frames a second.
constexpr int kDefaultRate = 25;

void Report(const char* what, const char* path) {
  char line[512];
  std::snprintf(line, sizeof line, "VideoOpen: %s \"%s\"\n", what, path);
  OutputDebugString(line);
}

// FFmpeg's own messages would reach standard error from any thread; a
// damaged file is reported once, by the open or as a failed frame.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The packets of one stream, read without decoding; 0 when the file cannot be read.
// Some containers (MPEG program streams, FLV) have no header listing their
// streams: they create them as their packets appear, so the stream is looked
// for the same way the open did, which numbers the streams alike.
std::int64_t CountPackets(const std::string& path, int stream) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return 0;
  std::int64_t count = 0;
  AVPacket* packet = av_packet_alloc();
  if (packet != nullptr && avformat_find_stream_info(format, nullptr) >= 0 &&
      stream < static_cast<int>(format->nb_streams)) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) ++count;
      av_packet_unref(packet);
    }
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  return count;
}

}  // namespace

struct Video {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  VideoSummary summary;
  std::vector<std::uint8_t> rgb;  // the last decoded frame, 3 bytes a pixel
  std::vector<std::uint8_t> next;  // the conversion in progress (a failed one leaves `rgb` whole)
  std::int64_t position = 0;      // the frame VideoDoFrame decodes
  std::int64_t decoded = -1;      // the last frame taken out of the decoder
  std::int64_t shown = -1;        // the frame held in `rgb`; -1: none yet
  bool drained = false;  // the decoder was told the stream ended

  ~Video() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Takes the next picture out of the decoder, feeding it packets of our
  // stream as it asks. Packets it rejects are dropped. False at the end.
  bool ReceiveNext();
  bool ConvertFrame();
};

bool Video::ReceiveNext() {
  for (;;) {
    const int got = avcodec_receive_frame(codec, frame);
    if (got == 0) return true;
    if (got != AVERROR(EAGAIN)) return false;  // end of stream, or a broken decoder state
    if (drained) return false;
    const int read = av_read_frame(format, packet);
    if (read < 0) {
      // End of file or a read error: let the decoder give what it holds.
      drained = true;
      avcodec_send_packet(codec, nullptr);
      continue;
    }
    if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
  }
}

bool Video::ConvertFrame() {
  if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide || frame->height > kMaxSide) return false;
  const int w = static_cast<int>(summary.width), h = static_cast<int>(summary.height);
  // A stream may change its picture size: every picture is scaled to the size
  // the summary gave.
  scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                                nullptr);
  if (scaler == nullptr) return false;
  next.resize(rgb.size());
  std::uint8_t* planes[4] = {next.data(), nullptr, nullptr, nullptr};
  int strides[4] = {w * 3, 0, 0, 0};
  if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) != h) return false;
  rgb.swap(next);
  return true;
}

Video* VideoOpen(const char* path) {
  QuietLibraries();
  if (path == nullptr) return nullptr;
  HostPath host;
  if (!ResolvePath(path, &host)) {
    Report("cannot name", path);
    return nullptr;
  }
  auto video = std::make_unique<Video>();
  Video& v = *video;
  if (avformat_open_input(&v.format, host.path.c_str(), nullptr, nullptr) != 0) {
    Report("cannot open", path);
    return nullptr;
  }
  if (avformat_find_stream_info(v.format, nullptr) < 0) {
    Report("cannot read", path);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  v.stream = av_find_best_stream(v.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (v.stream < 0 || decoder == nullptr) {
    Report("no video in", path);
    return nullptr;
  }
  const AVStream* st = v.format->streams[v.stream];
  const AVCodecParameters* par = st->codecpar;
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
    Report("unusable picture size in", path);
    return nullptr;
  }
  v.codec = avcodec_alloc_context3(decoder);
  v.packet = av_packet_alloc();
  v.frame = av_frame_alloc();
  if (v.codec == nullptr || v.packet == nullptr || v.frame == nullptr ||
      avcodec_parameters_to_context(v.codec, par) < 0 || avcodec_open2(v.codec, decoder, nullptr) < 0) {
    Report("cannot decode", path);
    return nullptr;
  }
  // Only our stream's packets are wanted; the demuxer may skip the others.
  for (unsigned i = 0; i < v.format->nb_streams; ++i)
    if (static_cast<int>(i) != v.stream) v.format->streams[i]->discard = AVDISCARD_ALL;

  VideoSummary& s = v.summary;
  s.width = static_cast<std::uint32_t>(par->width);
  s.height = static_cast<std::uint32_t>(par->height);
  AVRational rate = st->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{kDefaultRate, 1};
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, 1 << 30);
  s.frameRate = static_cast<std::uint32_t>(rate.num);
  s.frameRateDivisor = static_cast<std::uint32_t>(rate.den);
  // The frame count: the container's when it keeps one; otherwise the
  // stream's packets are counted by a second pass of the demuxer alone
  // (durations differ between containers by the last frame's length).
  std::int64_t frames = st->nb_frames > 0 ? st->nb_frames : CountPackets(host.path, v.stream);
  s.frames = static_cast<std::uint32_t>(std::clamp<std::int64_t>(frames, 0, 0xFFFFFFFF));

  v.rgb.assign(static_cast<std::size_t>(s.width) * s.height * 3, 0);
  return video.release();
}

bool VideoGetSummary(const Video* video, VideoSummary* summary) {
  if (video == nullptr || summary == nullptr) return false;
  *summary = video->summary;
  return true;
}

bool VideoDoFrame(Video* video) {
  if (video == nullptr) return false;
  Video& v = *video;
  if (v.shown == v.position) return true;
  if (v.decoded >= v.position) return false;  // decoded already, and its picture was unusable
  // Frames the caller stepped over without decoding are decoded and dropped:
  // the codecs build each picture on the ones before it.
  while (v.decoded < v.position) {
    if (!v.ReceiveNext()) return false;
    ++v.decoded;
    const bool wanted = v.decoded == v.position;
    if (wanted) {
      const bool converted = v.ConvertFrame();
      av_frame_unref(v.frame);
      if (!converted) return false;
      v.shown = v.decoded;
    } else {
      av_frame_unref(v.frame);
    }
  }
  return true;
}

void VideoNextFrame(Video* video) {
  if (video == nullptr) return;
  ++video->position;
}

bool VideoCopyToBuffer(Video* video, void* buffer, std::uint32_t pitch, std::uint32_t height, std::uint32_t x,
                       std::uint32_t y, int surfaceType) {
  if (video == nullptr || buffer == nullptr || video->shown < 0) return false;
  if (surfaceType != kSurface4444 && surfaceType != kSurface555 && surfaceType != kSurface565) return false;
  const std::uint32_t bufferWidth = pitch / 2;
  if (x >= bufferWidth || y >= height) return false;
  const Video& v = *video;
  const std::uint32_t cols = std::min(v.summary.width, bufferWidth - x);
  const std::uint32_t rows = std::min(v.summary.height, height - y);
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint8_t* in = v.rgb.data() + static_cast<std::size_t>(row) * v.summary.width * 3;
    std::uint8_t* dst = out + static_cast<std::size_t>(y + row) * pitch + static_cast<std::size_t>(x) * 2;
    for (std::uint32_t col = 0; col < cols; ++col, in += 3) {
      const unsigned r = in[0], g = in[1], b = in[2];
      std::uint16_t p;
      switch (surfaceType) {
        case kSurface4444:
          p = static_cast<std::uint16_t>(0xF000u | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
          break;
        case kSurface555:
          p = static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
          break;
        default:
          p = static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
          break;
      }
      // The buffer need not be aligned for 16-bit stores.
      std::memcpy(dst + static_cast<std::size_t>(col) * 2, &p, 2);
    }
  }
  return true;
}

void VideoClose(Video* video) { delete video; }

}  // namespace platform::video
