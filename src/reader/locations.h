// Location numbers of the fatal report: one fixed number for each place in the reader that calls
// a console operation which can fail. The report shows the number ("Error 53  at pgm-ctr: 110 "),
// so a user's report of it points at exactly one call. The hundreds name the part of the reader
// (1 the index, 2 the article viewer, 3 the picture viewer); keep a number once it is given out.
#pragma once

namespace vortlen {

enum class Location : int {
    kOpenIndex = 110,    // opening INDEX.DOC
    kReadIndex = 120,    // reading a line of INDEX.DOC
    kOpenArticle = 210,  // opening an article
    kReadArticle = 220,  // reading a line of an article
    kOpenPicture = 310,  // opening a picture for records
    kReadPicture = 320,  // reading the next record of a picture
};

// The number the console carries into the report.
constexpr int at(Location location) { return static_cast<int>(location); }

}  // namespace vortlen
