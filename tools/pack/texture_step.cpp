// The fourteen textures, drawn from the recipes of data/textures/textures.toml: each
// recipe names its file, its size and a list of layers painted in order over a clear
// picture. Layers: "radial" (a colour whose alpha falls off from a centre), "panel" (a
// rounded rectangle), "disc" (a filled circle, or a ring with a width) and "lines" (a
// polyline with a soft glow around it). Positions and sizes are in pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "kiln/gpu/image_file.h"
#include "tools/pack/pack_step.h"

namespace starvane::pack {
namespace {

// Limits each side; at the full size the canvas holds about 4.2 million pixels of 16 bytes, some
// 67 MB.
constexpr uint32_t kMaxTextureSide = 2048;

using Rgba = std::array<float, 4>;

// The picture in floats, row by row from y = 0. Colour is stored straight, not multiplied by
// alpha, which is why Over divides by the resulting alpha. Over does not check x and y; Paint
// keeps them within width and height.
struct Canvas {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgba> pixels;

  // Lays `colour` with extra coverage `alpha` over the pixel.
  void Over(uint32_t x, uint32_t y, const Rgba& colour, float alpha) {
    Rgba& d = pixels[size_t(y) * width + x];
    const float a = std::clamp(colour[3] * alpha, 0.0f, 1.0f);
    const float out = a + d[3] * (1.0f - a);
    // Nothing covers the pixel, and dividing by `out` below would be 0 / 0.
    if (out <= 0.0f) {
      return;
    }
    for (int c = 0; c < 3; ++c) {
      // Weighs old and new colour by what each contributes. On a pixel of alpha 0 the old colour
      // drops out, so half-covering red gives pure red at alpha 0.5, with no white from the clear
      // canvas. A second such coat gives alpha 0.5 + 0.5 * 0.5 = 0.75.
      d[c] = (colour[c] * a + d[c] * d[3] * (1.0f - a)) / out;
    }
    // Written after the loop, which still needs the old alpha for each channel.
    d[3] = out;
  }
};

// Reads the recipe entries; every fault names the recipe and the key.
class Recipe {
 public:
  // Keeps a reference to the table, so the parsed document must outlive the Recipe; PackTextures
  // holds it in `root` for the whole run.
  Recipe(const toml::table& table, std::string where) : table_(table), where_(std::move(where)) {}

  const std::string& where() const { return where_; }

  // Absence and a wrong type give the same fault, so keys read this way are required. Whole
  // numbers such as 4 are accepted and converted.
  std::optional<double> Number(const toml::table& t, const char* key, std::string* error) const {
    const toml::node* node = t.get(key);
    if (node == nullptr || !node->is_number()) {
      *error = fmt::format("{}: '{}' must be a number", where_, key);
      return std::nullopt;
    }
    return node->value<double>();
  }

  // Reads a list whose length must lie in [min, max]; equal limits ask for an exact count, such as
  // 2 for a point.
  std::optional<std::vector<double>> Numbers(const toml::table& t, const char* key, size_t min,
                                             size_t max, std::string* error) const {
    const toml::array* array = t[key].as_array();
    std::vector<double> values;
    if (array != nullptr) {
      for (const toml::node& cell : *array) {
        if (!cell.is_number()) {
          // Null doubles as the fault mark: a missing key, a non-array and a non-number cell all
          // end in the one message below.
          array = nullptr;
          break;
        }
        values.push_back(*cell.value<double>());
      }
    }
    if (array == nullptr || values.size() < min || values.size() > max) {
      *error = fmt::format("{}: '{}' must hold {} to {} numbers", where_, key, min, max);
      return std::nullopt;
    }
    return values;
  }

  // Three or four channels from 0 to 1; with three, the alpha keeps its initial 1 and the colour
  // is opaque.
  std::optional<Rgba> Colour(const toml::table& t, const char* key, std::string* error) const {
    std::optional<std::vector<double>> values = Numbers(t, key, 3, 4, error);
    if (!values) {
      return std::nullopt;
    }
    Rgba colour{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < values->size(); ++i) {
      if ((*values)[i] < 0.0 || (*values)[i] > 1.0) {
        *error = fmt::format("{}: '{}' channels run from 0 to 1", where_, key);
        return std::nullopt;
      }
      colour[i] = static_cast<float>((*values)[i]);
    }
    return colour;
  }

  const toml::table& table() const { return table_; }

 private:
  const toml::table& table_;
  std::string where_;
};

// Projects the point onto the line through a and b, with t running from 0 at a to 1 at b, and
// measures to that spot.
float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax;
  const float dy = by - ay;
  const float lengthSquared = dx * dx + dy * dy;
  // A segment of no length would divide by zero; t = 0 makes it a single point, so a repeated
  // point in a polyline does no harm.
  float t = lengthSquared > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0f;
  // Beyond either end the nearest spot is the end itself, which gives lines round caps.
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Coverage of a shape edge at signed distance d (negative inside), one pixel soft.
float EdgeCoverage(float d) {
  // The ramp is centred on the edge: d = 0 gives 0.5, d = -0.5 or less gives 1, d = 0.5 or more
  // gives 0.
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Runs `shade` over the whole canvas and lays the colour on with the coverage it returns. A shape
// may therefore reach past the picture's borders; what lies outside is not visited.
template <typename Shade>
void Paint(Canvas& canvas, const Rgba& colour, Shade shade) {
  for (uint32_t y = 0; y < canvas.height; ++y) {
    for (uint32_t x = 0; x < canvas.width; ++x) {
      // Samples at the pixel's centre: pixel 0 is measured at 0.5, so a shape edge on a whole
      // coordinate falls between two pixels.
      const float coverage = shade(float(x) + 0.5f, float(y) + 0.5f);
      if (coverage > 0.0f) {
        canvas.Over(x, y, colour, coverage);
      }
    }
  }
}

bool PaintRadial(const Recipe& r, const toml::table& layer, Canvas& canvas, std::string* error) {
  auto colour = r.Colour(layer, "colour", error);
  auto centre = r.Numbers(layer, "centre", 2, 2, error);
  auto radius = colour && centre ? r.Number(layer, "radius", error) : std::nullopt;
  // Further reads are skipped once one has failed, so `error` keeps that fault; testing the last
  // value then covers the chain. The other painters read their keys in the same way.
  auto falloff = radius ? r.Number(layer, "falloff", error) : std::nullopt;
  if (!falloff) {
    return false;
  }
  const float cx = float((*centre)[0]), cy = float((*centre)[1]), rad = float(*radius);
  const float power = float(*falloff);
  Paint(canvas, *colour, [&](float x, float y) {
    // The squared distance as a share of the squared radius, which needs no root. Halfway out q is
    // 0.25, and with a falloff of 2 the coverage is 0.75 * 0.75 = 0.5625.
    const float q = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (rad * rad);
    // Cutting off at q = 1 ends the glow at the radius and keeps the base of pow positive.
    return q >= 1.0f ? 0.0f : std::pow(1.0f - q, power);
  });
  return true;
}

// 'rect' holds two opposite corners, x0 y0 x1 y1, not a corner and a size.
bool PaintPanel(const Recipe& r, const toml::table& layer, Canvas& canvas, std::string* error) {
  auto colour = r.Colour(layer, "colour", error);
  auto box = colour ? r.Numbers(layer, "rect", 4, 4, error) : std::nullopt;
  auto corner = box ? r.Number(layer, "corner", error) : std::nullopt;
  if (!corner) {
    return false;
  }
  const float cx = float((*box)[0] + (*box)[2]) * 0.5f;
  const float cy = float((*box)[1] + (*box)[3]) * 0.5f;
  const float c = float(*corner);
  // Half the sides of the inner box, shrunk by the corner radius that is added back in the
  // distance. For rect 10 10 50 30 with corner 4, the centre is 30 20 and the halves are 16 and 6.
  const float hx = float((*box)[2] - (*box)[0]) * 0.5f - c;
  const float hy = float((*box)[3] - (*box)[1]) * 0.5f - c;
  Paint(canvas, *colour, [&](float x, float y) {
    // Signed distance to the rounded rectangle: to the inner box, less the corner radius.
    const float qx = std::fabs(x - cx) - hx;
    const float qy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Outside the inner box the first term counts, inside it the negative second one. In the
    // example above, the point 50 20 has qx = 4 and qy = -6, so the distance is 4 + 0 - 4 = 0:
    // right on the edge, with coverage 0.5.
    return EdgeCoverage(outside + std::min(std::max(qx, qy), 0.0f) - c);
  });
  return true;
}

bool PaintDisc(const Recipe& r, const toml::table& layer, Canvas& canvas, std::string* error) {
  auto colour = r.Colour(layer, "colour", error);
  auto centre = colour ? r.Numbers(layer, "centre", 2, 2, error) : std::nullopt;
  auto radius = centre ? r.Number(layer, "radius", error) : std::nullopt;
  if (!radius) {
    return false;
  }
  std::optional<double> ring;
  // 'ring' is optional, but Number treats absence as a fault, so presence is tested first; a ring
  // that is there but not a number still fails.
  if (layer.contains("ring")) {
    ring = r.Number(layer, "ring", error);
    if (!ring) {
      return false;
    }
  }
  const float cx = float((*centre)[0]), cy = float((*centre)[1]), rad = float(*radius);
  Paint(canvas, *colour, [&](float x, float y) {
    const float d = std::hypot(x - cx, y - cy) - rad;
    // fabs folds the inside of the circle onto the outside, leaving a band around the radius.
    // 'ring' reaches that far to both sides: radius 20 with ring 2 covers 18 to 22.
    return EdgeCoverage(ring ? std::fabs(d) - float(*ring) : d);
  });
  return true;
}

// Paints the whole polyline in one pass from the distance to its nearest segment, so a translucent
// colour does not darken where segments meet or cross.
bool PaintLines(const Recipe& r, const toml::table& layer, Canvas& canvas, std::string* error) {
  auto colour = r.Colour(layer, "colour", error);
  auto halfWidth = colour ? r.Number(layer, "half_width", error) : std::nullopt;
  auto glow = halfWidth ? r.Number(layer, "glow", error) : std::nullopt;
  auto glowStrength = glow ? r.Number(layer, "glow_strength", error) : std::nullopt;
  // At least two points, at most 2048, as each takes two numbers.
  auto points = glowStrength ? r.Numbers(layer, "points", 4, 4096, error) : std::nullopt;
  if (!points) {
    return false;
  }
  if (points->size() % 2 != 0) {
    *error = fmt::format("{}: 'points' must come as x y pairs", r.where());
    return false;
  }
  const bool closed = layer["closed"].value_or(false);
  std::vector<float> p(points->begin(), points->end());
  // Repeating the first point adds the segment that closes the outline.
  if (closed) {
    p.push_back(p[0]);
    p.push_back(p[1]);
  }
  const float w = float(*halfWidth), g = float(*glow), strength = float(*glowStrength);
  Paint(canvas, *colour, [&](float x, float y) {
    float d = 1e30f;
    // Steps by one point, so neighbouring segments share an end: 6 numbers give the segments at i
    // = 0 and i = 2.
    for (size_t i = 0; i + 3 < p.size(); i += 2) {
      d = std::min(d, DistanceToSegment(x, y, p[i], p[i + 1], p[i + 2], p[i + 3]));
    }
    // A bell curve around the centre line: full strength at d = 0, about 0.37 of it at d = g. A
    // glow of 0 switches it off and would otherwise divide by zero.
    const float halo = g > 0.0f ? strength * std::exp(-(d * d) / (g * g)) : 0.0f;
    // The larger of the two, not their sum, so the glow fades out from under the solid line
    // without brightening it.
    return std::max(EdgeCoverage(d - w), halo);
  });
  return true;
}

// Checks the recipe, paints its layers in list order, each over the result so far, and writes the
// PNG. Nothing is written if a layer fails.
bool PaintTexture(const Recipe& r, const PackContext& context, std::string* error) {
  const std::optional<std::string> file = r.table()["file"].value<std::string>();
  auto size = r.Numbers(r.table(), "size", 2, 2, error);
  if (!file || file->empty()) {
    *error = fmt::format("{}: 'file' must name the texture's file", r.where());
    return false;
  }
  if (!size) {
    return false;
  }
  Canvas canvas;
  // A fraction is dropped: 64.5 becomes 64 pixels.
  canvas.width = static_cast<uint32_t>((*size)[0]);
  canvas.height = static_cast<uint32_t>((*size)[1]);
  if ((*size)[0] < 1 || (*size)[1] < 1 || canvas.width > kMaxTextureSide ||
      canvas.height > kMaxTextureSide) {
    *error = fmt::format("{}: 'size' must be 1 to {} pixels each way", r.where(), kMaxTextureSide);
    return false;
  }
  // White with alpha 0; pixels no layer touches are stored as 255 255 255 0.
  canvas.pixels.assign(size_t(canvas.width) * canvas.height, Rgba{1.0f, 1.0f, 1.0f, 0.0f});
  const toml::array* layers = r.table()["layer"].as_array();
  if (layers == nullptr || !layers->is_array_of_tables()) {
    *error = fmt::format("{}: needs [[texture.layer]] entries", r.where());
    return false;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    const toml::table& layer = *layers->get(i)->as_table();
    const Recipe layerRecipe(layer, fmt::format("{} layer {}", r.where(), i));
    const std::string kind = layer["kind"].value_or(std::string());
    // Stays false for an unknown kind, so that case and a failed painter leave through the same
    // return, with `error` already set.
    bool painted = false;
    if (kind == "radial") {
      painted = PaintRadial(layerRecipe, layer, canvas, error);
    } else if (kind == "panel") {
      painted = PaintPanel(layerRecipe, layer, canvas, error);
    } else if (kind == "disc") {
      painted = PaintDisc(layerRecipe, layer, canvas, error);
    } else if (kind == "lines") {
      painted = PaintLines(layerRecipe, layer, canvas, error);
    } else {
      *error = fmt::format("{}: unknown kind '{}'", layerRecipe.where(), kind);
    }
    if (!painted) {
      return false;
    }
  }
  std::vector<uint8_t> rgba;
  rgba.reserve(canvas.pixels.size() * 4);
  for (const Rgba& pixel : canvas.pixels) {
    for (float channel : pixel) {
      // Rounds to the nearest step instead of truncating: 0.5 * 255 = 127.5 becomes 128.
      rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
    }
  }
  const std::filesystem::path path = context.out_dir / *file;
  std::error_code ec;
  // 'file' may contain folders, so they are made first. The error_code overload does not throw,
  // and the result returned is that of the write.
  std::filesystem::create_directories(path.parent_path(), ec);
  return kiln::gpu::WritePngFile(path, canvas.width, canvas.height, rgba, error);
}

}  // namespace

// Parses the recipe file once and makes the textures in order, stopping at the first fault;
// pictures written before it stay on disk.
bool PackTextures(const PackContext& context, std::string* error) {
  const std::filesystem::path recipes = context.data_dir / "textures" / "textures.toml";
  toml::table root;
  try {
    // toml++ reports a syntax error by throwing here; it is caught so that callers get false and a
    // message with the line, as for other faults.
    root = toml::parse_file(recipes.string());
  } catch (const toml::parse_error& e) {
    *error = fmt::format("{}:{}: {}", recipes.filename().string(), e.source().begin.line,
                         e.description());
    return false;
  }
  const toml::array* textures = root["texture"].as_array();
  if (textures == nullptr || !textures->is_array_of_tables()) {
    *error = fmt::format("{}: needs [[texture]] recipes", recipes.filename().string());
    return false;
  }
  for (size_t i = 0; i < textures->size(); ++i) {
    const toml::table& table = *textures->get(i)->as_table();
    // Gives faults a prefix such as "textures.toml:12: texture 0", with the line where the table
    // starts.
    const Recipe recipe(table, fmt::format("{}:{}: texture {}", recipes.filename().string(),
                                           table.source().begin.line, i));
    if (!PaintTexture(recipe, context, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace starvane::pack
