// vortlen-shot: runs the reader headless with keys typed ahead and writes the screen it stops at.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/shot/shot_command.h"
#include "source/archive/archive_members.h"

int main(int argc, char** argv) {
    vortlen::read_the_local_time_zone_once();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vortlen::run_shot_command(args, stdout, stderr);
}
