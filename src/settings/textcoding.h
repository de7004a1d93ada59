#pragma once
// The coding unit: a keyed stream coding on 16-bit words under a key of up
// to ten characters. EncodeText gives the stored form of the start-up
// password; DecodeFile reads coded language packs.
//
// Every call sets up its own coding state and wipes it before returning, so
// calls never influence each other.
#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

// Codes text in place under key; the length does not change. A key shorter
// than ten characters is padded with "1", a longer one is cut to ten.
void EncodeText(std::string_view key, std::string& text);

// Writes the decoded bytes of source into target (created or replaced, and
// only once complete). The key bytes are the key's characters followed by
// code 0, cut to ten; a key of fewer than nine characters leaves the
// remaining bytes 0 as well. With a ten-character key this undoes
// EncodeText. False with *error naming the file and the system's reason.
bool DecodeFile(std::string_view key, const std::string& source, const std::string& target,
                std::string* error);

namespace coding_detail {
// The reduced product M(a, b) of the word step: the product as a signed,
// wrapping 32-bit integer, its remainder by 65535 (quotient truncated
// towards zero), low 16 bits. Exposed for tests only.
uint16_t ReducedProduct(uint16_t a, uint16_t b);
}  // namespace coding_detail

}  // namespace hv
