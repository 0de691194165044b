/*
 * Drives the real Qt widgets behind named windows and controls as a user or the desktop would, for
 * tests. Each hook resolves the names to a widget or window record through the registry at call
 * time. It then sends synthetic mouse, enter or leave events straight to that widget, runs the
 * event loop, or reads back pixels, geometry and the layout the window was built from. A widget
 * destroyed by an earlier event is then simply not found.
 */
#include "platform/testing/testing.h"

#include "platform/gui/internal/gui_thread.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/runtime/internal/window_registry.h"
#include "platform/text/internal/gbk.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <atomic>
#include <mutex>
namespace platform {

namespace {

// On a press only the pressed button is held; a release or move carries none, as after a real
// release. The global point is derived from the widget, so screen positions read by handlers agree
// with the local one.
void send_mouse(QWidget* widget, QEvent::Type type, QPointF where, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, where, widget->mapToGlobal(where), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The deepest child under the point, as a real press would reach it.
QWidget* target_at(QWidget* widget, QPoint& where)
{
    // The point is remapped into the child's coordinates so the press lands on the same spot; with
    // no child there, the widget keeps the point unchanged.
    if (QWidget* child = widget->childAt(where)) {
        where = child->mapFrom(widget, where);
        return child;
    }
    return widget;
}

} // namespace

namespace testing {

bool click(const Text& window, const Text& control)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return false;
    // The centre uses halves, so a 101-pixel-wide button is pressed at x 50.5.
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    send_mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    // The press may have destroyed the window: look again before releasing.
    widget = detail::find_widget(window, control);
    if (widget)
        send_mouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton);
    // True once the press went out, even when the release found no widget.
    return true;
}

bool repaint_now(const Text& window, const Text& control)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget || !widget->isVisible())
        return false;
    // repaint paints synchronously, unlike update, so the paint is finished when it returns.
    widget->repaint();
    return true;
}

bool left_press(const Text& window, const Text& control, int x, int y)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return false;
    QPoint where(x, y);
    // QPointer turns null if the press destroys the target, so the release is skipped instead of
    // reaching a freed widget.
    QPointer<QWidget> target = target_at(widget, where);
    send_mouse(target, QEvent::MouseButtonPress, where, Qt::LeftButton);
    if (target)
        send_mouse(target, QEvent::MouseButtonRelease, where, Qt::LeftButton);
    return true;
}

bool pointer_enter(const Text& window, const Text& control, int x, int y)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return false;
    const QPointF where(x, y);
    // The one point serves as both local and scene position.
    QEnterEvent event(where, where, widget->mapToGlobal(where));
    QApplication::sendEvent(widget, &event);
    return true;
}

bool pointer_leave(const Text& window, const Text& control)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return false;
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
    return true;
}

bool pointer_move(const Text& window, const Text& control, int x, int y)
{
    QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return false;
    send_mouse(widget, QEvent::MouseMove, QPointF(x, y), Qt::NoButton);
    return true;
}

void run_events_for(int ms)
{
    // A local loop ended by a single-shot timer: events and timers run for ms milliseconds, then
    // control comes back here.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void run_posted_events()
{
    // Delivers only what is queued already, without entering a loop or waiting for more.
    QCoreApplication::sendPostedEvents();
}

bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is checked before any event runs, so one already true returns at once.
    // Otherwise events run in 2 ms slices. With 100 ms it checks about every 2 ms and once more at
    // the deadline, whose answer is returned.
    while (!condition()) {
        if (elapsed.elapsed() >= timeout_ms)
            return condition();
        run_events_for(2);
    }
    return true;
}

namespace {

QImage grab_of(const Text& window, const Text& control)
{
    QWidget* widget = detail::find_widget(window, control);
    return widget ? widget->grab().toImage() : QImage();
}

} // namespace

std::uint32_t pixel(const Text& window, const Text& control, int x, int y)
{
    const QImage image = grab_of(window, control);
    // valid() keeps a point off the image, such as x equal to the width, at 0 instead of reading
    // outside it.
    return image.valid(x, y) ? image.pixel(x, y) : 0;
}

std::uint32_t screen_pixel(const Text& window, int x, int y)
{
    QWidget* widget = detail::find_widget(window, {});
    if (!widget || !widget->isVisible())
        return 0;
    // The window's exposure and the repaints asked for so far.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // What the window's repaints left in its backing store, which is what goes to the screen.
    QBackingStore* store = widget->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Only a backing store painted into an image can be read; any other paint device answers 0.
    if (!device || device->devType() != QInternal::Image)
        return 0;
    const auto* painted = static_cast<const QImage*>(device);
    return painted->valid(x, y) ? painted->pixel(x, y) : 0;
}

int pixels_other_than(const Text& window, const Text& control, std::uint32_t argb)
{
    // Converting to ARGB32 makes every pixel comparable with argb whatever the grab's format; an
    // empty grab has no rows and counts 0.
    const QImage image = grab_of(window, control).convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != argb ? 1 : 0;
    }
    return count;
}

int program_window_count()
{
    return detail::window_count();
}

bool window_visible(const Text& window)
{
    const QWidget* widget = detail::find_widget(window, {});
    return widget && widget->isVisible();
}

Text window_title(const Text& window)
{
    const QWidget* widget = detail::find_widget(window, {});
    // Qt's UTF-16 title is converted to GBK; an unknown window gives empty text.
    return widget ? to_gbk(widget->windowTitle()) : Text();
}

bool control_visible(const Text& window, const Text& control)
{
    const QWidget* widget = detail::find_widget(window, control);
    // Visibility is judged relative to the control's own top-level window, so a hidden window does
    // not by itself make its controls count as hidden.
    return widget && widget->isVisibleTo(widget->window());
}

namespace {

std::optional<ControlLayout> built_control(const Text& window, const Text& control)
{
    // Kind and events come from the layout recorded when the window was built, not from its
    // widgets; the first control with that name wins.
    const auto record = detail::find_window(window);
    if (!record)
        return std::nullopt;
    for (const ControlLayout& layout : record->layout.controls) {
        if (layout.name == control)
            return layout;
    }
    return std::nullopt;
}

} // namespace

std::optional<ControlKind> control_kind(const Text& window, const Text& control)
{
    const auto layout = built_control(window, control);
    return layout ? std::optional(layout->kind) : std::nullopt;
}

std::optional<ControlEvents> bound_events(const Text& window, const Text& control)
{
    const auto layout = built_control(window, control);
    return layout ? std::optional(layout->events) : std::nullopt;
}

std::optional<Geometry> widget_geometry(const Text& window, const Text& control)
{
    const QWidget* widget = detail::find_widget(window, control);
    if (!widget)
        return std::nullopt;
    // A label's widget covers only what its caption inks within its box.
    if (const auto* label = dynamic_cast<const detail::KitLabel*>(widget))
        return Geometry{label->box().x(), label->box().y(), label->box().width(), label->box().height()};
    return Geometry{widget->x(), widget->y(), widget->width(), widget->height()};
}

void run_on_gui_thread(std::function<void()> routine)
{
    detail::post_to_gui(std::move(routine));
}

bool tray_icon_present(const Text& window)
{
    // A window without a tray icon, or with a hidden one, counts as having none.
    const auto record = detail::find_window(window);
    return record && record->tray && record->tray->isVisible();
}

bool simulate_tray_event(const Text& window, TrayEvent event)
{
    const auto record = detail::find_window(window);
    if (!record || !record->tray)
        return false;
    // The signal is emitted directly, as the icon would on a desktop event, so the window's
    // handlers run before this returns. A value outside the three cases gives false.
    switch (event) {
    case TrayEvent::left_button_released:
        emit record->tray->activated(QSystemTrayIcon::Trigger);
        return true;
    case TrayEvent::double_click:
        emit record->tray->activated(QSystemTrayIcon::DoubleClick);
        return true;
    case TrayEvent::context:
        emit record->tray->activated(QSystemTrayIcon::Context);
        return true;
    }
    return false;
}

} // namespace testing

} // namespace platform
