#include "platform/net/session.h"

#include <cstring>

#include "platform/net/profiles.h"

namespace {

// Local user ids count from 1; the low 29 bits are the id.
uint32_t g_nextUserId = 1;

}  // namespace

TW_RETURN TWNetUser::Login(const std::u16string& name, const std::u16string&) {
  if (name.empty()) return TW_ERROR;
  name_ = name;
  id_ = g_nextUserId++ & 0x1FFFFFFFu;
  if (id_ == 0) id_ = g_nextUserId++ & 0x1FFFFFFFu;
  loggedIn_ = true;
  return TW_OK;
}

void TWNetUser::Logout() {
  loggedIn_ = false;
  id_ = 0;
  name_.clear();
}

TWSession::TWSession(const TWNetUser& user) : userId_(user.GetId()) {}

TW_RETURN TWSession::Write(const void* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || length > kSessionMaxBlock) return TW_ERROR;
  if (pending_.size() >= kSessionMaxPending) return TW_ERROR;
  Block block;
  block.writer = GetLocalPlayerNumber();
  block.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
  pending_.push_back(std::move(block));
  return TW_OK;
}

TW_RETURN TWSession::GetSuperPacketNextData(const uint8_t** data, uint32_t* length, int32_t* writer) {
  if (!inSuperpacket_) {
    // A new superpacket: everything written so far, and nothing written later.
    reading_.swap(pending_);
    pending_.clear();
    inSuperpacket_ = true;
  }
  if (reading_.empty()) {
    inSuperpacket_ = false;
    handedOut_ = Block{};
    return TW_FAIL;
  }
  handedOut_ = std::move(reading_.front());
  reading_.pop_front();
  if (data != nullptr) *data = handedOut_.bytes.data();
  if (length != nullptr) *length = static_cast<uint32_t>(handedOut_.bytes.size());
  if (writer != nullptr) *writer = handedOut_.writer;
  return TW_OK;
}

void TWSession::DropPending() {
  pending_.clear();
  reading_.clear();
  inSuperpacket_ = false;
}

void TWSession::SetUserData(const void* bytes, uint32_t length) {
  if (bytes == nullptr) length = 0;
  if (length > kSessionUserDataSize) length = kSessionUserDataSize;
  userData_.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

const uint8_t* TWSession::GetUserData(int32_t playerNumber, uint32_t* length) const {
  const bool known = playerNumber == GetLocalPlayerNumber() && !userData_.empty();
  if (length != nullptr) *length = known ? static_cast<uint32_t>(userData_.size()) : 0;
  return known ? userData_.data() : nullptr;
}

TWNetBase::TWNetBase() : user_(std::make_unique<TWNetUser>()) {}

TWNetBase::~TWNetBase() = default;

TW_RETURN TWNetBase::OpenLocalSession(TWNetBase* base, int32_t) {
  if (base == nullptr) return TW_ERROR;
  base->session_.reset();
  std::u16string name = TWNetGetCurrentUsedProfile();
  if (name.empty()) name = u"Player";
  if (base->user_->IsLoggedIn()) base->user_->Logout();
  if (base->user_->Login(name, std::u16string()) != TW_OK) return TW_ERROR;
  base->session_ = std::make_unique<TWSession>(*base->user_);
  base->state_ = 3;
  return TW_OK;
}

void TWNetBase::Reset(TWNetBase* base) {
  if (base == nullptr) return;
  base->session_.reset();
  base->user_->Logout();
  base->user_ = std::make_unique<TWNetUser>();
  base->state_ = 0;
}

TWNetBase* TheNetBase() {
  static TWNetBase base;
  return &base;
}
