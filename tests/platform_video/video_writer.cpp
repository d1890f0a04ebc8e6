// The test-time video encoder over libavformat, libavcodec and swscale.
#include "tests/platform_video/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace videotest {

namespace {

// Everything one write holds, released on every path out.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool fileOpen = false;
  AVStream* stream = nullptr;

  ~Writer() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (fileOpen) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends a picture (or the end, for null) and writes every packet that comes out.
  bool Encode(const AVFrame* picture) {
    if (avcodec_send_frame(codec, picture) < 0) return false;
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

Picture SolidPicture(const VideoSpec& spec, Rgb colour) {
  return Picture(static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height), colour);
}

bool WriteVideo(const std::string& path, const VideoSpec& spec, const std::vector<Picture>& pictures,
                std::string* error) {
  av_log_set_level(AV_LOG_QUIET);
  const AVCodec* encoder = avcodec_find_encoder_by_name(spec.codec.c_str());
  if (encoder == nullptr) return Fail(error, "no encoder " + spec.codec);
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, spec.container.c_str(), path.c_str()) < 0 ||
      w.format == nullptr)
    return Fail(error, "no muxer " + spec.container);
  w.stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(encoder);
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (w.stream == nullptr || w.codec == nullptr || w.frame == nullptr || w.packet == nullptr)
    return Fail(error, "out of memory");

  // The encoder's format that loses least from 8-bit RGB.
  const AVPixelFormat pixels =
      encoder->pix_fmts != nullptr ? avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, AV_PIX_FMT_RGB24, 0, nullptr)
                                   : AV_PIX_FMT_YUV420P;
  w.codec->width = spec.width;
  w.codec->height = spec.height;
  w.codec->pix_fmt = pixels;
  w.codec->time_base = AVRational{spec.rateDivisor, spec.rate};
  w.codec->framerate = AVRational{spec.rate, spec.rateDivisor};
  w.codec->gop_size = 1;
  w.codec->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.codec, encoder, nullptr) < 0) return Fail(error, "cannot open encoder " + spec.codec);
  w.stream->time_base = w.codec->time_base;
  w.stream->avg_frame_rate = w.codec->framerate;
  if (avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0) return Fail(error, "no stream parameters");

  if ((w.format->oformat->flags & AVFMT_NOFILE) == 0) {
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot create " + path);
    w.fileOpen = true;
  }
  if (avformat_write_header(w.format, nullptr) < 0) return Fail(error, "cannot write the header");

  w.frame->format = pixels;
  w.frame->width = spec.width;
  w.frame->height = spec.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return Fail(error, "no frame buffer");
  w.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, pixels,
                            SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (w.scaler == nullptr) return Fail(error, "no converter");

  std::int64_t pts = 0;
  for (const Picture& picture : pictures) {
    if (picture.size() != static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height))
      return Fail(error, "picture of the wrong size");
    if (av_frame_make_writable(w.frame) < 0) return Fail(error, "frame not writable");
    const std::uint8_t* in[4] = {reinterpret_cast<const std::uint8_t*>(picture.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {spec.width * 3, 0, 0, 0};
    sws_scale(w.scaler, in, strides, 0, spec.height, w.frame->data, w.frame->linesize);
    w.frame->pts = pts++;
    if (!w.Encode(w.frame)) return Fail(error, "encoding failed");
  }
  if (!w.Encode(nullptr)) return Fail(error, "flushing failed");
  if (av_write_trailer(w.format) < 0) return Fail(error, "cannot write the trailer");
  return true;
}

}  // namespace videotest
