#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/text/internal/gbk.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace platform::detail {

KitLabel::KitLabel(const ControlLayout& layout, QWidget* parent)
    : QWidget(parent), left_pressed_(layout.events.left_pressed)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents, !left_pressed_);
    // A label that spans its parent's width follows the parent's width.
    if (!left_pressed_)
        parent->installEventFilter(this);
}

QRect KitLabel::take(const ControlValues& values)
{
    box_ = QRect(values.left, values.top, std::max(0, values.width), std::max(0, values.height));
    if (render(values.caption, values.font) && shown_box_)
        show_at(*shown_box_);
    return box_;
}

void KitLabel::show_at(const QRect& box)
{
    const QRect place = left_pressed_ ? box : QRect(0, box.top(), parentWidget()->width(), inked_.height());
    const QRect ink(box.topLeft(), inked_);
    if (place != geometry())
        setGeometry(place); // Qt repaints where the widget was and where it is now
    else if (ink != shown_ink_ || drawings_ != shown_drawing_)
        update(QRegion(shown_ink_.translated(-place.topLeft())) | ink.translated(-place.topLeft()));
    shown_box_ = box;
    shown_drawing_ = drawings_;
    shown_ink_ = ink;
}

bool KitLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && shown_box_)
        show_at(*shown_box_);
    return false;
}

bool KitLabel::render(const Text& caption, const std::optional<TextStyle>& font)
{
    // Laying text out costs far more than drawing a picture of it, and a moving label (the scrolling
    // notice) moves a hundred times a second with the same text: the text is drawn once into a picture
    // of the box and the picture is drawn until the caption, the style or the box's size changes.
    const qreal density = devicePixelRatioF();
    const QSize pixels = box_.size() * density;
    if (rendered_.size() == pixels && rendered_.devicePixelRatio() == density && rendered_caption_ == caption &&
        rendered_font_ == font)
        return false;
    rendered_caption_ = caption;
    rendered_font_ = font;
    rendered_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    rendered_.setDevicePixelRatio(density);
    rendered_.fill(Qt::transparent);
    if (!caption.empty() && !rendered_.isNull()) {
        QPainter text(&rendered_);
        apply_text_style(text, font);
        text.setPen(QColor(0x33, 0x33, 0x33));
        QString shown = from_gbk(caption);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.drawText(QRect(QPoint(0, 0), box_.size()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
    inked_ = inked_extent(rendered_);
    ++drawings_;
    return true;
}

// The size from the picture's top left that holds every pixel with ink, in device-independent pixels.
QSize KitLabel::inked_extent(const QImage& picture)
{
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = picture.width() - 1; x >= 0; --x) {
            if (qAlpha(row[x]) != 0) {
                right = std::max(right, x + 1);
                bottom = y + 1;
                break;
            }
        }
    }
    const qreal density = picture.devicePixelRatio();
    return QSize(static_cast<int>(std::ceil(right / density)), static_cast<int>(std::ceil(bottom / density)));
}

void KitLabel::paintEvent(QPaintEvent*)
{
    if (rendered_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(left_pressed_ || !shown_box_ ? 0 : shown_box_->left(), 0), rendered_);
}

void KitLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && left_pressed_)
        run_handler(left_pressed_);
}

} // namespace platform::detail
