/*
 * Tests the data-file format. The body is each payload byte XORed with
 * build_settings::data_file_mask and written as two upper-case hex digits, followed by a check
 * tail derived from the key's MD5. masked_hex builds that body on its own, so encoding and both
 * decoders are checked against it. The file also tests the MD5 and hash helpers and the lenient
 * hex parsers.
 */
#include "net/data_file.h"

#include "platform/text/text_commands.h"

#include <build_settings.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using quvanto::Bytes;
using quvanto::Text;

constexpr char key[] = "abcdefg";
// Characters 3 to 11 of md5("abcdefg") = 7ac66c0f148de9519b8bd264312c4d64, in upper case.
constexpr char key_tail[] = "C66C0F148";

Text masked_hex(const Text& payload)
{
    Text hex;
    for (const char c : payload) {
        // The XOR is cast back to a byte before it is split into its high and low digits.
        const auto byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ build_settings::data_file_mask);
        hex += "0123456789ABCDEF"[byte >> 4];
        hex += "0123456789ABCDEF"[byte & 0x0F];
    }
    return hex;
}

TEST(DataFile, CheckTailAndEncoding)
{
    EXPECT_EQ(quvanto::data_file_check_tail(key), key_tail);
    const Text payload = "商品名字[鞋]|更新[2016]|";
    EXPECT_EQ(quvanto::encode_data_file(payload, key), masked_hex(payload) + key_tail);
}

TEST(DataFile, Decode)
{
    const Text payload = "商品名字[鞋子 Nike]商品价格[9.9]|";
    const Text body = masked_hex(payload);
    // The lone trailing digit "7" decodes as one byte of value 7, XORed with the mask like any
    // other byte.
    const char odd_digit = 7;
    Text long_payload;
    // The loop runs until the payload passes 5000 bytes, so decoding spans many blocks.
    for (int i = 0; long_payload.size() < 5000; ++i)
        long_payload += "商品" + std::to_string(i) + "|";
    struct Case
    {
        const char* label;
        Text file_text;
        Text expected;
    };
    // Decoding gives an empty text whenever the tail does not match exactly: after a line end, in
    // lower case, from another key, or cut off, as in the truncated download where only
    // body.size() characters remain and no tail is left. Only the body digits may be lower case.
    const Case cases[] = {
        {"valid file", body + key_tail, payload},
        {"empty text", "", ""},
        {"just the tail", key_tail, ""},
        {"shorter than the tail", "C66C", ""},
        {"line end appended", body + key_tail + "\r\n", ""},
        {"lower-case tail", body + platform::to_lower(key_tail), ""},
        {"made with another key", quvanto::encode_data_file(payload, "gfedcba"), ""},
        {"lower-case body digits", platform::to_lower(body) + key_tail, payload},
        {"odd body length", body + "7" + key_tail,
         payload + static_cast<char>(odd_digit ^ static_cast<char>(build_settings::data_file_mask))},
        {"zero payload byte ends the text", masked_hex(Text("ab\0cd", 5)) + key_tail, "ab"},
        {"truncated download", (body + key_tail).substr(0, body.size()), ""},
        {"a payload of many decoding blocks", masked_hex(long_payload) + key_tail, long_payload},
        {"zero byte blocks into the payload ends the text",
         masked_hex(long_payload + Text(1, '\0') + "商品") + key_tail, long_payload},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quvanto::decode_data_file(c.file_text, key), c.expected) << c.label;
        // Decoded where the file lies, each pair overwritten by bytes decoded before it.
        Bytes file(c.file_text.begin(), c.file_text.end());
        // The in-place decoder must agree with decode_data_file in every case.
        EXPECT_EQ(quvanto::decode_data_file_in_place(file, key), c.expected) << c.label << ", in place";
    }
}

TEST(DataFile, Md5MatchesRfc1321)
{
    struct Case
    {
        Text input;
        Text digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quvanto::md5_text(Bytes(c.input.begin(), c.input.end())), c.digest) << c.input;

    const Bytes abc = {'a', 'b', 'c'};
    // A true second argument gives the digest in upper case.
    EXPECT_EQ(quvanto::md5_text(abc, true), "900150983CD24FB0D6963F7D28E17F72");
    // A true third argument gives the middle 16 digits, from the ninth on, of
    // "900150983cd24fb0d6963f7d28e17f72".
    EXPECT_EQ(quvanto::md5_text(abc, false, true), "3cd24fb0d6963f7d");
}

TEST(DataFile, CryptoHashHexFailures)
{
    const Bytes abc = {'a', 'b', 'c'};
    // The third argument is the room for the digest in bytes: 16 holds an MD5 digest, 15 does not,
    // and -1 gives nothing.
    EXPECT_EQ(quvanto::crypto_hash_hex(abc, 0x8003, 16), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(quvanto::crypto_hash_hex(abc, 0x8003, 64), "900150983CD24FB0D6963F7D28E17F72") << "room to spare";
    EXPECT_EQ(quvanto::crypto_hash_hex(abc, 0x8003, 15), "") << "too little room";
    EXPECT_EQ(quvanto::crypto_hash_hex(abc, 0x8003, -1), "");
    EXPECT_EQ(quvanto::crypto_hash_hex(abc, 0x8004, 20), "") << "unknown algorithm id";
}

TEST(DataFile, HexDigitRule)
{
    struct Case
    {
        Text text;
        std::int64_t expected;
    };
    // Each character adds its value to the total after a four-bit shift, with letters counted from
    // 10 in either case. So "G" is 16, and a space, 16 below '0', is -16.
    const Case cases[] = {
        {"", 0},
        {"ff", 255},
        {"FF", 255},
        {"G", 16},
        {"g", 16},
        {" ", 0xFFFFFFF0},               // -16 wraps within the low half
        {"\x80", 0x80 - 87},             // high bytes count as from "a" on
        {"7fffffffffffffff", INT64_MAX}, // the high half is the first 8 digits
        {"ffffffffffffffff", -1},
        {"10000000000000000", 0}, // a 17th leading digit is lost
        {"0000000100000000", 0x100000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quvanto::hex_to_int64(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DataFile, HexToBytes)
{
    struct Case
    {
        Text text;
        Bytes expected;
    };
    // Pairs of digits make a byte as high * 16 + low, and a lone last digit makes its own byte, so
    // "abc" gives 0xAB then 0x0C.
    const Case cases[] = {
        {"", {}},       {"0aFf", {0x0A, 0xFF}}, {"abc", {0xAB, 0x0C}}, {"00fF00", {0x00, 0xFF, 0x00}},
        {"GG", {0x10}}, // (16 * 16 + 16) modulo 256
        {"Zz", {0x53}}, // (16 * 35 + 35) modulo 256
    };
    for (const Case& c : cases)
        EXPECT_EQ(quvanto::hex_to_bytes(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
