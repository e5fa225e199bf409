# The libraries and the layers between them, for the native and the web build alike: a library
# uses only what it names here. The build that includes this sets VORTLEN_FONT_TABLE, the
# rasterised glyphs the console compiles in.

# Console services: no host library of any kind.
vortlen_library(vortlen_console src/console SOURCES ${VORTLEN_FONT_TABLE})
# The matching rules of the shelf's search and of its hits' reverse video (pure).
vortlen_library(vortlen_search src/search USES vortlen_console)
# The rules of an index line (entry or comment, the name conversion), pure: the reader's and the
# shelf's.
vortlen_library(vortlen_index src/index)
# The reader: uses the console, the index line rules and the matching rules of a search only.
vortlen_library(vortlen_reader src/reader USES vortlen_console vortlen_index vortlen_search)
# The sources' one error type, a header alone: both the sources and the disk images throw it.
vortlen_library(vortlen_source_error FILES src/source/source_error.h)
# The bounds every source keeps to (a member, an archive, an image), a header alone.
vortlen_library(vortlen_source_limits FILES src/source/source_limits.h)
# TRS-80 disk images: the sector map, a loader per image format, the file systems on top. Pure
# C++: the web build compiles it too.
vortlen_library(vortlen_disk src/source/disk
                USES vortlen_console vortlen_source_error vortlen_source_limits)
# The image writers and the DOS writer: for the tools, tests, fuzz targets and benchmarks only.
vortlen_library(vortlen_disk_write src/source/disk/write USES vortlen_disk)
# Issue sources: a directory, files held in memory, the members of an issue.
vortlen_library(vortlen_source src/source EXCEPT source_error.h source_limits.h
                USES vortlen_console vortlen_disk vortlen_source_error)
# The rules an archive's members keep to (names, bounds): pure, so the page applies the very same
# rules to the members its own ZIP reader hands over.
set(VORTLEN_MEMBER_RULES member_rules.cpp member_rules.h)
vortlen_library(vortlen_member_rules IN src/source/archive FILES ${VORTLEN_MEMBER_RULES}
                USES vortlen_source)
# The one reader of a ZIP archive's records (end record, directory, local headers: the program's
# check before libarchive and the page's reading alike), a member's data inflated and checked
# against what the archive says of it, under the member rules, and a ZIP archive read whole:
# pure C++, for the page's own ZIP reading.
set(VORTLEN_ZIP_DATA inflate.cpp inflate.h zip_member_data.cpp zip_member_data.h zip_bytes.cpp
    zip_bytes.h zip_directory.cpp zip_directory.h zip_records.h)
vortlen_library(vortlen_zip_data IN src/source/archive FILES ${VORTLEN_ZIP_DATA}
                USES vortlen_member_rules)
# The program's own reading of an LHA archive (headers, every method decoded) and of an archive
# held in memory, ZIP or LHA by content: pure C++, the page's reading of the archives it is given;
# the program reads the same archives through liblhasa and is tested against it.
set(VORTLEN_LHA_DATA lha_data.cpp lha_data.h lha_tree.h held_archive.cpp held_archive.h)
vortlen_library(vortlen_lha_data IN src/source/archive FILES ${VORTLEN_LHA_DATA}
                USES vortlen_zip_data)
# The shelf of what is held in memory (pure): the natural order, titles, one issue read and
# searched, copies, the walk of an archive's members and the paths within them, the search of
# every issue. The program walks the host's folders on top of it (vortlen_shelf); the page walks
# what it was given.
set(VORTLEN_SHELF_MEMORY
    natural_order.cpp natural_order.h issue_title.cpp issue_title.h issue_scan.cpp issue_scan.h
    shelf.cpp shelf.h shelf_walk.h members_walk.cpp members_open.cpp members_open.h
    shelf_search.cpp shelf_search.h walk_order.cpp walk_order.h worker_pool.cpp worker_pool.h
    run_budget.cpp run_budget.h problem_report.cpp problem_report.h)
vortlen_library(vortlen_shelf_memory IN src/shelf FILES ${VORTLEN_SHELF_MEMORY}
                USES vortlen_source vortlen_search vortlen_index)
# The shelf library's shelf as the reader's shelf screens see it.
vortlen_library(vortlen_bookshelf src/app/bookshelf USES vortlen_reader vortlen_shelf_memory)
# What a text screen shows in its cells, recognised from the picture.
vortlen_library(vortlen_cells src/host/cells USES vortlen_console)
# The crisp 4 : 3 scale of the picture, shared by the window, the terminal's pixels and the page.
vortlen_library(vortlen_scale src/host/scale USES vortlen_console)
# What more than one host shares: the poll cadence, the signal pipe.
vortlen_library(vortlen_host_common src/host/common)
# The web host and its key table; the native build tests the key table.
vortlen_library(vortlen_web_host src/host/web WEB_ONLY web_host.cpp
                USES vortlen_console vortlen_cells vortlen_host_common)

if(EMSCRIPTEN)
  return()
endif()
# --- The native build's libraries ------------------------------------------------------------
find_package(PkgConfig REQUIRED)

# The headless host needs nothing but the console.
vortlen_library(vortlen_headless src/host/headless USES vortlen_console)
# Archives: ZIP through libarchive, LHA through liblhasa. Only what opens issues links this;
# vortlen_source stays free of both (the web build compiles it without them).
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(LHASA REQUIRED IMPORTED_TARGET liblhasa)
# zlib's CRC-32, for the program's own check of a ZIP member's data.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# libarchive (with the libraries it needs, most of what starting the program costs) is loaded
# when a ZIP is first read through it (archive_library.cpp): its headers here, and the name it
# is loaded by.
add_library(vortlen_libarchive_headers INTERFACE)
target_include_directories(vortlen_libarchive_headers INTERFACE ${LIBARCHIVE_INCLUDE_DIRS})
list(GET LIBARCHIVE_LINK_LIBRARIES 0 libarchive_file)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${libarchive_file} OUTPUT_VARIABLE libarchive_dump
                ERROR_QUIET)
if(libarchive_dump MATCHES "SONAME +([^ \n]+)")
  set(libarchive_name ${CMAKE_MATCH_1})
else()
  get_filename_component(libarchive_name ${libarchive_file} REALPATH)
endif()
vortlen_library(vortlen_archive src/source/archive
                EXCEPT ${VORTLEN_MEMBER_RULES} ${VORTLEN_ZIP_DATA} ${VORTLEN_LHA_DATA}
                USES vortlen_source vortlen_member_rules vortlen_zip_data vortlen_lha_data
                     vortlen_libarchive_headers PkgConfig::LHASA PkgConfig::ZLIB ${CMAKE_DL_LIBS})
target_compile_definitions(vortlen_archive PRIVATE VORTLEN_ARCHIVE_LIBRARY="${libarchive_name}")
# Opening an issue by its kind: a directory, an archive, a disk image.
vortlen_library(vortlen_open src/source/open USES vortlen_source vortlen_archive)
# The shelf of a path of the host: the walk of its folders, archives read by the archive library,
# a path that runs on through archives, the search of a whole path in one pass.
vortlen_library(vortlen_shelf src/shelf EXCEPT ${VORTLEN_SHELF_MEMORY}
                USES vortlen_shelf_memory vortlen_open)

pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
vortlen_library(vortlen_shotlib src/app/shot
                USES vortlen_reader vortlen_open vortlen_shelf vortlen_bookshelf vortlen_headless
                     vortlen_cells
                     PkgConfig::LIBPNG)
# What the programs themselves share (src/app), less the programs.
vortlen_library(vortlen_app src/app
                USES vortlen_console vortlen_source vortlen_shelf vortlen_reader vortlen_bookshelf
                     vortlen_headless vortlen_cells ${CMAKE_DL_LIBS}
                EXCEPT main.cpp shot_main.cpp window_module.cpp web_main.cpp)

# What the terminal sends, decoded into keys: pure, so the fuzzer links it without curses.
set(VORTLEN_TERMINAL_INPUT key_decoder.cpp key_decoder.h terminal_tokenizer.cpp
    terminal_tokenizer.h)
vortlen_library(vortlen_terminal_input IN src/host/terminal FILES ${VORTLEN_TERMINAL_INPUT}
                USES vortlen_console)

if(VORTLEN_HOSTS)
  pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
  vortlen_library(vortlen_terminal src/host/terminal EXCEPT ${VORTLEN_TERMINAL_INPUT}
                  USES vortlen_terminal_input vortlen_cells vortlen_scale vortlen_host_common
                       PkgConfig::NCURSESW PkgConfig::ZLIB)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  vortlen_library(vortlen_window src/host/window
                  USES vortlen_console vortlen_scale vortlen_host_common PkgConfig::SDL2
                       PkgConfig::X11)
endif()
