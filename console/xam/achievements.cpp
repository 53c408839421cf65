/*
 * Checks a batch of achievement entries on the calling thread, groups the ids by the user's XUID
 * and hands the groups to RunRequest as one request. The request's work stores the unlocks, then
 * passes the ones reported as new for the user of slot 0 on to the runtime's achievement manager.
 * A refusal is the return value alone: the overlapped block is not touched before RunRequest.
 */
#include "console/xam/achievements.h"

#include <ctime>
#include <map>
#include <vector>

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/online_request.h"
#include "kiln/online/online_store.h"

namespace console::xam {
namespace {

bool IsTitleAchievement(kiln::system::AchievementManager& manager, uint32_t id) {
  for (const kiln::system::AchievementInfo& info : manager.List()) {
    if (info.id == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

uint32_t XUserWriteAchievements(uint32_t count, const AchievementEntry* entries,
                                XOverlapped* overlapped) {
  kiln::system::KernelState* kernel_state = kernel::CurrentKernel();
  if (Store() == nullptr || kernel_state == nullptr) {
    return kErrorNoSuchUser;
  }
  kiln::system::AchievementManager& manager = kernel_state->achievement_manager();
  // The ids per user, in the order given.
  std::map<uint64_t, std::vector<uint32_t>> unlocks;
  // Read at the call, so a deferred request still compares against the user who was on slot 0 when
  // it was made.
  uint64_t slot0_xuid = 0;
  if (std::optional<kiln::online::Profile> slot0 = Store()->SlotProfile(0)) {
    slot0_xuid = slot0->xuid;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const AchievementEntry& entry = entries[i];
    // The range check comes before the cast, which would turn a user index of -1 into slot
    // 4294967295.
    std::optional<kiln::online::Profile> profile =
        entry.userIndex >= 0 && entry.userIndex <= 3
            ? Store()->SlotProfile(static_cast<uint32_t>(entry.userIndex))
            : std::nullopt;
    if (!profile) {
      return kErrorNoSuchUser;
    }
    if (!IsTitleAchievement(manager, entry.achievementId)) {
      return kErrorInvalidParameter;
    }
    unlocks[profile->xuid].push_back(entry.achievementId);
  }
  // Only a count of 0 gets here with no ids, since an entry that passes the loop adds one.
  if (unlocks.empty()) {
    return kErrorInvalidParameter;
  }
  return RunRequest(
      overlapped, RequestKind::kAchievements,
      [&manager, slot0_xuid, unlocks = std::move(unlocks)](kiln::online::OnlineStore& store) {
        const auto now = static_cast<uint64_t>(std::time(nullptr));
        for (const auto& [xuid, ids] : unlocks) {
          std::vector<uint32_t> newly;
          if (!store.UnlockAchievements(xuid, ids, now, &newly)) {
            return false;
          }
          if (xuid == slot0_xuid) {
            for (uint32_t id : newly) {
              manager.Unlock(0, id, now);
            }
          }
        }
        return true;
      });
}

}  // namespace console::xam
