#include "game/world/creature/creaturefile.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/threads.h"

CreatureFileWriter::CreatureFileWriter(const char magic[4]) {
  bytes_.assign(magic, magic + 4);
  Int(kCreatureFileVersion);
}

void CreatureFileWriter::Int(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

void CreatureFileWriter::Float(float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  Int(static_cast<int32_t>(u));
}

namespace {
// Every folder of the path made in turn (the file layer resolves each
// component without regard to letter case, so an existing "scripts" folder
// takes "Scripts\\CreatureMind").
void MakeFolders(const std::string& path) {
  for (size_t at = path.find_first_of("/\\"); at != std::string::npos; at = path.find_first_of("/\\", at + 1)) {
    const std::string folder = path.substr(0, at);
    std::uint32_t attributes = 0;
    if (!folder.empty() && !platform::FileGetAttributes(folder.c_str(), &attributes))
      platform::DirectoryCreate(folder.c_str());
  }
}
}  // namespace

namespace {

bool WriteFileBytesNow(const std::string& path, const std::vector<uint8_t>& bytes) {
  MakeFolders(path);
  const std::string temporary = path + ".new";
  platform::FileHandle file =
      platform::FileOpen(temporary.c_str(), platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (file == nullptr) return false;
  std::uint32_t done = 0;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const bool written = platform::FileWrite(file, bytes.data(), size, &done) && done == size;
  const bool closed = platform::FileClose(file);
  if (!written || !closed || !platform::FileReplace(temporary.c_str(), path.c_str())) {
    platform::FileDelete(temporary.c_str());
    return false;
  }
  return true;
}

// The thread that writes the files handed over for later, in the order
// given. Replacing a file waits for the disk to settle the folder (tens of
// milliseconds on a busy disk), which a turn must not wait for. Started at
// the first hand-over; its destruction at exit writes what is still queued.
class LaterWriter {
 public:
  // The file layer's path state is made before the writer, so that it
  // outlives the writer's last writes at exit.
  LaterWriter() { platform::InvalidatePathCache(); }
  ~LaterWriter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.Joinable()) thread_.Join();
  }

  void Queue(const std::string& path, std::vector<uint8_t> bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) started_ = thread_.Start("creature files", [this] { Run(); });
    if (!started_) {
      // No thread to be had: the caller waits for the disk, as it would have.
      lock.unlock();
      Note(WriteFileBytesNow(path, bytes));
      return;
    }
    for (Job& job : queue_)
      if (job.path == path) {
        job.bytes = std::move(bytes);
        return;
      }
    queue_.push_back(Job{path, std::move(bytes)});
    wake_.notify_one();
  }

  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    const bool ok = failures_ == 0;
    failures_ = 0;
    return ok;
  }

 private:
  struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
  };

  void Note(bool written) {
    if (written) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ++failures_;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      const bool written = WriteFileBytesNow(job.path, job.bytes);
      lock.lock();
      busy_ = false;
      if (!written) ++failures_;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  platform::Thread thread_;
  bool started_ = false, busy_ = false, stopping_ = false;
  int failures_ = 0;
};

LaterWriter& Writer() {
  static LaterWriter writer;
  return writer;
}

}  // namespace

bool CreatureWriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  CreatureFileWritesWait();
  return WriteFileBytesNow(path, bytes);
}

void CreatureWriteFileBytesLater(const std::string& path, std::vector<uint8_t> bytes) {
  Writer().Queue(path, std::move(bytes));
}

bool CreatureFileWritesWait() { return Writer().Wait(); }

bool CreatureFileWriter::WriteTo(const std::string& path) const { return CreatureWriteFileBytes(path, bytes_); }

CreatureFileReader::CreatureFileReader(const std::string& path, const char magic[4]) {
  CreatureFileWritesWait();
  // The files are a few hundred bytes: a larger one is foreign.
  if (!platform::FileReadAll(path.c_str(), 65536, &bytes_)) return;
  if (bytes_.size() < 8 || std::memcmp(bytes_.data(), magic, 4) != 0) return;
  at_ = 4;
  ok_ = true;
  if (Int() != kCreatureFileVersion) ok_ = false;
}

int32_t CreatureFileReader::Int() {
  if (!ok_ || at_ + 4 > bytes_.size()) {
    ok_ = false;
    return 0;
  }
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
  at_ += 4;
  return static_cast<int32_t>(u);
}

float CreatureFileReader::Float() {
  const auto u = static_cast<uint32_t>(Int());
  float v = 0.0f;
  std::memcpy(&v, &u, sizeof v);
  return v;
}
