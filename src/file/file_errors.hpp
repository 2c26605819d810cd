#pragma once
#include <string>

// Where in the life of the application file a system call failed: the same
// error number can mean different things (ENOSPC when creating a name is a
// folder that takes no more entries; when writing, a full medium).
// A write-out that fails in a way the table does not list is a
// "Path/File access error"; the medium failing anywhere else is a
// "Device I/O error".
enum class FileOperation { open, write, close };

// The message of the failure table for an errno.
std::string file_error_message(int error_number, FileOperation operation);
