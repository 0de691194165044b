/*
 * Keeps open connections in a list ordered by when each entered or last began waiting. The
 * iterator that enter returns stays valid across splices until leave erases it, so each connection
 * keeps it as its place.
 */
#include "tools/datahost/connection_table.h"

#include "tools/datahost/connection.h"

#include <algorithm>
#include <vector>

namespace quvanto::datahost {

ConnectionTable::Place ConnectionTable::enter(Connection* connection)
{
    return connections_.insert(connections_.end(), connection);
}

void ConnectionTable::leave(Place place)
{
    connections_.erase(place);
}

void ConnectionTable::now_waiting(Place place)
{
    // splice moves the node in constant time without invalidating any Place.
    connections_.splice(connections_.end(), connections_, place);
}

bool ConnectionTable::make_room(std::size_t max_connections)
{
    if (connections_.size() < max_connections)
        return true;
    // Sending connections are skipped; the first waiting one from the front is the one that has
    // waited longest.
    const auto waiting = std::find_if(connections_.begin(), connections_.end(),
                                      [](const Connection* connection) { return connection->waiting(); });
    if (waiting == connections_.end())
        return false;
    (*waiting)->close();
    return true;
}

void ConnectionTable::close_all()
{
    // close() leaves the table, so walk a copy.
    const std::vector<Connection*> open(connections_.begin(), connections_.end());
    for (Connection* connection : open)
        connection->close();
}

} // namespace quvanto::datahost
