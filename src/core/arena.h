#pragma once
// Memory for many small pieces that all go at once: a tree's nodes and the
// texts of the records read into it are carved out of large chunks, so that
// clearing a catalogue of a hundred thousand records frees a few dozen
// blocks rather than several hundred thousand.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hv {

class TArena {
 public:
  TArena() = default;
  ~TArena();
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;

  // size bytes at a multiple of align (a power of two, at most 16). Pieces
  // are never freed one by one.
  void* Allocate(std::size_t size, std::size_t align = 1) {
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    if (static_cast<std::size_t>(end_ - next_) < pad + size) return AllocateSlow(size, align);
    std::byte* piece = next_ + pad;
    next_ = piece + size;
    return piece;
  }

  // Every piece goes; the chunks wait for other arenas to reuse them.
  void Release();

  // Bytes this arena holds.
  std::size_t Reserved() const { return reserved_; }
  // Bytes of released chunks waiting for reuse: held, though no arena's.
  static std::size_t SpareBytes();

 private:
  void* AllocateSlow(std::size_t size, std::size_t align);

  std::vector<std::unique_ptr<std::byte[]>> chunks_;  // all of one size
  std::vector<std::unique_ptr<std::byte[]>> large_;   // one piece each
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t reserved_ = 0;
};

}  // namespace hv
