#pragma once

#include <array>

// Rate in percent of normal speed for each entry of the speed list (ComboBox1: x0.5 to x4).
inline constexpr std::array<int, 5> speedRatesByIndex = {50, 100, 150, 200, 400};
