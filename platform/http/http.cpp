/*
 * Runs one HTTP request at a time on libcurl's multi interface, without a thread of its own. Start
 * prepares the handles, Step moves the transfer on and updates the state, and Finish repeats Step
 * until the state is final. libcurl's callbacks fill the answer and the byte counters while Step
 * runs. The handles are released when the transfer ends, but status, body and error text stay
 * readable until the next Start.
 */
#include "platform/http/http.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::http {
namespace {

// Several transfers may start on different threads; the flag lets one of them initialise libcurl
// while the others wait.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// libcurl keeps pointers to this object, its error buffer and its request body during a transfer,
// so it lives on the heap at a fixed address.
struct HttpTransfer::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string requestBody;
  std::string answer;
  std::string error;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  TransferState state = TransferState::Idle;
  long status = 0;
  std::uint64_t sent = 0;
  std::uint64_t received = 0;

  ~Impl() { Release(); }

  // The easy handle has to leave the multi handle before it is cleaned up, and the header list is
  // freed after the handle that uses it. Pointers are reset, so repeated calls do nothing. Results
  // are kept.
  void Release() {
    if (easy != nullptr) {
      if (multi != nullptr) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi != nullptr) {
      curl_multi_cleanup(multi);
      multi = nullptr;
    }
    if (headers != nullptr) {
      curl_slist_free_all(headers);
      headers = nullptr;
    }
  }

  // Called once for each piece that arrives. Returning any other count would make libcurl abort
  // the transfer.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    self->answer.append(data, size * count);
    return size * count;
  }

  // Returning non-zero here would cancel the transfer.
  static int Progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* self = static_cast<Impl*>(user);
    self->sent = static_cast<std::uint64_t>(ulnow);
    self->received = static_cast<std::uint64_t>(dlnow);
    return 0;
  }

  // Errors that don't name a phase are sorted by progress: with 400 of 1,000 body bytes sent it is
  // SendFailed, while an empty body gives ReceiveFailed.
  void Fail(CURLcode code) {
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_CONNECT:
      case CURLE_URL_MALFORMAT:
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_SSL_CONNECT_ERROR:
        state = TransferState::ConnectFailed;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        state = TransferState::TimedOut;
        break;
      case CURLE_SEND_ERROR:
      case CURLE_READ_ERROR:
        state = TransferState::SendFailed;
        break;
      default:
        state = (sent < requestBody.size()) ? TransferState::SendFailed : TransferState::ReceiveFailed;
        break;
    }
    // The buffer holds the more detailed text when libcurl wrote one.
    error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  }
};

HttpTransfer::HttpTransfer() : impl_(std::make_unique<Impl>()) {}
HttpTransfer::~HttpTransfer() = default;

// Drops a transfer still under way and clears its results. Nothing goes over the network until
// Step.
bool HttpTransfer::Start(const Request& request) {
  GlobalInit();
  Impl& s = *impl_;
  s.Release();
  s.answer.clear();
  s.error.clear();
  s.errorBuffer[0] = '\0';
  s.status = 0;
  s.sent = s.received = 0;
  s.requestBody = request.body;
  // Set in advance, so both early returns below leave a final state.
  s.state = TransferState::ConnectFailed;

  s.easy = curl_easy_init();
  s.multi = curl_multi_init();
  if (s.easy == nullptr || s.multi == nullptr) {
    s.error = "out of memory";
    s.Release();
    return false;
  }
  CURL* e = s.easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::Progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.transferTimeoutMs);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status and body are handed to the caller.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  for (const std::string& h : request.headers) s.headers = curl_slist_append(s.headers, h.c_str());
  if (request.method == Method::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl doesn't copy this data, so it points at the member and not at the caller's request.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.requestBody.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.requestBody.size()));
    // No "Expect: 100-continue" round trip: the body goes out at once.
    s.headers = curl_slist_append(s.headers, "Expect:");
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  // Attached once the list is complete, as the first append is what creates its head.
  if (s.headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
  if (curl_multi_add_handle(s.multi, e) != CURLM_OK) {
    s.error = "cannot start the transfer";
    s.Release();
    return false;
  }
  s.state = TransferState::Sending;
  return true;
}

// Waits at most waitMs for network activity; with 0 it does only what is possible at once. Calls
// in a final or idle state change nothing.
TransferState HttpTransfer::Step(int waitMs) {
  Impl& s = *impl_;
  if (Finished() || s.state == TransferState::Idle) return s.state;
  int running = 0;
  curl_multi_perform(s.multi, &running);
  if (running > 0 && waitMs > 0) {
    curl_multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(s.multi, &running);
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Read before Release frees the handle. Done means that an answer arrived, even a 404, so
    // callers check the status themselves.
    curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &s.status);
    if (msg->data.result == CURLE_OK) {
      s.state = TransferState::Done;
    } else {
      s.Fail(msg->data.result);
    }
    s.Release();
    // Release has freed the multi handle that owns the message queue, so the loop can't go on.
    return s.state;
  }
  if (s.state == TransferState::Sending) {
    long code = 0;
    curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &code);
    // Receiving begins with a response code or once the whole body is sent. A request without a
    // body stays in Sending until the code arrives.
    if (code != 0 || (!s.requestBody.empty() && s.sent >= s.requestBody.size())) s.state = TransferState::Receiving;
  }
  return s.state;
}

// Blocks the calling thread, and returns at once if nothing was started.
TransferState HttpTransfer::Finish() {
  while (!Finished() && impl_->state != TransferState::Idle) Step(100);
  return impl_->state;
}

TransferState HttpTransfer::State() const { return impl_->state; }

bool HttpTransfer::Finished() const {
  TransferState st = impl_->state;
  return st != TransferState::Idle && st != TransferState::Sending && st != TransferState::Receiving;
}

std::uint64_t HttpTransfer::BytesTransferred() const { return impl_->sent + impl_->received; }
long HttpTransfer::StatusCode() const { return impl_->status; }
const std::string& HttpTransfer::Body() const { return impl_->answer; }
const std::string& HttpTransfer::ErrorText() const { return impl_->error; }

// If the start fails, status and body are left untouched. After a later failure they get whatever
// had arrived.
TransferState Fetch(const Request& request, long* status, std::string* body) {
  HttpTransfer transfer;
  if (!transfer.Start(request)) return transfer.State();
  TransferState st = transfer.Finish();
  if (status != nullptr) *status = transfer.StatusCode();
  if (body != nullptr) *body = transfer.Body();
  return st;
}

}  // namespace platform::http
