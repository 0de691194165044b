#pragma once

#include <unistd.h>

#include <utility>

namespace quvanto::publish {

// An open file descriptor, closed when the object goes; -1 holds none.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        FileDescriptor(std::move(other)).swap(*this);
        return *this;
    }

    int get() const { return fd_; }

    // Closes now, to learn whether the last writes reached the file.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    void swap(FileDescriptor& other) noexcept { std::swap(fd_, other.fd_); }

    int fd_;
};

} // namespace quvanto::publish
