#include "form/random_source.hpp"

#include <cmath>

namespace {

constexpr float color_scale = 14.0f;
constexpr float color_offset = 1.0f;

}  // namespace

float RandomSource::random_unit() {
  seed_ = static_cast<std::uint32_t>((std::uint64_t{seed_} * 16598013u + 12820163u) % 16777216u);
  return static_cast<float>(seed_) / 16777216.0f;  // exact: the seed has at most 24 bits
}

float sign_off_color_for(float r) {
  // Exact in double precision; the single conversion to float does the one rounding.
  return static_cast<float>(static_cast<double>(r) * color_scale + color_offset);
}

int bar_color(float sign_off_color) {
  // std::nearbyint uses the rounding mode in force, which is to nearest, ties to even.
  return static_cast<int>(std::nearbyint(sign_off_color));
}
