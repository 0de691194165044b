/*
 * Paints the kit's skinned buttons from a picture strip of three faces, picked by pressed, hovered
 * or normal state and stretched into the control, with the caption from the control's state drawn
 * centred over it. Without a picture, a super button stays see-through until hovered and a plain
 * one gets a rounded fill. Clicks run the layout's clicked handler through run_handler, and
 * entering or leaving repaints so the hover face follows the pointer.
 */
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/gui/internal/skin.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/text/internal/gbk.h"

#include <QPainterPath>

namespace platform::detail {

namespace {

constexpr int face_count = 3; // normal, hover, pressed

} // namespace

KitButton::KitButton(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent)
    : QAbstractButton(parent), state_(std::move(state)), super_(layout.kind == ControlKind::super_button)
{
    // A picture named in the layout wins over the default for the kind; a strip that fails to load
    // stays null and paint_fallback draws instead.
    const Text face = !layout.picture.empty() ? layout.picture : super_ ? "super_button.png" : "button.png";
    strip_ = skin_picture(face);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    if (layout.events.clicked)
        connect(this, &QAbstractButton::clicked, [handler = layout.events.clicked] { run_handler(handler); });
}

void KitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressed outranks hover: a button held down under the pointer shows face 2.
    const int face = isDown() ? 2 : underMouse() ? 1 : 0;
    if (strip_.isNull())
        paint_fallback(painter, face);
    else
        painter.drawImage(QRectF(rect()), strip_, strip_frame(strip_, face_count, face));

    const ControlValues values = state_->values();
    if (values.caption.empty())
        return;
    apply_text_style(painter, values.font);
    // On the pressed face the caption drops one pixel, so it looks pushed in.
    const QRect area = rect().translated(0, face == 2 ? 1 : 0);
    if (super_) {
        // A translucent black copy offset by one pixel right and down sits under the white caption
        // as its shadow.
        painter.setPen(QColor(0, 0, 0, 80));
        painter.drawText(area.translated(1, 1), Qt::AlignCenter, from_gbk(values.caption));
        painter.setPen(Qt::white);
    } else {
        painter.setPen(QColor(0x33, 0x33, 0x33));
    }
    painter.drawText(area, Qt::AlignCenter, from_gbk(values.caption));
}

void KitButton::paint_fallback(QPainter& painter, int face) const
{
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (super_) {
        // A super button is see-through until the pointer is over it.
        if (face > 0)
            painter.fillRect(area, QColor(255, 255, 255, face == 1 ? 60 : 100));
        return;
    }
    // Indexed by face, so it keeps face_count entries in normal, hover, pressed order.
    static const QColor fills[face_count] = {QColor(0xfa, 0xfa, 0xfa), QColor(0xe6, 0xf2, 0xf0),
                                             QColor(0xc4, 0xe3, 0xde)};
    QPainterPath path;
    path.addRoundedRect(area, 3, 3);
    painter.fillPath(path, fills[face]);
    painter.setPen(QColor(0x6f, 0xa8, 0xa0));
    painter.drawPath(path);
}

void KitButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // Repaints so the face switches between normal and hover as the pointer crosses the edge.
    update();
}

void KitButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace platform::detail
