#pragma once

#include "platform/text/text.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quvanto::testing {

// Puts a stub desktop opener first on PATH for its lifetime; the stub records each link it is given,
// one line per call.
class StubOpener
{
public:
    StubOpener();
    ~StubOpener();
    StubOpener(const StubOpener&) = delete;
    StubOpener& operator=(const StubOpener&) = delete;

    std::vector<platform::Text> links() const;
    // The links once at least `count` have arrived, or what has arrived after timeout_ms.
    std::vector<platform::Text> wait_for_links(std::size_t count, int timeout_ms = 5000) const;

private:
    TempFolder folder_;
    std::filesystem::path log_;
    std::string old_path_;
};

} // namespace quvanto::testing
