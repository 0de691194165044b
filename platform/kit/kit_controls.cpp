#include "platform/kit/internal/kit_controls.h"
#include "platform/kit/internal/move_pacer.h"

#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/qt_font.h"
#include "platform/gui/internal/skin.h"
#include "platform/text/internal/gbk.h"

namespace platform::detail {

Animator::Animator(QWidget* owner, const Text& picture, const Animation& animation)
    : strip_(skin_picture(picture)), frame_count_(std::max(1, animation.frame_count))
{
    if (frame_count_ > 1 && animation.frame_ms > 0 && !strip_.isNull()) {
        QObject::connect(&timer_, &QTimer::timeout, owner, [this, owner] {
            frame_ = (frame_ + 1) % frame_count_;
            owner->update();
        });
        timer_.start(animation.frame_ms);
    }
}

bool Animator::paint(QPainter& painter, const QRectF& target) const
{
    if (strip_.isNull())
        return false;
    const QRect frame = strip_frame(strip_, frame_count_, frame_);
    // A frame of the target's own size is copied, not scaled: the scaling path works over the whole
    // target (on a thread pool for a large one) even when only a strip of it is being repainted.
    if (target.size() == QSizeF(frame.size()))
        painter.drawImage(target.topLeft(), strip_, frame);
    else
        painter.drawImage(target, strip_, frame);
    return true;
}

QWidget* create_kit_control(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (layout.kind) {
    case ControlKind::window_skin:
        widget = new KitWindowSkin(layout, state, parent);
        break;
    case ControlKind::super_button:
    case ControlKind::button:
        widget = new KitButton(layout, state, parent);
        break;
    case ControlKind::label:
        widget = new KitLabel(layout, parent);
        break;
    case ControlKind::edit_box:
        widget = new KitEditBox(layout, state, parent);
        break;
    case ControlKind::picture_box:
        widget = new KitPictureBox(layout, parent);
        break;
    case ControlKind::plain_button: {
        auto* button = new QPushButton(parent);
        button->setFocusPolicy(Qt::StrongFocus);
        if (layout.events.clicked)
            QObject::connect(button, &QPushButton::clicked,
                             [handler = layout.events.clicked] { run_handler(handler); });
        widget = button;
        break;
    }
    case ControlKind::timer:
    case ControlKind::icon_list_box:
        return nullptr;
    }
    widget->setObjectName(from_gbk(layout.name));

    const ControlKind kind = layout.kind;
    // Qt repaints a moved or resized widget itself; only a value that changes how the control looks asks
    // for a repaint. A sync with nothing new (the once-a-second refresh of the main window) then costs
    // nothing: every widget already shows its values.
    auto* label = kind == ControlKind::label ? static_cast<KitLabel*>(widget) : nullptr;
    auto* pacer =
        label ? new MovePacer(widget, [label](const QRect& box) { label->show_at(box); }) : new MovePacer(widget);
    state->bind(
        [widget, kind, label, pacer, shown = std::optional<ControlValues>()](const ControlValues& values) mutable {
            if (kind == ControlKind::window_skin)
                widget->setGeometry(widget->parentWidget()->rect());
            else if (label)
                pacer->place(label->take(values));
            else
                pacer->place(QRect(values.left, values.top, values.width, values.height));
            if (kind == ControlKind::plain_button || kind == ControlKind::edit_box)
                widget->setFont(to_qfont(values.font.value_or(TextStyle{})));
            if (kind == ControlKind::plain_button)
                static_cast<QPushButton*>(widget)->setText(from_gbk(values.caption));
            if (kind == ControlKind::edit_box) {
                auto* edit = static_cast<QLineEdit*>(widget);
                const QString text = from_gbk(values.caption);
                if (edit->text() != text)
                    edit->setText(text);
            }
            // A label shows a new drawing of its caption itself, in the strip it covers.
            if (!label && (!shown || shown->caption != values.caption || shown->font != values.font ||
                           shown->opacity != values.opacity))
                widget->update();
            if (kind == ControlKind::picture_box)
                static_cast<KitPictureBox*>(widget)->set_opacity(values.opacity);
            shown = values;
        });
    state->sync();
    widget->setVisible(layout.visible);
    return widget;
}

} // namespace platform::detail
