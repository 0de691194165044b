#pragma once

// Qt side only: whether a picture may be decoded, told from its header and chunks before any pixel is.
// Qt's allocation limit bounds the one image a decoder builds; what it leaves out is counted here: a
// JPEG decoder's coefficients, the scans it runs over them and the segments it keeps, a PNG decoder's
// texts and profiles, and the copies the smooth scaler makes of a picture built whole before it reduces it.
#include "platform/text/text.h"

#include <QImageReader>
#include <QSize>

#include <optional>

namespace platform::detail {

// What one decode may allocate on its way to the drawn size; Qt's allocation limit is set to it too.
constexpr int decode_limit_mb = 64;

struct AdmittedDecode
{
    QSize size;  // the picture's, from its header
    QSize drawn; // what to decode it to: no larger than the largest picture element, either way
};

// The sizes to decode the picture at, or null for one refused before decoding: over 64 megapixels; a
// step on the way to the drawn size needing more than decode_limit_mb; a JPEG whose markers cannot be
// read, or with more scans, scans over more blocks, or more comment, EXIF and profile segments than any
// real picture has; a PNG with more text or profile chunks, or more of their bytes inflated, than any real
// picture has. `reader` reads `bytes` and
// knows their format (JPEG, PNG, GIF or BMP) but has read no header yet: a PNG's header is read together
// with the chunks before its pixels, compressed texts inflated and all.
std::optional<AdmittedDecode> admit_decode(const Bytes& bytes, QImageReader& reader);

} // namespace platform::detail
