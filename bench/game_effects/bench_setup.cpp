/*
 * Holds the pieces the effects benchmarks build once and then reuse. A guest thread starts at an
 * address, not at a C++ callable, so a body is parked in a shared variable and the runtime's
 * function table maps one address to the function that calls it. The runtime, the device and the
 * grid worker each come into being on first use.
 */
#include "bench/game_effects/bench_setup.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "game/core/arena.h"
#include "game/effects/effects.h"
#include "game/effects/grid_worker.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/xthread.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace starvane {
namespace {

constexpr uint32_t kBodyAddress = 0x82020100;
constexpr float kLongLife = 1.0e6f;

// The single slot through which a body reaches its thread. Calls to RunOnGuestThread must
// therefore not overlap or nest.
std::function<void()> guestBody;

void RunGuestBody(translation::GuestContext& ctx, uint8_t*) {
  guestBody();
  ctx.r3 = 0;
}

kiln::Runtime& BenchRuntime() {
  using namespace translation;
  static constexpr GuestFunctionMapEntry kTable[] = {
      {kGridWorkerThreadAddress, &GridWorkerThread},
      {kBodyAddress, &RunGuestBody},
      {kTimerFrequencyThunk, &TimerFrequencyOverride},
      {0, nullptr},
  };
  static const PPCImageInfo kInfo = {
      kGuestCodeBase, kGuestCodeSize,           kGuestImageBase, kGuestImageSize, kTable, 0, {},
      nullptr,        {0, 0, 0, 0, 0, 0, 0, 1},
  };
  // Never destroyed: the worker thread it holds waits until the process ends.
  static kiln::Runtime* const runtime = [] {
    auto* created = new kiln::Runtime("", "", "", "", "");
    created->Setup(kInfo, {});
    return created;
  }();
  return *runtime;
}

}  // namespace

std::vector<uint8_t> ReadBenchTitleImage() {
  std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

console::gfx::Device* BenchDevice() {
  static console::gfx::Device* const device = [] {
    const console::gfx::PresentParameters parameters{
        .back_buffer_width = 1280,
        .back_buffer_height = 720,
        .back_buffer_format = console::gfx::kFormatArgb8};
    console::gfx::Device* created = nullptr;
    console::gfx::CreateDevice(0, 1, nullptr, 0, &parameters, &created);
    return created;
  }();
  return device;
}

void RunOnGuestThread(std::function<void()> body) {
  // Stored before the thread is created, because the thread may read it at once. The wait below
  // lets a body capture the caller's locals by reference.
  guestBody = std::move(body);
  kiln::system::XThread::CreationParams params;
  params.start_address = kBodyAddress;
  auto thread = kiln::system::XThread::Create(*BenchRuntime().kernel_state(), params);
  thread->Wait(0, 0, false, nullptr);
}

void StartBenchGridWorker() {
  static std::once_flag once;
  std::call_once(once, [] { RunOnGuestThread(&StartGridWorker); });
}

void FillParticlePool(int32_t count) {
  const ArenaTuning& arena = GetArenaTuning();
  for (int32_t k = 0; k < count; ++k) {
    const bool outside = k % 10 == 0;
    const float t = float(k) / float(count);
    const Point2 at = outside ? Point2{arena.halfWidth + 20.0f, 0.0f}
                              : Point2{(t - 0.5f) * arena.halfWidth, (0.5f - t) * arena.halfHeight};
    // The speed runs from 1 to 4 in seven steps: k = 3 gives 2.5. The factors below lie between -1
    // and 1, so neither component exceeds it.
    const float speed = 1.0f + 3.0f * float(k % 7) / 6.0f;
    const Point2 v{speed * float((k * 37) % 17 - 8) / 8.0f,
                   speed * float((k * 11) % 13 - 6) / 6.0f};
    const Colour c{1.0f, 0.5f, 0.2f, 1.0f};
    AddParticle(&at, &v, &c, outside ? ParticleNoBounce : 0);
    // Particle k is taken to sit in slot k, which holds only if the pool was empty and `count`
    // fits in it.
    ParticlePool()[k].life = kLongLife;
  }
}

}  // namespace starvane
