/*
 * Codes text byte by byte with a keystream from a ten-byte key whose state carries over from one
 * byte to the next. TCodingState yields a 16-bit value per byte, Fold turns it into the byte that
 * is XORed in, and Mix then XORs the plain byte into every key byte. EncodeText codes a string in
 * place, padding a short key with '1'; DecodeFile streams a file through the same steps, padding
 * with 0. Because both mix the plain byte, decoding with the same key bytes undoes encoding.
 */
#include "settings/textcoding.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv {
namespace {

constexpr std::size_t kKeySize = 10;
constexpr std::size_t kWords = 5;

uint16_t M(uint16_t a, uint16_t b) { return coding_detail::ReducedProduct(a, b); }

class TCodingState {
 public:
  explicit TCodingState(const std::array<uint8_t, kKeySize>& key) : k_(key) {}
  ~TCodingState() { Wipe(); }
  TCodingState(const TCodingState&) = delete;
  TCodingState& operator=(const TCodingState&) = delete;

  // The keystream value of the next character; X and S carry over.
  uint16_t Keystream() {
    // Word 0 is key bytes 0 and 1 taken big-endian, so 0x12 and 0x34 give 0x1234; each later word
    // is the next byte pair XORed with the word before it.
    w_[0] = static_cast<uint16_t>(k_[0] * 256 + k_[1]);
    v_ = WordStep();
    for (std::size_t n = 1; n < kWords; ++n) {
      w_[n] = static_cast<uint16_t>((k_[2 * n] * 256 + k_[2 * n + 1]) ^ w_[n - 1]);
      v_ = static_cast<uint16_t>(v_ ^ WordStep());
    }
    i_ = 0;
    return v_;
  }

  // The key follows the plain text, so each character changes the
  // keystream of every later one.
  void Mix(uint8_t plain) {
    for (uint8_t& kp : k_) kp = static_cast<uint8_t>(kp ^ plain);
  }

 private:
  uint16_t WordStep() {
    uint16_t& wi = w_[i_];
    const uint16_t p = M(0x015A, wi);
    // Sums go through 32 bits and are reduced mod 65535, so they never wrap within 16 bits.
    const uint16_t c = static_cast<uint16_t>(
        (static_cast<uint32_t>(M(static_cast<uint16_t>(x_ + i_), 0x4E35)) + p) % 65535);
    x_ = static_cast<uint16_t>((static_cast<uint32_t>(c) + s_) % 65535);
    s_ = p;
    wi = static_cast<uint16_t>(M(wi, 0x4E35) + 1);
    const auto result = static_cast<uint16_t>(wi ^ x_);
    ++i_;
    return result;
  }

  // The state is password material: clear it in a way the optimiser keeps.
  void Wipe() {
    auto clear = [](auto& field) {
      auto* p = reinterpret_cast<volatile unsigned char*>(&field);
      for (std::size_t n = 0; n < sizeof(field); ++n) p[n] = 0;
    };
    clear(k_);
    clear(w_);
    clear(x_);
    clear(s_);
    clear(i_);
    clear(v_);
  }

  std::array<uint8_t, kKeySize> k_{};
  std::array<uint16_t, kWords> w_{};
  uint16_t x_ = 0;
  uint16_t s_ = 0;
  std::size_t i_ = 0;
  uint16_t v_ = 0;
};

// XORs the high byte with the low byte: 0x1234 folds to 0x26.
uint8_t Fold(uint16_t v) { return static_cast<uint8_t>((v >> 8) ^ (v & 0xFF)); }

std::array<uint8_t, kKeySize> KeyBytes(std::string_view key, uint8_t pad) {
  std::array<uint8_t, kKeySize> k{};
  // Only the first ten key bytes count, and the rest are filled with pad, so "abc" with '1' gives
  // a, b, c and seven '1'.
  for (std::size_t p = 0; p < kKeySize; ++p) k[p] = p < key.size() ? static_cast<uint8_t>(key[p]) : pad;
  return k;
}

}  // namespace

namespace coding_detail {
// A product of 2^31 or more is taken as the negative number it wraps to, so
// its remainder is negative too; C++ division truncates towards zero.
uint16_t ReducedProduct(uint16_t a, uint16_t b) {
  // For example, 0xFFFF * 0xFFFF is 0xFFFE0001, which is read as -131071; its remainder -1 comes
  // back as 0xFFFF, while 3 * 5 simply gives 15.
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  const int32_t remainder = product % 65535;
  return static_cast<uint16_t>(static_cast<uint32_t>(remainder));
}
}  // namespace coding_detail

void EncodeText(std::string_view key, std::string& text) {
  auto k = KeyBytes(key, '1');
  TCodingState state(k);
  // The state keeps its own copy, so the local key bytes are cleared at once.
  k.fill(0);
  for (char& ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    const uint16_t v = state.Keystream();
    state.Mix(c);
    ch = static_cast<char>(c ^ Fold(v));
  }
}

bool DecodeFile(std::string_view key, const std::string& source, const std::string& target,
                std::string* error) {
  TFilePtr in = OpenPlainFile(source, kDataFileLimit, error);
  if (!in) return false;
  TSafeFileWriter out;
  if (!out.Open(target)) {
    *error = out.Error();
    return false;
  }
  auto k = KeyBytes(key, 0);
  TCodingState state(k);
  k.fill(0);
  std::array<char, 4096> buffer{};
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    for (std::size_t j = 0; j < n; ++j) {
      const uint16_t v = state.Keystream();
      const auto d = static_cast<uint8_t>(static_cast<uint8_t>(buffer[j]) ^ Fold(v));
      state.Mix(d);
      buffer[j] = static_cast<char>(d);
    }
    if (n > 0 && !out.Write(buffer.data(), n)) {
      *error = out.Error();
      return false;
    }
    // A short read ends the loop; the ferror check below tells a read error from the end of the
    // file.
    if (n < buffer.size()) break;
  }
  if (std::ferror(in.get())) {
    *error = source + ": " + std::strerror(errno);
    return false;
  }
  // The target is committed only after every chunk was written and the read ended without error.
  if (!out.Commit()) {
    *error = out.Error();
    return false;
  }
  return true;
}

}  // namespace hv
