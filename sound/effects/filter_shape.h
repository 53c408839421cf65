// Which side of the cutoff a filter passes.
#pragma once

namespace starvane {

enum class FilterShape { kLowPass, kHighPass };

}  // namespace starvane
