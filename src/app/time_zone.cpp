#include "app/time_zone.h"

#include <cstdlib>

namespace vortlen {

void name_the_time_zone() { ::setenv("TZ", ":/etc/localtime", 0); }

}  // namespace vortlen
