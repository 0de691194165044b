#include "platform/gui_thread.h"

#include "platform/runtime.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <thread>

namespace platform {

namespace {

std::atomic<std::thread::id> gui_thread_id{};

} // namespace

bool on_gui_thread()
{
    return std::this_thread::get_id() == gui_thread_id.load();
}

namespace detail {

void set_gui_thread()
{
    gui_thread_id.store(std::this_thread::get_id());
}

void post_to_gui(std::function<void()> routine)
{
    // The application object lives for the whole process once the runtime has started.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(routine), Qt::QueuedConnection);
}

} // namespace detail

} // namespace platform
