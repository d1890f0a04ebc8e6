// HTTP client: one request at a time per HttpTransfer, driven by polling so a
// dialog can keep drawing and show progress while it runs.
//
// Contract: a transfer is used by one thread (its owner's). Start makes the
// connection and sends; Step advances without blocking longer than asked.
// Bodies, headers and URLs are never logged: a URL may carry a login.
// Connect and whole-transfer time-outs are bounded (ConnectTimeoutMs,
// TransferTimeoutMs), so a silent host ends in a time-out, never a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::http {

enum class Method { Get, Post };

enum class TransferState {
  Idle,         // nothing started
  Sending,      // the request is still going out
  Receiving,    // sent; the answer is on its way
  Done,         // the whole answer arrived (any HTTP status)
  ConnectFailed,
  SendFailed,
  ReceiveFailed,
  TimedOut,
};

struct Request {
  Method method = Method::Get;
  std::string url;                 // "http://host:port/path?query" (https too)
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                // sent with Post
  long connectTimeoutMs = 10000;
  long transferTimeoutMs = 60000;
};

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Starts the request; false (state ConnectFailed) when it cannot be set up.
  bool Start(const Request& request);
  // Advances the transfer, waiting at most `waitMs` for network activity.
  TransferState Step(int waitMs);
  // Runs Step until the transfer ends.
  TransferState Finish();

  TransferState State() const;
  bool Finished() const;
  // Bytes of the request body sent plus bytes of the answer received so far.
  std::uint64_t BytesTransferred() const;
  long StatusCode() const;           // 0 until the header arrived
  const std::string& Body() const;   // the answer's document
  // The library's text for a failed transfer ("" otherwise); never holds the URL.
  const std::string& ErrorText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One blocking request (Start + Finish).
TransferState Fetch(const Request& request, long* status, std::string* body);

}  // namespace platform::http
