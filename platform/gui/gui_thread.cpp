#include "platform/gui/internal/gui_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::atomic<std::thread::id> gui_thread_id{};

// Work handed to the GUI thread. Workers never call into Qt: they queue under our own lock and wake the
// GUI thread through an eventfd that a socket notifier watches.
struct Queue
{
    std::mutex mutex;
    std::vector<std::function<void()>> queued;
    bool wake_pending = false;
};

// Detached workers may still post while the process ends and its static objects are destroyed: the queue
// is never destroyed.
Queue& queue()
{
    static Queue* const instance = new Queue;
    return *instance;
}

std::atomic<int> wake_fd{-1};

// GUI thread only.
int handler_depth = 0;
std::vector<QPointer<QWidget>> retired_widgets;

void delete_retired_widgets()
{
    for (const QPointer<QWidget>& widget : retired_widgets) {
        if (widget)
            widget->deleteLater();
    }
    retired_widgets.clear();
}

void run_queued()
{
    std::uint64_t count = 0;
    while (read(wake_fd.load(), &count, sizeof count) > 0) {
    }
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queue().mutex);
        batch.swap(queue().queued);
        queue().wake_pending = false;
    }
    for (const std::function<void()>& routine : batch)
        routine();
}

} // namespace

bool on_gui_thread()
{
    return std::this_thread::get_id() == gui_thread_id.load();
}

void process_events()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last_pass;
    if (!on_gui_thread())
        return;
    const Clock::time_point now = Clock::now();
    if (now - last_pass < std::chrono::milliseconds(5))
        return;
    last_pass = now;
    QCoreApplication::processEvents();
}

namespace detail {

void set_gui_thread()
{
    gui_thread_id.store(std::this_thread::get_id());
    if (wake_fd.load() >= 0)
        return;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return;
    // Parented to the application object, which lives for the whole process.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &run_queued);
    wake_fd.store(fd);
}

void post_to_gui(std::function<void()> routine)
{
    const int fd = wake_fd.load();
    if (fd < 0)
        return;
    bool wake = false;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        q.queued.push_back(std::move(routine));
        wake = !std::exchange(q.wake_pending, true);
    }
    if (wake) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
}

void run_handler(const std::function<void()>& handler)
{
    ++handler_depth;
    handler();
    if (--handler_depth == 0)
        delete_retired_widgets();
}

void retire_widget(QWidget* widget)
{
    retired_widgets.push_back(widget);
    if (handler_depth == 0)
        delete_retired_widgets();
}

} // namespace detail

} // namespace platform
