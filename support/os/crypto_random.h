#pragma once
// Bytes from the system's cryptographic generator, for values another process must not guess.
#include <cstddef>

namespace cadrelle {

// Fills the buffer; false (the buffer then holds nothing to rely on) when the generator is
// not there.
bool CryptoRandom(void* buffer, std::size_t size) noexcept;

}  // namespace cadrelle
