// The time zone named once, before any thread starts.
#pragma once

namespace vortlen {

// Where TZ is unset, sets it to the system's own zone (":/etc/localtime"), which changes no time
// the program could show. The archive library converts every ZIP member's DOS time with mktime,
// and with TZ unset the C library looks at /etc/localtime again for each conversion, under its
// one time zone lock: the shelf's threads reading ZIPs would wait on each other there.
void name_the_time_zone();

}  // namespace vortlen
