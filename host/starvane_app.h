// The title's application class.
#pragma once

#include <memory>

#include "host/kiln_app.h"

namespace kiln {

// Adds no state of its own: it only fixes the arguments KilnApp is built with.
class StarvaneApp final : public KilnApp {
 public:
  explicit StarvaneApp(ui::WindowedAppContext& context);
  ~StarvaneApp() override;
};

std::unique_ptr<WindowedApp> CreateStarvaneApp(ui::WindowedAppContext& context);

using AppCreator = std::unique_ptr<WindowedApp> (*)(ui::WindowedAppContext& context);
// A plain function pointer, so callers need not name StarvaneApp.
AppCreator GetAppCreator();

}  // namespace kiln
