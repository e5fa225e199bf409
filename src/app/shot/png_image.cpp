#include "app/shot/png_image.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace vortlen {

namespace {

void append_to_string(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        appended = false;
    }
    // png_error leaves by longjmp, so it is called only once the handler is done.
    if (!appended) png_error(png, "out of memory");
}

void no_flush(png_structp) {}

// libpng reports an error by longjmp back here, so nothing in this frame may need a destructor.
bool write_rows(png_structp png, png_infop info, const Bitmap& screen) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, Bitmap::kWidthPx, kPngHeightPx, 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < Bitmap::kHeightPx; ++y) {
        const png_byte* row = screen.bytes.data() + y * Bitmap::kBytesPerRow;
        png_write_row(png, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string png_image(const Bitmap& screen) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) throw std::runtime_error("libpng: cannot start a PNG");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: cannot start a PNG");
    }
    std::string image;
    png_set_write_fn(png, &image, append_to_string, no_flush);
    const bool written = write_rows(png, info, screen);
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("libpng: cannot encode the PNG");
    return image;
}

}  // namespace vortlen
