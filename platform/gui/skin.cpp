#include "platform/gui/internal/skin.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <span>

namespace platform::detail {

namespace {

// The painter copies an opaque or a premultiplied picture straight through; any other format with alpha
// goes through its general path, which spreads a large area over a thread pool. Converted here, row by
// row, since Qt's own conversion also spreads a picture this large over that pool. A picture without a
// single transparent pixel is made opaque, so that a control showing it can tell Qt that nothing below
// it needs painting.
QImage ready_to_paint(const QImage& picture)
{
    if (picture.format() != QImage::Format_ARGB32)
        return picture;
    const auto row = [&picture](int y) {
        return std::span(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), picture.width());
    };
    bool opaque = true;
    for (int y = 0; y < picture.height() && opaque; ++y)
        opaque = std::ranges::all_of(row(y), [](QRgb pixel) { return qAlpha(pixel) == 255; });
    QImage result(picture.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        // An opaque pixel reads the same in both formats.
        std::ranges::transform(row(y), to, [opaque](QRgb pixel) { return opaque ? pixel : qPremultiply(pixel); });
    }
    return result;
}

} // namespace

QImage skin_picture(const Text& name)
{
    static std::map<Text, QImage> decoded;
    if (name.empty())
        return {};
    const auto found = decoded.find(name);
    if (found != decoded.end())
        return found->second;
    const QImage picture = ready_to_paint(QImage(QStringLiteral(":/assets/") + QString::fromStdString(name)));
    decoded.emplace(name, picture);
    return picture;
}

QRect strip_frame(const QImage& strip, int count, int index)
{
    if (count <= 1)
        return strip.rect();
    const int frame_width = strip.width() / count;
    return QRect(std::clamp(index, 0, count - 1) * frame_width, 0, frame_width, strip.height());
}

} // namespace platform::detail
