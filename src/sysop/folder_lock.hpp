#pragma once
#include <chrono>
#include <string>

// The applications folder's own lock (flock on the folder), which --notify
// and --purge take so that one tells or removes at a time: waited for a
// bounded time. Empty when held (until the descriptor closes), else why
// not ("another --notify or --purge holds it", or the system's word).
std::string lock_folder(int folder_fd, std::chrono::milliseconds wait);
