#pragma once
#include <string>

// Where in the life of the application file a system call failed: the same
// error number can mean different things (ENOSPC when creating a name is a
// folder that takes no more entries; when writing, a full medium).
enum class FileOperation { open, write };

// The message of the failure table for an errno.
std::string file_error_message(int error_number, FileOperation operation);
