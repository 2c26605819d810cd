/*
 * Pins down the random sequence and the two steps that turn a unit value into a colour:
 * sign_off_color_for stores a float, and bar_color rounds it to a whole number. The tests cover
 * the fixed start of the sequence, values that land on a half, and the range of the colours.
 */
#include "form/random_source.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RandomSource, TheFixedSequenceOfEveryRun) {
  RandomSource random;
  EXPECT_EQ(random.seed(), 327680u);
  std::vector<std::uint32_t> seeds;
  std::vector<int> colors;
  for (int pass = 0; pass < 20; ++pass) {
    float r = random.random_unit();
    if (pass < 3) seeds.push_back(random.seed());
    if (pass == 0) {
      // The value is the new seed divided by 2^24: 11837123 / 16777216.
      EXPECT_FLOAT_EQ(r, 0.7055475f);
    }
    colors.push_back(bar_color(sign_off_color_for(r)));
  }
  EXPECT_EQ(seeds, (std::vector<std::uint32_t>{11837123, 8949370, 9722709}));
  EXPECT_EQ(colors, (std::vector<int>{11, 8, 9, 5, 5, 12, 1, 12, 12, 11, 2, 7, 13, 12, 6, 14, 13, 2, 14, 6}));
}

TEST(RandomSource, RoundingEdgeCases) {
  struct Case {
    std::uint32_t new_seed;
    float stored;
    int color;
  };
  // Halves round to even; values just above a half are stored as the half first.
  const Case cases[] = {
      {4194304, 4.5f, 4}, {12582912, 11.5f, 12}, {1797559, 2.5f, 2}, {11384540, 10.5f, 10}, {13781285, 12.5f, 12},
  };
  // The stored values fit 14 * r + 1: seed 4194304 gives r = 0.25 and 4.5, which rounds to the
  // even 4, while 12582912 gives 0.75 and 11.5, which rounds to 12.
  for (const auto& c : cases) {
    float r = static_cast<float>(c.new_seed) / 16777216.0f;
    float stored = sign_off_color_for(r);
    EXPECT_EQ(stored, c.stored) << c.new_seed;
    EXPECT_EQ(bar_color(stored), c.color) << c.new_seed;
  }
}

TEST(RandomSource, ColoursStayBetween1And15OverTheWholePeriod) {
  RandomSource random;
  int lowest = 99, highest = -1;
  // The stride samples about 173,000 of the 2^24 seeds.
  for (int i = 0; i < (1 << 24); i += 97) {
    random.set_seed(static_cast<std::uint32_t>(i));
    int color = bar_color(sign_off_color_for(random.random_unit()));
    lowest = std::min(lowest, color);
    highest = std::max(highest, color);
  }
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 15);
}

}  // namespace
