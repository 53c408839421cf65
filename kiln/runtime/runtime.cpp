/*
 * Builds the emulated console in stages and takes it down again. Setup creates memory, the lookup
 * region, the back ends, the store and the kernel state, and publishes several of them through
 * active pointers. LoadXexImage then holds an image against the stored description and copies it
 * into guest memory, and PrepareModuleLaunch makes a thread from the entry point this leaves
 * behind. A non-null kernel_state_ marks the set-up as done, and a non-zero entry_point_ marks an
 * image as loaded.
 */
#include "kiln/runtime/runtime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "kiln/base/step_failure.h"
#include "kiln/logging/logging.h"
#include "kiln/online/title_achievements.h"
#include "kiln/runtime/guest_services.h"
#include "kiln/ui/close_request.h"

namespace kiln {
namespace {

uint32_t RuntimeLogCategory() {
  return KILN_LOG_CATEGORY("runtime");
}

}  // namespace

Runtime::Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
                 std::filesystem::path update_data_root, std::filesystem::path cache_root,
                 std::filesystem::path metadata_root)
    : game_data_root_(std::move(game_data_root)),
      user_data_root_(std::move(user_data_root)),
      update_data_root_(std::move(update_data_root)),
      cache_root_(std::move(cache_root)),
      metadata_root_(std::move(metadata_root)) {}

// Passing null also hands null to the closable window, and the destructor then leaves that setting
// alone.
void Runtime::set_display_window(ui::Window* window) {
  display_window_ = window;
  ui::SetClosableWindow(window);
}

// An active pointer to the screens, the store or a back end is cleared only while it still names
// this runtime's own object, so a later registration by someone else stays.
Runtime::~Runtime() {
  if (system_screens_ && online::GetSystemScreens() == system_screens_.get()) {
    online::SetSystemScreens(nullptr);
  }
  // The screens were handed a pointer to the kernel state's achievement manager, so they go before
  // it.
  system_screens_.reset();
  // Joins the guest threads first, so the clearing below happens with none of them running.
  kernel_state_.reset();
  if (display_window_ != nullptr) {
    ui::SetClosableWindow(nullptr);
  }
  if (online_store_ && online::GetActiveStore() == online_store_.get()) {
    online::SetActiveStore(nullptr);
  }
  if (input_system_ && input::GetActiveInputSystem() == input_system_.get()) {
    input::SetActiveInputSystem(nullptr);
  }
  if (audio_system_ && audio::GetActiveAudioSystem() == audio_system_.get()) {
    audio::SetActiveAudioSystem(nullptr);
  }
  if (graphics_system_ && gpu::GetActiveGraphicsSystem() == graphics_system_.get()) {
    gpu::SetActiveGraphicsSystem(nullptr);
  }
}

Status Runtime::Setup(const translation::PPCImageInfo& image_info, RuntimeConfig config) {
  // kernel_state_ is created late in Setup, so a call that failed before that point does not count
  // as a set-up.
  if (kernel_state_) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "The runtime is set up already");
    return kStatusUnsuccessful;
  }
  if (!std::equal(std::begin(image_info.abi_tag), std::end(image_info.abi_tag),
                  std::begin(translation::kImageInfoAbiTag))) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "The image description is of an unknown version");
    return kStatusRevisionMismatch;
  }
  memory_ = runtime::GuestMemory::Create();
  if (!memory_) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "Cannot reserve the guest address space ({} MB: {}{})",
                   translation::kGuestSpaceHostBytes >> 20, std::strerror(errno),
                   DescribeMemoryLimits(false));
    return kStatusNoMemory;
  }
  if (auto fault = functions_.Install(*memory_, image_info)) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "Bad image description: {}", *fault);
    return kStatusInvalidImageFormat;
  }
  runtime::BindGuestServices();
  // Kept for LoadXexImage, which measures the file and its header against it.
  image_info_ = image_info;
  gpu_plugin_name_ = std::move(config.gpu_plugin_name);
  graphics_system_ = std::move(config.graphics_system);
  if (graphics_system_) {
    gpu::SetActiveGraphicsSystem(graphics_system_.get());
  }
  if (config.audio_system_factory) {
    audio_system_ = config.audio_system_factory();
    if (audio_system_) {
      audio::SetActiveAudioSystem(audio_system_.get());
    }
  }
  if (config.input_system_factory) {
    input_system_ = config.input_system_factory(config.input_flag);
    if (!input_system_) {
      KILN_LOG_ERROR(RuntimeLogCategory(), "The input back end could not be created");
      return kStatusUnsuccessful;
    }
    input::SetActiveInputSystem(input_system_.get());
  }
  online_store_ = user_data_root_.empty() ? online::OnlineStore::OpenInMemory()
                                          : online::OnlineStore::OpenFolder(user_data_root_);
  online::SetActiveStore(online_store_.get());
  kernel_state_ = std::make_unique<system::KernelState>(*memory_, functions_);
  // Comes after the graphics system, the store and the kernel state because it is handed pointers
  // from all three; the graphics pointer may be null.
  system_screens_ = std::make_unique<online::SystemScreens>(
      app_context_, imgui_drawer_, graphics_system_.get(), online_store_.get(),
      &kernel_state_->achievement_manager());
  online::SetSystemScreens(system_screens_.get());
  // Runs last, so the initializer finds the store, the back ends and the screens already active.
  if (config.kernel_initializer) {
    config.kernel_initializer(*kernel_state_);
  }
  return kStatusSuccess;
}

void Runtime::CloseSystemScreens() {
  if (system_screens_) {
    system_screens_->CloseNow();
  }
}

std::optional<std::string> Runtime::ImageMismatch(const xex::ImageHeader& header) const {
  if (header.image_base != image_info_.image_base) {
    return fmt::format("its base {:08X} is not the image base {:08X}", header.image_base,
                       image_info_.image_base);
  }
  // A smaller image fits too; only the base has to match exactly.
  if (header.image_size > image_info_.image_size) {
    return fmt::format("its size {:X} exceeds the image size {:X}", header.image_size,
                       image_info_.image_size);
  }
  // Summed in 64 bits: a code base of 0xFFFF0000 with size 0x10000 ends at 0x100000000, where 32
  // bits would wrap to 0 and refuse every entry point.
  const uint64_t code_end = uint64_t{image_info_.code_base} + image_info_.code_size;
  if (header.entry_point < image_info_.code_base || header.entry_point >= code_end) {
    return fmt::format("its entry point {:08X} lies outside the code", header.entry_point);
  }
  return std::nullopt;
}

// The title id and the entry point are set after the last step that can fail, so a refused image
// leaves both as they were.
Status Runtime::LoadXexImage(std::string_view path) {
  if (!kernel_state_) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "An image cannot load before the runtime is set up");
    return kStatusUnsuccessful;
  }
  const std::filesystem::path file(path);
  std::error_code ec;
  const uint64_t file_size = std::filesystem::file_size(file, ec);
  if (ec) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "Cannot read {}: {}", path, ec.message());
    return kStatusNoSuchFile;
  }
  // Anything larger than the image range cannot be an image; do not read it whole.
  if (file_size > image_info_.image_size) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "{} is larger than the image range ({} bytes)", path,
                   file_size);
    return xex::kStatusBadLayout;
  }
  std::vector<uint8_t> bytes(file_size);
  std::ifstream in(file, std::ios::binary);
  // Also fails when the file did not open or has shrunk since its size was taken, because a short
  // read sets the stream's fail state.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(file_size))) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "Cannot read {}", path);
    return kStatusNoSuchFile;
  }
  xex::ImageHeader header;
  if (const xex::ImageCheck check = xex::ValidateImage(bytes, &header); IsFailure(check.status)) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "{} is not a valid title image: {} ({:08X})", path,
                   check.fault, check.status);
    return check.status;
  }
  if (auto mismatch = ImageMismatch(header)) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "{} does not fit this program: {}", path, *mismatch);
    return kStatusInvalidImageFormat;
  }
  if (!memory_->Commit(header.image_base, header.image_size)) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "Cannot commit guest memory for the image");
    return kStatusNoMemory;
  }
  std::memcpy(memory_->HostAddress(header.image_base), bytes.data(), bytes.size());
  kernel_state_->set_title_id(header.title_id);
  entry_point_ = header.entry_point;
  // A view that does not open just leaves the achievements unset; the load still succeeds.
  if (std::optional<xex::ImageView> view = xex::ImageView::Open(bytes, nullptr)) {
    std::vector<system::AchievementInfo> achievements =
        online::ReadTitleAchievements(*view, game_data_root_);
    // The store works on the list before the manager takes it. SetAchievements calls no callback,
    // so unlocks applied here are not announced as new.
    online::ApplySlot0Unlocks(*online_store_, &achievements);
    kernel_state_->achievement_manager().SetAchievements(std::move(achievements));
  }
  KILN_LOG_INFO(RuntimeLogCategory(), "Loaded {} (title {:08X}, entry point {:08X})", path,
                header.title_id, header.entry_point);
  return kStatusSuccess;
}

// Needs a successful LoadXexImage first. The thread does not run title code until the caller
// resumes it.
system::object_ref<system::XThread> Runtime::PrepareModuleLaunch() {
  if (entry_point_ == 0) {
    KILN_LOG_ERROR(RuntimeLogCategory(), "No title image is loaded");
    return {};
  }
  system::XThread::CreationParams params;
  params.start_address = entry_point_;
  params.create_suspended = true;
  params.name = "title main";
  return system::XThread::Create(*kernel_state_, params);
}

}  // namespace kiln
