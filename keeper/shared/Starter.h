#pragma once
// What both keepers hold of the program that started them: nothing but the
// text. A keeper lives as long as its copy, so any descriptor, pipe or
// directory it kept would stay busy for as long (a `povcolor | tee log` that
// never ends, a working directory that cannot be unmounted).

#include <optional>
#include <string>

namespace keeper {

// First thing in main(): ignores SIGPIPE (the starter, or a requestor, may
// hang up before an answer reaches it), closes every inherited descriptor but
// the standard streams and leaves the starter's working directory.
void LeaveStarter();

// Once the arguments are checked: lets go of standard error, reads the text
// from standard input to its end and lets go of that too. The text, or nothing
// when it is empty, longer than kMaxTextBytes, unreadable or not UTF-8.
// Standard output stays for the keeper's one "owned" line.
std::optional<std::string> TakeText();

}  // namespace keeper
