#include "platform/gui/internal/qt_font.h"

#include "platform/text/internal/gbk.h"

#include <QFontDatabase>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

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

namespace {

QFont make_qfont(const TextStyle& style)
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

} // namespace

QFont to_qfont(const TextStyle& style)
{
    // Finding a face in the font database costs more than the paint that asks for it, and controls paint
    // on every tick of a scrolling line: each style's font is made once and kept. A program has a handful
    // of styles, all from its layouts.
    using Key = std::tuple<Text, int, int, int>;
    static std::mutex mutex;
    static std::map<Key, QFont> fonts;
    const Key key{style.face, style.size_px, style.style, style.render_hint};
    std::lock_guard lock(mutex);
    const auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;
    return fonts.emplace(key, make_qfont(style)).first->second;
}

void apply_text_style(QPainter& painter, const std::optional<TextStyle>& style)
{
    const TextStyle used = style.value_or(TextStyle{});
    painter.setFont(to_qfont(used));
    painter.setOpacity(std::clamp(used.opacity, 0, 255) / 255.0);
}

} // namespace platform
