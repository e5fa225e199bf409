#include "host/scale/crisp_scale.h"

#include <optional>

#include "console/bitmap.h"

namespace vortlen {

namespace {

bool fits(Scale scale, PixelSize area) {
    const PixelSize size = scaled_size(scale);
    return size.width_px <= area.width_px && size.height_px <= area.height_px;
}

long long area_of(Scale scale) {
    const PixelSize size = scaled_size(scale);
    return static_cast<long long>(size.width_px) * size.height_px;
}

// y within one of 2.4 x, that is 5 y within 5 of 12 x: the shapes nearest the CGA pixel.
bool is_near_four_by_three(Scale scale) {
    const int distance = 5 * scale.y - 12 * scale.x;
    return distance > -5 && distance < 5;
}

// The largest fitting scale of the shapes `accepted` allows, if any fits.
template <typename Accepted>
std::optional<Scale> largest_fitting(PixelSize area, Accepted accepted) {
    std::optional<Scale> best;
    const int max_x = area.width_px / Bitmap::kWidthPx;
    const int max_y = area.height_px / Bitmap::kHeightPx;
    for (int x = 1; x <= max_x; ++x) {
        for (int y = 1; y <= max_y; ++y) {
            const Scale candidate{x, y};
            if (!accepted(candidate) || !fits(candidate, area)) continue;
            if (!best || area_of(candidate) > area_of(*best)) best = candidate;
        }
    }
    return best;
}

}  // namespace

bool is_four_by_three(Scale scale) {
    // |y / x - 2.4| <= 0.05 * 2.4, in whole numbers: |25 y - 60 x| <= 3 x.
    const int distance = 25 * scale.y - 60 * scale.x;
    return distance <= 3 * scale.x && -distance <= 3 * scale.x;
}

Scale choose_scale(PixelSize area) {
    if (auto best = largest_fitting(area, is_four_by_three)) return *best;
    if (auto near = largest_fitting(area, is_near_four_by_three)) return *near;
    return Scale{1, 1};
}

PixelSize scaled_size(Scale scale) {
    return PixelSize{Bitmap::kWidthPx * scale.x, Bitmap::kHeightPx * scale.y};
}

PixelRect picture_rect(PixelSize window) {
    const PixelSize size = scaled_size(choose_scale(window));
    return PixelRect{(window.width_px - size.width_px) / 2, (window.height_px - size.height_px) / 2,
                     size.width_px, size.height_px};
}

}  // namespace vortlen
