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
    // Laying text out costs far more than drawing a picture of it, and a moving label (the scrolling
    // notice) repaints a hundred times a second with the same text: the text is drawn once into a picture
    // and the picture is drawn until the caption, the style or the size changes.
    const qreal density = devicePixelRatioF();
    if (rendered_.isNull() || rendered_caption_ != values.caption || rendered_font_ != values.font ||
        rendered_.size() != size() * density) {
        rendered_ = QImage(size() * density, QImage::Format_ARGB32_Premultiplied);
        rendered_.setDevicePixelRatio(density);
        rendered_.fill(Qt::transparent);
        QPainter text(&rendered_);
        apply_text_style(text, values.font);
        text.setPen(QColor(0x33, 0x33, 0x33));
        QString caption = from_gbk(values.caption);
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        rendered_caption_ = values.caption;
        rendered_font_ = values.font;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), rendered_);
}

void KitLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && left_pressed_)
        run_handler(left_pressed_);
}

} // namespace platform::detail
