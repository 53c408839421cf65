/*
 * Serves profiles, slots, settings, achievements and leaderboards from an SQLite database, and
 * holds back writes that the database refuses because it is locked. Public calls take the mutex
 * through Access, which first retries the kept writes; reads then overlay what is still kept, and
 * changes other than new profiles go through Write, which applies or queues them. Kept writes are
 * also retried at each frame and, with a time limit, at the run's end and in the destructor. The
 * private helpers expect the mutex to be held and must not call the public methods, since it is
 * not recursive.
 */
#include "kiln/online/online_store.h"

#include <algorithm>
#include <atomic>

#include "kiln/chrono/frame_clock.h"
#include "kiln/logging/logging.h"
#include "kiln/online/gamertag.h"
#include "kiln/online/store/run_lock.h"
#include "kiln/run_end/run_end_tasks.h"

namespace kiln::online {
namespace {

uint32_t OnlineCategory() {
  return KILN_LOG_CATEGORY("online");
}

std::atomic<OnlineStore*> active_store{nullptr};

bool IsUnsigned32(int64_t value) {
  return value >= 0 && value <= int64_t{UINT32_MAX};
}

// A store another connection holds (SQLite's write lock, a table it locked) refuses a write
// for now; any other error is a failure.
bool IsRefusedForNow(int code) {
  // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
  // 517 & 0xff is 5, SQLITE_BUSY.
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The connection's busy timeout, for a while.
class BusyTimeout {
 public:
  // The old timeout is read before the new one is set, and the destructor puts it back on every
  // way out of the scope.
  BusyTimeout(SqliteDb& db, std::chrono::milliseconds wait) : db_(db), was_(db.BusyTimeout()) {
    db_.SetBusyTimeout(wait);
  }
  ~BusyTimeout() { db_.SetBusyTimeout(was_); }
  // A copy would restore the timeout a second time, at the wrong moment.
  BusyTimeout(const BusyTimeout&) = delete;
  BusyTimeout& operator=(const BusyTimeout&) = delete;

 private:
  SqliteDb& db_;
  const std::chrono::milliseconds was_;
};

void WriteActiveStoreKept() {
  // The store is looked up when the task runs, so after SetActiveStore(nullptr) it does nothing.
  if (OnlineStore* store = active_store.load()) {
    store->WriteKeptAtEnd(OnlineStore::kEndWriteBound);
  }
}

// "1.2 s" since `since`.
std::string Since(std::chrono::steady_clock::time_point since) {
  return fmt::format(
      "{:.1f} s", std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

OnlineStore* GetActiveStore() {
  return active_store.load();
}

void SetActiveStore(OnlineStore* store) {
  active_store.store(store);
  if (store != nullptr) {
    AddRunEndTask(&WriteActiveStoreKept);
  }
}

OnlineStore::OnlineStore(std::string name, std::string notice)
    : name_(std::move(name)), notice_(std::move(notice)) {}

OnlineStore::~OnlineStore() {
  // The listener captures this, so it is removed before the members go away. The last attempt at
  // the kept writes follows.
  if (frame_listener_ != 0) {
    chrono::RemoveFrameListener(frame_listener_);
  }
  WriteKeptAtEnd(kEndWriteBound);
}

template <typename Body>
OnlineStore::Attempt OnlineStore::InTransaction(Body body) {
  std::string error;
  // IMMEDIATE asks for the write lock at the start, so a store locked by another writer normally
  // refuses here, before the body has done any work.
  if (!db_.Exec("BEGIN IMMEDIATE", &error)) {
    return {IsRefusedForNow(db_.LastCode()) ? Outcome::kRefused : Outcome::kFailed, error};
  }
  if (body() && db_.Exec("COMMIT", &error)) {
    return {};
  }
  // Empty when the body failed rather than COMMIT; the connection then still has the message.
  if (error.empty()) {
    error = db_.LastError();
  }
  // Taken before the ROLLBACK, which would replace the connection's last code.
  const Outcome outcome = IsRefusedForNow(db_.LastCode()) ? Outcome::kRefused : Outcome::kFailed;
  std::string ignored;
  db_.Exec("ROLLBACK", &ignored);
  return {outcome, error};
}

// The caller holds the lock from Access. True means written or kept; false means the write is lost
// and the error logged. `newly` is filled only by a direct attempt, so a caller must not rely on
// it for a kept write.
bool OnlineStore::Write(StoreWrite write, std::vector<uint32_t>* newly) {
  if (!kept_.empty()) {
    // Behind those kept, which the store still refuses (Access tried them): a later write
    // of a row must not be overtaken by an earlier one.
    Keep(std::move(write), "others are kept before it");
    return true;
  }
  const Attempt attempt = InTransaction([&] { return ApplyWrite(db_, write, newly); });
  // After the run's end nothing would retry a kept write, so a refusal then counts as a failure.
  if (attempt.outcome == Outcome::kRefused && !ended_) {
    Keep(std::move(write), attempt.error);
    return true;
  }
  if (attempt.outcome != Outcome::kWritten) {
    KILN_LOG_ERROR(OnlineCategory(), "{}: {} failed: {}", name_, WriteAction(write), attempt.error);
    return false;
  }
  return true;
}

void OnlineStore::Keep(StoreWrite write, const std::string& why) {
  // The write is described before it is moved into the queue below.
  KILN_LOG_WARN(OnlineCategory(),
                "The online store {} cannot take {} now ({}); it is kept and written as soon as "
                "the store lets it",
                name_, DescribeWrite(write, PlayerName(WriteXuid(write))), why);
  kept_.Add(std::move(write));
  // Registered once, at the first kept write, and left in place until the destructor; with an
  // empty queue WriteKept returns at once.
  if (frame_listener_ == 0) {
    frame_listener_ = chrono::AddFrameListener([this](uint64_t) { WriteKeptAtFrame(); });
  }
}

void OnlineStore::WriteKept(std::chrono::milliseconds wait) {
  if (kept_.empty()) {
    return;
  }
  const BusyTimeout timeout(db_, wait);
  // Stops at the first refusal, leaving that write and those behind it in order.
  while (!kept_.empty() && WriteNextKept()) {
  }
}

// Tries the oldest kept write. False means it was refused and stays at the front; true means it
// left the queue, whether written or failed. A write that fails for good is logged and dropped, as
// it would otherwise block those behind it forever.
bool OnlineStore::WriteNextKept() {
  const KeptWrites::Kept& next = kept_.front();
  // What it unlocks was told when it was kept.
  std::vector<uint32_t> unlocked;
  const Attempt attempt = InTransaction([&] { return ApplyWrite(db_, next.write, &unlocked); });
  if (attempt.outcome == Outcome::kRefused) {
    return false;
  }
  if (attempt.outcome == Outcome::kWritten) {
    KILN_LOG_INFO(OnlineCategory(), "The online store {} took {}, kept for {}", name_,
                  DescribeWrite(next.write, PlayerName(WriteXuid(next.write))), Since(next.since));
  } else {
    KILN_LOG_ERROR(OnlineCategory(), "{}: {} failed: {}", name_, WriteAction(next.write),
                   attempt.error);
  }
  // Only now, because `next` refers to the front element and the messages above use it.
  kept_.PopFront();
  return true;
}

void OnlineStore::WriteKeptAtFrame() {
  // Not holding the frame for a call on another thread either: the next frame tries again.
  const std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) {
    WriteKept(std::chrono::milliseconds(0));
  }
}

// Each public read or write starts here and holds the returned lock until it is done. A queue that
// is not empty afterwards means the store still refuses its oldest write, which Write relies on.
std::unique_lock<std::timed_mutex> OnlineStore::Access() {
  std::unique_lock lock(mutex_);
  // Not waiting: a frame and a read go on at once.
  WriteKept(std::chrono::milliseconds(0));
  return lock;
}

void OnlineStore::WriteKeptAtEnd(std::chrono::milliseconds bound) {
  // One deadline covers both waiting for the mutex and all the writes, so several kept writes
  // cannot multiply the wait.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::unique_lock lock(mutex_, std::defer_lock);
  if (!lock.try_lock_until(deadline)) {
    KILN_LOG_ERROR(OnlineCategory(),
                   "The online store {} was in use for {} ms at the run's end; what was kept for "
                   "it may not be written",
                   name_, bound.count());
    return;
  }
  // From here on Write no longer queues anything.
  ended_ = true;
  while (!kept_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each write may wait for what is left of the bound: with 300 ms of 1000 used, the next waits
    // up to 700. Past the deadline the wait is 0, which still allows one attempt.
    const BusyTimeout timeout(db_, std::max(left, std::chrono::milliseconds(0)));
    if (!WriteNextKept()) {
      break;  // refused for as long as the bound lets the end wait
    }
  }
  // Emptying the queue means a second call, as from the destructor after the run's end, does not
  // report the same writes again.
  std::deque<KeptWrites::Kept> never = kept_.TakeAll();
  if (never.empty()) {
    return;
  }
  std::vector<std::string> items;
  for (const KeptWrites::Kept& kept : never) {
    items.push_back(DescribeWrite(kept.write, PlayerName(WriteXuid(kept.write))));
  }
  KILN_LOG_ERROR(OnlineCategory(),
                 "The online store {} still refused the writes kept for it as the run ended: {} "
                 "{} never written",
                 name_, fmt::join(items, ", "), items.size() == 1 ? "was" : "were");
}

void OnlineStore::ReportBadRow(const char* table, int64_t rowid, const std::string& fault) {
  // emplace says whether the pair is new, so a bad row that is read again and again is logged
  // once.
  if (reported_rows_.emplace(table, rowid).second) {
    KILN_LOG_ERROR(OnlineCategory(), "{}: table {}, row {}: {}; the row is ignored", name_, table,
                   rowid, fault);
  }
}

std::vector<Profile> OnlineStore::ReadProfiles() {
  std::vector<Profile> profiles;
  Statement select(db_, "SELECT xuid, gamertag FROM profile ORDER BY seq, xuid");
  while (select.Step() == SQLITE_ROW) {
    // SQLite integers are signed; the cast gives back an XUID whose top bit is set.
    const auto xuid = static_cast<uint64_t>(select.Int(0));
    // A value that is not text becomes an empty name, which the gamertag check below turns down.
    std::string gamertag = select.ColumnType(1) == SQLITE_TEXT ? select.Text(1) : std::string();
    if (xuid == 0) {
      ReportBadRow("profile", select.Int(0), "the XUID is 0");
    } else if (!IsValidGamertag(gamertag)) {
      ReportBadRow("profile", select.Int(0),
                   fmt::format("the gamertag '{}' is not 1 to 15 of A-Z, 0-9 and space", gamertag));
    } else {
      profiles.push_back({xuid, std::move(gamertag)});
    }
  }
  return profiles;
}

std::optional<Profile> OnlineStore::ReadProfile(uint64_t xuid) {
  // Goes through the full list so that a row found bad there counts as no profile here too.
  for (Profile& profile : ReadProfiles()) {
    if (profile.xuid == xuid) {
      return std::move(profile);
    }
  }
  return std::nullopt;
}

// Falls back to the XUID as 16 hex digits, so messages can name a player without a usable profile.
std::string OnlineStore::PlayerName(uint64_t xuid) {
  const std::optional<Profile> profile = ReadProfile(xuid);
  return profile ? profile->gamertag : fmt::format("{:016X}", xuid);
}

std::vector<Profile> OnlineStore::Profiles() {
  const auto lock = Access();
  return ReadProfiles();
}

std::optional<Profile> OnlineStore::FindProfile(uint64_t xuid) {
  const auto lock = Access();
  return ReadProfile(xuid);
}

std::optional<Profile> OnlineStore::SlotProfile(uint32_t slot) {
  const auto lock = Access();
  Statement select(db_, "SELECT rowid, slot, xuid FROM slot WHERE slot = ?1");
  select.Bind(1, int64_t{slot});
  std::optional<uint64_t> stored;
  if (select.Step() == SQLITE_ROW) {
    stored = static_cast<uint64_t>(select.Int(2));
    if (*stored == 0) {
      ReportBadRow("slot", select.Int(0), "the XUID is 0");
      stored.reset();
    }
  }
  // Kept sign-ins go over the stored row, and may fill or empty the slot.
  const std::optional<uint64_t> xuid = kept_.SlotXuid(slot, stored);
  if (!xuid) {
    return std::nullopt;
  }
  std::optional<Profile> profile = ReadProfile(*xuid);
  // Only an XUID that came from the row is reported against it; one that a kept write brought in
  // has no row to blame.
  if (!profile && xuid == stored) {
    ReportBadRow("slot", select.Int(0), fmt::format("no profile has the XUID {:016X}", *xuid));
  }
  return profile;
}

std::optional<std::vector<uint8_t>> OnlineStore::TitleSetting(uint64_t xuid, uint32_t setting_id) {
  const auto lock = Access();
  // Kept data is newer than the row, so the row is not read at all.
  if (std::optional<std::vector<uint8_t>> kept = kept_.TitleSetting(xuid, setting_id)) {
    return kept;
  }
  Statement select(db_,
                   "SELECT rowid, data FROM title_setting WHERE xuid = ?1 AND setting_id = ?2");
  select.Bind(1, XuidKey(xuid)).Bind(2, int64_t{setting_id});
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  if (select.ColumnType(1) != SQLITE_BLOB) {
    ReportBadRow("title_setting", select.Int(0), "the data is not a blob");
    return std::nullopt;
  }
  std::vector<uint8_t> data = select.Blob(1);
  // The same limits as WriteTitleSettings applies, checked again because the file may hold other
  // data.
  if (data.empty() || data.size() > kMaxSettingSize) {
    ReportBadRow("title_setting", select.Int(0),
                 fmt::format("the data holds {} bytes, not 1 to {}", data.size(), kMaxSettingSize));
    return std::nullopt;
  }
  return data;
}

// Reads the table alone: no kept write is laid over gamer settings.
std::optional<int64_t> OnlineStore::GamerSetting(uint64_t xuid, uint32_t setting_id) {
  const auto lock = Access();
  Statement select(db_,
                   "SELECT rowid, value FROM gamer_setting WHERE xuid = ?1 AND setting_id = ?2");
  select.Bind(1, XuidKey(xuid)).Bind(2, int64_t{setting_id});
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  if (select.ColumnType(1) != SQLITE_INTEGER || select.Int(1) < INT32_MIN ||
      select.Int(1) > INT32_MAX) {
    ReportBadRow("gamer_setting", select.Int(0), "the value is not a 32-bit integer");
    return std::nullopt;
  }
  return select.Int(1);
}

// Stored unlocks come first, in unlock order, then the kept ones that are not stored. The caller
// holds the lock.
std::vector<AchievementUnlock> OnlineStore::ReadAchievements(uint64_t xuid) {
  std::vector<AchievementUnlock> unlocks;
  Statement select(db_,
                   "SELECT rowid, achievement_id, unlocked_at FROM achievement WHERE xuid = ?1 "
                   "ORDER BY unlocked_seq, achievement_id");
  select.Bind(1, XuidKey(xuid));
  while (select.Step() == SQLITE_ROW) {
    if (!IsUnsigned32(select.Int(1))) {
      ReportBadRow("achievement", select.Int(0),
                   fmt::format("the achievement id {} is out of range", select.Int(1)));
    } else if (select.Int(2) < 0) {
      ReportBadRow("achievement", select.Int(0), "the unlock time is negative");
    } else {
      unlocks.push_back(
          {static_cast<uint32_t>(select.Int(1)), static_cast<uint64_t>(select.Int(2))});
    }
  }
  kept_.AddAchievements(xuid, &unlocks);
  return unlocks;
}

std::vector<AchievementUnlock> OnlineStore::Achievements(uint64_t xuid) {
  const auto lock = Access();
  return ReadAchievements(xuid);
}

std::optional<int64_t> OnlineStore::Rating(uint32_t view_id, uint64_t xuid) {
  const auto lock = Access();
  Statement select(db_, "SELECT rating FROM leaderboard WHERE view_id = ?1 AND xuid = ?2");
  select.Bind(1, int64_t{view_id}).Bind(2, XuidKey(xuid));
  std::optional<int64_t> stored;
  if (select.Step() == SQLITE_ROW) {
    stored = select.Int(0);
  }
  // The higher of the two wins, so a kept score below the stored one changes nothing.
  return kept_.Rating(view_id, xuid, stored);
}

std::vector<RatingRow> OnlineStore::RankedRows(uint32_t view_id) {
  const auto lock = Access();
  std::vector<StoredRating> stored;
  Statement select(db_,
                   "SELECT rowid, xuid, rating, seq FROM leaderboard WHERE view_id = ?1 "
                   "ORDER BY rating DESC, seq ASC, xuid ASC");
  select.Bind(1, int64_t{view_id});
  while (select.Step() == SQLITE_ROW) {
    if (select.ColumnType(2) != SQLITE_INTEGER) {
      ReportBadRow("leaderboard", select.Int(0), "the rating is not an integer");
    } else {
      stored.push_back(
          {static_cast<uint64_t>(select.Int(1)), select.Int(2), select.Int(3), select.Int(0)});
    }
  }
  // Merged before ranks are given, as a kept rating can move its player past others.
  kept_.AddRatings(view_id, &stored);
  std::vector<Profile> profiles = ReadProfiles();
  std::vector<RatingRow> rows;
  for (const StoredRating& row : stored) {
    auto profile = std::find_if(profiles.begin(), profiles.end(),
                                [&row](const Profile& p) { return p.xuid == row.xuid; });
    if (profile == profiles.end()) {
      ReportBadRow("leaderboard", row.rowid,
                   fmt::format("no profile has the XUID {:016X}", row.xuid));
    } else {
      rows.push_back(
          {row.xuid, static_cast<uint32_t>(rows.size() + 1), row.rating, profile->gamertag});
    }
  }
  return rows;
}

// Unlike the other changes, a refused creation is not kept: the caller gets none and must ask
// again.
std::optional<uint64_t> OnlineStore::CreateProfile(const std::string& gamertag) {
  if (!IsValidGamertag(gamertag)) {
    return std::nullopt;
  }
  const auto lock = Access();
  uint64_t xuid = 0;
  const Attempt attempt = InTransaction([&] {
    // Read inside the write transaction, so no other connection can add a profile between this and
    // the insert and lead to the same XUID or place.
    Statement last(db_, "SELECT max(xuid), max(seq) FROM profile");
    if (last.Step() != SQLITE_ROW) {
      return false;
    }
    const uint64_t highest = static_cast<uint64_t>(last.Int(0));
    // XUIDs start at kLocalUserXuid and go up by one from the highest in the table.
    xuid = highest < kLocalUserXuid ? kLocalUserXuid : highest + 1;
    Statement insert(db_, "INSERT INTO profile(xuid, gamertag, seq) VALUES(?1, ?2, ?3)");
    insert.Bind(1, XuidKey(xuid)).Bind(2, gamertag).Bind(3, last.Int(1) + 1);
    return insert.Step() == SQLITE_DONE;
  });
  if (attempt.outcome != Outcome::kWritten) {
    KILN_LOG_ERROR(OnlineCategory(), "{}: making a profile failed: {}", name_, attempt.error);
    return std::nullopt;
  }
  return xuid;
}

// True also when the change is only kept. In the kept writes an XUID of 0 empties the slot.
bool OnlineStore::BindSlot(uint32_t slot, uint64_t xuid) {
  if (slot >= kSlotCount) {
    return false;
  }
  const auto lock = Access();
  return Write(SlotWrite{slot, xuid}, nullptr);
}

bool OnlineStore::WriteTitleSettings(uint64_t xuid, std::span<const TitleSettingValue> settings) {
  if (xuid == 0) {
    return false;
  }
  // All settings are checked before any is written, so one bad size rejects the whole call and
  // changes nothing.
  for (const TitleSettingValue& setting : settings) {
    if (setting.data.empty() || setting.data.size() > kMaxSettingSize) {
      return false;
    }
  }
  const auto lock = Access();
  return Write(SettingsWrite{xuid, {settings.begin(), settings.end()}}, nullptr);
}

// `newly` must not be null; it is set only on success, to the ids this call unlocks. A written
// change reports what the database added, a kept one what the comparison below finds.
bool OnlineStore::UnlockAchievements(uint64_t xuid, std::span<const uint32_t> ids,
                                     uint64_t unlocked_at, std::vector<uint32_t>* newly) {
  if (xuid == 0) {
    return false;
  }
  const auto lock = Access();
  // Those it unlocks, should it be kept: the ones neither stored nor kept before.
  std::vector<AchievementUnlock> known = ReadAchievements(xuid);
  std::vector<uint32_t> added;
  for (uint32_t id : ids) {
    if (std::none_of(known.begin(), known.end(),
                     [id](const AchievementUnlock& unlock) { return unlock.id == id; })) {
      // Added to the known ones as well, so a repeated id counts once: ids 5, 5, 7 with 7 already
      // unlocked give only 5.
      known.push_back({id, unlocked_at});
      added.push_back(id);
    }
  }
  std::vector<uint32_t> written;
  if (!Write(AchievementsWrite{xuid, {ids.begin(), ids.end()}, unlocked_at}, &written)) {
    return false;
  }
  *newly = kept_.empty() ? std::move(written) : std::move(added);
  return true;
}

// The ratings go in as one write, so they are stored, kept or lost together.
bool OnlineStore::WriteRatings(uint64_t xuid, std::span<const ViewRating> ratings) {
  if (xuid == 0) {
    return false;
  }
  const auto lock = Access();
  return Write(RatingsWrite{xuid, {ratings.begin(), ratings.end()}}, nullptr);
}

}  // namespace kiln::online
