/*
 * Draws each text and button element of the cards on show into its own picture and keeps it, keyed
 * by page slot and element number. picture() redraws through draw() only when the element, text,
 * size, density or hints differ from those it was last drawn with.
 */
#include "platform/deal_list/internal/element_pictures.h"

#include "platform/gui/internal/qt_font.h"
#include "platform/text/internal/gbk.h"

#include <QLinearGradient>

namespace platform::detail {

namespace {

QColor from_colour_value(std::uint32_t value)
{
    // The low byte is red, then green, then blue: 0x0000FF gives pure red.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

const QImage& ElementPictures::picture(int slot, const TemplateElement& element, const Text& text, QSize size,
                                       qreal density, QPainter::RenderHints hints)
{
    // Element numbers start at 1, so slot 2, element 1 lands at index 2 × elements_per_card.
    Drawn& drawn = drawn_[static_cast<std::size_t>(slot * DealList::elements_per_card + element.number - 1)];
    // A null picture, such as one whose allocation failed, is always drawn again.
    if (drawn.picture.isNull() || drawn.element != element || drawn.text != text || drawn.size != size ||
        drawn.density != density || drawn.hints != hints)
        drawn = Drawn{element, text, size, density, hints, draw(element, text, size, density, hints)};
    return drawn.picture;
}

QImage ElementPictures::draw(const TemplateElement& element, const Text& text, QSize size, qreal density,
                             QPainter::RenderHints hints)
{
    QImage picture(size * density, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(density);
    picture.fill(Qt::transparent);
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    // Clears every hint the painter starts with, so only the given hints apply.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(hints);
    const QRect rect(QPoint(0, 0), size);
    const bool button = element.kind == ElementKind::skinned_button;
    if (button) {
        QLinearGradient face(rect.topLeft(), rect.bottomLeft());
        face.setColorAt(0, QColor(0xFF, 0x8A, 0x4C));
        face.setColorAt(1, QColor(0xE8, 0x4A, 0x1C));
        painter.setPen(QColor(0xC0, 0x3A, 0x10));
        painter.setBrush(face);
        // Shrinking by one pixel keeps the outline's right and bottom edges inside the picture.
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 3, 3);
    }
    apply_text_style(painter, element.style);
    painter.setPen(element.colour ? from_colour_value(*element.colour) : QColor(button ? Qt::white : Qt::black));
    const int flags = button ? Qt::AlignCenter | Qt::TextSingleLine
                             : Qt::AlignLeft | Qt::AlignTop | (element.wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(rect, flags, from_gbk(text));
    return picture;
}

} // namespace platform::detail
