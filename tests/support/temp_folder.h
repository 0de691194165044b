#pragma once

#include <filesystem>
#include <string>

namespace quvanto::testing {

// A fresh folder under the system's temporary folder, removed with all it holds when the object goes.
class TempFolder
{
public:
    // The folder's name starts with `prefix`; throws when no folder can be made.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes the bytes to a file at `relative` below the folder, making the folders on the way; an
    // executable file may be run by its owner. Returns the file's path.
    std::filesystem::path write_file(const std::filesystem::path& relative, const std::string& bytes,
                                     bool executable = false) const;
    // The bytes of the file at `relative`, empty when there is none.
    std::string read_file(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
};

} // namespace quvanto::testing
