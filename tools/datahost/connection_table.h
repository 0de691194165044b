#pragma once

#include <cstddef>
#include <list>

namespace quvanto::datahost {

class Connection;

// The open connections of the host, the one that has waited longest for a request first. It runs on
// the host's one thread only. When it is full, the connection that has waited longest for a request is
// closed to make room, so that a new client is still answered while slow and idle clients fill it.
class ConnectionTable
{
public:
    using Place = std::list<Connection*>::iterator;

    Place enter(Connection* connection);
    void leave(Place place);
    // The connection now waits for a request: it goes to the back of the queue.
    void now_waiting(Place place);

    // True when a new connection may enter, after closing the longest-waiting one if the table is full;
    // false when every connection is busy sending a response.
    bool make_room(std::size_t max_connections);
    void close_all();
    std::size_t size() const { return connections_.size(); }

private:
    std::list<Connection*> connections_;
};

} // namespace quvanto::datahost
