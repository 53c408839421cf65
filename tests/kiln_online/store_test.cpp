// What both kinds of store keep and refuse: the first profile, profiles and slots,
// settings, achievements and ratings.
#include <gtest/gtest.h>

#include <filesystem>

#include "kiln/online/gamertag.h"
#include "kiln/online/online_store.h"

namespace kiln::online {
namespace {

// Runs the same store tests against an in-memory store and one kept in a folder, so both kinds
// must behave alike. The test parameter picks the kind; SetUp clears the folder and Reopen builds
// the store there or in memory. Tests then work through store_ alone, and a file test can call
// Reopen again midway to see what survived on disk. The gamertag rules are checked separately,
// without a store.
enum class Kind { kMemory, kFile };

class StoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // For a parameterised test, name() includes the suffix from the instantiation below, so the
    // Memory and File runs get different folders.
    folder_ = std::filesystem::path(STARVANE_TEST_OUTPUT) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    Reopen();
  }

  void Reopen() {
    // The old store must be gone before the folder is opened again. Assignment alone would open
    // the new store while the old one was still alive.
    store_.reset();
    store_ = GetParam() == Kind::kMemory ? OnlineStore::OpenInMemory()
                                         : OnlineStore::OpenFolder(folder_);
    ASSERT_EQ(store_->in_memory(), GetParam() == Kind::kMemory);
  }

  std::filesystem::path folder_;
  std::unique_ptr<OnlineStore> store_;
};

TEST_P(StoreTest, NewStoreSignsPlayerOneInOnSlotZero) {
  std::optional<Profile> slot0 = store_->SlotProfile(0);
  ASSERT_TRUE(slot0);
  EXPECT_EQ(slot0->xuid, kLocalUserXuid);
  EXPECT_EQ(slot0->gamertag, "PLAYER 1");
  // Slot 4 is past the last slot, and asking for it gives no profile, like an empty slot.
  for (uint32_t slot : {1u, 2u, 3u, 4u}) {
    EXPECT_FALSE(store_->SlotProfile(slot)) << slot;
  }
  EXPECT_EQ(store_->notice(), "");
}

TEST_P(StoreTest, ProfilesAndSlots) {
  std::optional<uint64_t> second = store_->CreateProfile("ACE 7");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, kLocalUserXuid + 1);
  // The third name has 16 characters, one over the limit; the others fail for being empty, lower
  // case, punctuation or a control character.
  for (const char* bad : {"", "lower", "SIXTEEN CHARS 16", "DOT.", "TAB\t"}) {
    EXPECT_FALSE(store_->CreateProfile(bad)) << bad;
  }
  ASSERT_TRUE(store_->BindSlot(2, *second));
  EXPECT_EQ(store_->SlotProfile(2)->gamertag, "ACE 7");
  // A profile is on one slot at a time.
  ASSERT_TRUE(store_->BindSlot(1, *second));
  EXPECT_FALSE(store_->SlotProfile(2));
  EXPECT_EQ(store_->SlotProfile(1)->xuid, *second);
  // Binding xuid 0 empties the slot and counts as success.
  ASSERT_TRUE(store_->BindSlot(0, 0));
  EXPECT_FALSE(store_->SlotProfile(0));
  EXPECT_FALSE(store_->BindSlot(4, *second));
  // Emptying slot 0 did not delete its profile, and the refused names added none.
  ASSERT_EQ(store_->Profiles().size(), 2u);
}

TEST_P(StoreTest, SettingsAchievementsAndRatingsKeepWhatWasWritten) {
  const std::vector<uint8_t> blob = {0, 0, 0, 2, 0x3F, 0x80, 0, 0, 0x3F, 0, 0, 0};
  const TitleSettingValue setting{0x63E83FFF, blob};
  ASSERT_TRUE(store_->WriteTitleSettings(kLocalUserXuid, {&setting, 1}));
  EXPECT_FALSE(store_->TitleSetting(kLocalUserXuid, 0x63E83FFE));
  EXPECT_FALSE(store_->GamerSetting(kLocalUserXuid, 0x10040024)) << "never written";
  // One byte over the limit, under the id already written. The check of blob at the end thus also
  // shows that a refused write leaves the old value in place.
  const TitleSettingValue too_long{0x63E83FFF, std::vector<uint8_t>(kMaxSettingSize + 1)};
  EXPECT_FALSE(store_->WriteTitleSettings(kLocalUserXuid, {&too_long, 1}));
  EXPECT_FALSE(store_->WriteTitleSettings(0, {&setting, 1}));

  std::vector<uint32_t> newly;
  // The ids are out of numeric order on purpose: both newly and the stored list must keep the
  // order of unlocking.
  const uint32_t first[] = {3, 0};
  ASSERT_TRUE(store_->UnlockAchievements(kLocalUserXuid, first, 1000, &newly));
  EXPECT_EQ(newly, (std::vector<uint32_t>{3, 0}));
  const uint32_t again[] = {0, 11};
  // newly still holds {3, 0} here, so expecting just {11} shows that the call replaces the list
  // instead of adding to it.
  ASSERT_TRUE(store_->UnlockAchievements(kLocalUserXuid, again, 2000, &newly));
  EXPECT_EQ(newly, (std::vector<uint32_t>{11})) << "an unlocked one stays as it was";

  const ViewRating ratings[] = {{0, 500}, {1, 70}};
  ASSERT_TRUE(store_->WriteRatings(kLocalUserXuid, ratings));
  // A lower rating is accepted without error but changes nothing: view 0 stays at 500, while 90
  // replaces 70 in view 1 below.
  const ViewRating lower[] = {{0, 400}};
  ASSERT_TRUE(store_->WriteRatings(kLocalUserXuid, lower));
  const ViewRating higher[] = {{1, 90}};
  ASSERT_TRUE(store_->WriteRatings(kLocalUserXuid, higher));

  // Reopening an in-memory store would start an empty one, so only the file kind is read back from
  // a new store.
  if (GetParam() == Kind::kFile) {
    Reopen();
  }
  EXPECT_EQ(store_->TitleSetting(kLocalUserXuid, 0x63E83FFF), blob);
  const std::vector<AchievementUnlock> unlocks = store_->Achievements(kLocalUserXuid);
  ASSERT_EQ(unlocks.size(), 3u);
  EXPECT_EQ(unlocks[0].id, 3u);
  EXPECT_EQ(unlocks[0].unlocked_at, 1000u);
  EXPECT_EQ(unlocks[2].id, 11u);
  EXPECT_EQ(unlocks[2].unlocked_at, 2000u);
  EXPECT_EQ(store_->Rating(0, kLocalUserXuid), 500) << "the higher rating is kept";
  EXPECT_EQ(store_->Rating(1, kLocalUserXuid), 90);
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values(Kind::kMemory, Kind::kFile),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // suffixes.
                           return info.param == Kind::kMemory ? "Memory" : "File";
                         });

TEST(Gamertag, Rules) {
  EXPECT_TRUE(IsValidGamertag("A"));
  EXPECT_TRUE(IsValidGamertag("PLAYER 1"));
  // Fifteen characters is the longest name allowed; the next line has sixteen.
  EXPECT_TRUE(IsValidGamertag("ABCDEFGHIJKLMNO"));
  EXPECT_FALSE(IsValidGamertag("ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(IsValidGamertag(""));
  EXPECT_FALSE(IsValidGamertag("player"));
  EXPECT_FALSE(IsValidGamertag("\xC3\x84"));
}

}  // namespace
}  // namespace kiln::online
