/*
 * Makes a uniquely named folder with mkdtemp, which replaces the six X's of "prefix.XXXXXX" in
 * place. The destructor removes the whole tree and reports errors through an ignored error code
 * instead of throwing. write_file creates the parent folders first; read_file yields an empty
 * string when the file cannot be opened.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quvanto::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for " + prefix);
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TempFolder::write_file(const fs::path& relative, const std::string& bytes, bool executable) const
{
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    if (executable)
        fs::permissions(file, fs::perms::owner_all);
    return file;
}

std::string TempFolder::read_file(const fs::path& relative) const
{
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace quvanto::testing
