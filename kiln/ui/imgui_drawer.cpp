/*
 * Runs the overlay dialogs in an ImGui context of its own and hands the resulting triangles to an
 * immediate drawer. Window events are queued as they arrive and applied just before the next drawn
 * frame, in which the dialogs build their widgets. The capture wishes ImGui reports after that
 * frame decide whether later events count as handled. Drawing, changing the dialog list and
 * swapping the immediate drawer share one lock, held for a whole frame.
 */
#include "kiln/ui/imgui_drawer.h"

#include <algorithm>
#include <cstddef>

#include "kiln/chrono/frame_clock.h"
#include "kiln/ui/imgui_dialog.h"
#include "kiln/ui/immediate_drawer.h"
#include "kiln/ui/window.h"

namespace kiln::ui {
namespace {

// ImGui's vertices go to the immediate drawer as they are.
static_assert(sizeof(ImDrawVert) == sizeof(ImmediateVertex));
static_assert(offsetof(ImDrawVert, pos) == offsetof(ImmediateVertex, x));
static_assert(offsetof(ImDrawVert, uv) == offsetof(ImmediateVertex, u));
static_assert(offsetof(ImDrawVert, col) == offsetof(ImmediateVertex, color));
// The batches carry 16-bit indices, so an ImGui built with 32-bit ones must fail here.
static_assert(sizeof(ImDrawIdx) == sizeof(uint16_t));

// The time step ImGui sees when no time has passed (the first frame).
constexpr float kMinimumDeltaSeconds = 1.0f / 60.0f;

}  // namespace

const ImVec4& LogLevelColor(const OverlayStyle& style, int32_t level) {
  constexpr int32_t kInfo = 2;
  // Levels outside the table take the info colour: -1 reads entry 2 instead of indexing out of
  // bounds.
  if (level < 0 || level >= static_cast<int32_t>(style.log_level_colors.size())) {
    return style.log_level_colors[kInfo];
  }
  return style.log_level_colors[static_cast<size_t>(level)];
}

ImGuiDrawer::ImGuiDrawer(Window* window, uint32_t z_order, const FontCallback& fonts,
                         const StyleCallback& style)
    : window_(window), z_order_(z_order) {
  // Another ImGui context may be current, so it is put back once this one is set up.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Overlay layout is not kept between runs: no imgui.ini beside the program.
  io.IniFilename = nullptr;
  io.BackendPlatformName = "kiln";
  io.BackendRendererName = "kiln_immediate";
  ImGuiInputQueue::SetKeyMap(io);
  ImGui::StyleColorsDark();
  if (fonts) {
    fonts(io.Fonts);
  }
  // Runs after the dark defaults, so the callback's changes win.
  if (style) {
    style(&ImGui::GetStyle(), &overlay_style_);
  }
  ImGui::SetCurrentContext(previous);
  if (window_ != nullptr) {
    window_->AddInputListener(this, z_order_);
  }
}

ImGuiDrawer::~ImGuiDrawer() {
  if (window_ != nullptr) {
    window_->RemoveInputListener(this);
  }
  // Unregisters from the presenter before the font texture and the context go, because Draw uses
  // both.
  SetPresenter(nullptr);
  font_texture_.reset();
  if (ImGui::GetCurrentContext() == context_) {
    ImGui::SetCurrentContext(nullptr);
  }
  ImGui::DestroyContext(context_);
}

void ImGuiDrawer::SetPresenter(Presenter* presenter) {
  if (presenter_ == presenter) {
    return;
  }
  // The previous presenter is called here, so it must still be alive when it is replaced or
  // cleared.
  if (presenter_ != nullptr) {
    presenter_->RemoveUIDrawer(this);
  }
  presenter_ = presenter;
  if (presenter_ != nullptr) {
    presenter_->AddUIDrawer(this, z_order_);
  }
}

void ImGuiDrawer::SetImmediateDrawer(ImmediateDrawer* drawer) {
  std::lock_guard lock(draw_mutex_);
  if (immediate_drawer_ != drawer) {
    // The font texture belongs to the drawer that made it.
    font_texture_.reset();
    immediate_drawer_ = drawer;
  }
}

void ImGuiDrawer::AddDialog(ImGuiDialog* dialog) {
  std::lock_guard lock(draw_mutex_);
  dialogs_.push_back(dialog);
}

void ImGuiDrawer::RemoveDialog(ImGuiDialog* dialog) {
  // Draw holds this lock for the whole frame, so on return no frame is still drawing the dialog
  // and its owner may destroy it.
  std::lock_guard lock(draw_mutex_);
  std::erase(dialogs_, dialog);
}

void ImGuiDrawer::Draw(const UIDrawContext& context) {
  std::lock_guard lock(draw_mutex_);
  // Both logical sizes are divisors below. A frame skipped here leaves the last frame time alone,
  // so the next drawn frame's step covers the gap.
  if (immediate_drawer_ == nullptr || context.logical_width <= 0.0f ||
      context.logical_height <= 0.0f) {
    return;
  }
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  EnsureFontTexture();
  io.DisplaySize = ImVec2(context.logical_width, context.logical_height);
  // Pixels per logical unit: 3840 pixels across 1920 units give a scale of 2.
  io.DisplayFramebufferScale = ImVec2(float(context.pixel_width) / context.logical_width,
                                      float(context.pixel_height) / context.logical_height);
  // Game time, so unpaced runs animate the overlays the same way every time.
  const uint64_t now = chrono::GameTimeNanoseconds();
  const float delta = last_frame_time_ns_ == 0 ? 0.0f : float(now - last_frame_time_ns_) * 1e-9f;
  last_frame_time_ns_ = now;
  // ImGui needs a positive step after its first frame. The floor also applies to short steps: 5 ms
  // becomes 1/60 s, while 20 ms passes unchanged.
  io.DeltaTime = std::max(delta, kMinimumDeltaSeconds);
  input_.Apply(io);

  ImGui::NewFrame();
  // OnDraw must not add or remove dialogs, since this loop walks the list with the draw lock held.
  for (ImGuiDialog* dialog : dialogs_) {
    dialog->OnDraw(io);
  }
  ImGui::Render();
  // Kept for the event handlers, which run between frames and so go by the last drawn one.
  wants_keyboard_ = io.WantCaptureKeyboard;
  wants_mouse_ = io.WantCaptureMouse;
  RenderDrawData(*ImGui::GetDrawData());
}

// Needs the context to be current and an immediate drawer to be set; Draw sees to both before
// calling. After a change of drawer the texture is made again here.
void ImGuiDrawer::EnsureFontTexture() {
  if (font_texture_ != nullptr) {
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  font_texture_ =
      immediate_drawer_->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                       ImmediateTextureFilter::kLinear, pixels);
  // Text draw commands carry this ID back to RenderDrawData, which casts it to a texture, so it
  // must be set before the frame is built.
  io.Fonts->SetTexID(static_cast<ImTextureID>(font_texture_.get()));
}

void ImGuiDrawer::RenderDrawData(const ImDrawData& data) {
  // End is called only after a Begin that succeeded.
  if (data.CmdListsCount == 0 ||
      !immediate_drawer_->Begin(data.DisplaySize.x, data.DisplaySize.y)) {
    return;
  }
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    ImmediateDrawBatch batch;
    batch.vertices = reinterpret_cast<const ImmediateVertex*>(list.VtxBuffer.Data);
    batch.vertex_count = static_cast<uint32_t>(list.VtxBuffer.Size);
    batch.indices = list.IdxBuffer.Data;
    batch.index_count = static_cast<uint32_t>(list.IdxBuffer.Size);
    immediate_drawer_->BeginDrawBatch(batch);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback != nullptr) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, so it must not be
        // called. Callback commands have no triangles to draw either way.
        if (command.UserCallback != ImDrawCallback_ResetRenderState) {
          command.UserCallback(&list, &command);
        }
        continue;
      }
      ImmediateDraw draw;
      draw.texture = static_cast<ImmediateTexture*>(command.GetTexID());
      // The constructor announces no vertex-offset support to ImGui, so indices count from the
      // batch's first vertex and only the index offset is passed on.
      draw.index_offset = command.IdxOffset;
      draw.index_count = command.ElemCount;
      draw.scissor = true;
      // ClipRect holds edges, not a size, in ImGui's display space; with DisplayPos.x at 100, a
      // left edge of 110 becomes 10.
      draw.scissor_left = command.ClipRect.x - data.DisplayPos.x;
      draw.scissor_top = command.ClipRect.y - data.DisplayPos.y;
      draw.scissor_right = command.ClipRect.z - data.DisplayPos.x;
      draw.scissor_bottom = command.ClipRect.w - data.DisplayPos.y;
      immediate_drawer_->Draw(draw);
    }
  }
  immediate_drawer_->End();
}

void ImGuiDrawer::OnKeyDown(KeyEvent& event) {
  // Queued even if another listener has handled the event, so ImGui's key state stays complete.
  // The handled flag is only ever raised, never cleared.
  input_.PushKey(event, true);
  event.handled = event.handled || wants_keyboard_;
}

void ImGuiDrawer::OnKeyUp(KeyEvent& event) {
  input_.PushKey(event, false);
  event.handled = event.handled || wants_keyboard_;
}

void ImGuiDrawer::OnKeyChar(TextEvent& event) {
  input_.PushText(event.utf8);
  event.handled = event.handled || wants_keyboard_;
}

void ImGuiDrawer::OnMouseDown(MouseEvent& event) {
  input_.PushMouseButton(event, true);
  event.handled = event.handled || wants_mouse_;
}

void ImGuiDrawer::OnMouseMove(MouseEvent& event) {
  input_.PushMouseMove(event.x, event.y);
  event.handled = event.handled || wants_mouse_;
}

void ImGuiDrawer::OnMouseUp(MouseEvent& event) {
  // The release is queued whoever handled it; without it ImGui would go on seeing the button as
  // held.
  input_.PushMouseButton(event, false);
  event.handled = event.handled || wants_mouse_;
}

void ImGuiDrawer::OnMouseWheel(MouseEvent& event) {
  input_.PushMouseWheel(event.wheel_x, event.wheel_y);
  event.handled = event.handled || wants_mouse_;
}

}  // namespace kiln::ui
