// vortlen-shot: runs the reader headless with keys typed ahead and writes the screen it stops at.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/shot/shot_command.h"
#include "app/time_zone.h"

int main(int argc, char** argv) {
    vortlen::name_the_time_zone();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vortlen::run_shot_command(args, stdout, stderr);
}
