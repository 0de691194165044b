#pragma once

#include "platform/text/text.h"

#include <cstdint>
#include <string_view>

namespace quvanto {

using platform::Bytes;
using platform::Text;

// A data file is a body of hex digit pairs (each byte of the payload XOR the build's data-file mask)
// followed by a 9-character check tail derived from the key alone. Returns the payload up to its
// first zero byte, or the empty text when the tail does not match. Any thread; on the GUI thread the
// windows keep handling events while a file decodes.
Text decode_data_file(std::string_view file_text, const Text& key);
// The same, decoded where the file's bytes lie (taken as text up to their first zero byte): the payload is
// a view of the first bytes of `file`, valid while it lives unchanged. Saves a copy of a large file.
std::string_view decode_data_file_in_place(Bytes& file, const Text& key);

// The inverse of decode_data_file: upper-case hex body of the masked payload, then the check tail.
Text encode_data_file(const Text& payload, const Text& key);

// The check tail every data file made with `key` ends in: characters 3 to 11 of the key's MD5 in
// upper case. Empty when no digest can be computed.
Text data_file_check_tail(const Text& key);

// The MD5 digest as 32 hex digits (lower case unless `upper_case`); with `middle_digits`, digits 9 to 24
// only. Empty when no digest can be computed.
Text md5_text(const Bytes& data, bool upper_case = false, bool middle_digits = false);

// The digest by a classic algorithm id (0x8003 is MD5) in upper-case hex, given `length` bytes of room
// for it. Empty on any failure, an unknown id or too little room included.
Text crypto_hash_hex(const Bytes& data, int algorithm_id, int length);

// One byte per pair of characters (a last odd character alone makes one more), by the digit rule of
// hex_to_int64, keeping the low 8 bits.
Bytes hex_to_bytes(const Text& text);

// The last 16 characters, left-padded with "0", as a 64-bit number. Nothing is validated: a byte c of
// 0x61 and up counts c - 87, 0x41 to 0x60 counts c - 55, anything lower c - 48; each 8-character half
// wraps modulo 2^32.
std::int64_t hex_to_int64(const Text& text);

} // namespace quvanto
