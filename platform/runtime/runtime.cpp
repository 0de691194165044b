#include "platform/runtime/runtime.h"

#include "platform/deal_list/internal/deal_list_model.h"
#include "platform/deal_list/internal/deal_list_widget.h"
#include "platform/deal_list/internal/picture_size.h"
#include "platform/gui/internal/gui_thread.h"
#include "platform/gui/internal/write_observers.h"
#include "platform/http/http_client.h"
#include "platform/kit/internal/kit_controls.h"
#include "platform/runtime/internal/hidden_window_hold.h"
#include "platform/runtime/internal/runtime_hooks.h"
#include "platform/runtime/internal/window_registry.h"
#include "platform/runtime/internal/window_timer.h"
#include "platform/system/processes.h"
#include "platform/system/threads.h"
#include "platform/text/internal/gbk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <vector>

namespace platform {

namespace {

using detail::ControlState;
using detail::ControlValues;
using detail::WindowRecord;

std::function<void()> exit_routine;
std::atomic<bool> exit_routine_ran{false};

// GUI thread only.
QEventLoop* main_loop = nullptr;

// A top-level window of the program. Closing it with the desktop's frame runs its layout's
// closed_from_desktop handler, or else destroys it like destroy_window.
class ProgramWindow : public QWidget
{
public:
    ProgramWindow(Text name, std::shared_ptr<ControlState> state, std::function<void()> closed_from_desktop)
        : name_(std::move(name)), state_(std::move(state)), closed_from_desktop_(std::move(closed_from_desktop))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (closed_from_desktop_)
            detail::run_handler(closed_from_desktop_);
        else
            destroy_window(name_);
    }
    void moveEvent(QMoveEvent*) override
    {
        state_->record_from_widget([this](ControlValues& values) {
            values.left = x();
            values.top = y();
        });
    }
    void resizeEvent(QResizeEvent*) override
    {
        // The window skin fills the window whatever its size.
        for (QObject* child : children()) {
            if (auto* skin = dynamic_cast<detail::KitWindowSkin*>(child))
                skin->setGeometry(rect());
        }
    }

private:
    const Text name_;
    const std::shared_ptr<ControlState> state_;
    const std::function<void()> closed_from_desktop_;
};

// Kit layouts list overlapping controls in no fixed order, so the kit stacks them by kind: the skin at
// the bottom, then pictures, then the controls, labels on top (the search hint lies over its box).
int stacking_tier(ControlKind kind)
{
    switch (kind) {
    case ControlKind::window_skin:
        return 0;
    case ControlKind::picture_box:
        return 1;
    case ControlKind::label:
        return 3;
    default:
        return 2;
    }
}

ControlValues initial_values(const ControlLayout& layout)
{
    return ControlValues{layout.left,    layout.top,          layout.width, layout.height,
                         layout.caption, layout.timer_period, 255,          layout.font};
}

void add_timer(const ControlLayout& layout, const std::shared_ptr<ControlState>& state, QWidget* window)
{
    auto* timer = new detail::WindowTimer(window, layout.events.tick);
    state->bind([timer](const ControlValues& values) { timer->set_period(values.timer_period); });
}

QWidget* add_deal_list(const ControlLayout& layout, const std::shared_ptr<ControlState>& state, WindowRecord& record,
                       QWidget* window)
{
    auto model = std::make_shared<detail::DealListModel>();
    const auto list = std::make_shared<DealList>(model);
    if (layout.cell_width > 0 && layout.cell_height > 0)
        list->set_cell_size(layout.cell_width, layout.cell_height);
    record.deal_lists[layout.name] = list;
    std::function<void(int, int)> clicked;
    if (layout.events.card_clicked) {
        clicked = [handler = layout.events.card_clicked](int card, int element) {
            detail::run_handler([&] { handler(card, element); });
        };
    }
    QWidget* widget = create_deal_list_widget(std::move(model), std::move(clicked), window);
    // The list repaints itself whenever its cards change; a move or resize Qt repaints.
    state->bind([widget](const ControlValues& values) {
        widget->setGeometry(values.left, values.top, values.width, values.height);
    });
    widget->setVisible(layout.visible);
    return widget;
}

std::shared_ptr<WindowRecord> build_window(const WindowLayout& layout)
{
    auto record = std::make_shared<WindowRecord>();
    record->layout = layout;
    record->window_state = std::make_shared<ControlState>(
        detail::new_handle(),
        ControlValues{layout.left, layout.top, layout.width, layout.height, layout.title, 0, 255, std::nullopt});

    auto* window = new ProgramWindow(layout.name, record->window_state, layout.closed_from_desktop);
    window->setObjectName(from_gbk(layout.name));
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (layout.skinned) {
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window->setWindowTitle(QStringLiteral("Quvanto"));
    } else {
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setWindowTitle(from_gbk(layout.title));
    }
    const bool fixed_size = !layout.skinned;
    record->window_state->bind([window, fixed_size](const ControlValues& values) {
        if (fixed_size)
            window->setFixedSize(std::max(1, values.width), std::max(1, values.height));
        else
            window->resize(std::max(1, values.width), std::max(1, values.height));
        if (window->pos() != QPoint(values.left, values.top))
            window->move(values.left, values.top);
    });
    record->window_state->sync();
    record->widget = window;

    for (const ControlLayout& control : layout.controls)
        record->controls[control.name] = std::make_shared<ControlState>(detail::new_handle(), initial_values(control));

    // Qt stacks a later child over an earlier one: make the lowest tier first, and within a tier the
    // earlier control of the layout last, so that it lies on top.
    std::vector<const ControlLayout*> order;
    for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it)
        order.push_back(&*it);
    std::stable_sort(order.begin(), order.end(), [](const ControlLayout* a, const ControlLayout* b) {
        return stacking_tier(a->kind) < stacking_tier(b->kind);
    });
    // Timers keep their pace while the window is hidden; the controls with a widget wait to be shown.
    std::vector<std::shared_ptr<ControlState>> shown_controls;
    for (const ControlLayout* control : order) {
        const auto& state = record->controls[control->name];
        QWidget* widget = nullptr;
        if (control->kind == ControlKind::timer)
            add_timer(*control, state, window);
        else if (control->kind == ControlKind::icon_list_box)
            widget = add_deal_list(*control, state, *record, window);
        else
            widget = detail::create_kit_control(*control, state, window);
        state->sync();
        if (widget) {
            record->control_widgets[control->name] = widget;
            shown_controls.push_back(state);
        }
    }
    new detail::HiddenWindowHold(window, std::move(shown_controls));
    return record;
}

void bring_forward(QWidget* window, bool show)
{
    if (window->isMinimized())
        window->showNormal();
    else if (show)
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void init_runtime(int& argc, char** argv)
{
    if (QCoreApplication::instance())
        return;
    start_http_library();
    // Decoded pictures come and go with every page, each made on a short-lived loader thread. With the
    // allocator's moving threshold they would land in per-thread heaps that keep their pages after the
    // picture is freed; a fixed threshold maps every picture on its own and returns it when it goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The scrolling notice repaints a strip every frame for as long as the program runs.
    // Measured on X11, the per-frame cost of shared-memory pictures (a round trip to the server before
    // every paint) and the per-wake cost of the GLib event loop outweigh the paint itself: the plain
    // event loop and pictures sent over the connection cost less. Both are read while the application
    // object is made, and not passed on to programs started later (the desktop's opener).
    const std::array<const char*, 2> lighter_settings{"QT_NO_GLIB", "QT_XCB_NO_MITSHM"};
    std::vector<const char*> set_here;
    for (const char* name : lighter_settings) {
        if (!qEnvironmentVariableIsSet(name) && qputenv(name, "1"))
            set_here.push_back(name);
    }
    // The application object stays for the whole process: workers post to it until the process ends.
    auto* application = new QApplication(argc, argv);
    for (const char* name : set_here)
        qunsetenv(name);
    application->setApplicationName(QStringLiteral("quvanto"));
    application->setQuitOnLastWindowClosed(false);
    for (const char* icon : {":/assets/icon.png", ":/assets/quvanto.ico"}) {
        if (QFile::exists(QString::fromLatin1(icon))) {
            application->setWindowIcon(QIcon(QString::fromLatin1(icon)));
            break;
        }
    }
    detail::set_gui_thread();
    detail::set_picture_density(application->devicePixelRatio());
}

void register_exit_routine(std::function<void()> routine)
{
    exit_routine = std::move(routine);
}

void detail::run_exit_routine_once()
{
    if (!exit_routine_ran.exchange(true) && exit_routine)
        exit_routine();
}

bool load_window(const WindowLayout& layout, bool modal)
{
    if (!QCoreApplication::instance() || layout.name.empty())
        return false;
    if (const auto open = detail::find_window(layout.name)) {
        if (open->widget)
            bring_forward(open->widget, open->layout.visible || open->widget->isVisible());
        return true;
    }
    const auto record = build_window(layout);
    QPointer<QWidget> window = record->widget;
    if (modal)
        window->setWindowModality(Qt::ApplicationModal);
    detail::add_window(record);

    if (layout.created)
        detail::run_handler(layout.created);
    // The created event may have destroyed the window already.
    if (detail::find_window(layout.name) != record)
        return true;
    if (layout.visible)
        window->show();
    if (modal) {
        QEventLoop wait;
        record->modal_loop = &wait;
        wait.exec();
    }
    return true;
}

void destroy_window(const Text& name)
{
    if (!on_gui_thread()) {
        detail::post_to_gui([name] { destroy_window(name); });
        return;
    }
    const auto record = detail::remove_window(name);
    if (!record)
        return;
    record->window_state->detach();
    for (const auto& [control, state] : record->controls)
        state->detach();
    delete record->tray;
    if (record->widget) {
        for (QTimer* timer : record->widget->findChildren<QTimer*>())
            timer->stop();
        record->widget->hide();
        detail::retire_widget(record->widget);
    }
    if (record->modal_loop)
        record->modal_loop->quit();
    if (detail::window_count() == 0 && main_loop)
        main_loop->quit();
}

bool window_exists(const Text& window)
{
    return detail::find_window(window) != nullptr;
}

WindowHandle window_handle(const Text& window, const Text& control)
{
    const auto state = detail::find_state(window, control);
    return state ? state->handle() : 0;
}

void refresh_window(WindowHandle handle)
{
    detail::observe_refresh(handle);
    if (const auto state = detail::find_state_by_handle(handle))
        state->request_sync();
}

void run_message_loop()
{
    if (detail::window_count() == 0)
        return;
    QEventLoop loop;
    main_loop = &loop;
    loop.exec();
    main_loop = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void exit_program()
{
    detail::run_exit_routine_once();
    request_worker_stop();
    end_process(0);
}

} // namespace platform
