/*
 * Moves the player through the leaderboard by changing the position, view and table in the shared
 * LeaderboardData and asking for rows when those held no longer fit. LeaderboardScreenInput turns
 * button presses into calls to the navigation functions, which reset or shift the position and
 * then either copy a page from the friends cache or call RequestLeaderboardRows. Back works at any
 * time, but other input waits until no read is in flight and no refresh is pending.
 */
#include "game/online/leaderboard_screen.h"

#include <algorithm>

#include "console/xam/system_screens.h"
#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/online/leaderboard_data.h"
#include "game/online/leaderboard_requests.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

// Any one of these held turns X from the view switch into a jump to the last page.
constexpr uint32_t kPagingHeld = kMenuLB | kMenuRB | kMenuLT | kMenuRT;

// The view starts again from its top.
void ResetPosition() {
  LeaderboardData& board = GetLeaderboardData();
  board.firstRow = 0;
  board.totalRows = 0;
  board.cursor = 0;
  board.shownRows = 0;
  board.friendsRowCount = 0;
  // The next request uses this flag up, so it is set again on every reset into this view.
  if (board.viewMode == LeaderboardView::AroundMe) {
    board.centreOnPlayer = 1;
  }
  if (IsPlayerOnline()) {
    RequestLeaderboardRows();
  }
}

void ScrollWithCue(int32_t delta) {
  if (ScrollLeaderboard(delta)) {
    PlayPrimaryCue(kCueSelect);
  }
}

// A or START on a row: the row's player card, or the sign-in for a player without a
// profile.
void ShowRowPlayer() {
  const LeaderboardData& board = GetLeaderboardData();
  const int32_t controller = GetGameFlowState().claimedController;
  // -1 means no controller has been claimed, and it must not reach the slot lookup below.
  if (controller == -1) {
    return;
  }
  PlayPrimaryCue(kCueSelect);
  const SigninState state = GetPlayerSlot(controller)->signinState;
  if (state == SigninState::SignedInLocally || state == SigninState::SignedInOnline) {
    console::xam::XShowGamerCardUI(static_cast<uint32_t>(controller),
                                   board.page[board.cursor].xuid);
  } else {
    console::xam::XShowSigninUI(1, 0);
  }
}

}  // namespace

void OpenLeaderboards() {
  LeaderboardData& board = GetLeaderboardData();
  board.totalRows = 0;
  board.firstRow = 0;
  board.cursor = 0;
  board.shownRows = 0;
  board.friendsRowCount = 0;
  const GameFlowState& flow = GetGameFlowState();
  if (flow.InGame()) {
    // A table number above 1 is ignored and the board keeps the table it had.
    if (flow.leaderboardTable <= 1) {
      board.table = static_cast<int32_t>(flow.leaderboardTable);
    }
  } else {
    board.table = 0;
  }
  board.viewMode = LeaderboardView::Friends;
  board.centreOnPlayer = 0;
  if (IsPlayerOnline()) {
    // If the screen is reopened while an earlier read is in flight, this becomes a refresh, which
    // uses the view and table set above.
    RequestLeaderboardRows();
  }
}

void NextLeaderboardView() {
  LeaderboardData& board = GetLeaderboardData();
  // Relies on the three views having the values 0 to 2 in the order they are stepped through.
  board.viewMode = static_cast<LeaderboardView>((static_cast<int32_t>(board.viewMode) + 1) % 3);
  ResetPosition();
}

void NextLeaderboardTable() {
  LeaderboardData& board = GetLeaderboardData();
  board.table = (board.table + 1) % 2;
  ResetPosition();
}

bool ScrollLeaderboard(int32_t delta) {
  LeaderboardData& board = GetLeaderboardData();
  if (board.inFlight != 0 || board.refreshPending != 0) {
    return false;
  }
  // The start of the last page, with total - 1 so that a full last page is not followed by an
  // empty one. If a page held 10 rows, 23 rows would give 20 and 20 rows would give 10.
  const int32_t last =
      std::max((board.totalRows - 1) / kLeaderboardRowsPerPage, 0) * kLeaderboardRowsPerPage;
  // Added in 64 bits, because delta may be the whole row count and the sum could overflow an
  // int32_t before it is clamped.
  const int32_t target =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{board.firstRow} + delta, 0, last));
  if (target == board.firstRow) {
    return false;
  }
  board.firstRow = target;
  // The friends rows are already in memory, so the page changes at once. The other views have to
  // read, and the request puts the cursor back to 0 itself.
  if (board.viewMode == LeaderboardView::Friends && board.friendsRowCount > 0) {
    CopyLeaderboardPage();
    board.cursor = 0;
  } else {
    RequestLeaderboardRows();
  }
  return true;
}

void LeaderboardScreenInput(MenuInput* input) {
  const uint32_t pressed = input->pressed;
  if ((pressed & kMenuBack) != 0) {
    PlayPrimaryCue(kCueBack);
    if (GetGameFlowState().InGame()) {
      ShowPauseMenu(0);
    } else {
      ShowMainMenu(0);
    }
    return;  // the screen is closed: nothing else may act on it
  }
  LeaderboardData& board = GetLeaderboardData();
  if (board.inFlight != 0 || board.refreshPending != 0) {
    return;
  }
  if (board.shownRows > 0) {
    const int32_t n = std::min(board.shownRows, kLeaderboardRowsPerPage);
    if ((pressed & kMenuUp) != 0) {
      PlayPrimaryCue(kCueCursorMove);
      // Adding n keeps the sum from going negative, so the cursor wraps: with 7 rows, up from row
      // 0 gives (0 + 7 - 1) % 7 = 6.
      board.cursor = (board.cursor + n - 1) % n;
    }
    if ((pressed & kMenuDown) != 0) {
      PlayPrimaryCue(kCueCursorMove);
      board.cursor = (board.cursor + 1) % n;
    }
    if ((pressed & (kMenuStart | kMenuA)) != 0) {
      ShowRowPlayer();
    }
  }
  if (!IsPlayerOnline()) {
    return;
  }
  // One chain, so at most one of these acts in a frame. X with a paging button held has to be
  // tested before plain X, which would otherwise take the press.
  if ((pressed & kMenuY) != 0) {
    PlayPrimaryCue(kCueSelect);
    NextLeaderboardTable();
  } else if ((pressed & kMenuX) != 0 && (input->held & kPagingHeld) != 0) {
    // A step of the whole row count always overshoots, and ScrollLeaderboard clamps it to the last
    // page.
    ScrollWithCue(board.totalRows);
  } else if ((pressed & kMenuX) != 0) {
    PlayPrimaryCue(kCueSelect);
    NextLeaderboardView();
  } else if ((pressed & kMenuLB) != 0) {
    ScrollWithCue(-kLeaderboardRowsPerPage);
  } else if ((pressed & kMenuRB) != 0) {
    ScrollWithCue(kLeaderboardRowsPerPage);
  } else if (board.totalRows == 0 && board.shownRows == 0 && board.noData == 0) {
    // A player who signed in while the screen was open gets rows without a button.
    OpenLeaderboards();
  }
}

}  // namespace starvane
