/*
 * Serves leaderboard pages and friend lists in two stages: creating an enumerator checks the
 * arguments and captures them in a fill function, and XEnumerate later runs that function against
 * the online store. Creation also reports the buffer size, so the caller can allocate between the
 * two calls. The direct read of chosen players needs no enumerator but shares the request path and
 * the layout writer. Rows are fetched when the request runs, so a page shows the scores of that
 * moment and not those at creation.
 */
#include "console/xam/stats.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/online_request.h"
#include "kiln/online/online_store.h"
#include "kiln/system/xobject.h"

namespace console::xam {
namespace {

using kiln::online::OnlineStore;
using kiln::online::RatingRow;
using kiln::system::object_ref;
using kiln::system::XObject;

// Bounds a page of rows or friends; XUserReadStats admits one more, 101 players.
constexpr uint32_t kMaxRows = 100;
constexpr uint32_t kViewCount = 2;  // one leaderboard view per game mode

// Fills an enumeration's buffer and answers its item count; none when it failed.
using Fill = std::function<std::optional<uint32_t>(OnlineStore& store, uint8_t* buffer)>;

// Puts a fill function and its buffer size behind a kernel handle, so XEnumerate can run a
// leaderboard page or a friends list without knowing which it has. Nothing in it changes after
// construction, so the same enumerator can be run again and fetches afresh.
class XEnumerator final : public XObject {
 public:
  XEnumerator(kiln::system::KernelState& kernel, uint32_t size, Fill fill)
      : XObject(kernel), size(size), fill(std::move(fill)) {}

  const uint32_t size;  // the buffer an enumeration needs
  const Fill fill;

 protected:
  bool SatisfyWait() override { return false; }  // an enumerator is not waited on
};

// Room for both headers and a full page, even if fewer rows come back. Callers bound `row_count`
// to at most 101 first, which keeps the result well within 32 bits.
uint32_t StatsBufferSize(uint32_t row_count) {
  return static_cast<uint32_t>(sizeof(StatsReadResults) + sizeof(StatsView) +
                               row_count * sizeof(StatsRow));
}

// Lays one view out in `buffer`: the header, the view, then its rows.
uint32_t WriteView(uint8_t* buffer, uint32_t view_id, uint32_t total,
                   const std::vector<RatingRow>& rows) {
  // Header, view and rows point to one another inside the caller's buffer, so the results are only
  // good while that buffer stays in place; copying the bytes elsewhere would leave the pointers
  // aimed at the old one.
  auto* results = new (buffer) StatsReadResults{};
  auto* view = new (buffer + sizeof(StatsReadResults)) StatsView{};
  auto* out = reinterpret_cast<StatsRow*>(buffer + sizeof(StatsReadResults) + sizeof(StatsView));
  for (size_t i = 0; i < rows.size(); ++i) {
    StatsRow& row = *new (&out[i]) StatsRow{};
    row.xuid = rows[i].xuid;
    row.rank = rows[i].rank;
    row.rating = rows[i].rating;
    // One byte less than the field is copied into a row that starts out zeroed, so an overlong
    // gamertag is cut short but still ends in a null.
    std::strncpy(row.gamertag, rows[i].gamertag.c_str(), sizeof(row.gamertag) - 1);
  }
  *view = StatsView{view_id, total, static_cast<uint32_t>(rows.size()), out};
  *results = StatsReadResults{1, view};
  // Counts views, not rows: a page without rows still answers 1, and the caller finds the row
  // count in the view.
  return 1;
}

uint32_t CreateEnumerator(uint32_t size, Fill fill, uint32_t* buffer_size,
                          kernel::Handle* enumerator) {
  kiln::system::KernelState* kernel_state = kernel::CurrentKernel();
  // Both outputs stay untouched on this failure.
  if (kernel_state == nullptr || Store() == nullptr) {
    return kErrorFunctionFailed;
  }
  *buffer_size = size;
  *enumerator = kernel::CreateHandle(
      object_ref<XObject>(new XEnumerator(*kernel_state, size, std::move(fill))));
  return kErrorSuccess;
}

// Where a page starts (0-based) in the ranked rows of its view; none for an empty page.
using PageStart = std::function<std::optional<size_t>(const std::vector<RatingRow>&)>;

// A page of `count` rows of `view_id` as the store holds them when the enumeration runs;
// the view's total is set also when the page is empty.
uint32_t CreatePageEnumerator(uint32_t view_id, uint32_t count, PageStart start_of,
                              uint32_t* buffer_size, kernel::Handle* enumerator) {
  // The fill function outlives this call, so it captures the view id and count by value and keeps
  // nothing of the caller's spec.
  return CreateEnumerator(
      StatsBufferSize(count),
      [view_id, count, start_of = std::move(start_of)](OnlineStore& store,
                                                       uint8_t* buffer) -> std::optional<uint32_t> {
        const std::vector<RatingRow> all = store.RankedRows(view_id);
        // No start and a start past the end both become the row count, which makes the page empty
        // and keeps the iterators in range. With 25 rows and pages of 10, start 20 gives positions
        // 20 to 24 and start 30 gives none.
        const size_t first = std::min(start_of(all).value_or(all.size()), all.size());
        const size_t last = std::min(all.size(), first + count);
        return WriteView(buffer, view_id, static_cast<uint32_t>(all.size()),
                         std::vector<RatingRow>(all.begin() + static_cast<ptrdiff_t>(first),
                                                all.begin() + static_cast<ptrdiff_t>(last)));
      },
      buffer_size, enumerator);
}

// One spec naming one of the title's leaderboard views.
bool IsOneView(uint32_t spec_count, const StatsSpec* specs) {
  return spec_count == 1 && specs != nullptr && specs->viewId < kViewCount;
}

// The FriendRecord entries of the players other than `own`, from the `first`th on, at
// most `count`; answers how many were written.
uint32_t WriteFriends(uint8_t* buffer, OnlineStore& store, uint64_t own, uint32_t first,
                      uint32_t count) {
  // Counts only other players, so `first` is a position in the list without the own profile. For
  // the profiles A, own, B, C and `first` 1, A is skipped and B and C are written.
  uint32_t skipped = 0;
  uint32_t written = 0;
  auto* out = reinterpret_cast<FriendRecord*>(buffer);
  for (const kiln::online::Profile& profile : store.Profiles()) {
    if (profile.xuid == own) {
      continue;
    }
    if (skipped < first) {
      ++skipped;
      continue;
    }
    // Tested before the write, because the buffer has room for just `count` entries.
    if (written == count) {
      break;
    }
    new (&out[written++]) FriendRecord{profile.xuid, {}};
  }
  return written;
}

}  // namespace

uint32_t XUserCreateStatsEnumeratorByRank(uint32_t /*title_id*/, uint32_t first_rank,
                                          uint32_t row_count, uint32_t spec_count,
                                          const StatsSpec* specs, uint32_t* buffer_size,
                                          kernel::Handle* enumerator) {
  // Refusing rank 0 keeps the subtraction below from wrapping. A rank beyond the last row is
  // accepted and yields an empty page.
  if (!IsOneView(spec_count, specs) || first_rank == 0 || row_count == 0 || row_count > kMaxRows) {
    return kErrorInvalidParameter;
  }
  return CreatePageEnumerator(
      specs->viewId, row_count,
      [first_rank](const std::vector<RatingRow>&) -> std::optional<size_t> {
        // Ranks count from 1 and positions from 0, so rank 11 starts at position 10.
        return size_t{first_rank} - 1;
      },
      buffer_size, enumerator);
}

uint32_t XUserCreateStatsEnumeratorByXuid(uint32_t /*title_id*/, uint64_t xuid, uint32_t row_count,
                                          uint32_t spec_count, const StatsSpec* specs,
                                          uint32_t* buffer_size, kernel::Handle* enumerator) {
  if (!IsOneView(spec_count, specs) || xuid == 0 || row_count == 0 || row_count > kMaxRows) {
    return kErrorInvalidParameter;
  }
  return CreatePageEnumerator(
      specs->viewId, row_count,
      [xuid, row_count](const std::vector<RatingRow>& rows) -> std::optional<size_t> {
        auto found = std::find_if(rows.begin(), rows.end(),
                                  [xuid](const RatingRow& row) { return row.xuid == xuid; });
        if (found == rows.end()) {
          return std::nullopt;
        }
        // Pages are aligned to their size, so paging on by rank from here meets the
        // same pages.
        const auto at = static_cast<size_t>(found - rows.begin());
        // Integer division drops the remainder: position 27 with pages of 10 gives 27 / 10 * 10 =
        // 20, the page of positions 20 to 29.
        return at / row_count * row_count;
      },
      buffer_size, enumerator);
}

uint32_t XFriendsCreateEnumerator(uint32_t user_index, uint32_t first, uint32_t count,
                                  uint32_t* buffer_size, kernel::Handle* enumerator) {
  if (count == 0 || count > kMaxRows) {
    return kErrorInvalidParameter;
  }
  // The profile found here is only a precondition and is not kept; the fill function looks the
  // slot up again, so the list leaves out whoever is signed in when it runs.
  if (user_index > 3 || Store() == nullptr || !Store()->SlotProfile(user_index)) {
    return kErrorNoSuchUser;
  }
  return CreateEnumerator(
      static_cast<uint32_t>(count * sizeof(FriendRecord)),
      [user_index, first, count](OnlineStore& store, uint8_t* buffer) -> std::optional<uint32_t> {
        // A player signed out since has no friends to list.
        const std::optional<kiln::online::Profile> own = store.SlotProfile(user_index);
        // Zero is a completed list without entries, whereas nullopt would report a failure.
        return own ? WriteFriends(buffer, store, own->xuid, first, count) : 0;
      },
      buffer_size, enumerator);
}

uint32_t XEnumerate(kernel::Handle handle, void* buffer, uint32_t buffer_size,
                    uint32_t* /*item_count*/, XOverlapped* overlapped) {
  object_ref<XObject> object = kernel::LookupHandle(handle);
  // Null for a handle to another kind of object as well as for one that finds nothing, so both are
  // refused below.
  auto* enumerator = dynamic_cast<XEnumerator*>(object.get());
  if (enumerator == nullptr) {
    return kErrorInvalidHandle;
  }
  // The full page must fit even if the store has fewer entries. The needed size is not reported
  // here; the caller has it from creation.
  if (buffer == nullptr || buffer_size < enumerator->size) {
    return kErrorInsufficientBuffer;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  // Holding `object` in the request keeps the enumerator alive until the fill has run, even if the
  // title closes the handle first; the raw pointer alone would not. The buffer is only borrowed
  // and must last as long.
  return RunCountedRequest(
      overlapped, RequestKind::kRead,
      [object, enumerator, bytes](OnlineStore& store) { return enumerator->fill(store, bytes); });
}

uint32_t XUserReadStats(uint32_t /*title_id*/, uint32_t xuid_count, const uint64_t* xuids,
                        uint32_t spec_count, const StatsSpec* specs, uint32_t* buffer_size,
                        void* buffer, XOverlapped* overlapped) {
  if (!IsOneView(spec_count, specs) || xuid_count == 0 || xuid_count > kMaxRows + 1) {
    return kErrorInvalidParameter;
  }
  const uint32_t needed = StatsBufferSize(xuid_count);
  // Answers a size query: the caller asks without a buffer, allocates, and calls again. It comes
  // before the overlapped check, so the query needs no overlapped structure.
  if (buffer == nullptr || *buffer_size < needed) {
    *buffer_size = needed;
    return kErrorInsufficientBuffer;
  }
  if (overlapped == nullptr) {
    return kErrorInvalidParameter;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  const uint32_t view_id = specs->viewId;
  // Copied because the request may run after the caller's array is gone.
  std::vector<uint64_t> wanted(xuids, xuids + xuid_count);
  return RunCountedRequest(
      overlapped, RequestKind::kRead,
      [bytes, view_id, wanted = std::move(wanted)](OnlineStore& store) -> std::optional<uint32_t> {
        const std::vector<RatingRow> all = store.RankedRows(view_id);
        std::vector<RatingRow> rows;
        // Gives one row per requested id, in the order asked and with duplicates repeated, so the
        // caller can match rows by index and their number equals the one the buffer was sized for.
        for (uint64_t xuid : wanted) {
          auto found = std::find_if(all.begin(), all.end(),
                                    [xuid](const RatingRow& row) { return row.xuid == xuid; });
          if (found != all.end()) {
            rows.push_back(*found);
          } else {
            // A player without a score still takes a row, which keeps the later ones aligned; the
            // name is empty if the store has no such profile.
            std::optional<kiln::online::Profile> profile = store.FindProfile(xuid);
            rows.push_back({xuid, 0, 0, profile ? profile->gamertag : std::string()});
          }
        }
        // The total is the size of the whole view, not the number of players asked for.
        return WriteView(bytes, view_id, static_cast<uint32_t>(all.size()), rows);
      });
}

}  // namespace console::xam
