#include "platform/gui/internal/skin.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace platform::detail {

namespace {

// The painter copies a premultiplied picture straight through; any other format with alpha goes through
// its general path, which spreads a large area over a thread pool. Converted here, row by row, since
// Qt's own conversion also spreads a picture this large over that pool.
QImage premultiplied(const QImage& picture)
{
    if (picture.format() != QImage::Format_ARGB32)
        return picture;
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            to[x] = qPremultiply(from[x]);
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
    const QImage picture = premultiplied(QImage(QStringLiteral(":/assets/") + QString::fromStdString(name)));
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
