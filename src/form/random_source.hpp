#pragma once
#include <cstdint>

// The sign-off's random numbers: a linear congruential generator on 24 bits
// (multiplier FD43FD, increment C39EC3, modulus 2^24, full period), seeded
// with 50000 hex at every start, so every run gives the same sequence.
class RandomSource {
 public:
  static constexpr std::uint32_t starting_seed = 327680;

  // Advances the seed and returns seed / 2^24, from 0 up to but not including 1.
  float random_unit();
  std::uint32_t seed() const { return seed_; }
  void set_seed(std::uint32_t seed) { seed_ = seed & 0xFFFFFF; }

 private:
  std::uint32_t seed_ = starting_seed;
};

// The bar colour for a random value r: r * 14 + 1 stored in single precision
// (rounded to nearest, ties to even), then rounded to an integer, ties to even.
float sign_off_color_for(float r);
int bar_color(float sign_off_color);
