/*
 * Checks AES-128 in CBC mode with block padding, and Base64, in four ways: against published
 * vectors, by round trip, on malformed input, and against the openssl command where it is
 * installed. The hex helpers turn readable constants into raw bytes and back. Two kinds of failure
 * are kept apart throughout: bad data makes a decoder return nullopt, while a key or IV of the
 * wrong size throws.
 */
#include "platform/storage/Crypto.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Takes two digits at a time, so "2b7e" becomes the bytes 0x2b and 0x7e. Writing the bound as i +
// 1 avoids an unsigned wrap on empty input and ignores an odd last digit.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // The cast matters where char is signed: 0xfb would otherwise be negative and index before
        // the table. As unsigned it gives 15 and 11, so "fb".
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// NIST SP 800-38A, F.2.1 CBC-AES128.Encrypt.
const std::string nistKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string nistIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string nistPlaintext = FromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const std::string nistCiphertext = FromHex(
    "7649abac8119b246cee98e9b12e9197d"
    "5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e22229516"
    "3ff1caa1681fac09120eca307586e1a7");
// Whole-block input still gets a full block of sixteen 0x10 bytes; its ciphertext, from openssl enc.
const std::string paddingBlock = FromHex("8cb82807230e1321d3fae00d18cc2012");

const std::string zeroIv(16, '\0');
// Sixteen characters used directly as the 16 key bytes, not as hex digits.
const std::string textKey = "0123456789abcdef";

TEST(AesTest, MatchesTheNistCbcVectorFollowedByAFullPaddingBlock) {
    const std::string ciphertext = Crypto::Aes128CbcEncrypt(nistPlaintext, nistKey, nistIv);
    // Compared as hex so that a mismatch prints readably. The 64 plaintext bytes give 80 bytes of
    // ciphertext, the last 16 being padding alone.
    EXPECT_EQ(ToHex(ciphertext), ToHex(nistCiphertext + paddingBlock));
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(nistCiphertext + paddingBlock, nistKey, nistIv), nistPlaintext);
}

TEST(AesTest, RoundTripsEveryLengthAroundTheBlockSizeDeterministically) {
    const std::string source = AllByteValues() + AllByteValues() + AllByteValues() + AllByteValues();
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string plaintext = source.substr(0, length);
        const std::string ciphertext = Crypto::Aes128CbcEncrypt(plaintext, textKey, zeroIv);
        // Padding adds 1 to 16 bytes, never none: length 0 gives 16 bytes, 15 gives 16, 16 gives
        // 32 and 1000 gives 1008.
        EXPECT_EQ(ciphertext.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Crypto::Aes128CbcDecrypt(ciphertext, textKey, zeroIv), plaintext);
        // A fixed IV and no random data: the same record always makes the same file.
        EXPECT_EQ(Crypto::Aes128CbcEncrypt(plaintext, textKey, zeroIv), ciphertext);
    }
}

TEST(AesTest, DecryptRejectsWrongKeysAndMalformedCiphertext) {
    const std::string good = nistCiphertext + paddingBlock;
    struct Case {
        const char* name;
        std::string ciphertext;
        std::string key;
    };
    // The complete ciphertext is 80 bytes, so the 79 and 81 byte cases are not whole blocks. The
    // cut-off case is subtler: it decrypts to the NIST plaintext, whose last byte happens to be
    // 0x10, a valid padding length of 16. It is rejected only if all the padding bytes are
    // checked, since the byte before is 0x37.
    const Case cases[] = {
        {"wrong key", good, textKey},
        {"empty", "", nistKey},
        {"not whole blocks", good.substr(0, 79), nistKey},
        {"one byte extra", good + "x", nistKey},
        {"last block cut off", nistCiphertext, nistKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crypto::Aes128CbcDecrypt(c.ciphertext, c.key, nistIv), std::nullopt);
    }
}

TEST(AesTest, KeyOrIvOfTheWrongSizeIsRefused) {
    EXPECT_THROW(Crypto::Aes128CbcEncrypt("x", "fifteen bytes..", zeroIv), std::invalid_argument);
    EXPECT_THROW(Crypto::Aes128CbcEncrypt("x", textKey, std::string(32, '\0')), std::invalid_argument);
    // The ciphertext here is one whole block, so it is the 17-byte key that must be refused, by an
    // exception and not by nullopt.
    EXPECT_THROW(Crypto::Aes128CbcDecrypt(std::string(16, 'x'), textKey + "!", zeroIv), std::invalid_argument);
}

TEST(Base64Test, EncodesAndDecodesKnownVectors) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, which are "+/+/". The two
    // zero bytes need an explicit length, because a string built from the bare literal would end
    // at the first one.
    const Case cases[] = {
        // RFC 4648, section 10.
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // The last two letters of the standard alphabet, not the URL-safe ones.
        {"\xfb\xff\xbf", "+/+/"},
        {std::string("\0\0", 2), "AAA="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Crypto::Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Crypto::Base64Decode(c.text), c.bytes);
    }
}

TEST(Base64Test, RoundTripsEveryByteValueOnOneLine) {
    for (std::size_t length = 0; length <= 6; ++length) {
        // Prepends the last `length` byte values, giving sizes 256 to 262. That covers each
        // remainder modulo 3, and so zero, one and two padding characters; 256 bytes, for example,
        // make 344 characters.
        const std::string bytes = AllByteValues().substr(256 - length) + AllByteValues();
        const std::string text = Crypto::Base64Encode(bytes);
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(Crypto::Base64Decode(text), bytes);
    }
}

TEST(Base64Test, DecodeRejectsMalformedText) {
    // On spare bits: in "Zh==" the h stands for 33, binary 100001, and only its top two bits carry
    // data, so the other four must be zero. In "Zm9=" the 9 is 61, binary 111101, whose last two
    // bits must be zero.
    const std::string cases[] = {
        "Zg",          // padding left out
        "Zg=",         // length not a multiple of four
        "Zm9vY",       // length not a multiple of four
        "Z===",        // too much padding
        "====",        // padding only
        "Zg==Zm9v",    // padding before the end
        "Zm=v",        // padding inside a group
        "Zm9v\n",      // line break
        "Zm9v\r\nYmFy",
        "Zm 9v",       // space
        "Zm-_",        // URL-safe alphabet
        "Zh==",        // spare bits set: "Zg==" is the only encoding of "f"
        "Zm9=",        // spare bits set
        "Zm\xc3\xa9",  // non-ASCII
        std::string("Zm\0v", 4),
    };
    for (const std::string& text : cases) {
        // PrintToString escapes the line breaks and zero bytes that some cases contain.
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(Crypto::Base64Decode(text), std::nullopt);
    }
}

// The shell returns 0 only if it finds the command; its output is discarded to keep the test log
// clear.
bool HasOpenSslCommand() { return std::system("command -v openssl >/dev/null 2>&1") == 0; }

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file format is plain AES + Base64, so the standard command-line tool must read and write it too.
TEST(CryptoInteropTest, OpenSslCommandAgreesWithOurCiphertextBothWays) {
    if (!HasOpenSslCommand()) GTEST_SKIP() << "no openssl command";
    TempFolder folder;
    const auto plain = folder.Path() / "plain.txt";
    const auto ours = folder.Path() / "ours.b64";
    const auto decrypted = folder.Path() / "decrypted.txt";
    const auto theirs = folder.Path() / "theirs.b64";
    const std::string plaintext = R"({"name":"caf\u00e9 \u2603","values":[1,2,3],"text":"more than one block of it"})"
                                  "\xc3\xa9\xe2\x98\x83";
    const std::string ourText = Crypto::Base64Encode(Crypto::Aes128CbcEncrypt(plaintext, textKey, zeroIv));
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before openssl reads them.
    std::ofstream(ours, std::ios::binary) << ourText;
    std::ofstream(plain, std::ios::binary) << plaintext;

    // Passing -K and -iv in hex makes the tool use these exact bytes instead of deriving a key
    // from a password. -A keeps the Base64 on one line, as Base64Encode writes it.
    const std::string cipher = "openssl enc -aes-128-cbc -K " + ToHex(textKey) + " -iv " + ToHex(zeroIv) + " -base64 -A";
    ASSERT_EQ(std::system((cipher + " -d -in '" + ours.string() + "' -out '" + decrypted.string() + "'").c_str()), 0);
    EXPECT_EQ(ReadAll(decrypted), plaintext);

    ASSERT_EQ(std::system((cipher + " -in '" + plain.string() + "' -out '" + theirs.string() + "'").c_str()), 0);
    std::string theirText = ReadAll(theirs);
    // Base64Decode refuses a line break, so it must go before the text is compared and decoded.
    if (!theirText.empty() && theirText.back() == '\n') theirText.pop_back();  // the tool ends its line
    EXPECT_EQ(theirText, ourText);
    const std::optional<std::string> theirCiphertext = Crypto::Base64Decode(theirText);
    ASSERT_TRUE(theirCiphertext.has_value());
    EXPECT_EQ(Crypto::Aes128CbcDecrypt(*theirCiphertext, textKey, zeroIv), plaintext);
}

}  // namespace
