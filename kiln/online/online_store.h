// The local online-services store: profiles and the slots they are signed in on, the
// profile settings, achievements and leaderboard ratings, kept in one SQLite database
// (online.db in the user data folder, or in memory). Every write is one transaction,
// committed (WAL, synchronous FULL) before the call returns, or, where the store refuses it
// for now (another connection holds SQLite's write lock), kept and written in order as soon
// as the store lets it (kept_writes.h), at the latest at the run's end; reads answer as if
// the kept ones were written. Rows read back are checked: a bad one is logged once, naming
// the file, the table and the fault, and reads as absent. Any thread may call it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "kiln/online/kept_writes.h"
#include "kiln/online/sqlite_db.h"
#include "kiln/online/store/start_wait.h"
#include "kiln/online/store_records.h"
#include "kiln/online/store_write.h"

namespace kiln::online {

// The profile a new store signs in on slot 0.
inline constexpr uint64_t kLocalUserXuid = 0x0009000053560001ull;
inline constexpr const char* kFirstGamertag = "PLAYER 1";
inline constexpr uint32_t kSlotCount = 4;
inline constexpr uint32_t kMaxSettingSize = 1000;
inline constexpr const char* kStoreFileName = "online.db";

namespace store {
class Opener;
class RunLock;
}  // namespace store

class OnlineStore {
 public:
  // The store in `folder`/online.db (or the file that link leads to), made when missing,
  // held under the runs' lock (store/run_lock.h) while open. The run judges it unless
  // another run of the game has it open after judging it. A store whose saved data opening
  // it would lose (a file that is not a database, fails its check or lacks tables, a WAL or
  // journal holding saved data beside an empty database file or a WAL SQLite would not read
  // whole) is set aside, its files moved as found into one folder online.db.damaged-<UTC
  // time>, for a fresh one. One that cannot be judged (another program has it open, a read
  // fails, too little memory, a hot rollback journal) is used as it is, unless a write would
  // go over saved data it holds. Another run starting on it, another program holding it
  // locked or having open such a store is waited for (`waits`). A newer schema, a folder
  // or file that cannot be written, a holder that does not let go or a set that cannot be
  // moved whole leaves the files alone and keeps the store in memory. Each of these is one
  // logged line, and what costs the player saved data is in the notice too.
  static std::unique_ptr<OnlineStore> OpenFolder(const std::filesystem::path& folder,
                                                 const store::StartWaits& waits = {});
  static std::unique_ptr<OnlineStore> OpenInMemory();
  ~OnlineStore();

  // The file's path, or ":memory:".
  const std::string& name() const { return name_; }
  bool in_memory() const { return name_ == ":memory:"; }
  // What happened at opening that the player should hear about (a file set aside, the
  // store kept in memory); empty when nothing.
  const std::string& notice() const { return notice_; }

  std::vector<Profile> Profiles();
  std::optional<Profile> FindProfile(uint64_t xuid);
  // The profile signed in on `slot`; none for an empty slot.
  std::optional<Profile> SlotProfile(uint32_t slot);
  std::optional<std::vector<uint8_t>> TitleSetting(uint64_t xuid, uint32_t setting_id);
  std::optional<int64_t> GamerSetting(uint64_t xuid, uint32_t setting_id);
  std::vector<AchievementUnlock> Achievements(uint64_t xuid);
  std::optional<int64_t> Rating(uint32_t view_id, uint64_t xuid);
  // Every row of a view, ranked; rows of unknown players are left out.
  std::vector<RatingRow> RankedRows(uint32_t view_id);

  // Writes: false where the write failed (logged). One the store refuses for now is kept,
  // said once in the log, and written at the next access to the store, at a presented frame
  // or at the run's end, whichever comes first; it is no failure.
  // A profile is made at once or not at all: its XUID follows the profiles there are.
  std::optional<uint64_t> CreateProfile(const std::string& gamertag);
  // Signs `xuid` in on `slot`, or signs the slot out with 0.
  bool BindSlot(uint32_t slot, uint64_t xuid);
  bool WriteTitleSettings(uint64_t xuid, std::span<const TitleSettingValue> settings);
  // Unlocks those not unlocked yet, into `newly` in the order given.
  bool UnlockAchievements(uint64_t xuid, std::span<const uint32_t> ids, uint64_t unlocked_at,
                          std::vector<uint32_t>* newly);
  // Keeps, per view, the higher of the stored and the given rating.
  bool WriteRatings(uint64_t xuid, std::span<const ViewRating> ratings);

  // How long the run's end waits for a store that refuses the writes kept for later: a
  // part of the run's own bound on its end (kiln/run_end/run_exit.h).
  static constexpr std::chrono::seconds kEndWriteBound{5};
  // Writes the writes kept for later, waiting up to `bound` in all; those still refused are
  // said in the log as never written, and from then on a write the store refuses fails.
  // The run's end and the store's closing call it.
  void WriteKeptAtEnd(std::chrono::milliseconds bound);

 private:
  OnlineStore(std::string name, std::string notice);
  friend class store::Opener;

  enum class Outcome { kWritten, kRefused, kFailed };
  struct Attempt {
    Outcome outcome = Outcome::kWritten;
    std::string error;  // why it was not written
  };
  // Runs `body` in one immediate transaction, rolled back unless it commits.
  template <typename Body>
  Attempt InTransaction(Body body);
  // Writes `write`, behind those kept; keeps it where the store refuses it for now.
  bool Write(StoreWrite write, std::vector<uint32_t>* newly);
  void Keep(StoreWrite write, const std::string& why);
  // Writes the kept writes in order while the store lets it, each waiting up to `wait`.
  void WriteKept(std::chrono::milliseconds wait);
  // The oldest kept write, written (logged) or failed (logged) and no longer kept; false
  // where the store still refuses it.
  bool WriteNextKept();
  // The frame listener's: writes what was kept where the store is free and lets it now.
  void WriteKeptAtFrame();
  // The store, locked, with what was kept written where the store lets it now.
  std::unique_lock<std::timed_mutex> Access();
  std::vector<Profile> ReadProfiles();
  std::optional<Profile> ReadProfile(uint64_t xuid);
  std::vector<AchievementUnlock> ReadAchievements(uint64_t xuid);
  // The player's gamertag, or the XUID in hex where the store has no such profile.
  std::string PlayerName(uint64_t xuid);
  void ReportBadRow(const char* table, int64_t rowid, const std::string& fault);

  std::unique_ptr<store::RunLock> run_lock_;  // let go after the connection closes
  SqliteDb db_;
  std::string name_;
  std::string notice_;
  std::set<std::pair<std::string, int64_t>> reported_rows_;
  // Held for every call: the run's end may write what was kept while the title runs on.
  std::timed_mutex mutex_;
  KeptWrites kept_;
  uint64_t frame_listener_ = 0;  // retries the kept writes every presented frame, once any is
  bool ended_ = false;           // the run's end wrote what it could: nothing is kept since
};

// The store of the running title; null when there is none.
OnlineStore* GetActiveStore();
void SetActiveStore(OnlineStore* store);

}  // namespace kiln::online
