#include "platform/skin.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace platform::detail {

QImage skin_picture(const Text& name)
{
    static std::map<Text, QImage> decoded;
    if (name.empty())
        return {};
    const auto found = decoded.find(name);
    if (found != decoded.end())
        return found->second;
    QImage picture(QStringLiteral(":/assets/") + QString::fromStdString(name));
    // Painting converts any other format on every draw (a whole window skin, for a strip of it).
    if (!picture.isNull())
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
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
