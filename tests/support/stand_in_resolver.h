#pragma once

#include "platform/http/internal/name_lookup.h"
#include "platform/text/text.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace quvanto::testing {

// Stands in for the system's resolver in the program's name lookups while it lives: "named.test" is
// 127.0.0.1 at once, "silent.test" and the names that end in ".silent.test" do not answer until the
// stand-in goes, and those that end in ".throws.test" throw. Counts the lookups, and those waiting for
// an answer.
class StandInResolver
{
public:
    StandInResolver()
    {
        platform::detail::replace_name_lookup([state = state_](const platform::Text& host) {
            std::unique_lock lock(state->mutex);
            ++state->lookups;
            if (host.ends_with(".throws.test"))
                throw std::runtime_error("the stand-in fails");
            if (host == "silent.test" || host.ends_with(".silent.test")) {
                ++state->unanswered;
                state->released_changed.wait(lock, [&] { return state->released; });
            }
            return host == "named.test" ? std::optional<platform::Text>("127.0.0.1") : std::nullopt;
        });
    }
    ~StandInResolver()
    {
        platform::detail::replace_name_lookup({});
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->released_changed.notify_all();
    }
    StandInResolver(const StandInResolver&) = delete;
    StandInResolver& operator=(const StandInResolver&) = delete;

    int lookups() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->lookups;
    }
    int unanswered() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->unanswered;
    }

private:
    // Shared with lookups that may outlive the stand-in.
    struct State
    {
        std::mutex mutex;
        std::condition_variable released_changed;
        bool released = false;
        int lookups = 0;
        int unanswered = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace quvanto::testing
