// Writes a ZIP archive of the regular files of a folder, the same bytes on every run: the files
// in the order of their names (byte by byte), a fixed time stamp, nothing of the machine it ran
// on. samples/issue12.zip is `make_zip samples/issue12.zip samples/issue`, and
// tests/e2e/sample_issue.sh checks that it still is.
//
// Usage: make_zip [--stored] [--folder NAME] OUT.zip DIR
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zip_writer.h"

namespace {

using vortlen::tools::ZipMember;
using vortlen::tools::ZipMethod;

int usage() {
    std::fputs("usage: make_zip [--stored] [--folder NAME] OUT.zip DIR\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ZipMethod method = ZipMethod::kDeflated;
    std::string folder;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--stored") == 0) {
            method = ZipMethod::kStored;
        } else if (std::strcmp(argv[arg], "--folder") == 0 && arg + 1 < argc) {
            folder = std::string(argv[++arg]) + "/";
        } else {
            return usage();
        }
    }
    if (argc - arg != 2) return usage();
    const std::filesystem::path out = argv[arg];
    const std::filesystem::path dir = argv[arg + 1];

    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    if (error) {
        std::fprintf(stderr, "make_zip: %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());

    std::vector<ZipMember> members;
    for (const std::string& name : names) {
        std::ifstream in(dir / name, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (in.bad()) {
            std::fprintf(stderr, "make_zip: cannot read %s\n", (dir / name).c_str());
            return 1;
        }
        members.push_back({folder + name, std::move(bytes), method});
    }
    const std::vector<std::uint8_t> archive = vortlen::tools::write_zip(members);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_zip: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
