#pragma once

// Internal to the deal list, Qt side only: the pictures of the cards' text and button elements.
#include "platform/deal_list/deal_list.h"
#include "platform/text/text.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <vector>

namespace platform::detail {

// Laying text out costs most of a page's repaint, and a page repaints with the same texts whenever
// anything on it changes: each text and button element of the cards on show is drawn once into a
// picture, drawn again only when its text, its template element, its size or the screen's density
// changes. Holds one picture per element of the 8 cards of a page. GUI thread only.
class ElementPictures
{
public:
    // The picture of a text or button element of the card in slot (0 to 7 on the page) showing text, at
    // size, drawn with the hints of the painter it will be drawn with.
    const QImage& picture(int slot, const TemplateElement& element, const Text& text, QSize size, qreal density,
                          QPainter::RenderHints hints);

private:
    struct Drawn
    {
        TemplateElement element;
        Text text;
        QSize size;
        qreal density = 0;
        QPainter::RenderHints hints;
        QImage picture;
    };

    static QImage draw(const TemplateElement& element, const Text& text, QSize size, qreal density,
                       QPainter::RenderHints hints);

    std::vector<Drawn> drawn_ = std::vector<Drawn>(DealList::cards_per_page * DealList::elements_per_card);
};

} // namespace platform::detail
