#include "platform/gui/internal/qt_font.h"

#include "platform/text/internal/gbk.h"

#include <QFontDatabase>

#include <algorithm>

namespace platform {

QString fallback_face()
{
    static const QString face = [] {
        for (const QString& candidate : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")}) {
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return face;
}

QFont to_qfont(const TextStyle& style)
{
    const QString face = from_gbk(style.face);
    QFont font(!face.isEmpty() && QFontDatabase::hasFamily(face) ? face : fallback_face());
    font.setPixelSize(std::max(1, style.size_px));
    font.setBold(style.style == 1 || style.style == 3);
    font.setItalic(style.style == 2 || style.style == 3);
    const bool aliased = style.render_hint == 1 || style.render_hint == 2;
    font.setStyleStrategy(aliased ? QFont::NoAntialias : QFont::PreferAntialias);
    return font;
}

void apply_text_style(QPainter& painter, const std::optional<TextStyle>& style)
{
    const TextStyle used = style.value_or(TextStyle{});
    painter.setFont(to_qfont(used));
    painter.setOpacity(std::clamp(used.opacity, 0, 255) / 255.0);
}

} // namespace platform
