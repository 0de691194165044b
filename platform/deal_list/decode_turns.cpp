#include "platform/deal_list/internal/decode_turns.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::detail {

namespace {

// How often a waiter asks whether it is still wanted.
constexpr std::chrono::milliseconds abandon_check_period{20};
constexpr int most_decodes_at_once = 4;

} // namespace

DecodeTurns::DecodeTurns(int at_once) : free_(std::max(1, at_once)) {}

DecodeTurns::Turn::~Turn()
{
    if (turns_)
        turns_->end_turn();
}

std::optional<DecodeTurns::Turn> DecodeTurns::wait(const std::function<bool()>& abandon)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    waiting_.insert(ticket);
    for (;;) {
        if (free_ > 0 && *waiting_.begin() == ticket) {
            waiting_.erase(ticket);
            --free_;
            // A turn may still be free for the next in line.
            turn_ended_.notify_all();
            return Turn(*this);
        }
        if (abandon) {
            // Asked outside the lock: the question may take locks of its own.
            lock.unlock();
            const bool abandoned = abandon();
            lock.lock();
            if (abandoned) {
                waiting_.erase(ticket);
                turn_ended_.notify_all();
                return std::nullopt;
            }
            if (free_ > 0 && *waiting_.begin() == ticket)
                continue;
        }
        turn_ended_.wait_for(lock, abandon_check_period);
    }
}

int DecodeTurns::free_turns() const
{
    std::lock_guard lock(mutex_);
    return free_;
}

int DecodeTurns::waiters() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

void DecodeTurns::end_turn()
{
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    turn_ended_.notify_all();
}

DecodeTurns& picture_decode_turns()
{
    // Never destroyed: a detached loader may still wait for a turn or hold one while exit() runs the
    // destructors of static objects.
    static DecodeTurns& turns = *new DecodeTurns(
        std::min(most_decodes_at_once, std::max(1, static_cast<int>(std::thread::hardware_concurrency()))));
    return turns;
}

} // namespace platform::detail
