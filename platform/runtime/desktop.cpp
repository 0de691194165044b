/*
 * Desktop services of the runtime: the display mode, which a mutex-guarded override can replace;
 * showing or hiding a registered window on the GUI thread; a tray icon per window whose
 * activations reach the layout's tray handler; and reading packed assets from Qt resources.
 */
#include "platform/runtime/desktop.h"

#include "platform/gui/internal/gui_thread.h"
#include "platform/runtime/internal/runtime_hooks.h"
#include "platform/runtime/internal/window_registry.h"
#include "platform/text/internal/gbk.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include <mutex>
#include <optional>

namespace platform {

namespace {

// Qt reasons without a kit event map to none, and then no handler runs.
std::optional<TrayEvent> tray_event(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayEvent::left_button_released;
    case QSystemTrayIcon::DoubleClick:
        return TrayEvent::double_click;
    case QSystemTrayIcon::Context:
        return TrayEvent::context;
    default:
        return std::nullopt;
    }
}

// Guards the override, which any thread may set or read.
std::mutex override_mutex;
std::optional<DisplayMode> overridden_mode;

} // namespace

namespace detail {

void override_display_mode(std::optional<DisplayMode> mode)
{
    std::lock_guard lock(override_mutex);
    overridden_mode = mode;
}

std::optional<DisplayMode> display_mode_override()
{
    std::lock_guard lock(override_mutex);
    return overridden_mode;
}

} // namespace detail

DisplayMode query_display_mode()
{
    // A mode set through override_display_mode wins over the real screen.
    if (const auto mode = detail::display_mode_override())
        return *mode;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a default-constructed mode comes back.
    if (!screen)
        return {};
    // Logical size times the pixel ratio gives physical pixels: 1280 by 720 at ratio 1.5 reports
    // 1920 by 1080, each narrowed to 16 bits.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return DisplayMode{static_cast<std::uint16_t>(screen->depth()), static_cast<std::uint16_t>(size.width()),
                       static_cast<std::uint16_t>(size.height()), static_cast<std::uint16_t>(screen->refreshRate())};
}

void show_window_async(WindowHandle window, ShowCommand command)
{
    // The window is looked up on the GUI thread when the task runs, so a handle whose window is
    // gone by then is ignored.
    detail::post_to_gui([window, command] {
        const auto record = detail::find_window_by_handle(window);
        if (!record || !record->widget)
            return;
        switch (command) {
        case ShowCommand::hide:
            record->widget->hide();
            break;
        case ShowCommand::normal:
            record->widget->showNormal();
            // Restoring alone may leave it behind others; raising and activating bring it to the
            // front.
            record->widget->raise();
            record->widget->activateWindow();
            break;
        }
    });
}

bool set_tray_icon(const Text& window, const Bytes& icon_file, const Text& tip)
{
    const auto record = detail::find_window(window);
    if (!record || !record->widget)
        return false;
    // Made once per window and parented to its widget; later calls only change the icon and tip.
    if (!record->tray) {
        record->tray = new QSystemTrayIcon(record->widget);
        const auto layout_tray_event = record->layout.tray_event;
        QObject::connect(record->tray, &QSystemTrayIcon::activated,
                         [layout_tray_event](QSystemTrayIcon::ActivationReason reason) {
                             const std::optional<TrayEvent> event = tray_event(reason);
                             if (event && layout_tray_event)
                                 detail::run_handler([&] { layout_tray_event(*event); });
                         });
    }
    QPixmap picture;
    picture.loadFromData(icon_file.data(), static_cast<uint>(icon_file.size()));
    // Bytes that do not decode fall back to the application's icon.
    record->tray->setIcon(picture.isNull() ? QGuiApplication::windowIcon() : QIcon(picture));
    record->tray->setToolTip(from_gbk(tip));
    // Shown even without a tray host: it docks once one appears.
    record->tray->show();
    // The result says whether a tray host exists now, though the icon is shown either way.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

Bytes read_asset(const Text& name)
{
    // Empty names and names with a slash are refused, so lookups stay inside the assets folder.
    if (name.empty() || name.find('/') != Text::npos)
        return {};
    QFile file(QStringLiteral(":/assets/") + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace platform
