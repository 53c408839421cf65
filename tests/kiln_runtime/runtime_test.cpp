// Runtime set-up, loading the title image, and the title's main thread.
#include <fstream>

#include "tests/kiln_runtime/runtime_fixture.h"
#include "translation/guest_memory.h"
#include "translation/image_layout.h"

namespace kiln::testing {
namespace {

TEST_F(RuntimeTest, SetupRefusesBadDescriptionsAndASecondCall) {
  // SetUp has already set up runtime_, which makes this the second call.
  EXPECT_EQ(runtime_->Setup(TestImageInfo(), {}), kStatusUnsuccessful);

  translation::PPCImageInfo other_version = TestImageInfo();
  // The fixture's tag ends in 1, so changing this one byte is enough for a revision mismatch.
  other_version.abi_tag[7] = 2;
  // The first entry has a real address but no function, so it is a broken entry and not the end
  // mark that follows it.
  const translation::GuestFunctionMapEntry null_function[] = {{kEntryAddress, nullptr},
                                                              {0, nullptr}};
  translation::PPCImageInfo bad_table = TestImageInfo();
  bad_table.function_map = null_function;
  struct Case {
    const translation::PPCImageInfo& info;
    Status status;
  } cases[] = {{other_version, kStatusRevisionMismatch}, {bad_table, kStatusInvalidImageFormat}};
  for (const Case& c : cases) {
    Runtime fresh(folder_, folder_, "", folder_, "");
    EXPECT_EQ(fresh.Setup(c.info, {}), c.status);
    // A refused Setup must leave no kernel state behind.
    EXPECT_EQ(fresh.kernel_state(), nullptr);
  }
  EXPECT_TRUE(log_->Contains("runtime",
                             "Bad image description: function table entry 0 (guest "
                             "address 82020000) has no host function"));
}

// The smallest back end that can be created; the test cares about which object is active, not
// about sound.
class SilentAudio final : public audio::AudioSystem {
 public:
  uint32_t output_channel_count() const override { return 2; }
  void SetSource(audio::AudioSource*) override {}
  bool Render(uint32_t) override { return false; }
};

TEST_F(RuntimeTest, SetupMakesTheAudioBackEndAndRunsTheKernelInitializer) {
  auto fresh = std::make_unique<Runtime>(folder_, folder_, "", folder_, "");
  system::KernelState* seen = nullptr;
  RuntimeConfig config;
  config.gpu_plugin_name = "gl";
  config.audio_system_factory = [] { return std::make_unique<SilentAudio>(); };
  // Keeps the address of the kernel it is given, to show below that the initializer saw the
  // runtime's own kernel state.
  config.kernel_initializer = [&](system::KernelState& kernel) { seen = &kernel; };
  ASSERT_EQ(fresh->Setup(TestImageInfo(), std::move(config)), kStatusSuccess);
  EXPECT_EQ(seen, fresh->kernel_state());
  EXPECT_EQ(fresh->gpu_plugin_name(), "gl");
  ASSERT_NE(fresh->audio_system(), nullptr);
  EXPECT_EQ(audio::GetActiveAudioSystem(), fresh->audio_system());
  // The fixture's runtime_ is still alive here, but it was set up without an audio factory, so the
  // active audio system must become null with this runtime.
  fresh.reset();
  EXPECT_EQ(audio::GetActiveAudioSystem(), nullptr);
}

TEST_F(RuntimeTest, LoadXexImageRefusesBadImages) {
  std::vector<uint8_t> bad_version = GoodImage();
  bad_version[7] = 9;
  std::vector<uint8_t> truncated = GoodImage();
  // Cuts the last 8 bytes off an otherwise good image, which must be noticed as a bad directory.
  truncated.resize(truncated.size() - 8);
  // A well-formed image whose base, 0x80000000, is not the kGuestImageBase this program was built
  // for.
  xex::ImageBuilder elsewhere(1, 0x80000000, translation::kGuestImageSize, kEntryAddress);
  // The xex statuses stand for files that fail as images. The two kStatusInvalidImageFormat cases
  // are readable images that do not fit this program, one by its base and one by its entry point.
  // The huge file is a single byte over kGuestImageSize.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Status status;
  } cases[] = {
      {"garbage.xex", std::vector<uint8_t>(100, 0x5A), xex::kStatusNotAnImage},
      {"version.xex", bad_version, xex::kStatusBadVersion},
      {"truncated.xex", truncated, xex::kStatusBadDirectory},
      {"elsewhere.xex", elsewhere.Build(), kStatusInvalidImageFormat},
      {"entry.xex", GoodImage(0x82000100), kStatusInvalidImageFormat},  // not in the code
      {"huge.xex", std::vector<uint8_t>(translation::kGuestImageSize + 1), xex::kStatusBadLayout},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime_->LoadXexImage(WriteImage(c.name, c.bytes).string()), c.status) << c.name;
  }
  EXPECT_EQ(runtime_->LoadXexImage((folder_ / "missing.xex").string()), kStatusNoSuchFile);
  EXPECT_TRUE(log_->Contains("runtime", "does not fit this program: its entry point 82000100"));
  // None of the refused files may leave a title behind, so the id is still 0 and there is nothing
  // to launch.
  EXPECT_EQ(kernel().title_id(), 0u);
  EXPECT_FALSE(runtime_->PrepareModuleLaunch());
  EXPECT_TRUE(log_->Contains("runtime", "No title image is loaded"));

  // Setup is never called on this one, and the image is good, so the refusal can only come from
  // the missing set-up.
  Runtime not_set_up(folder_, folder_, "", folder_, "");
  EXPECT_EQ(not_set_up.LoadXexImage(WriteImage("good.xex", GoodImage()).string()),
            kStatusUnsuccessful);
}

TEST_F(RuntimeTest, ImageIsMappedAtItsBaseAndTheMainThreadRunsItsEntryPoint) {
  const std::vector<uint8_t> image = GoodImage();
  ASSERT_EQ(runtime_->LoadXexImage(WriteImage("default.xex", image).string()), kStatusSuccess);
  EXPECT_EQ(kernel().title_id(), 0x53560001u);
  uint8_t* base = runtime_->memory()->base();
  EXPECT_EQ(translation::Load<uint32_t>(base, 0x82000000), xex::kMagic);
  // Together with the magic at the start, the last byte shows that the image was copied over its
  // full length.
  EXPECT_EQ(translation::Load<uint8_t>(base, 0x82000000 + image.size() - 1), image.back());

  auto thread = runtime_->PrepareModuleLaunch();
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->start_address(), kEntryAddress);
  // A timeout of 0 polls: the wait returns at once with kStatusTimeout if the thread has not
  // ended. The null timeout further down waits without limit.
  const int64_t poll = 0;
  EXPECT_EQ(thread->Wait(0, 0, false, &poll), kStatusTimeout);  // created suspended
  thread->Resume(nullptr);
  EXPECT_EQ(thread->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_EQ(thread->exit_code(), kEntryExitCode);
}

}  // namespace
}  // namespace kiln::testing
