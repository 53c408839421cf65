// The overlays' ImGui: one ImGui context, fed with the window's input on the UI thread and
// drawn over the picture inside Present on the drawing thread, through an immediate
// drawer. Dialogs register with it; the set of dialogs is guarded, so a dialog closed on
// the UI thread is never half-drawn.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "kiln/ui/imgui_input.h"
#include "kiln/ui/presenter.h"
#include "kiln/ui/window_listener.h"

struct ImGuiContext;

namespace kiln::ui {

class ImGuiDialog;
class ImmediateDrawer;
class ImmediateTexture;
class Window;

// Colours of the overlays beyond ImGui's own style.
struct OverlayStyle {
  // Log entries by spdlog level: trace, debug, info, warning, error, critical, off.
  std::array<ImVec4, 7> log_level_colors = {
      ImVec4(0.55f, 0.55f, 0.55f, 1.0f), ImVec4(0.70f, 0.70f, 0.80f, 1.0f),
      ImVec4(0.90f, 0.90f, 0.90f, 1.0f), ImVec4(1.00f, 0.80f, 0.30f, 1.0f),
      ImVec4(1.00f, 0.40f, 0.35f, 1.0f), ImVec4(1.00f, 0.20f, 0.60f, 1.0f),
      ImVec4(0.90f, 0.90f, 0.90f, 1.0f)};
  ImVec4 unlocked_color = ImVec4(0.45f, 0.95f, 0.55f, 1.0f);
  ImVec4 locked_color = ImVec4(0.55f, 0.55f, 0.55f, 1.0f);
};

// The colour of a log entry's level; levels outside spdlog's range get the info colour.
const ImVec4& LogLevelColor(const OverlayStyle& style, int32_t level);

class ImGuiDrawer final : public WindowInputListener, public UIDrawer {
 public:
  using FontCallback = std::function<void(ImFontAtlas* atlas)>;
  using StyleCallback = std::function<void(ImGuiStyle* style, OverlayStyle* overlay_style)>;

  // UI thread. Listens to the window's input at `z_order` (higher listeners hear first).
  ImGuiDrawer(Window* window, uint32_t z_order, const FontCallback& fonts,
              const StyleCallback& style);
  ~ImGuiDrawer();
  ImGuiDrawer(const ImGuiDrawer&) = delete;
  ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;

  // The presenter to draw in, and the drawer to draw with; either may be none.
  void SetPresenter(Presenter* presenter);
  void SetImmediateDrawer(ImmediateDrawer* drawer);
  const OverlayStyle& overlay_style() const { return overlay_style_; }

  // Any thread; called by ImGuiDialog.
  void AddDialog(ImGuiDialog* dialog);
  void RemoveDialog(ImGuiDialog* dialog);

  // Any thread: an overlay has the keyboard (its text field or its navigation).
  bool CapturesKeyboard() const { return wants_keyboard_.load(); }

  // UIDrawer: one ImGui frame with every dialog.
  void Draw(const UIDrawContext& context) override;

  // WindowInputListener: input is queued for the next frame, and kept from the listeners
  // below while ImGui uses the keyboard or the mouse.
  void OnKeyDown(KeyEvent& event) override;
  void OnKeyUp(KeyEvent& event) override;
  void OnKeyChar(TextEvent& event) override;
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseMove(MouseEvent& event) override;
  void OnMouseUp(MouseEvent& event) override;
  void OnMouseWheel(MouseEvent& event) override;

 private:
  void EnsureFontTexture();
  void RenderDrawData(const ImDrawData& data);

  Window* window_;
  uint32_t z_order_;
  ImGuiContext* context_ = nullptr;
  OverlayStyle overlay_style_;
  ImGuiInputQueue input_;
  std::atomic<bool> wants_keyboard_ = false;
  std::atomic<bool> wants_mouse_ = false;
  Presenter* presenter_ = nullptr;

  // Guards what Draw uses: the dialogs, the immediate drawer and its font texture.
  std::mutex draw_mutex_;
  std::vector<ImGuiDialog*> dialogs_;
  ImmediateDrawer* immediate_drawer_ = nullptr;
  std::unique_ptr<ImmediateTexture> font_texture_;
  uint64_t last_frame_time_ns_ = 0;
};

}  // namespace kiln::ui
