/*
 * Reads the front end's layout numbers, colours, strings and formats out of the title data into
 * one FrontEndTuning that the drawing code reads by reference. InitFrontEnd starts it:
 * BindFrontEndTuning calls a helper for each group of entries, and the finished value is moved
 * into a single static object that GetFrontEndTuning returns. A bad front-end entry throws
 * TitleDataError before anything is stored, and InitFrontEnd turns that into a start-up failure.
 * InitFrontEnd has to run before any screen draws, since until then the object holds zeros and
 * empty lists.
 */
#include "game/frontend/front_end_tuning.h"

#include <fmt/format.h>

#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/frontend/checked_format.h"
#include "game/online/leaderboard_tuning.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

kiln::NeverDestroyed<FrontEndTuning> tuning;  // the main loop reads it to the end

// Serves band tops and bottoms, outline positions and values picked by an index, such as the HUD's
// score columns. Both values are read at once, so the entry has to yield two.
void GetPair(const TitleData& data, std::string_view name, float (&out)[2]) {
  std::vector<float> values = data.GetFloats(name, 2);
  out[0] = values[0];
  out[1] = values[1];
}

// The fields must be named in the order FrontEndColours declares them, as designated initializers
// require. They are also evaluated in that order, so of several bad entries the first one declared
// is the one reported.
FrontEndColours BindColours(const TitleData& data) {
  return FrontEndColours{
      .text = data.GetColour("front_end.colours.text"),
      .accentText = data.GetColour("front_end.colours.accent_text"),
      .selectedText = data.GetColour("front_end.colours.selected_text"),
      .highlight = data.GetColour("front_end.colours.highlight"),
      .band = data.GetColour("front_end.colours.band"),
      .logoText = data.GetColour("front_end.colours.logo_text"),
      .logoSubtitle = data.GetColour("front_end.colours.logo_subtitle"),
      .logoOutline = data.GetColour("front_end.colours.logo_outline"),
  };
}

// DrawFrontEnd uses bottom just for a menu whose top is negative. outline_x holds two absolute x
// positions for the selected row's side copies, so it has to move together with screen_mid_x,
// where the row itself is drawn.
ListLayout BindList(const TitleData& data) {
  ListLayout list;
  list.rowPitch = data.GetFloat("front_end.list.row_pitch");
  list.bottom = data.GetFloat("front_end.list.bottom");
  list.bottomMargin = data.GetFloat("front_end.list.bottom_margin");
  GetPair(data, "front_end.list.outline_x", list.outlineX);
  list.textSize = data.GetFloat("front_end.list.text_size");
  list.textHeight = data.GetFloat("front_end.list.text_height");
  list.edgeThickness = data.GetFloat("front_end.list.edge_thickness");
  list.screenWidth = data.GetFloat("front_end.list.screen_width");
  GetPair(data, "front_end.list.strip_uv", list.stripUv);
  GetPair(data, "front_end.list.main_band", list.mainBand);
  return list;
}

LogoLayout BindLogo(const TitleData& data) {
  LogoLayout logo;
  logo.text = data.GetString("front_end.logo.text");
  logo.secondLine = data.GetString("front_end.logo.second_line");
  logo.y = data.GetFloat("front_end.logo.y");
  GetPair(data, "front_end.logo.outline_x", logo.outlineX);
  GetPair(data, "front_end.logo.outline_y", logo.outlineY);
  logo.size = data.GetFloat("front_end.logo.size");
  logo.height = data.GetFloat("front_end.logo.height");
  logo.secondLineY = data.GetFloat("front_end.logo.second_line_y");
  logo.secondLineSize = data.GetFloat("front_end.logo.second_line_size");
  logo.secondLineHeight = data.GetFloat("front_end.logo.second_line_height");
  return logo;
}

TitleScreenLayout BindTitleScreen(const TitleData& data) {
  TitleScreenLayout title;
  // DrawExtrasPage1 also shows this line as its heading, so changing the entry changes that page
  // too.
  title.fixedLine = data.GetString("front_end.title_screen.fixed_line");
  std::vector<float> image = data.GetFloats("front_end.title_screen.image", 3);
  title.imageX = image[0];
  title.imageY = image[1];
  title.imageSize = image[2];
  title.fixedLineY = data.GetFloat("front_end.title_screen.fixed_line_y");
  GetPair(data, "front_end.title_screen.string_y", title.stringY);
  title.skipThreshold = data.GetFloat("front_end.title_screen.skip_threshold");
  title.skipTarget = data.GetFloat("front_end.title_screen.skip_target");
  title.endTime = data.GetFloat("front_end.title_screen.end_time");
  title.fadeRate = data.GetFloat("front_end.title_screen.fade_rate");
  title.fadeLead = data.GetFloat("front_end.title_screen.fade_lead");
  return title;
}

PauseLayout BindPause(const TitleData& data) {
  PauseLayout pause;
  GetPair(data, "front_end.pause.band", pause.band);
  pause.titleY = data.GetFloat("front_end.pause.title_y");
  return pause;
}

HudLayout BindHud(const TitleData& data) {
  HudLayout hud;
  hud.livesX = data.GetFloat("front_end.hud.lives_x");
  hud.bombsX = data.GetFloat("front_end.hud.bombs_x");
  hud.countY = data.GetFloat("front_end.hud.count_y");
  hud.lift = data.GetFloat("front_end.hud.lift");
  hud.countScale = data.GetFloat("front_end.hud.count_scale");
  hud.swellX = data.GetFloat("front_end.hud.swell_x");
  hud.livesSwellY = data.GetFloat("front_end.hud.lives_swell_y");
  hud.livesDecay = data.GetFloat("front_end.hud.lives_decay");
  hud.bombsDecay = data.GetFloat("front_end.hud.bombs_decay");
  hud.brighten = data.GetFloat("front_end.hud.brighten");
  hud.valueY = data.GetFloat("front_end.hud.value_y");
  hud.columnScale = data.GetFloat("front_end.hud.column_scale");
  hud.labelMargin = data.GetFloat("front_end.hud.label_margin");
  GetPair(data, "front_end.hud.score_x", hud.scoreX);
  GetPair(data, "front_end.hud.best_x", hud.bestX);
  GetPair(data, "front_end.hud.best_label_width", hud.bestLabelWidth);
  // DrawCounts passes these formats through fmt::runtime, which skips the compile-time check, so
  // they are checked here against sample arguments. 4 is the smallest positive count shown as a
  // number.
  hud.livesFormat = GetCheckedFormat(data, "front_end.hud.lives_format", int32_t{4});
  hud.bombsFormat = GetCheckedFormat(data, "front_end.hud.bombs_format", int32_t{4});
  // Lives and bombs share this format. The sample is the largest case, 3 with a three-character
  // text, since DrawCounts switches to a number from 4 up.
  hud.iconFormat =
      GetCheckedFormat(data, "front_end.hud.icon_format", int32_t{3}, std::string("abc"));
  hud.livesIcons = data.GetString("front_end.hud.lives_icons");
  hud.bombsIcons = data.GetString("front_end.hud.bombs_icons");
  return hud;
}

OverlayLayout BindOverlay(const TitleData& data) {
  return OverlayLayout{
      .iconSlotWidth = data.GetFloat("front_end.overlay.icon_slot_width"),
      .iconStep = data.GetFloat("front_end.overlay.icon_step"),
      .iconSize = data.GetFloat("front_end.overlay.icon_size"),
      .iconY = data.GetFloat("front_end.overlay.icon_y"),
      .centring = data.GetFloat("front_end.overlay.centring"),
  };
}

ResultsLayout BindResults(const TitleData& data) {
  ResultsLayout results;
  GetPair(data, "front_end.results.band", results.band);
  results.titleY = data.GetFloat("front_end.results.title_y");
  results.scoreLineY = data.GetFloat("front_end.results.score_line_y");
  results.scoreLineSize = data.GetFloat("front_end.results.score_line_size");
  // Both samples are strings: the format is checked for a score already turned into text, such as
  // 1,000, so an integer specifier would not fit it.
  results.scoreLineFormat = GetCheckedFormat(data, "front_end.results.score_line_format",
                                             std::string("SCORE"), std::string("1,000"));
  GetPair(data, "front_end.results.achievements_band", results.achievementsBand);
  results.achievementsTitleY = data.GetFloat("front_end.results.achievements_title_y");
  return results;
}

WaitLayout BindWait(const TitleData& data) {
  WaitLayout wait;
  GetPair(data, "front_end.wait.band", wait.band);
  wait.textY = data.GetFloat("front_end.wait.text_y");
  wait.failureBandHeight = data.GetFloat("front_end.wait.failure_band_height");
  GetPair(data, "front_end.wait.failure_line_offsets", wait.failureLineOffsets);
  return wait;
}

OptionsLayout BindOptions(const TitleData& data) {
  OptionsLayout options;
  options.volumeStep = data.GetFloat("front_end.options.volume_step");
  options.volumeFloor = data.GetFloat("front_end.options.volume_floor");
  options.percentScale = data.GetFloat("front_end.options.percent_scale");
  options.percentOffset = data.GetFloat("front_end.options.percent_offset");
  const std::string label("MOVE");
  const std::string value("LEFT STICK");
  // The index is the state of the control's bit, 0 for clear and 1 for set, so the order of the
  // two entries matters.
  options.controlFormats = {
      GetCheckedFormat(data, "front_end.options.control_clear_format", label, value),
      GetCheckedFormat(data, "front_end.options.control_set_format", label, value)};
  // The samples 0, 50 and 100 stand for the three ranges: index 0 for 0 percent or less, 1 for 1
  // to 99 and 2 for 100 and up. The percentage is checked as an integer.
  options.volumeFormats = {
      GetCheckedFormat(data, "front_end.options.volume_empty_format", label, 0),
      GetCheckedFormat(data, "front_end.options.volume_format", label, 50),
      GetCheckedFormat(data, "front_end.options.volume_full_format", label, 100)};
  return options;
}

PageLayout BindPage(const TitleData& data) {
  PageLayout page;
  GetPair(data, "front_end.page.band", page.band);
  page.panelTop = data.GetFloat("front_end.page.panel_top");
  page.titleY = data.GetFloat("front_end.page.title_y");
  return page;
}

HelpLayout BindHelp(const TitleData& data) {
  HelpLayout help;
  help.headingX = data.GetFloat("front_end.help.heading_x");
  help.bodyX = data.GetFloat("front_end.help.body_x");
  help.textWidth = data.GetFloat("front_end.help.text_width");
  // DrawHelpPage indexes this by line number, up to 12, and in the second mode reads just the
  // first nine values, so both modes share the same row positions.
  help.rows = data.GetFloats("front_end.help.rows", kHelpLineCount);
  return help;
}

ExtrasLayout BindExtras(const TitleData& data) {
  ExtrasLayout extras;
  extras.columnX = data.GetFloats("front_end.extras.column_x", kExtrasColumnCount);
  extras.rows = data.GetFloats("front_end.extras.rows", kExtrasRowCount);
  extras.columnFitWidth = data.GetFloat("front_end.extras.column_fit_width");
  extras.page1Lines = data.GetStrings("front_end.extras.page1_lines", kExtrasLinesPerPage);
  extras.page2Lines = data.GetStrings("front_end.extras.page2_lines", kExtrasLinesPerPage);
  return extras;
}

}  // namespace

// Fills a local object, so a throw from any entry leaves the stored tuning as it was. Entries are
// read one after another, and the first bad one ends the binding.
FrontEndTuning BindFrontEndTuning(const TitleData& data) {
  FrontEndTuning t;
  t.listTop = data.GetFloat("front_end.list_top");
  t.step = data.GetFloat("front_end.step");
  t.fadeCap = data.GetFloat("front_end.fade_cap");
  t.fadeFloor = data.GetFloat("front_end.fade_floor");
  t.screenMidX = data.GetFloat("front_end.screen_mid_x");
  t.standardTextSize = data.GetFloat("front_end.standard_text_size");
  t.textFitWidth = data.GetFloat("front_end.text_fit_width");
  t.bandGap = data.GetFloat("front_end.band_gap");
  t.launchPath = data.GetString("front_end.launch_path");
  t.imageTuningFloat = data.GetFloat("shared.image_tuning_float");
  t.titleTextScale = data.GetFloat("shared.title_text_scale");
  t.colours = BindColours(data);
  t.list = BindList(data);
  t.logo = BindLogo(data);
  t.titleScreen = BindTitleScreen(data);
  t.optionTitleOffset = data.GetFloat("front_end.option_title.offset");
  t.optionTitleBandHeight = data.GetFloat("front_end.option_title.band_height");
  t.optionTitleTextOffset = data.GetFloat("front_end.option_title.text_offset");
  t.confirmBandHeight = data.GetFloat("front_end.confirm.band_height");
  t.confirmSecondLineOffset = data.GetFloat("front_end.confirm.second_line_offset");
  t.bodyTextHeight = data.GetFloat("front_end.body_text_height");
  t.pause = BindPause(data);
  t.hud = BindHud(data);
  t.overlay = BindOverlay(data);
  t.results = BindResults(data);
  t.wait = BindWait(data);
  t.options = BindOptions(data);
  t.page = BindPage(data);
  t.help = BindHelp(data);
  t.extras = BindExtras(data);
  return t;
}

// Assigns into the same object, so references from GetFrontEndTuning stay valid and see the new
// values, but pointers into its strings or lists may not survive.
void SetFrontEndTuning(FrontEndTuning value) {
  *tuning = std::move(value);
}

const FrontEndTuning& GetFrontEndTuning() {
  return *tuning;
}

void InitFrontEnd() {
  try {
    // The front end's tuning is stored before the leaderboard's is bound, so a bad leaderboard
    // entry fails with the first already in place. Either TitleDataError ends in the same report.
    SetFrontEndTuning(BindFrontEndTuning(GetTitleData()));
    SetLeaderboardTuning(BindLeaderboardTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The front end's title data cannot be used: {}", error.what()));
  }
}

}  // namespace starvane
