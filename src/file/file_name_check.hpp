#pragma once
#include <string>
#include <string_view>

// The stem of the application file: the first eight bytes of the handle.
std::string file_stem_of(std::string_view handle);

// The name check on a whole name (stem and ".APP"). Returns the checked name,
// a to z in capitals; raises "Bad file name" or "Device unavailable".
// The file always lands in the current folder: a name with a slash or a
// backslash is rejected, and a drive letter names a drive this platform lacks.
std::string check_file_name(std::string_view name);

// A stem any file system takes, for a caller's run, where no handle may
// end the run: each character a DOS file name cannot hold (. / \ * ? : ;
// < = > [ ] | " + , and the control codes) and each blank at either end
// becomes "_": "[FLT]joe" gives "_FLT_JOE" once in capitals. Empty stays
// empty.
std::string safe_file_stem(std::string_view stem);

// The checked name as the file system gets it: CP437 bytes from 80 hex up
// become their UTF-8 characters, so that a handle with "ü" reads in a folder.
std::string disk_file_name(std::string_view checked_name);

// The name shown on the closing screen: the stem in capitals and ".APP", in CP437.
std::string display_file_name(std::string_view file_stem);
