#pragma once
#include <functional>
#include <string>

// A moment between a look at a name and its open, made to happen: the
// next openat() in this process of a path whose last part is `name` runs
// `before` first (a symbolic link swapped in over the file, as another
// user racing the program would), then opens. The tests' own openat()
// stands in front of the C library's for that; it is inert when nothing
// is armed.
void before_next_open_of(const std::string& name, std::function<void()> before);

// The same for the next renameat2() whose source or target's last part is
// `name`, and the next linkat() whose new name's last part is `name`: what
// another copy or user does between the program's look and its move.
void before_next_rename_of(const std::string& name, std::function<void()> before);
void before_next_link_to(const std::string& name, std::function<void()> before);
