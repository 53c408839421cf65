// Short-lived texts in the arena: number popups for the points of a kill, which live for
// 31 world steps, and messages (a new multiplier) that stay for a given time. Both
// shrink and darken as they age. They age in the world step and freeze while it does
// not run (a paused game).
#pragma once

#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "game/core/title_data.h"

namespace starvane {

constexpr int32_t kFloatingTextCount = 4;
constexpr int32_t kScorePopupCount = 64;
constexpr int32_t kPopupHistory = 32;
constexpr int32_t kPopupLifeSteps = kPopupHistory - 1;

struct FloatingText {
  char text[32] = {};  // font codes
  float x = 0.0f;
  float y = 0.0f;
  float duration = 0.0f;
  float timer = 0.0f;  // in use while below duration
};

struct ScorePopup {
  float x = 0.0f;
  float y = 0.0f;
  char text[8] = {};
};

struct FloatingTextTuning {
  float size = 0.0f;  // text size at full strength
  float red = 0.0f;   // colour at full strength
  float green = 0.0f;
  float alpha = 0.0f;
  float popupAgeStep = 0.0f;  // per world step; the oldest popup drawn is 31 steps old
  float fadeFloor = 0.0f;     // a message's fade value before its last time unit
  int32_t popupBudget = 0;    // popups that may live at once, at most 64
};
FloatingTextTuning BindFloatingTextTuning(const TitleData& data);

// Empties both stores and sets the tuning.
void InitFloatingTexts(const FloatingTextTuning& tuning);

// Formats the message (cut to 31 font codes) into every message record that is free, so
// all of them show it at one place; with none free the message is dropped.
void AddFloatingTextVf(Point2 position, float duration, fmt::string_view format,
                       fmt::format_args args);
template <typename... Args>
void AddFloatingText(Point2 position, float duration, fmt::format_string<Args...> format,
                     Args&&... args) {
  AddFloatingTextVf(position, duration, format, fmt::make_format_args(args...));
}

// A popup of the value (cut to 7 characters); dropped while the budget is spent.
void AddScorePopup(Point2 position, int64_t value);

// Once per world step: retires the popups that have lived their 31 steps and ages the
// messages by the frame step.
void UpdateFloatingTexts();

// Once per frame in the render pass, with world constants: draws both kinds into a new
// front-end slot with the floating-text strokes, draws the front-end batch and empties it.
void DrawFloatingTexts();

// What is held now: the message records, and the popups that are shown.
const std::array<FloatingText, kFloatingTextCount>& FloatingTexts();
int32_t LiveScorePopupCount();

}  // namespace starvane
