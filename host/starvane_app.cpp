/*
 * Binds KilnApp to this title by passing its name and generated image info, and offers a factory
 * for building it.
 */
#include "host/starvane_app.h"

#include "generated/default/image_info.h"

namespace kiln {

StarvaneApp::StarvaneApp(ui::WindowedAppContext& context)
    : KilnApp(context, "starvane", starvane::kImageInfo, "") {}

StarvaneApp::~StarvaneApp() = default;

std::unique_ptr<WindowedApp> CreateStarvaneApp(ui::WindowedAppContext& context) {
  return std::make_unique<StarvaneApp>(context);
}

AppCreator GetAppCreator() {
  return &CreateStarvaneApp;
}

}  // namespace kiln
