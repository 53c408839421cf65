/*
 * Shows one system screen at a time over the game: sign-in, achievements or a gamer card. Open
 * claims the `open_` flag on the calling thread, posts that the system UI is up, and has the
 * dialog made on the UI thread. The dialog's callback leads to RequestClose, which destroys it in
 * a later UI task, frees the flag and posts that the UI is down. Queued tasks hold `self_` weakly
 * and do nothing once the object is gone. The store's notice is drawn apart from this and does not
 * claim the flag.
 */
#include "kiln/online/system_screens.h"

#include "kiln/gpu/graphics_system.h"
#include "kiln/online/gamer_card_dialog.h"
#include "kiln/online/signin_dialog.h"
#include "kiln/system/notifications.h"
#include "kiln/ui/achievements_overlay_dialog.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/immediate_drawer.h"
#include "kiln/ui/windowed_app_context.h"

namespace kiln::online {
namespace {

// Not owned, and null while there are no screens: whoever sets it must clear it before the object
// is destroyed.
std::atomic<SystemScreens*> active_screens{nullptr};

void PostSystemUi(bool shown) {
  system::Notifications().Post(system::kNotificationAreaSystem, system::kNotificationSystemUi,
                               shown ? 1 : 0);
}

// The way out of a screen that has no button of its own.
class CloseBarDialog final : public ui::ImGuiDialog {
 public:
  CloseBarDialog(ui::ImGuiDrawer* drawer, std::function<void()> on_close)
      : ImGuiDialog(drawer), on_close_(std::move(on_close)) {
    Attach();
  }
  ~CloseBarDialog() override { Detach(); }

  void OnDraw(ImGuiIO& io) override {
    // The dialog may be drawn again before the deferred close destroys it, and this keeps the
    // callback from running twice.
    if (closed_) {
      return;
    }
    // Centred on a point 92% of the way down: at 1280 by 720 that is (640, 662.4).
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.92f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("##system_screen_close", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    if (ImGui::Button("Back") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
      closed_ = true;
      // Must not destroy this dialog at once, since the window still has to be ended below.
      on_close_();
    }
    ImGui::End();
  }

 private:
  std::function<void()> on_close_;
  bool closed_ = false;
};

// What the store had to say at start-up (a file set aside), shown over the picture until
// the player dismisses it; the game goes on beneath it.
class NoticeDialog final : public ui::ImGuiDialog {
 public:
  NoticeDialog(ui::ImGuiDrawer* drawer, std::string text)
      : ImGuiDialog(drawer), text_(std::move(text)) {
    Attach();
  }
  ~NoticeDialog() override { Detach(); }

  void OnDraw(ImGuiIO& io) override {
    // Once dismissed the object stays until CloseNow, but draws nothing.
    if (dismissed_) {
      return;
    }
    // Placed only when it appears, so the player can move it afterwards. At 1280 by 720 its top
    // centre is at (640, 72) and it is 768 wide, with the height fitted to the text.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.1f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.6f, 0.0f), ImGuiCond_Appearing);
    ImGui::Begin("Online store", nullptr, ImGuiWindowFlags_NoSavedSettings);
    // Passed as an argument and not as the format, so a percent sign in a file's path is printed
    // as it is.
    ImGui::TextWrapped("%s", text_.c_str());
    dismissed_ = ImGui::Button("OK");
    ImGui::End();
  }

 private:
  std::string text_;
  bool dismissed_ = false;
};

}  // namespace

SystemScreens* GetSystemScreens() {
  return active_screens.load();
}

void SetSystemScreens(SystemScreens* screens) {
  active_screens.store(screens);
}

SystemScreens::SystemScreens(ui::WindowedAppContext* ui_context, ui::ImGuiDrawer* drawer,
                             gpu::GraphicsSystem* graphics, OnlineStore* store,
                             system::AchievementManager* achievements)
    : ui_context_(ui_context),
      drawer_(drawer),
      graphics_(graphics),
      store_(store),
      achievements_(achievements),
      self_(std::make_shared<SystemScreens*>(this)) {
  // The store may be null only where there is no UI context or drawer, as it is asked for its
  // notice after those tests.
  if (ui_context_ != nullptr && drawer_ != nullptr && !store_->notice().empty()) {
    std::weak_ptr<SystemScreens*> self = self_;
    ui_context_->CallInUIThread([self] {
      if (std::shared_ptr<SystemScreens*> screens = self.lock()) {
        (*screens)->notice_ =
            std::make_unique<NoticeDialog>((*screens)->drawer_, (*screens)->store_->notice());
      }
    });
  }
}

SystemScreens::~SystemScreens() {
  // First, so that a task still queued finds nothing to work on. Locking `self_` keeps the pointer
  // alive and not this object, so destruction belongs on the UI thread.
  self_.reset();
  CloseNow();
}

void SystemScreens::CloseNow() {
  notice_.reset();
  close_bar_.reset();
  // Goes before the icon drawer, to which the achievements dialog holds a plain pointer.
  dialog_.reset();
  icon_drawer_.reset();
  // From here on Open refuses new screens.
  drawer_ = nullptr;
  // Posts the closing only if a screen was open, so the title gets no closing without an opening.
  if (open_.exchange(false)) {
    PostSystemUi(false);
  }
}

bool SystemScreens::ShowSignin() {
  return Open([this] {
    return std::make_unique<SigninDialog>(drawer_, store_,
                                          [this](bool changed) { RequestClose(changed); });
  });
}

bool SystemScreens::ShowAchievements() {
  if (achievements_ == nullptr) {
    return false;
  }
  return Open([this]() -> std::unique_ptr<ui::ImGuiDialog> {
    // Made at the first showing and kept for later ones. Without graphics, or if it cannot be
    // made, the dialog is given null.
    if (icon_drawer_ == nullptr && graphics_ != nullptr) {
      icon_drawer_ = graphics_->CreateImmediateDrawer();
      if (icon_drawer_ != nullptr) {
        icon_drawer_->SetPresenter(graphics_->presenter());
      }
    }
    close_bar_ = std::make_unique<CloseBarDialog>(drawer_, [this] { RequestClose(false); });
    return std::make_unique<ui::AchievementsOverlayDialog>(drawer_, icon_drawer_.get(),
                                                           achievements_);
  });
}

bool SystemScreens::ShowGamerCard(uint64_t xuid) {
  return Open([this, xuid] {
    return std::make_unique<GamerCardDialog>(drawer_, store_, xuid,
                                             [this] { RequestClose(false); });
  });
}

bool SystemScreens::Open(std::function<std::unique_ptr<ui::ImGuiDialog>()> make) {
  // The exchange comes last, so a refusal for want of a UI leaves the flag free. It tests and
  // claims in one step: of two threads asking at once, one gets the screen and the other false.
  if (ui_context_ == nullptr || drawer_ == nullptr || open_.exchange(true)) {
    return false;
  }
  PostSystemUi(true);
  std::weak_ptr<SystemScreens*> self = self_;
  // `make` captures the bare object, so it is called only after `self_` has been locked.
  ui_context_->CallInUIThread([self, make = std::move(make)] {
    if (std::shared_ptr<SystemScreens*> screens = self.lock()) {
      (*screens)->dialog_ = make();
    }
  });
  return true;
}

void SystemScreens::RequestClose(bool signin_changed) {
  std::weak_ptr<SystemScreens*> self = self_;
  // Not here: the drawer is drawing this dialog.
  ui_context_->CallInUIThreadDeferred([self, signin_changed] {
    std::shared_ptr<SystemScreens*> screens = self.lock();
    if (screens == nullptr) {
      return;
    }
    (*screens)->close_bar_.reset();
    (*screens)->dialog_.reset();
    (*screens)->open_.store(false);
    // Posted after the flag is freed, so a title that answers by opening another screen is not
    // refused. A changed sign-in is announced last, once the screen is down.
    PostSystemUi(false);
    if (signin_changed) {
      system::Notifications().Post(system::kNotificationAreaSystem,
                                   system::kNotificationSigninChanged, 0);
    }
  });
}

}  // namespace kiln::online
