// Fuzzes the program's own reading of a ZIP archive held in memory (the web page's reading of
// the archives among what it was given). Checks that it ends with the members or a SourceError,
// never a crash or a hang, that every member it gives keeps the rules, as the archive
// library's reading must, and that every byte held was charged to its budget, never beyond it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "budgeted_reading.h"
#include "source/archive/zip_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    vortlen::fuzz::check_budgeted_reading(std::span(bytes, size), vortlen::read_zip_bytes);
    return 0;
}
