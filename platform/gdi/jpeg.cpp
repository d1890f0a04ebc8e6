// JPEG writing through libjpeg with an error manager that returns instead of
// ending the process.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

// libjpeg holds pointers into this struct (the error manager and client_data), so it has to stay
// at one address for the compressor's whole life.
struct JpegWriter::Impl {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  std::FILE* file = nullptr;
  std::string path;
  bool created = false;
};

namespace {
// libjpeg requires that error_exit doesn't return. The text is formatted into impl first, then the
// jump makes the helper that armed it return false.
void ErrorExit(j_common_ptr cinfo) {
  auto* impl = static_cast<JpegWriter::Impl*>(cinfo->client_data);
  (*cinfo->err->format_message)(cinfo, impl->message);
  std::longjmp(impl->jump, 1);
}
// The library calls below run under setjmp; they live in functions that hold
// no C++ objects, so the jump skips no destructor.
bool Create(JpegWriter::Impl* impl) {
  if (setjmp(impl->jump) != 0) return false;
  jpeg_create_compress(&impl->cinfo);
  return true;
}

// Runs after the input colour space is set, because jpeg_set_defaults picks the output settings
// from it.
bool Defaults(JpegWriter::Impl* impl) {
  if (setjmp(impl->jump) != 0) return false;
  jpeg_set_defaults(&impl->cinfo);
  return true;
}

bool Compress(JpegWriter::Impl* impl, const std::uint8_t* rgb) {
  jpeg_compress_struct* c = &impl->cinfo;
  if (setjmp(impl->jump) != 0) {
    // Aborting returns the compressor to its idle state but keeps the object, which the destructor
    // still destroys.
    jpeg_abort_compress(c);
    return false;
  }
  jpeg_start_compress(c, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter.
  while (c->next_scanline < c->image_height) {
    // Rows are packed at 3 bytes a pixel without padding: at width 100, row 2 starts at byte 600.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(c->next_scanline) * c->image_width * 3);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

}  // namespace

JpegWriter::JpegWriter() : impl_(new Impl) {
  // The error manager and client_data go in before Create, since creation itself can report an
  // error.
  impl_->cinfo.err = jpeg_std_error(&impl_->err);
  impl_->err.error_exit = ErrorExit;
  impl_->cinfo.client_data = impl_;
  impl_->created = Create(impl_);
}

JpegWriter::~JpegWriter() {
  if (impl_->created) jpeg_destroy_compress(&impl_->cinfo);
  if (impl_->file != nullptr) std::fclose(impl_->file);
  delete impl_;
}

bool JpegWriter::Open(const char* hostPath) {
  if (!impl_->created) {
    error_ = "can't create the compressor";
    return false;
  }
  impl_->file = std::fopen(hostPath, "wb");
  if (impl_->file == nullptr) {
    error_ = std::string("can't open ") + hostPath;
    return false;
  }
  impl_->path = hostPath;
  jpeg_stdio_dest(&impl_->cinfo, impl_->file);
  return true;
}

// Negative sizes become 0, which libjpeg refuses when compression starts, so Write then returns
// false.
void JpegWriter::SetSize(int width, int height) {
  impl_->cinfo.image_width = static_cast<JDIMENSION>(width > 0 ? width : 0);
  impl_->cinfo.image_height = static_cast<JDIMENSION>(height > 0 ? height : 0);
  impl_->cinfo.input_components = 3;
  impl_->cinfo.in_color_space = JCS_RGB;
  if (impl_->created && !Defaults(impl_)) error_ = impl_->message;
}

// The file is closed on success and on failure, so another Write needs a new Open. A failed one
// leaves no partial file behind.
bool JpegWriter::Write(const std::uint8_t* rgb) {
  if (impl_->file == nullptr || rgb == nullptr) {
    if (error_.empty()) error_ = "no file or no pixels";
    return false;
  }
  if (!Compress(impl_, rgb)) {
    error_ = impl_->message;
    std::fclose(impl_->file);
    impl_->file = nullptr;
    std::remove(impl_->path.c_str());
    return false;
  }
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(impl_->file) == 0;
  impl_->file = nullptr;
  if (!closed) {
    error_ = "can't finish " + impl_->path;
    std::remove(impl_->path.c_str());
  }
  return closed;
}

}  // namespace platform::gdi
