// The console device on the gl plugin, headless: quads blended into a render target,
// resolved into a texture, composited onto the back buffer and presented; the presented
// picture read back through the screenshot hook (opaque, as the window shows it) and a
// resolved target through the device's own read-back, alpha included.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "console/gfx/device.h"
#include "console/gfx/objects.h"
#include "console/gfx/texture_loader.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "tests/kiln_ui/gl_harness.h"
#include "tests/kiln_ui/jpeg_fixture.h"
#include "vertex2d_declaration.h"

namespace console::gfx {
namespace {

using testing::kVertex2D;

// A position is scaled by vertex_constants[1], shifted by vertex_constants[0] and then mapped from
// pixels to clip space by pixel_to_clip. The locations follow the element order of kVertex2D.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 in_position;
layout(location = 1) in vec2 in_texcoord;
layout(location = 2) in vec4 in_color;
uniform vec4 vertex_constants[16];
uniform vec4 pixel_to_clip;
out vec2 texcoord;
out vec4 color;
void main() {
  vec2 pixel = in_position * vertex_constants[1].xy + vertex_constants[0].xy;
  gl_Position = vec4(pixel * pixel_to_clip.xy + pixel_to_clip.zw, 0.0, 1.0);
  texcoord = in_texcoord;
  color = in_color;
}
)";

constexpr const char* kFlatPixelShader = R"(#version 330 core
in vec2 texcoord;
in vec4 color;
out vec4 result;
void main() { result = color; }
)";

constexpr const char* kTexturedPixelShader = R"(#version 330 core
in vec2 texcoord;
in vec4 color;
uniform sampler2D texture0;
out vec4 result;
void main() { result = texture(texture0, texcoord) * color; }
)";

// Eight floats, 32 bytes: kVertex2D gives the byte offsets 0, 8 and 16 for position, texture
// coordinate and colour, so a change of order or size here has to be made there too.
struct Vertex2D {
  float x, y, u, v, r, g, b, a;
};

using Color = std::array<float, 4>;

// The four corners of a rectangle, clockwise from the top left.
void WriteQuad(Vertex2D* out, float x0, float y0, float x1, float y1, const Color& c) {
  // v is 0 along y0 and 1 along y1, so the first row of a texture lands at the top of the quad.
  out[0] = {x0, y0, 0, 0, c[0], c[1], c[2], c[3]};
  out[1] = {x1, y0, 1, 0, c[0], c[1], c[2], c[3]};
  out[2] = {x1, y1, 1, 1, c[0], c[1], c[2], c[3]};
  out[3] = {x0, y1, 0, 1, c[0], c[1], c[2], c[3]};
}

// The blend word for plain copying: colour and alpha each (one, zero).
constexpr uint32_t kCopyWord = 0x00010001;

// A test asks for a screenshot of the next presented frame, draws through DrawAndPresent and
// checks pixels of the resulting file. The frame number is fixed in the constructor, so a second
// DrawAndPresent in one test would present a later frame than the one asked for.
class GlDeviceTest : public ::testing::Test {
 protected:
  GlDeviceTest() {
    kiln::cvar::SetFlagText("kiln_unpaced", "true", kiln::cvar::ValueSource::kRuntime);
    // Relative to the frames already presented, which earlier tests in the same process may have
    // raised: with 3 presented, the target is frame 4.
    screenshot_frame_ = kiln::chrono::PresentedFrameCount() + 1;
    screenshot_ = folder_.path() / "frame.png";
    kiln::cvar::SetFlagText("kiln_screenshot",
                            std::to_string(screenshot_frame_) + ":" + screenshot_.string(),
                            kiln::cvar::ValueSource::kRuntime);
    // Made after the flags are set and destroyed before the screenshot flag is cleared, so the
    // request stands for the harness's whole life.
    harness_ = std::make_unique<kiln::testing::GlHarness>();
  }
  ~GlDeviceTest() override {
    harness_.reset();
    kiln::cvar::SetFlagText("kiln_screenshot", "", kiln::cvar::ValueSource::kRuntime);
  }

  // Draws on a drawing thread with a device whose back buffer is 200 x 80, presents once
  // and returns the presented picture.
  kiln::gpu::Image DrawAndPresent(const std::function<void(Device*)>& draw,
                                  uint32_t multisample_type = 0) {
    // An ASSERT in this lambda or in draw leaves only that lambda, not the test; the code after it
    // still runs and reports a missing picture.
    kiln::testing::RunOnDrawingThread([&] {
      PresentParameters parameters;
      parameters.back_buffer_width = 200;
      parameters.back_buffer_height = 80;
      parameters.back_buffer_format = kFormatArgb8;
      parameters.multisample_type = multisample_type;
      Device* device = nullptr;
      ASSERT_EQ(CreateDevice(0, 1, nullptr, 0, &parameters, &device), kResultOk);
      // Kept in members so that the draw callbacks can select them; they are valid only until the
      // release loop below.
      flat_ = CreatePixelShader(device, kFlatPixelShader);
      textured_ = CreatePixelShader(device, kTexturedPixelShader);
      VertexShader* vertex_shader = CreateVertexShader(device, kVertexShader);
      VertexDeclaration* declaration = CreateVertexDeclaration(device, kVertex2D);
      vertices_ = CreateVertexBuffer(device, 64 * sizeof(Vertex2D), 0, 0);
      ASSERT_NE(flat_, nullptr);
      ASSERT_NE(textured_, nullptr);
      ASSERT_NE(vertex_shader, nullptr);
      SetVertexDeclaration(device, declaration);
      SetVertexShader(device, vertex_shader);
      SetStreamSource(device, 0, vertices_, 0, sizeof(Vertex2D));
      // Positions as they are: offset 0, scale 1.
      device->vertex_constants[1][0] = 1.0f;
      device->vertex_constants[1][1] = 1.0f;
      device->vertex_constants_dirty |= 1;
      draw(device);
      Present(device);
      for (Resource* r : std::initializer_list<Resource*>{flat_, textured_, vertex_shader,
                                                          declaration, vertices_}) {
        ReleaseResource(r);
      }
      delete device;
    });
    // KILN_TEST_SCREENS names a folder to keep the pictures in, for looking at them.
    if (const char* keep = std::getenv("KILN_TEST_SCREENS")) {
      // A failed copy, for instance into a folder that does not exist, is left in ec and does not
      // fail the test.
      std::error_code ec;
      std::filesystem::copy_file(
          screenshot_,
          std::filesystem::path(keep) /
              (::testing::UnitTest::GetInstance()->current_test_info()->name() +
               std::string(".png")),
          std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::string error;
    std::optional<kiln::gpu::Image> image = kiln::gpu::ReadImageFile(screenshot_, &error);
    EXPECT_TRUE(image) << error;
    return image.value_or(kiln::gpu::Image{});
  }

  kiln::testing::TemporaryFolder folder_;
  uint64_t screenshot_frame_ = 0;
  std::filesystem::path screenshot_;
  std::unique_ptr<kiln::testing::GlHarness> harness_;
  PixelShader* flat_ = nullptr;
  PixelShader* textured_ = nullptr;
  VertexBuffer* vertices_ = nullptr;
};

std::array<int, 4> Bytes(const Color& c) {
  // Values outside 0 to 1 are clamped, the rest rounded to the nearest byte: 0.5 gives 127.5,
  // which lround takes up to 128, and 1.2 gives 255.
  auto byte = [](float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])};
}

Color Opaque(Color c) {
  c[3] = 1.0f;
  return c;
}

// A difference of up to 2 in 255 is accepted in each channel, alpha included, since blending into
// 8-bit targets and copying between them rounds.
void ExpectPixel(const kiln::gpu::Image& image, uint32_t x, uint32_t y, const Color& expected) {
  const auto actual = kiln::testing::PixelAt(image, x, y);
  const auto wanted = Bytes(expected);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i], wanted[i], 2) << "pixel " << x << "," << y << " channel " << i;
  }
}

TEST_F(GlDeviceTest, EachBlendWordBlendsAsItsFieldsSay) {
  // The target starts as D (given as bytes, as the clear stores it); each column gets a
  // quad of S in its top half.
  const uint32_t d_argb = (64u << 24) | (51u << 16) | (102u << 8) | 26u;
  // The same clear colour in red, green, blue, alpha order; d_argb is 0x4033661A, with alpha in
  // the top byte.
  const Color d = {51 / 255.0f, 102 / 255.0f, 26 / 255.0f, 64 / 255.0f};
  const Color s = {0.5f, 0.25f, 0.75f, 0.5f};
  // Works out the expected colour on the CPU. For the factors a and 1 - a, with a = 0.5, red is
  // 0.5 x 0.5 + 0.2 x 0.5 = 0.35.
  auto blend = [&](auto source_factor, auto destination_factor) {
    Color out;
    for (int i = 0; i < 3; ++i) {
      out[i] = s[i] * source_factor + d[i] * destination_factor;
    }
    out[3] = s[3] + d[3];  // every word adds the alphas (one, one)
    return out;
  };
  struct Column {
    uint32_t word;
    Color expected;
  };
  const float a = s[3];
  // The lowest byte of a word selects the colour's source factor and the next one its destination
  // factor: 00 is zero, 01 one, 06 source alpha, 07 one minus source alpha. The upper two bytes
  // are the alpha's pair.
  const Column columns[] = {
      {0x01010101, blend(1.0f, 1.0f)},     {0x01010106, blend(a, 1.0f)},
      {0x01010701, blend(1.0f, 1.0f - a)}, {0x01010700, blend(0.0f, 1.0f - a)},
      {0x01010706, blend(a, 1.0f - a)},
  };
  kiln::gpu::Image drawn;
  kiln::gpu::Image picture = DrawAndPresent([&](Device* device) {
    Surface* back_buffer = GetRenderTarget(device, 0);
    Surface* target = CreateSurface(device, 100, 40, kFormatArgb8, 0, nullptr);
    Texture* resolved = CreateTexture(device, 100, 40, 1, 1, 0, kFormatArgb8, 0, kTextureType2D);
    auto* quads = static_cast<Vertex2D*>(LockVertexBuffer(vertices_, 0, 0, 0));
    // Quad i takes vertices 4i to 4i + 3 and covers x from 20i to 20i + 20 and y from 0 to 20,
    // half the target's height.
    for (int i = 0; i < 5; ++i) {
      WriteQuad(quads + 4 * i, 20.0f * i, 0, 20.0f * i + 20, 20, s);
    }
    // Vertices 20 to 23: a white quad of the target's own size, so each texel of the resolved
    // picture covers one pixel.
    WriteQuad(quads + 20, 0, 0, 100, 40, {1, 1, 1, 1});
    UnlockVertexBuffer(vertices_);

    SetRenderTarget(device, 0, target);
    Clear(device, 0, nullptr, 15, d_argb, 1.0f, 0);
    SetPixelShader(device, flat_);
    for (int i = 0; i < 5; ++i) {
      SetBlendState(device, 0, columns[i].word);
      DrawVertices(device, kPrimitiveQuadList, 4 * i, 4);
    }
    // Has to come after the last blended quad and before the read-back and the composite, which
    // both take the picture from the texture.
    Resolve(device, 0, nullptr, resolved, nullptr, 0, 0, nullptr, 0.0f, 0, nullptr);
    // Read inside the callback, while the drawing thread is running it and the texture has not yet
    // been released.
    drawn = detail::BackendOf(device)->ReadTexture(resolved->backend_id());

    // The textured composite: the resolved picture copied onto the back buffer.
    SetRenderTarget(device, 0, back_buffer);
    Clear(device, 0, nullptr, 15, 0, 1.0f, 0);
    SetPixelShader(device, textured_);
    SetTexture(device, 0, resolved);
    SetSamplerState(device, 0, 0, 2);
    SetSamplerState(device, 0, 4, 2);
    // Replaces the last column's blend word, which is still set and would mix the picture with the
    // cleared back buffer.
    SetBlendState(device, 0, kCopyWord);
    DrawVertices(device, kPrimitiveQuadList, 20, 4);
    SetTexture(device, 0, nullptr);
    ReleaseResource(resolved);
    ReleaseResource(target);
    ReleaseResource(back_buffer);
  });
  // Wrong sizes stop the test before a pixel is looked up outside an image.
  ASSERT_EQ(drawn.width, 100u);
  ASSERT_EQ(drawn.height, 40u);
  ASSERT_EQ(picture.width, 200u);
  ASSERT_EQ(picture.height, 80u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(::testing::Message() << std::hex << columns[i].word);
    ExpectPixel(drawn, 20 * i + 10, 10, columns[i].expected);  // blended, top half
    ExpectPixel(drawn, 20 * i + 10, 30, d);                    // untouched, bottom half
    // The screenshot shows the same colours, opaque.
    ExpectPixel(picture, 20 * i + 10, 10, Opaque(columns[i].expected));
    ExpectPixel(picture, 20 * i + 10, 30, Opaque(d));
  }
  // Beyond the composite the back buffer was cleared to transparent black: seen as black.
  ExpectPixel(picture, 150, 10, {0, 0, 0, 1});
}

TEST_F(GlDeviceTest, TexturesFromPngAndJpegFilesAreDrawnTheRightWayUp) {
  // The PNG: top row red, bottom row blue; the JPEG: one grey.
  const std::vector<uint8_t> rows = {255, 0, 0,   255, 255, 0, 0,   255,
                                     0,   0, 255, 255, 0,   0, 255, 255};
  ASSERT_TRUE(kiln::gpu::WritePngFile(folder_.path() / "rows.png", 2, 2, rows, nullptr));
  kiln::testing::WriteSolidJpeg(folder_.path() / "grey.jpg", 8, 8, 128, 128, 128);
  kiln::gpu::Image picture = DrawAndPresent([&](Device* device) {
    Texture* png = nullptr;
    Texture* jpeg = nullptr;
    ASSERT_EQ(CreateTextureFromFile(device, (folder_.path() / "rows.png").c_str(), &png),
              kResultOk);
    ASSERT_EQ(CreateTextureFromFile(device, (folder_.path() / "grey.jpg").c_str(), &jpeg),
              kResultOk);
    auto* quads = static_cast<Vertex2D*>(LockVertexBuffer(vertices_, 0, 0, 0));
    // Each texel of the 2 x 2 picture covers 20 x 20 pixels, so y = 5 falls in the red row and y =
    // 35 in the blue one; upside down, the two would swap.
    WriteQuad(quads, 0, 0, 40, 40, {1, 1, 1, 1});
    WriteQuad(quads + 4, 100, 0, 140, 40, {1, 1, 1, 1});
    UnlockVertexBuffer(vertices_);
    Clear(device, 0, nullptr, 15, 0xFF000000, 1.0f, 0);
    SetPixelShader(device, textured_);
    SetBlendState(device, 0, kCopyWord);
    SetSamplerState(device, 0, 0, 2);
    SetSamplerState(device, 0, 4, 2);
    SetTexture(device, 0, png);
    DrawVertices(device, kPrimitiveQuadList, 0, 4);
    SetTexture(device, 0, jpeg);
    DrawVertices(device, kPrimitiveQuadList, 4, 4);
    SetTexture(device, 0, nullptr);
    ReleaseResource(png);
    ReleaseResource(jpeg);
  });
  ExpectPixel(picture, 20, 5, {1, 0, 0, 1});
  ExpectPixel(picture, 20, 35, {0, 0, 1, 1});
  ExpectPixel(picture, 120, 20, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1});
  ExpectPixel(picture, 60, 20, {0, 0, 0, 1});
}

TEST_F(GlDeviceTest, AMultisampledBackBufferIsResolvedForPresenting) {
  kiln::gpu::Image picture = DrawAndPresent(
      [&](Device* device) {
        auto* quads = static_cast<Vertex2D*>(LockVertexBuffer(vertices_, 0, 0, 0));
        WriteQuad(quads, 10, 10, 50, 30, {0.0f, 1.0f, 0.5f, 1.0f});
        UnlockVertexBuffer(vertices_);
        Clear(device, 0, nullptr, 15, 0xFF400000, 1.0f, 0);
        SetPixelShader(device, flat_);
        SetBlendState(device, 0, kCopyWord);
        DrawVertices(device, kPrimitiveQuadList, 0, 4);
      },
      /*multisample_type=*/1);
  // The centre of the quad and a point well outside it, so samples averaged along the quad's edges
  // do not enter.
  ExpectPixel(picture, 30, 20, {0.0f, 1.0f, 0.5f, 1.0f});
  ExpectPixel(picture, 100, 60, {0x40 / 255.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(GlDeviceTest, AShaderThatDoesNotCompileIsRefused) {
  // Nothing is drawn, but the frame is still presented and its picture read, so the device has to
  // keep working after both refusals.
  DrawAndPresent([&](Device* device) {
    EXPECT_EQ(CreatePixelShader(device, "#version 330 core\nnot glsl"), nullptr);
    EXPECT_EQ(CreateVertexShader(device, "#version 330 core\nvoid main() { oops }"), nullptr);
  });
}

}  // namespace
}  // namespace console::gfx
