// Fixed-size tables read from the title data: the entry must hold exactly N values.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "game/core/title_data.h"

namespace starvane {

template <size_t N>
std::array<float, N> FloatTable(const TitleData& data, std::string_view name) {
  const std::vector<float> values = data.GetFloats(name, N);
  std::array<float, N> table{};
  std::copy(values.begin(), values.end(), table.begin());
  return table;
}

template <size_t N>
std::array<Point2, N> PointTable(const TitleData& data, std::string_view name) {
  const std::vector<Point2> points = data.GetPoints(name, N);
  std::array<Point2, N> table{};
  std::copy(points.begin(), points.end(), table.begin());
  return table;
}

}  // namespace starvane
