/*
 * Writes an executable xdg-open script into a temporary folder and puts that folder at the front
 * of PATH until the destructor restores the saved value. The script appends its first argument as
 * a line to opened.log; links reads that log back, and wait_for_links polls it.
 */
#include "stub_opener.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace quvanto::testing {

StubOpener::StubOpener() : folder_("quvanto-opener"), log_(folder_.path() / "opened.log")
{
    folder_.write_file("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log_.string() + "\"\n", true);
    const char* path = std::getenv("PATH");
    // An unset PATH is saved as empty, so the destructor sets it to an empty value instead of
    // unsetting it.
    old_path_ = path ? path : "";
    setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
}

StubOpener::~StubOpener()
{
    setenv("PATH", old_path_.c_str(), 1);
}

std::vector<platform::Text> StubOpener::links() const
{
    std::vector<platform::Text> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<platform::Text> StubOpener::wait_for_links(std::size_t count, int timeout_ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto seen = links();
    while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = links();
    }
    return seen;
}

} // namespace quvanto::testing
