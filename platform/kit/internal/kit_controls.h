#pragma once

// Internal to platform, Qt side only: the kit's controls. Each paints from its control's state and hands
// its events to the layout's handlers through run_handler.
#include "platform/gui/internal/control_state.h"
#include "platform/gui/layout.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace platform::detail {

// Makes the widget of one control of the kinds that have one (not timers, not the deal list), binds
// its state and its events. The window skin fills its parent.
QWidget* create_kit_control(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent);

// Frames of an animated picture strip, advanced by a timer while the animation has more than one frame.
class Animator
{
public:
    Animator(QWidget* owner, const Text& picture, const Animation& animation);
    // Draws the frame on show stretched into the target; false when the picture is missing.
    bool paint(QPainter& painter, const QRectF& target) const;
    bool present() const { return !strip_.isNull(); }
    // Every pixel of the picture is opaque, so that it covers its whole target.
    bool opaque() const { return present() && !strip_.hasAlphaChannel(); }

private:
    QImage strip_;
    int frame_count_ = 1;
    int frame_ = 0;
    QTimer timer_;
};

class KitWindowSkin : public QWidget
{
public:
    KitWindowSkin(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent);

    static constexpr int title_height = 38;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<ControlState> state_;
    Animator background_;
    QPoint drag_offset_;
    bool dragging_ = false;
};

// The super button (a large skinned button with glow states) and the small button share one painter:
// a strip of three faces (normal, hover, pressed) stretched into the control, caption centred.
class KitButton : public QAbstractButton
{
public:
    KitButton(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paint_fallback(QPainter& painter, int face) const;

    std::shared_ptr<ControlState> state_;
    bool super_;
    QImage strip_;
};

// A label draws a picture of its caption. One that takes input is a widget of its box. One that takes
// none spans its parent's width along the rows its caption inks and draws the caption at its box's left:
// moving it along its rows (the scrolling notice) moves no widget, it repaints the strip its caption
// crosses. A moved widget makes Qt work out again, on every move, which of the window's widgets hide what
// lies below them, which cost a quarter of each frame of the notice.
class KitLabel : public QWidget
{
public:
    // Shows what take last drew, where show_at last put it; it reads nothing else of its control's state.
    KitLabel(const ControlLayout& layout, QWidget* parent);

    // Takes its control's values: draws the caption again when the caption, its style or the box's
    // size changes, and shows a new drawing at once. The box to show the caption at comes back.
    QRect take(const ControlValues& values);
    // Shows the caption in this box.
    void show_at(const QRect& box);
    // The box the caption is laid out in: the control's place and size as last written.
    QRect box() const { return box_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the caption was drawn anew.
    bool render(const Text& caption, const std::optional<TextStyle>& font);
    static QSize inked_extent(const QImage& picture);

    std::function<void()> left_pressed_;
    QRect box_;
    // The caption as last drawn into a picture of the box, what it was drawn from and what of it inks.
    QImage rendered_;
    Text rendered_caption_;
    std::optional<TextStyle> rendered_font_;
    QSize inked_;
    int drawings_ = 0;
    // What is on show: the box, the drawing and where its ink lies in the parent.
    std::optional<QRect> shown_box_;
    int shown_drawing_ = 0;
    QRect shown_ink_;
};

class KitEditBox : public QLineEdit
{
public:
    KitEditBox(const ControlLayout& layout, std::shared_ptr<ControlState> state, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<ControlState> state_;
    std::function<void()> left_pressed_;
    QImage frame_;
};

class KitPictureBox : public QWidget
{
public:
    // Shows its picture at the opacity set_opacity last gave.
    KitPictureBox(const ControlLayout& layout, QWidget* parent);

    // 0 (invisible) to 255 (as the picture is).
    void set_opacity(int opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ControlEvents events_;
    Animator picture_;
    int opacity_ = 255;
};

} // namespace platform::detail
