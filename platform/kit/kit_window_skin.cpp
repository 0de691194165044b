#include "platform/gui/internal/qt_font.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/text/internal/gbk.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>

namespace platform::detail {

KitWindowSkin::KitWindowSkin(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), background_(this, layout.picture, layout.animation)
{
    // An opaque picture, or the flat skin drawn without one, covers the window: Qt need not fill the
    // window's background below it first.
    setAttribute(Qt::WA_OpaquePaintEvent, background_.opaque() || !background_.present());
}

void KitWindowSkin::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!background_.paint(painter, rect())) {
        QLinearGradient title(0, 0, 0, title_height);
        title.setColorAt(0, QColor(0x16, 0x6e, 0x66));
        title.setColorAt(1, QColor(0x0f, 0x5c, 0x55));
        painter.fillRect(rect(), QColor(0xf5, 0xf5, 0xf7));
        painter.fillRect(0, 0, width(), title_height, title);
        painter.setPen(QColor(0xc0, 0xc0, 0xc8));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Most repaints cover a strip below the title (the scrolling notice): laying the title out for them
    // would be wasted.
    const QRect title_area(8, 0, width() - 16, title_height);
    if (!event->rect().intersects(title_area.adjusted(0, 0, 1, 1)))
        return;
    const ControlValues values = state_->values();
    if (values.caption.empty())
        return;
    apply_text_style(painter, values.font);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(title_area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, from_gbk(values.caption));
    painter.setPen(Qt::white);
    painter.drawText(title_area, Qt::AlignLeft | Qt::AlignVCenter, from_gbk(values.caption));
}

// The skinned window has no frame of its own: its title area moves it.
void KitWindowSkin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().y() >= title_height)
        return;
    dragging_ = true;
    drag_offset_ = event->globalPosition().toPoint() - window()->pos();
}

void KitWindowSkin::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        window()->move(event->globalPosition().toPoint() - drag_offset_);
}

void KitWindowSkin::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

} // namespace platform::detail
