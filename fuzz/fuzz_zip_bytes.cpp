// Fuzzes the program's own reading of a ZIP archive held in memory (the web page's reading of
// the archives among what it was given). Checks that it ends with the members or a SourceError,
// never a crash or a hang, and that every member it gives keeps the rules, as the archive
// library's reading must.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "source/archive/zip_bytes.h"
#include "source/source_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::vector<std::uint8_t> input(bytes, bytes + size);
    try {
        vortlen::fuzz::check_members(vortlen::read_zip_bytes(input));
    } catch (const vortlen::SourceError& error) {
        vortlen::fuzz::check(error.what()[0] != '\0');
    }
    return 0;
}
