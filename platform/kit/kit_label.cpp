#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/text/internal/gbk.h"

#include <QMouseEvent>

namespace platform::detail {

KitLabel::KitLabel(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), left_pressed_(layout.events.left_pressed)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents, !left_pressed_);
}

void KitLabel::paintEvent(QPaintEvent*)
{
    const ControlValues values = state_->values();
    if (values.caption.empty())
        return;
    QPainter painter(this);
    apply_text_style(painter, values.font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    QString caption = from_gbk(values.caption);
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
}

void KitLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && left_pressed_)
        run_handler(left_pressed_);
}

} // namespace platform::detail
