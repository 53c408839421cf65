/*
 * Keeps two kinds of text: messages in fixed records with their own timers, and score popups in a
 * ring whose age is counted in updates, not time. Each UpdateFloatingTexts call turns the popups
 * added since the last one into a history entry and retires the oldest entry, so calling it more
 * often shortens their life. Drawing only reads this state.
 */
#include "game/display/floating_texts.h"
#include "game/core/frame_step.h"

#include <algorithm>
#include <cmath>

#include "game/display/display_mode.h"
#include "game/display/font_encoding.h"
#include "game/display/quad_batch.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"

namespace starvane {
namespace {

// Popups carry no age of their own. Records lie in the order they were added and history holds how
// many each update took in, so walking from tail with those counts gives the age of each.
struct PopupRing {
  std::array<ScorePopup, kScorePopupCount> records{};
  // The next record to write; tail is the oldest one still held.
  int32_t head = 0;
  int32_t tail = 0;
  // How many popups may still be added. It falls with each add and rises with each release, which
  // keeps head from overrunning tail.
  int32_t budget = 0;
  int32_t addedThisStep = 0;
  std::array<int32_t, kPopupHistory> history{};
  int32_t historyIndex = 0;
};

FloatingTextTuning g_tuning;
std::array<FloatingText, kFloatingTextCount> g_messages;
PopupRing g_popups;

// A text at full strength scaled by f: size and red by f, green by f squared.
void DrawAged(float x, float y, float f, const char* text) {
  const FloatingTextTuning& k = g_tuning;
  const float size = k.size * f;
  // Green falls faster than red, so a fading text turns redder: at f = 0.5 red is halved and green
  // quartered. Alpha stays as it is.
  const Colour colour{k.red * f, k.green * f * f, 0.0f, k.alpha};
  DrawFontText(
      {x, std::fma(-size, GetFontTuning().half, y), size, size, std::nullopt, TextAlign::kCentre},
      colour, text);
}

// 1 - v * v as one fused multiply-add.
float Fade(float v) {
  return -std::fma(v, v, -1.0f);
}

}  // namespace

FloatingTextTuning BindFloatingTextTuning(const TitleData& data) {
  FloatingTextTuning t;
  t.size = data.GetFloat("floating_text.size");
  t.red = data.GetFloat("floating_text.red");
  t.green = data.GetFloat("floating_text.green");
  t.alpha = data.GetFloat("floating_text.alpha");
  t.popupAgeStep = data.GetFloat("floating_text.popup_age_step");
  t.fadeFloor = data.GetFloat("floating_text.fade_floor");
  t.popupBudget = data.GetInt("floating_text.popup_budget");
  // A budget above the ring's size would let new popups overwrite ones still being drawn.
  if (t.popupBudget < 0 || t.popupBudget > kScorePopupCount) {
    throw TitleDataError(
        fmt::format("title data entry 'floating_text.popup_budget' is {}, not 0 to {}",
                    t.popupBudget, kScorePopupCount));
  }
  return t;
}

void InitFloatingTexts(const FloatingTextTuning& tuning) {
  g_tuning = tuning;
  g_messages = {};
  g_popups = {};
  g_popups.budget = tuning.popupBudget;
}

void AddFloatingTextVf(Point2 position, float duration, fmt::string_view format,
                       fmt::format_args args) {
  std::array<char, sizeof(FloatingText::text)> text{};
  bool formatted = false;
  for (FloatingText& record : g_messages) {
    if (record.timer < record.duration) {
      continue;
    }
    // Formatting waits for the first free record, so a call that finds none does no text work.
    if (!formatted) {
      // Allows four bytes, the longest UTF-8 sequence, for each character of the record. The
      // formatter reports the untruncated length, hence the min below.
      std::array<char, 4 * sizeof(text)> utf8;
      const auto result = fmt::vformat_to_n(utf8.data(), utf8.size(), format, args);
      EncodeFontText(std::string_view(utf8.data(), std::min(result.size, utf8.size())), text);
      formatted = true;
    }
    std::copy(text.begin(), text.end(), record.text);
    record.x = position.x;
    record.y = position.y;
    record.duration = duration;
    record.timer = 0.0f;
  }
}

void AddScorePopup(Point2 position, int64_t value) {
  PopupRing& p = g_popups;
  // With the budget used up the popup is dropped; no older one is replaced.
  if (p.budget <= 0) {
    return;
  }
  ScorePopup& record = p.records[p.head];
  record.x = position.x;
  record.y = position.y;
  const auto result = fmt::format_to_n(record.text, sizeof(record.text) - 1, "{}", value);
  record.text[std::min(result.size, sizeof(record.text) - 1)] = '\0';
  p.head = (p.head + 1) % kScorePopupCount;
  p.addedThisStep += 1;
  p.budget -= 1;
}

void UpdateFloatingTexts() {
  const float frameStep = GetFrameStep();
  PopupRing& p = g_popups;
  // Stores this update's count and steps on; the slot then reached holds the oldest count, which
  // is released now and overwritten by the next update. If it holds 3, tail moves on by 3 and the
  // budget regains 3.
  p.history[p.historyIndex] = p.addedThisStep;
  p.historyIndex = (p.historyIndex + 1) % kPopupHistory;
  const int32_t released = p.history[p.historyIndex];
  p.addedThisStep = 0;
  p.tail = (p.tail + released) % kScorePopupCount;
  p.budget += released;
  for (FloatingText& record : g_messages) {
    if (record.timer < record.duration) {
      record.timer += frameStep;
    }
  }
}

void DrawFloatingTexts() {
  // Changes the stroke settings for the texts below; UseFrontEndStrokes has to put the front end's
  // back afterwards.
  UseFloatingTextStrokes();
  QuadBatch& batch = FrontEndBatch();
  QuadBatchBeginSlot(batch);

  const PopupRing& p = g_popups;
  int32_t cursor = p.tail;
  // Goes from oldest to newest. The largest age gives entry historyIndex + 1, the slot after the
  // one last released, whose first popup is at tail; cursor and entry must therefore advance in
  // this same order.
  for (int32_t age = kPopupLifeSteps; age >= 1; --age) {
    const int32_t entry = (p.historyIndex + 1 + kPopupLifeSteps - age) % kPopupHistory;
    const float a = static_cast<float>(age) * g_tuning.popupAgeStep;
    const float f = Fade(a);
    for (int32_t i = 0; i < p.history[entry]; ++i) {
      const ScorePopup& record = p.records[cursor];
      DrawAged(record.x, record.y, f, record.text);
      cursor = (cursor + 1) % kScorePopupCount;
    }
  }

  for (const FloatingText& record : g_messages) {
    if (!(record.timer < record.duration)) {
      continue;
    }
    // Only the last unit of the duration fades: with duration 2 and timer 1.5, v is 0.5 and the
    // strength 0.75. Earlier v is negative, and its square would dim the text as well (v = -1
    // gives 0), so the floor replaces it.
    float v = record.timer - record.duration + 1.0f;
    if (v < 0.0f) {
      v = g_tuning.fadeFloor;
    }
    DrawAged(record.x, record.y, Fade(v), record.text);
  }

  QuadBatchCloseSlot(batch);
  UseFrontEndStrokes();
  QuadBatchFlushAll(batch);
  QuadBatchEmpty(batch);
}

const std::array<FloatingText, kFloatingTextCount>& FloatingTexts() {
  return g_messages;
}

// Sums the same history slots that drawing visits; popups added since the last update are not
// counted yet.
int32_t LiveScorePopupCount() {
  int32_t live = 0;
  for (int32_t age = 1; age <= kPopupLifeSteps; ++age) {
    live += g_popups.history[(g_popups.historyIndex + age) % kPopupHistory];
  }
  return live;
}

}  // namespace starvane
