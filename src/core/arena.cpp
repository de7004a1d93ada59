#include "core/arena.h"

#include <cstdint>

namespace hv {
namespace {

// Large enough that a catalogue of 100,000 records takes a few dozen chunks,
// small enough that a tree of ten records costs little.
constexpr std::size_t kChunkSize = std::size_t{1} << 18;

}  // namespace

void* TArena::AllocateSlow(std::size_t size, std::size_t align) {
  // new[] gives at least 16-byte alignment, so a fresh chunk needs no padding.
  if (size > kChunkSize / 4) {
    // A large piece gets a chunk of its own; the current chunk stays open.
    chunks_.emplace_back(new std::byte[size]);
    reserved_ += size;
    return chunks_.back().get();
  }
  chunks_.emplace_back(new std::byte[kChunkSize]);
  reserved_ += kChunkSize;
  next_ = chunks_.back().get();
  end_ = next_ + kChunkSize;
  return Allocate(size, align);
}

void TArena::Release() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  next_ = end_ = nullptr;
  reserved_ = 0;
}

}  // namespace hv
