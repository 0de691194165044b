/*
 * A frameless line edit drawn over a skin picture or, without one, a rounded white box whose
 * border darkens while it has focus. Each change of the typed text is written back into the
 * control's state as its caption, and a left press runs the layout's handler once the edit has
 * handled it.
 */
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/skin.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/text/internal/gbk.h"

#include <QMouseEvent>
#include <QPainterPath>

namespace platform::detail {

KitEditBox::KitEditBox(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent)
    : QLineEdit(parent), state_(std::move(state)), left_pressed_(layout.events.left_pressed),
      frame_(skin_picture(layout.picture.empty() ? "edit_box.png" : layout.picture))
{
    setFrame(false);
    // Six pixels each side keep the text off the frame's edges.
    setTextMargins(6, 0, 6, 0);
    QPalette colours = palette();
    // A transparent base lets the frame painted first show through the edit's own painting.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    setPalette(colours);
    // Workers read the typed text as the control's caption.
    connect(this, &QLineEdit::textChanged, [state = state_](const QString& text) {
        // Stored through to_gbk, so the caption keeps the same encoding the kit reads with
        // from_gbk.
        state->record_from_widget([&](ControlValues& values) { values.caption = to_gbk(text); });
    });
}

void KitEditBox::paintEvent(QPaintEvent* event)
{
    {
        // Scoped so this painter ends before QLineEdit::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        if (!frame_.isNull()) {
            painter.drawImage(QRectF(rect()), frame_);
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter.fillPath(path, Qt::white);
            painter.setPen(hasFocus() ? QColor(0x16, 0x6e, 0x66) : QColor(0xb8, 0xb8, 0xc0));
            painter.drawPath(path);
        }
    }
    QLineEdit::paintEvent(event);
}

void KitEditBox::mousePressEvent(QMouseEvent* event)
{
    // The edit handles the press first, so the cursor and focus are placed before the handler
    // runs.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && left_pressed_)
        run_handler(left_pressed_);
}

} // namespace platform::detail
