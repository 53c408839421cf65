// The console device over a recording graphics device, and with no graphics at all.
#include <cstring>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "console/gfx/device.h"
#include "console/gfx/objects.h"
#include "console/gfx/texture_loader.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/ui/immediate_drawer.h"
#include "tests/kiln_ui/gl_harness.h"
#include "vertex2d_declaration.h"

namespace console::gfx {
namespace {

using testing::kVertex2D;

using kiln::gpu::ResourceId;

// Runs the console graphics calls against a graphics device that draws nothing and logs what it is
// asked to do. The fixture makes a RecordingSystem active, CreateDevice obtains a RecordingDevice
// from it, and later calls on the console device end up as entries in the recorder's lists, which
// the tests compare. The console device owns the recorder, so the fixture's pointer to it is good
// only until that device is deleted. Resources are counted separately: those passed to Keep are
// released by the fixture, the others by the test that made them.
class RecordingDevice final : public kiln::gpu::Device {
 public:
  // Logs only where an upload went and how long it was; the bytes themselves are copied into
  // `buffers`.
  struct Upload {
    ResourceId buffer;
    uint32_t offset;
    size_t size;
    bool operator==(const Upload&) const = default;
  };

  // The back buffer has the fixed id 1, which the tests on clears and on a missing render target
  // look for.
  ResourceId back_buffer() const override { return 1; }
  ResourceId CreateRenderTarget(uint32_t, uint32_t, uint32_t samples) override {
    last_samples = samples;
    return next_id++;
  }
  ResourceId CreateTexture(uint32_t, uint32_t) override { return next_id++; }
  ResourceId CreateVertexBuffer(uint32_t size) override {
    // The storage is filed under the id about to be handed out, so the counter may only move on
    // afterwards. It starts zero-filled.
    buffers[next_id].resize(size);
    return next_id++;
  }
  ResourceId CreateShader(kiln::gpu::ShaderStage, std::string_view) override { return next_id++; }
  // Only logged: ids are not used again and a released buffer's bytes can still be examined.
  void Release(ResourceId id) override { released.push_back(id); }
  void UpdateTexture(ResourceId id, std::span<const uint8_t> rgba) override {
    // Copied, because the span only refers to the caller's memory and the log is read after the
    // call has returned.
    texture_uploads.emplace_back(id, std::vector<uint8_t>(rgba.begin(), rgba.end()));
  }
  void UpdateVertexBuffer(ResourceId id, uint32_t offset, std::span<const uint8_t> bytes) override {
    uploads.push_back({id, offset, bytes.size()});
    // The range must fit the size given at creation. An id that no CreateVertexBuffer call
    // returned makes at() throw.
    std::copy(bytes.begin(), bytes.end(), buffers.at(id).begin() + offset);
  }
  void SetVertexConstants(uint32_t first, std::span<const float> values) override {
    constants.emplace_back(first, std::vector<float>(values.begin(), values.end()));
  }
  void Clear(ResourceId target, const kiln::gpu::Color& color) override {
    clears.emplace_back(target, color);
  }
  void Resolve(ResourceId target, ResourceId texture) override {
    resolves.emplace_back(target, texture);
  }
  void DrawQuads(const kiln::gpu::QuadDraw& draw) override { draws.push_back(draw); }
  void Present(uint64_t frame) override { presents.push_back(frame); }
  uint32_t refresh_rate_hz() const override { return 60; }

  // One counter serves all kinds of object, so a texture id passed in place of a buffer id cannot
  // match by chance. It starts at 2 because 1 is the back buffer.
  ResourceId next_id = 2;
  uint32_t last_samples = 0;
  std::vector<ResourceId> released;
  std::vector<std::pair<ResourceId, std::vector<uint8_t>>> texture_uploads;
  std::vector<Upload> uploads;
  // What the graphics device holds of each vertex buffer.
  std::map<ResourceId, std::vector<uint8_t>> buffers;
  std::vector<std::pair<uint32_t, std::vector<float>>> constants;
  std::vector<std::pair<ResourceId, kiln::gpu::Color>> clears;
  std::vector<std::pair<ResourceId, ResourceId>> resolves;
  std::vector<kiln::gpu::QuadDraw> draws;
  std::vector<uint64_t> presents;
};

// Only CreateDevice does any work here; the presentation and drawer members exist to satisfy the
// interface.
class RecordingSystem final : public kiln::gpu::GraphicsSystem {
 public:
  uint32_t SetupPresentation(kiln::ui::WindowedAppContext&) override { return 0; }
  kiln::ui::Presenter* presenter() override { return nullptr; }
  std::unique_ptr<kiln::ui::ImmediateDrawer> CreateImmediateDrawer() override { return nullptr; }
  void InitializeShaderStorage(const std::filesystem::path&, uint32_t, bool) override {}
  std::unique_ptr<kiln::gpu::Device> CreateDevice(const kiln::gpu::DeviceParameters& p) override {
    // Stored ahead of the failure check, so the request can be examined even when no device is
    // made.
    parameters = p;
    if (fail) {
      return nullptr;
    }
    auto made = std::make_unique<RecordingDevice>();
    // Ownership passes to the caller with the return, and this plain pointer is kept for looking
    // at the log.
    device = made.get();
    return made;
  }

  // Must be set before CreateDevice is called to have an effect.
  bool fail = false;
  kiln::gpu::DeviceParameters parameters;
  RecordingDevice* device = nullptr;
};

// A vertex is two floats, two floats and four floats: 8 + 8 + 16 = 32 bytes. Sixteen of them make
// four quads in 512 bytes.
constexpr uint32_t kStride = 32;
constexpr uint32_t kVertices = 16;

PresentParameters HdParameters() {
  PresentParameters parameters;
  parameters.back_buffer_width = 1280;
  parameters.back_buffer_height = 720;
  parameters.back_buffer_format = kFormatArgb8;
  parameters.back_buffer_count = 2;
  // Type 1 is expected to reach the graphics device as 2 samples per pixel.
  parameters.multisample_type = 1;
  parameters.presentation_interval = 1;
  return parameters;
}

// Public: the cases of the refusal table reach in through a reference.
class DeviceTest : public ::testing::Test {
 public:
  DeviceTest() {
    kiln::cvar::SetFlagText("kiln_unpaced", "true", kiln::cvar::ValueSource::kRuntime);
    // Has to happen before a device is created, since CreateDevice is not given a system and uses
    // the active one.
    kiln::gpu::SetActiveGraphicsSystem(&system_);
  }
  ~DeviceTest() override {
    // Resources go before the device here. Tests that have already deleted the device set device_
    // to null, which delete accepts, and empty owned_ to avoid a second release.
    for (Resource* resource : owned_) {
      ReleaseResource(resource);
    }
    delete device_;
    // The system is a member of this fixture, so the global pointer must not outlive it.
    kiln::gpu::SetActiveGraphicsSystem(nullptr);
  }

  // Hands the caller's reference to the fixture, which releases it at the end; a test must not
  // also release a kept resource. Null passes straight through, so a creation call can be wrapped
  // before its result is checked.
  template <typename T>
  T* Keep(T* resource) {
    if (resource != nullptr) {
      owned_.push_back(resource);
    }
    return resource;
  }

  // A device ready to draw Vertex2D quads from a 16-vertex buffer.
  void MakeReadyDevice() {
    const PresentParameters parameters = HdParameters();
    // A failed ASSERT leaves only this helper, and the calling test carries on with whatever has
    // been set up by then.
    ASSERT_EQ(CreateDevice(0, 1, nullptr, 0, &parameters, &device_), kResultOk);
    // Stays null when no graphics system is active, because system_ is then never asked for a
    // device.
    recorder_ = system_.device;
    declaration_ = Keep(CreateVertexDeclaration(device_, kVertex2D));
    vertex_shader_ = Keep(CreateVertexShader(device_, "vertex"));
    pixel_shader_ = Keep(CreatePixelShader(device_, "pixel"));
    buffer_ = Keep(CreateVertexBuffer(device_, kVertices * kStride, 0, 0));
    ASSERT_NE(declaration_, nullptr);
    SetVertexDeclaration(device_, declaration_);
    SetVertexShader(device_, vertex_shader_);
    SetPixelShader(device_, pixel_shader_);
    SetStreamSource(device_, 0, buffer_, 0, kStride);
  }

  // Gives 0 without a recorder, so it can be called when there are no graphics.
  size_t draws() const { return recorder_ ? recorder_->draws.size() : 0; }

  RecordingSystem system_;
  RecordingDevice* recorder_ = nullptr;
  Device* device_ = nullptr;
  VertexDeclaration* declaration_ = nullptr;
  VertexShader* vertex_shader_ = nullptr;
  PixelShader* pixel_shader_ = nullptr;
  VertexBuffer* buffer_ = nullptr;
  std::vector<Resource*> owned_;
};

TEST_F(DeviceTest, TheBackBufferFollowsThePresentationBlock) {
  MakeReadyDevice();
  EXPECT_EQ(system_.parameters.back_buffer_width, 1280u);
  EXPECT_EQ(system_.parameters.back_buffer_height, 720u);
  EXPECT_EQ(system_.parameters.back_buffer_samples, 2u);
}

// Gives each part of the state a value of its own, then checks that one draw record holds them
// all.
TEST_F(DeviceTest, ADrawCarriesTheWholeDeviceState) {
  MakeReadyDevice();
  Surface* target = Keep(CreateSurface(device_, 320, 180, kFormatArgb8, 0, nullptr));
  Texture* texture = Keep(CreateTexture(device_, 64, 64, 1, 1, 0, kFormatArgb8, 0, kTextureType2D));
  SetRenderTarget(device_, 0, target);
  SetTexture(device_, 0, texture);
  SetBlendState(device_, 0, 0x01010706);
  // State 68 is the colour write mask: the 3 set here is the mask expected in the draw.
  SetRenderState(device_, 68, 0x3);
  // State 16 set to 1 gives the linear magnification filter, and state 0 set to 2 clamps U. V is
  // not set and is expected at its default, wrap.
  SetSamplerState(device_, 0, 16, 1);
  SetSamplerState(device_, 0, 0, 2);
  // Nine vertices hold 9 / 4 = 2 quads with one vertex over. The start of 4 counts vertices, not
  // quads or bytes.
  DrawVertices(device_, kPrimitiveQuadList, 4, 9);  // two whole quads; the partial one goes

  ASSERT_EQ(draws(), 1u);
  const kiln::gpu::QuadDraw& draw = recorder_->draws[0];
  EXPECT_EQ(draw.target, target->backend_id());
  EXPECT_EQ(draw.texture, texture->backend_id());
  EXPECT_EQ(draw.vertex_shader, vertex_shader_->backend_id());
  EXPECT_EQ(draw.pixel_shader, pixel_shader_->backend_id());
  EXPECT_EQ(draw.vertex_buffer, buffer_->backend_id());
  EXPECT_EQ(draw.first_vertex, 4u);
  EXPECT_EQ(draw.quad_count, 2u);
  EXPECT_EQ(draw.stride, kStride);
  using kiln::gpu::VertexAttribute;
  using kiln::gpu::VertexFormat;
  ASSERT_EQ(draw.layout.attribute_count, 3u);
  // Each attribute is a location, a format and a byte offset; the offsets 0, 8 and 16 follow from
  // the sizes of the fields before them.
  EXPECT_EQ(draw.layout.attributes[0], (VertexAttribute{0, VertexFormat::kFloat2, 0}));
  EXPECT_EQ(draw.layout.attributes[1], (VertexAttribute{1, VertexFormat::kFloat2, 8}));
  EXPECT_EQ(draw.layout.attributes[2], (VertexAttribute{2, VertexFormat::kFloat4, 16}));
  EXPECT_EQ(draw.blend.color_source, kiln::gpu::BlendFactor::kSourceAlpha);
  EXPECT_EQ(draw.blend.color_destination, kiln::gpu::BlendFactor::kOneMinusSourceAlpha);
  EXPECT_EQ(draw.color_write_mask, 3);
  EXPECT_EQ(draw.sampler.mag_filter, kiln::gpu::TextureFilter::kLinear);
  EXPECT_EQ(draw.sampler.address_u, kiln::gpu::TextureAddress::kClamp);
  EXPECT_EQ(draw.sampler.address_v, kiln::gpu::TextureAddress::kWrap);
}

TEST_F(DeviceTest, WrittenVerticesAreSentByTheDrawsThatReadThem) {
  MakeReadyDevice();
  // A size of 0 locks everything from the offset on, here all 512 bytes. The pointer is used again
  // after the unlock, both to compare and to write.
  auto* vertices = static_cast<uint8_t*>(LockVertexBuffer(buffer_, 0, 0, 0));
  ASSERT_NE(vertices, nullptr);
  std::memset(vertices, 0x11, kVertices * kStride);
  UnlockVertexBuffer(buffer_);
  const ResourceId id = buffer_->backend_id();
  // After a draw of `count` vertices the graphics device holds what it reads, and was sent
  // nothing beyond it.
  auto draw = [&](uint32_t count) {
    // Returns how many uploads this one draw caused, so each call below can be judged by itself.
    const size_t uploads_before = recorder_->uploads.size();
    DrawVertices(device_, kPrimitiveQuadList, 0, count);
    const std::vector<uint8_t>& held = recorder_->buffers.at(id);
    EXPECT_TRUE(std::equal(vertices, vertices + count * kStride, held.begin()));
    for (size_t i = uploads_before; i < recorder_->uploads.size(); ++i) {
      // Four vertices read 4 * 32 = 128 bytes, so an upload for them may not reach beyond byte
      // 128.
      EXPECT_LE(recorder_->uploads[i].offset + recorder_->uploads[i].size, count * kStride);
    }
    return recorder_->uploads.size() - uploads_before;
  };

  // This sends the first 128 bytes. The next draw of 8 needs only bytes 128 to 255 on top of them.
  EXPECT_EQ(draw(4), 1u);
  EXPECT_EQ(draw(8), 1u);  // the second quad, written before, goes now
  EXPECT_EQ(draw(8), 0u);  // nothing new

  // A later lock keeps the contents and sends what it covers.
  auto* second = static_cast<uint8_t*>(LockVertexBuffer(buffer_, kStride, kStride, 0));
  // A lock at an offset points into the same memory, 32 bytes on, so earlier contents and pointers
  // remain usable.
  ASSERT_EQ(second, vertices + kStride);
  EXPECT_EQ(second[0], 0x11);
  second[0] = 0x22;
  UnlockVertexBuffer(buffer_);
  // Only the second vertex was locked again, and that is enough to cause an upload although both
  // quads had been sent.
  EXPECT_EQ(draw(8), 1u);

  // What is written after a draw made while the buffer is locked is not lost.
  LockVertexBuffer(buffer_, 0, kStride, 0);
  draw(4);
  vertices[0] = 0x33;
  UnlockVertexBuffer(buffer_);
  // The check is inside the lambda: the graphics device must now hold 0x33. It would fail if the
  // draw made during the lock had marked the range as sent for good.
  draw(4);
}

TEST_F(DeviceTest, MarkedVertexConstantsGoOutWithTheNextDraw) {
  MakeReadyDevice();
  // Writing a constant does not mark it. The caller must also set its bit in the dirty mask, or
  // the draw sends nothing.
  device_->vertex_constants[0][0] = 1.0f;
  device_->vertex_constants[1][1] = 2.0f;
  // Each bit covers four constants of four floats, hence the 16 values expected. Row 1, column 1
  // lands at index 1 * 4 + 1 = 5.
  device_->vertex_constants_dirty |= 1;
  DrawVertices(device_, kPrimitiveQuadList, 0, 4);
  ASSERT_EQ(recorder_->constants.size(), 1u);
  EXPECT_EQ(recorder_->constants[0].first, 0u);
  ASSERT_EQ(recorder_->constants[0].second.size(), 16u);
  EXPECT_EQ(recorder_->constants[0].second[0], 1.0f);
  EXPECT_EQ(recorder_->constants[0].second[5], 2.0f);
  // The draw clears the mask, which is why the unchanged draw below adds no entry.
  EXPECT_EQ(device_->vertex_constants_dirty, 0u);

  DrawVertices(device_, kPrimitiveQuadList, 0, 4);
  EXPECT_EQ(recorder_->constants.size(), 1u);
  device_->vertex_constants_dirty |= 4;  // constants 8 to 11
  DrawVertices(device_, kPrimitiveQuadList, 0, 4);
  ASSERT_EQ(recorder_->constants.size(), 2u);
  EXPECT_EQ(recorder_->constants[1].first, 8u);
}

TEST_F(DeviceTest, CallsOutsideWhatTheDeviceDoesAreRefused) {
  MakeReadyDevice();
  // Nine elements stand before kVertex2D[3], the element that closes a declaration elsewhere in
  // this test. Such a long list is refused.
  const VertexElement no_end[] = {kVertex2D[0], kVertex2D[0], kVertex2D[0], kVertex2D[0],
                                  kVertex2D[0], kVertex2D[0], kVertex2D[0], kVertex2D[0],
                                  kVertex2D[0], kVertex2D[3]};
  // Builds the shortest declaration, one altered element and the closing one, so a refusal can
  // only come from the alteration. The array is a temporary that lasts until the creation call
  // using its data has returned.
  auto declaration_with = [](VertexElement changed) {
    return std::array<VertexElement, 2>{changed, kVertex2D[3]};
  };
  // Each function makes its calls on a fresh device and returns true if the outcome is the
  // expected one.
  struct Case {
    const char* name;
    std::function<bool(DeviceTest&)> refused;
  };
  const Case cases[] = {
      {"a primitive other than the quad list",
       [](DeviceTest& t) {
         DrawVertices(t.device_, 5, 0, 4);
         return t.draws() == 0;
       }},
      {"a draw past the buffer's end",
       [](DeviceTest& t) {
         // Starting at 12, eight vertices would end at 20, but the buffer has 16. The whole draw
         // is dropped, not shortened.
         DrawVertices(t.device_, kPrimitiveQuadList, 12, 8);
         return t.draws() == 0;
       }},
      {"a draw without a declaration",
       [](DeviceTest& t) {
         SetVertexDeclaration(t.device_, nullptr);
         DrawVertices(t.device_, kPrimitiveQuadList, 0, 4);
         return t.draws() == 0;
       }},
      {"a blend word with an unknown factor keeps the previous blend",
       [](DeviceTest& t) {
         SetBlendState(t.device_, 0, 0x01010101);
         SetBlendState(t.device_, 0, 0x01010102);
         // The draw itself still happens, and at(0) throws if it does not.
         DrawVertices(t.device_, kPrimitiveQuadList, 0, 4);
         return t.recorder_->draws.at(0).blend.color_source == kiln::gpu::BlendFactor::kOne;
       }},
      {"a lock outside the buffer",
       [](DeviceTest& t) {
         // Offset 512 is already outside, even with size 0. In the second call 32 + 512 = 544 runs
         // past the end.
         return LockVertexBuffer(t.buffer_, kVertices * kStride, 0, 0) == nullptr &&
                LockVertexBuffer(t.buffer_, 32, kVertices * kStride, 0) == nullptr;
       }},
      {"declarations the device cannot read",
       [&](DeviceTest& t) {
         // Each variant starts from a readable element and changes a single field: its type, its
         // usage or its stream.
         VertexElement float3 = kVertex2D[0];
         float3.type = 0x002A23B9;
         VertexElement blend_weight = kVertex2D[0];
         blend_weight.usage = 1;
         VertexElement stream1 = kVertex2D[0];
         stream1.stream = 1;
         return CreateVertexDeclaration(t.device_, declaration_with(float3).data()) == nullptr &&
                CreateVertexDeclaration(t.device_, declaration_with(blend_weight).data()) ==
                    nullptr &&
                CreateVertexDeclaration(t.device_, declaration_with(stream1).data()) == nullptr &&
                CreateVertexDeclaration(t.device_, no_end) == nullptr;
       }},
      {"surfaces and textures of other kinds",
       [](DeviceTest& t) {
         // Every call departs from a working one in one argument. The texture calls that succeed
         // in these tests pass 1 where the fourth line has 2, and 3 where the last line has 4.
         return CreateSurface(t.device_, 64, 64, 0x1A200186, 0, nullptr) == nullptr &&
                CreateSurface(t.device_, 64, 64, kFormatArgb8, 3, nullptr) == nullptr &&
                CreateSurface(t.device_, 0, 64, kFormatArgb8, 0, nullptr) == nullptr &&
                CreateTexture(t.device_, 64, 64, 1, 2, 0, kFormatArgb8, 0, 3) == nullptr &&
                CreateTexture(t.device_, 64, 64, 1, 1, 0, kFormatArgb8, 0, 4) == nullptr;
       }},
      {"a clear of rectangles",
       [](DeviceTest& t) {
         Rect rect{0, 0, 10, 10};
         // Nothing may reach the recorder: clearing the whole target instead would wipe more than
         // was asked for.
         Clear(t.device_, 1, &rect, kClearTarget, 0, 0.0f, 0);
         return t.recorder_->clears.empty();
       }},
      {"a resolve of part of the target",
       [](DeviceTest& t) {
         // Kept even though the resolve is refused, since the texture itself was created and needs
         // releasing.
         Texture* texture = t.Keep(CreateTexture(t.device_, 8, 8, 1, 1, 0, kFormatArgb8, 0, 3));
         Rect rect{0, 0, 4, 4};
         Resolve(t.device_, 0, &rect, texture, nullptr, 0, 0, nullptr, 0.0f, 0, nullptr);
         return t.recorder_->resolves.empty();
       }},
      {"no render target",
       [](DeviceTest& t) {
         SetRenderTarget(t.device_, 0, nullptr);
         DrawVertices(t.device_, kPrimitiveQuadList, 0, 4);
         // Without a target the draw is not dropped but goes to the back buffer, id 1.
         return t.recorder_->draws.at(0).target == 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device is rebuilt for every row because the rows leave changed state and logged draws
    // behind. The list must be emptied before MakeReadyDevice fills it, or the old resources would
    // be released twice.
    for (Resource* resource : owned_) {
      ReleaseResource(resource);
    }
    owned_.clear();
    delete device_;
    MakeReadyDevice();
    EXPECT_TRUE(c.refused(*this));
  }
}

TEST_F(DeviceTest, BoundObjectsLiveUntilTheDeviceLetsGo) {
  MakeReadyDevice();
  // GetRenderTarget adds a reference that the caller has to release. This one keeps the back
  // buffer's surface alive while another target is bound.
  Surface* back_buffer = GetRenderTarget(device_, 0);
  Surface* target = CreateSurface(device_, 64, 64, kFormatArgb8, 0, nullptr);
  // Read now, because the surface may no longer exist when the log is compared.
  const ResourceId target_id = target->backend_id();
  SetRenderTarget(device_, 0, target);
  ReleaseResource(target);  // the title's reference; the device still holds one
  EXPECT_TRUE(recorder_->released.empty());

  Surface* bound = GetRenderTarget(device_, 0);
  EXPECT_EQ(bound, target);
  // Gives back only the reference just taken; the device's own still holds the surface.
  ReleaseResource(bound);
  // Binding another surface drops the last reference to the target, and only then is its id
  // released.
  SetRenderTarget(device_, 0, back_buffer);
  ReleaseResource(back_buffer);
  // The back buffer belongs to the graphics device, which releases it itself.
  EXPECT_EQ(recorder_->released, std::vector<ResourceId>{target_id});
}

TEST_F(DeviceTest, ResourcesReleasedAfterTheDeviceReachNothing) {
  MakeReadyDevice();
  Texture* texture = CreateTexture(device_, 8, 8, 1, 1, 0, kFormatArgb8, 0, 3);
  // This destroys the recorder as well, so recorder_ may not be read from here on. The test
  // therefore compares nothing; a call on the destroyed device would be an access to freed memory.
  delete device_;
  // Keeps the fixture's destructor from deleting the device a second time.
  device_ = nullptr;
  ReleaseResource(texture);  // the graphics device is gone: nothing may be called on it
  for (Resource* resource : owned_) {
    ReleaseResource(resource);
  }
  owned_.clear();
}

TEST_F(DeviceTest, PresentCountsFramesAndClearsTheBoundTarget) {
  MakeReadyDevice();
  // The colour is packed as alpha, red, green, blue: 0x80 is 128 for alpha, 0xFF is full red, 0x40
  // is 64 for green, and blue is 0. The recorder receives it as red, green, blue, alpha fractions.
  Clear(device_, 0, nullptr, 15, 0x80FF4000, 1.0f, 0);
  ASSERT_EQ(recorder_->clears.size(), 1u);
  EXPECT_EQ(recorder_->clears[0].first, 1u);
  EXPECT_EQ(recorder_->clears[0].second,
            (kiln::gpu::Color{1.0f, 64.0f / 255.0f, 0.0f, 128.0f / 255.0f}));
  Clear(device_, 0, nullptr, 2, 0, 1.0f, 0);  // depth only: there is none
  EXPECT_EQ(recorder_->clears.size(), 1u);

  // Compared relative to a starting value, since other tests may already have presented frames in
  // this process.
  const uint64_t before = kiln::chrono::PresentedFrameCount();
  Present(device_);
  Present(device_);
  EXPECT_EQ(kiln::chrono::PresentedFrameCount(), before + 2);
  // Each present passes on the count after it has been raised, so the first one carries before +
  // 1.
  EXPECT_EQ(recorder_->presents, (std::vector<uint64_t>{before + 1, before + 2}));
}

TEST_F(DeviceTest, AFailingGraphicsDeviceStillGivesADeviceThatDrawsNothing) {
  system_.fail = true;
  const PresentParameters parameters = HdParameters();
  // Two results at once: the call reports an error, yet it still fills in a device for a caller
  // that goes on regardless.
  EXPECT_LT(CreateDevice(0, 1, nullptr, 0, &parameters, &device_), 0);
  ASSERT_NE(device_, nullptr);
  PresentParameters bad = parameters;
  bad.back_buffer_format = 0;
  Device* second = nullptr;
  EXPECT_EQ(CreateDevice(0, 1, nullptr, 0, &bad, &second), kErrorInvalidCall);
  ASSERT_NE(second, nullptr);
  // Not known to the fixture, so it is deleted by hand. The rejected back buffer format also
  // produced a device.
  delete second;
  EXPECT_EQ(CreateDevice(0, 1, nullptr, 0, &parameters, nullptr), kErrorInvalidCall);
}

TEST_F(DeviceTest, WithoutGraphicsEveryCallSucceedsAndPresentStillCounts) {
  // Undoes what the constructor set, and must come before MakeReadyDevice for the device to be
  // made without graphics.
  kiln::gpu::SetActiveGraphicsSystem(nullptr);
  kiln::testing::TemporaryFolder folder;
  const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  ASSERT_TRUE(kiln::gpu::WritePngFile(folder.path() / "line.png", 4, 4, pixels, nullptr));

  // The helper asserts kResultOk, so having no graphics system counts as success, unlike a system
  // that fails to make a device.
  MakeReadyDevice();
  EXPECT_EQ(recorder_, nullptr);
  ASSERT_NE(vertex_shader_, nullptr);
  ASSERT_NE(buffer_, nullptr);
  // The title can still write its vertices, because the memory it locks does not come from a
  // graphics device.
  EXPECT_NE(LockVertexBuffer(buffer_, 0, 0, 0), nullptr);
  UnlockVertexBuffer(buffer_);
  Surface* surface = Keep(CreateSurface(device_, 64, 64, kFormatArgb8, 0, nullptr));
  Texture* texture = Keep(CreateTexture(device_, 64, 64, 1, 1, 0, kFormatArgb8, 0, 3));
  ASSERT_NE(surface, nullptr);
  // From here to the resolve nothing is compared; the calls only have to get through without a
  // graphics device behind them.
  SetRenderTarget(device_, 0, surface);
  Clear(device_, 0, nullptr, 15, 0, 1.0f, 0);
  DrawVertices(device_, kPrimitiveQuadList, 0, 8);
  Resolve(device_, 0, nullptr, texture, nullptr, 0, 0, nullptr, 0.0f, 0, nullptr);

  Texture* loaded = nullptr;
  EXPECT_EQ(CreateTextureFromFile(device_, (folder.path() / "line.png").c_str(), &loaded),
            kResultOk);
  ASSERT_NE(loaded, nullptr);
  Keep(loaded);
  // A missing file still fails: the title falls back on its disc-error screen.
  Texture* missing = nullptr;
  EXPECT_LT(CreateTextureFromFile(device_, (folder.path() / "gone.png").c_str(), &missing), 0);
  EXPECT_EQ(missing, nullptr);

  const uint64_t before = kiln::chrono::PresentedFrameCount();
  Present(device_);
  // The count must rise here too, as there is no graphics device to do the counting.
  EXPECT_EQ(kiln::chrono::PresentedFrameCount(), before + 1);
}

TEST_F(DeviceTest, ATextureFromAFileIsUploadedWhole) {
  kiln::testing::TemporaryFolder folder;
  // Two by three pixels of four bytes make 24 bytes. Steps of 9 reach 207 at most, so no value
  // wraps or repeats, and a swapped channel, pixel or row would show.
  std::vector<uint8_t> pixels(2 * 3 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint8_t>(i * 9);
  }
  ASSERT_TRUE(kiln::gpu::WritePngFile(folder.path() / "t.png", 2, 3, pixels, nullptr));
  MakeReadyDevice();
  Texture* texture = nullptr;
  ASSERT_EQ(CreateTextureFromFile(device_, (folder.path() / "t.png").c_str(), &texture), kResultOk);
  Keep(texture);
  // The picture must arrive in a single upload, in the byte order it was written to the file.
  ASSERT_EQ(recorder_->texture_uploads.size(), 1u);
  EXPECT_EQ(recorder_->texture_uploads[0].first, texture->backend_id());
  EXPECT_EQ(recorder_->texture_uploads[0].second, pixels);
}

}  // namespace
}  // namespace console::gfx
