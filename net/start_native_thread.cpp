/*
 * Hands the routine to the platform's thread starter, unchanged.
 */
#include "net/start_native_thread.h"

#include "platform/system/threads.h"

namespace quvanto {

void start_native_thread(std::function<void()> routine)
{
    platform::start_os_thread(std::move(routine));
}

} // namespace quvanto
