#pragma once

// Internal to the deal list: turns to decode a picture. A decode may take up to the picture store's
// per-picture limit on its way in, so however many loaders run, only a few decode at once; the others
// wait their turn in the order they came. Qt-free.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace platform::detail {

class DecodeTurns
{
public:
    explicit DecodeTurns(int at_once);
    DecodeTurns(const DecodeTurns&) = delete;
    DecodeTurns& operator=(const DecodeTurns&) = delete;

    // A turn held: the next waiter's turn comes when it ends.
    class Turn
    {
    public:
        explicit Turn(DecodeTurns& turns) : turns_(&turns) {}
        Turn(Turn&& other) noexcept : turns_(std::exchange(other.turns_, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        DecodeTurns* turns_;
    };

    // Waits for a turn. Null once `abandon` answers true while waiting (it is asked every few milliseconds):
    // the caller's place in the queue goes to the next waiter. Any thread.
    std::optional<Turn> wait(const std::function<bool()>& abandon);

    // Turns free now. Any thread.
    int free_turns() const;
    // Callers in the queue now, each holding its place from the moment it asked. Any thread.
    int waiters() const;

private:
    void end_turn();

    mutable std::mutex mutex_;
    std::condition_variable turn_ended_;
    int free_;
    std::uint64_t next_ticket_ = 0;
    std::set<std::uint64_t> waiting_; // tickets, oldest first
};

// The program's turns, shared by every picture store: as many as the machine has cores, at most 4. They
// live until the process ends, so a loader thread nobody joins may wait or decode during exit().
DecodeTurns& picture_decode_turns();

} // namespace platform::detail
