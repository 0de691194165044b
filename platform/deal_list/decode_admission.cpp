#include "platform/deal_list/internal/decode_admission.h"

#include "platform/deal_list/internal/jpeg_decode_cost.h"
#include "platform/deal_list/internal/picture_size.h"
#include "platform/deal_list/internal/png_decode_cost.h"

#include <QImage>

#include <cstdint>

namespace platform::detail {

namespace {

// A picture larger than this is refused from its header, before any pixel memory is taken.
constexpr qint64 max_picture_pixels = 64LL * 1024 * 1024;
constexpr std::uint64_t decode_limit_bytes = std::uint64_t{decode_limit_mb} * 1024 * 1024;
// Real progressive JPEGs have about ten scans and go over each block a few times; every scan, empty or
// not, makes the decoder visit every block of its components. A 64-megapixel picture in full colour is
// 3 million blocks in one pass; a progressive one within the memory bound at most about half a million.
constexpr std::uint32_t max_jpeg_scans = 100;
constexpr std::uint64_t max_jpeg_scan_blocks = 16ULL * 1024 * 1024;
// A real JPEG has an EXIF segment or two, a colour profile in a few and perhaps a comment.
constexpr std::uint32_t max_jpeg_kept_segments = 256;
// The program shows no text or profile of a PNG; a real one carries a few, of a few kilobytes.
constexpr std::uint32_t max_png_kept_chunks = 64;
constexpr std::uint64_t max_png_kept_bytes = 1024 * 1024;

bool is_jpeg(const QByteArray& format)
{
    return format == "jpeg" || format == "jpg";
}

std::uint64_t image_bytes(QSize size, QImage::Format format)
{
    const std::uint64_t bits_per_line = std::uint64_t(size.width()) * QImage::toPixelFormat(format).bitsPerPixel();
    return (bits_per_line + 31) / 32 * 4 * std::uint64_t(size.height());
}

// The format the smooth scaler converts a picture to before it reduces it (itself when it takes it as it
// is), as QImage::smoothScaled does.
QImage::Format scaler_format(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return format;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
        return QImage::Format_RGBA64_Premultiplied;
    default:
        return QImage::Format_ARGB32_Premultiplied; // or RGB32: the same bytes
    }
}

// What a decode that builds the picture whole holds at once: the picture, the scaler's converted copy of
// it (16-bit formats become 8 bytes a pixel), the reduced picture, and the store's copy of that in the
// format the painter draws.
std::uint64_t whole_decode_bytes(QImage::Format built, QSize size, QSize drawn)
{
    std::uint64_t bytes = image_bytes(size, built);
    if (drawn != size) {
        const QImage::Format converted = scaler_format(built);
        if (converted != built)
            bytes += image_bytes(size, converted);
        bytes += image_bytes(drawn, converted);
    }
    return bytes + image_bytes(drawn, QImage::Format_ARGB32_Premultiplied);
}

bool jpeg_admitted(const Bytes& bytes, QSize drawn)
{
    // Markers this reader cannot follow would leave the decoder's work unbounded; the decoder refuses such
    // pictures anyway, or shows them broken.
    const std::optional<JpegLayout> layout = read_jpeg_layout(bytes.data(), bytes.size());
    return layout && layout->scans <= max_jpeg_scans && layout->scan_blocks <= max_jpeg_scan_blocks &&
           layout->kept_segments <= max_jpeg_kept_segments &&
           jpeg_decode_bytes(*layout, drawn.width(), drawn.height()) <= decode_limit_bytes;
}

std::optional<PngLayout> png_admitted(const Bytes& bytes)
{
    std::optional<PngLayout> layout = read_png_layout(bytes.data(), bytes.size(), max_png_kept_bytes);
    if (!layout || layout->kept_chunks > max_png_kept_chunks || layout->kept_bytes > max_png_kept_bytes)
        return std::nullopt;
    return layout;
}

} // namespace

std::optional<AdmittedDecode> admit_decode(const Bytes& bytes, QImageReader& reader)
{
    const QByteArray format = reader.format();
    std::optional<PngLayout> png;
    if (format == "png") {
        png = png_admitted(bytes);
        if (!png)
            return std::nullopt;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64{size.width()} * size.height() > max_picture_pixels)
        return std::nullopt;
    // The picture is drawn stretched into its element, so each side needs no more pixels than the element
    // has; the proportions need not be kept.
    const AdmittedDecode decode{size, size.boundedTo(largest_picture_size())};
    if (is_jpeg(format))
        return jpeg_admitted(bytes, decode.drawn) ? std::optional(decode) : std::nullopt;

    // GIF tells no format before decoding; its decoder builds 32-bit pictures.
    QImage::Format built = reader.imageFormat();
    if (built == QImage::Format_Invalid)
        built = QImage::Format_ARGB32;
    // An 8-bit colour PNG not interlaced is decoded row by row straight to the drawn size.
    const bool straight_to_drawn =
        png && !png->interlaced && (built == QImage::Format_RGB32 || built == QImage::Format_ARGB32);
    const std::uint64_t bytes_needed = straight_to_drawn ? 2 * image_bytes(decode.drawn, QImage::Format_ARGB32)
                                                         : whole_decode_bytes(built, decode.size, decode.drawn);
    if (bytes_needed > decode_limit_bytes)
        return std::nullopt;
    return decode;
}

} // namespace platform::detail
