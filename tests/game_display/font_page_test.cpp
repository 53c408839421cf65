// A page of the authored stroke font on the gl plugin: every glyph, accented letters,
// small capitals, kerning pairs, the style codes, squeezed text and numbers in each
// language, and floating texts over the arena; compared with a committed reference.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/core/title_data.h"
#include "game/display/display_startup.h"
#include "game/display/floating_texts.h"
#include "game/display/render_pass.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

const Colour kText{0.35f, 0.85f, 1.0f, 1.0f};
const Colour kAccent{1.0f, 0.75f, 0.3f, 1.0f};
constexpr float kSize = 14.0f;
constexpr float kHeight = 26.0f;
constexpr float kLeft = 40.0f;

void DrawPage() {
  float y = 24.0f;
  auto line = [&y](const Colour& colour, const char* text) {
    DrawTextfLeft(kLeft, y, kSize, kHeight, colour, "{}", text);
    y += 40.0f;
  };
  line(kText, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
  line(kText, "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./:;<=>?@[]_");
  line(kAccent, "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜß");
  line(kAccent, "àáâãäåæçèéêëìíîïñòóôõö÷øùúûü Œœ ¡¿ «» 90° L’ÉTÉ – ÿ");
  line(kText, "KERNED: WAVE TAYA LV AWAY");
  SetKerningOff(true);
  line(kText, "UNKERNED: WAVE TAYA LV AWAY");
  SetKerningOff(false);
  line(kText,
       "STYLES: X\x04"
       "2\x04"
       " AND W\x07"
       "SMALL\x07"
       " TEXT");
  // The same text free and squeezed into 420 units.
  const char* wide = "A LINE SQUEEZED INTO A NARROWER BOX";
  DrawTextfLeft(kLeft, y, kSize, kHeight, kText, "{}", wide);
  DrawTextfE(kLeft + 760.0f, y, kSize, kHeight, 420.0f, kAccent, "{}", wide);
  y += 40.0f;
  DrawTextfD(1240.0f, y, kSize, kHeight, kText, "RIGHT-ALIGNED {}", 42);
  DrawTextf(640.0f, y, kSize, kHeight, kAccent, "CENTRED");
  y += 40.0f;
  float x = kLeft;
  for (uint32_t language : {1u, 3u, 4u, 5u, 6u}) {
    SetLanguage(language);
    DrawTextfLeft(x, y, 11.0f, 22.0f, kText, "{}: {}", language, FormatNumber(1234567));
    x += 240.0f;
  }
  y += 34.0f;
  SetLanguage(1);
  DrawTextfLeft(kLeft, y, 11.0f, 22.0f, kAccent, "{} {}", FormatNumber(0),
                FormatNumber(-9876543210));
}

RenderPassHooks PageHooks() {
  RenderPassHooks h = TitleRenderPassHooks();
  h.drawObjectLists = &Nothing;
  h.drawFrontEnd = &DrawPage;
  return h;
}

TEST(FontPage, MatchesTheReference) {
  const kiln::gpu::Image frame = RenderGlFrame([] {
    const TitleData data(BuiltTitleImage());
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    InitFont(data);
    // Popups and a message in the arena's lower half, a few steps old.
    for (int i = 0; i < 6; ++i) {
      AddScorePopup({-450.0f + 150.0f * float(i), 200.0f}, 50 * (i + 1));
      UpdateFloatingTexts();
      UpdateFloatingTexts();
      UpdateFloatingTexts();
    }
    AddFloatingText({0.0f, 270.0f}, 2.0f, "{} {}x", "MULTIPLIER", 5);
    SetRenderPassHooks(PageHooks());
    ResetFrameState();
    GetGameFlowState().gameState = GameState::Paused;
    RenderFrame();
    SetRenderPassHooks(TitleRenderPassHooks());
  });
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "font_page", 8, 1000), "");
}

}  // namespace
}  // namespace starvane::testing
