#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// AES-128-CBC with PKCS#7 padding, and Base64, for the encrypted save. Bytes travel in std::string
// (any byte values), so JSON text, ciphertext and Base64 text share one type.
namespace Crypto {

inline constexpr std::size_t AesKeySize = 16;  // also the block and IV size

// A key or IV that is not AesKeySize bytes long is a programming error: std::invalid_argument.
std::string Aes128CbcEncrypt(std::string_view plaintext, std::string_view key, std::string_view iv);
// nullopt when the ciphertext is empty or not whole blocks, or its padding is wrong (which is what a
// wrong key almost always produces).
std::optional<std::string> Aes128CbcDecrypt(std::string_view ciphertext, std::string_view key, std::string_view iv);

// Standard alphabet with "=" padding, on one line.
std::string Base64Encode(std::string_view bytes);
// Strict: nullopt for whitespace or any other character outside the alphabet, a length that is not a
// multiple of four, misplaced padding, or non-zero bits in the padding.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace Crypto
