/*
 * Turns whole buffers into AES ciphertext and back through OpenSSL's EVP interface, and bytes into
 * Base64 text and back with its own code. Both AES functions check the key and IV sizes, set up a
 * fresh context that frees itself, and pass it to RunCipher for the update and final steps.
 * Encryption failures are logged and thrown, while undecryptable input comes back as nullopt. The
 * two Base64 directions share one alphabet, inverted at compile time for decoding.
 */
#include "platform/storage/Crypto.h"

#include "platform/engine/Log.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace Crypto {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

void CheckKeyAndIv(std::string_view key, std::string_view iv) {
    if (key.size() != AesKeySize || iv.size() != AesKeySize) {
        throw std::invalid_argument("AES-128 needs a 16-byte key and a 16-byte IV");
    }
}

// ERR_get_error removes the oldest entry from OpenSSL's error queue, so a second call would report
// a different error or none.
std::string OpenSslError() {
    std::array<char, 256> text{};
    ERR_error_string_n(ERR_get_error(), text.data(), text.size());
    return text.data();
}

// Runs the whole input through an initialised context. EVP takes int lengths, hence the chunks.
// Returns false when the final block fails (bad padding on decryption).
bool RunCipher(EVP_CIPHER_CTX* context, std::string_view input, std::string& output, bool encrypt) {
    constexpr std::size_t chunkSize = 1 << 20;
    // Padding adds at most one block, and the output written so far never exceeds the input
    // consumed, so one spare block is enough for every update and the final step.
    output.resize(input.size() + AesKeySize);
    std::size_t produced = 0;
    while (!input.empty()) {
        const std::size_t take = std::min(input.size(), chunkSize);
        int length = 0;
        const int ok = encrypt ? EVP_EncryptUpdate(context, Bytes(output) + produced, &length, Bytes(input), static_cast<int>(take))
                               : EVP_DecryptUpdate(context, Bytes(output) + produced, &length, Bytes(input), static_cast<int>(take));
        if (ok != 1) return false;
        // Advance by what was written, not by what was taken: EVP holds back an incomplete block,
        // and on decryption also the last full one, since it may turn out to be padding.
        produced += static_cast<std::size_t>(length);
        input.remove_prefix(take);
    }
    int length = 0;
    const int ok = encrypt ? EVP_EncryptFinal_ex(context, Bytes(output) + produced, &length)
                           : EVP_DecryptFinal_ex(context, Bytes(output) + produced, &length);
    if (ok != 1) return false;
    // Trims the spare room. Encrypting 5 bytes starts with 21 bytes of output; the update writes
    // 0, the final step 16, and 16 remain.
    output.resize(produced + static_cast<std::size_t>(length));
    return true;
}

constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The alphabet inverted; -1 marks every byte that is not in it.
constexpr std::array<int, 256> base64Values = [] {
    std::array<int, 256> values{};
    values.fill(-1);
    // The cast keeps the index non-negative where char is signed. 'A' (65) maps to 0 and '/' (47)
    // to 63.
    for (std::size_t i = 0; i < base64Alphabet.size(); ++i) values[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<int>(i);
    return values;
}();

}  // namespace

std::string Aes128CbcEncrypt(std::string_view plaintext, std::string_view key, std::string_view iv) {
    CheckKeyAndIv(key, iv);
    const CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string ciphertext;
    // PKCS#7 padding is EVP's default. Encryption only fails when OpenSSL itself does (out of memory).
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1 ||
        !RunCipher(context.get(), plaintext, ciphertext, true)) {
        // Fetched once and kept, because reading the error consumes it and both the log and the
        // exception need it.
        const std::string reason = OpenSslError();
        Log::Error("AES encryption failed: {}", reason);
        throw std::runtime_error("AES encryption failed: " + reason);
    }
    return ciphertext;
}

std::optional<std::string> Aes128CbcDecrypt(std::string_view ciphertext, std::string_view key, std::string_view iv) {
    CheckKeyAndIv(key, iv);
    // Padding adds at least one byte, so even an empty plaintext encrypts to 16 bytes; no valid
    // ciphertext is empty or a partial block.
    if (ciphertext.empty() || ciphertext.size() % AesKeySize != 0) return std::nullopt;
    const CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1) {
        Log::Error("AES decryption could not start: {}", OpenSslError());
        return std::nullopt;
    }
    std::string plaintext;
    if (!RunCipher(context.get(), ciphertext, plaintext, false)) {
        // A bad padding error is the expected outcome of a wrong key; keep it off the error queue.
        ERR_clear_error();
        return std::nullopt;
    }
    return plaintext;
}

std::string Base64Encode(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, read back as four 6-bit indexes from the top: "Man" is
        // 0x4D616E, giving 19, 22, 5, 46 and so "TWFu".
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        text += base64Alphabet[group >> 18 & 63];
        text += base64Alphabet[group >> 12 & 63];
        text += base64Alphabet[group >> 6 & 63];
        text += base64Alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The leftover bytes sit at the top of the group with zeros below, which yields the zero
        // spare bits Base64Decode insists on. "M" gives 19 and 16, so "TQ==".
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += base64Alphabet[group >> 18 & 63];
        text += base64Alphabet[group >> 12 & 63];
        text += rest == 2 ? base64Alphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Padding may only be the last one or two characters.
    std::size_t padding = 0;
    // A non-empty text has at least four characters here, so size() - 2 is in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataLength = text.size() - padding;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const int value = base64Values[static_cast<unsigned char>(text[i])];
        if (value < 0) return std::nullopt;  // also catches an "=" before the end
        group = group << 6 | static_cast<unsigned>(value);
        if (i % 4 == 3) {
            bytes += static_cast<char>(group >> 16 & 0xFF);
            bytes += static_cast<char>(group >> 8 & 0xFF);
            bytes += static_cast<char>(group & 0xFF);
            group = 0;
        }
    }
    // Two characters carry one byte (4 bits spare), three carry two (2 bits spare); the spare bits
    // must be zero so every byte string has exactly one encoding.
    if (padding == 2) {
        // "TQ==" leaves 19 * 64 + 16 = 1232: the low four bits are zero and 1232 >> 4 is 77, "M".
        // "TR==" leaves 1233 and is refused.
        if ((group & 0xF) != 0) return std::nullopt;
        bytes += static_cast<char>(group >> 4 & 0xFF);
    } else if (padding == 1) {
        if ((group & 0x3) != 0) return std::nullopt;
        bytes += static_cast<char>(group >> 10 & 0xFF);
        bytes += static_cast<char>(group >> 2 & 0xFF);
    }
    return bytes;
}

}  // namespace Crypto
