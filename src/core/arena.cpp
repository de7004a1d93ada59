#include "core/arena.h"

#include <cstdint>
#include <mutex>

namespace hv {
namespace {

// Large enough that a catalogue of 100,000 records takes a few dozen chunks,
// small enough that a tree of ten records costs little.
constexpr std::size_t kChunkSize = std::size_t{1} << 18;

// Chunks released by one arena wait here for the next: a catalogue read
// again after a clear reuses memory the system has already handed over,
// instead of having every page of it mapped and zeroed once more. Kept up
// to the size of a large catalogue's tree.
constexpr std::size_t kSpareChunks = (std::size_t{64} << 20) / kChunkSize;

class TSpareChunks {
 public:
  std::unique_ptr<std::byte[]> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunks_.empty()) return std::make_unique_for_overwrite<std::byte[]>(kChunkSize);
    std::unique_ptr<std::byte[]> chunk = std::move(chunks_.back());
    chunks_.pop_back();
    return chunk;
  }
  void Give(std::unique_ptr<std::byte[]> chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunks_.size() < kSpareChunks) chunks_.push_back(std::move(chunk));
  }
  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunks_.size() * kChunkSize;
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

TSpareChunks& Spares() {
  static TSpareChunks* spares = new TSpareChunks;  // never destroyed: arenas may outlive static objects
  return *spares;
}

}  // namespace

TArena::~TArena() { Release(); }

std::size_t TArena::SpareBytes() { return Spares().Bytes(); }

void* TArena::AllocateSlow(std::size_t size, std::size_t align) {
  // new[] gives at least 16-byte alignment, so a fresh chunk needs no padding.
  if (size > kChunkSize / 4) {
    // A large piece gets a block of its own; the current chunk stays open.
    large_.emplace_back(new std::byte[size]);
    reserved_ += size;
    return large_.back().get();
  }
  chunks_.push_back(Spares().Take());
  reserved_ += kChunkSize;
  next_ = chunks_.back().get();
  end_ = next_ + kChunkSize;
  return Allocate(size, align);
}

void TArena::Release() {
  for (auto& chunk : chunks_) Spares().Give(std::move(chunk));
  chunks_.clear();
  chunks_.shrink_to_fit();
  large_.clear();
  large_.shrink_to_fit();
  next_ = end_ = nullptr;
  reserved_ = 0;
}

}  // namespace hv
