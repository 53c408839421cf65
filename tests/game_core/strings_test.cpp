// String tables: lookups per language, binding from the title data and its faults.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "game/core/strings.h"
#include "kiln/xex/xex_builder.h"

namespace starvane {
namespace {

using ::testing::HasSubstr;

// An image whose default table has "D<id>" texts and whose language 4 table has "L<id>"
// for the ids in `language4`.
std::vector<uint8_t> Image(const std::vector<uint32_t>& language4,
                           const std::function<void(kiln::xex::ImageBuilder&)>& more = {}) {
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x100000, 0x82020000);
  builder.AddString("strings.fallback", "?");
  // The bound is inclusive: binding fails when a default text is missing, so each id up to the
  // last needs one.
  for (uint32_t id = 0; id <= kLastStringId; ++id) {
    // Ids 70 to 72 are formats that must take one %s; a plain "D70" would make binding fail.
    bool format = id >= 70 && id <= 72;
    builder.AddString(fmt::format("strings.default.{}", id),
                      format ? fmt::format("D{} %s", id) : fmt::format("D{}", id));
  }
  for (uint32_t id : language4) {
    builder.AddString(fmt::format("strings.language4.{}", id), fmt::format("L{}", id));
  }
  // Runs last, so a test can add a single faulty or unusual entry to an image that is otherwise
  // complete.
  if (more) {
    more(builder);
  }
  return builder.Build();
}

TEST(Strings, LookupByLanguage) {
  std::vector<uint8_t> bytes = Image({1, 117});
  StringTables tables = BindStringTables(TitleData(bytes));
  // Language 4 has its own text for id 1 ("L1"), falls back to the default for id 2 ("D2"), and
  // gives "?" for id 0, because only the default table starts at 0. Ids past 117 give "?" in each
  // language tried. Language 3 has no entries in this image but still follows the rule for id 0,
  // while languages 0, 2, 7 and 1000 read "D0" there or use the default texts.
  struct Case {
    uint32_t language;
    uint32_t id;
    const char* text;
  } cases[] = {
      {1, 0, "D0"},
      {1, 1, "D1"},
      {1, 117, "D117"},
      {1, 118, "?"},
      {1, 0xFFFFFFFF, "?"},
      {4, 0, "?"},
      {4, 1, "L1"},
      {4, 2, "D2"},
      {4, 117, "L117"},
      {4, 118, "?"},
      {3, 0, "?"},
      {3, 5, "D5"},
      {6, 70, "D70 %s"},
      // Languages without a table of their own use the default one.
      {0, 0, "D0"},
      {2, 0, "D0"},
      {7, 1, "D1"},
      {1000, 117, "D117"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupString(tables, c.language, c.id), c.text)
        << "language " << c.language << " id " << c.id;
  }

  // The tables are moved into the global state here, so the direct lookups have to come before
  // this line.
  SetStringTables(std::move(tables));
  // Language 5 also has a table of its own, so id 0 gives the fallback text until the language
  // changes back to 1.
  SetLanguage(5);
  EXPECT_TRUE(IsLanguage5());
  EXPECT_EQ(GetLanguage(), 5u);
  EXPECT_STREQ(GetString(0), "?");
  SetLanguage(1);
  EXPECT_FALSE(IsLanguage5());
  EXPECT_STREQ(GetString(0), "D0");
}

TEST(Strings, BindingFaultsNameTheEntry) {
  // Each case breaks one rule: an id beyond the table's range, id 0 outside the default table, a
  // language without a table, a conversion other than %s, and a format with no argument or with
  // two.
  struct Case {
    std::function<void(kiln::xex::ImageBuilder&)> add;
    const char* message;
  } cases[] = {
      {[](auto& b) { b.AddString("strings.default.118", "x"); },
       "'strings.default.118' is not a string id of its table (0 to 117)"},
      {[](auto& b) { b.AddString("strings.language4.0", "x"); },
       "'strings.language4.0' is not a string id of its table (1 to 117)"},
      {[](auto& b) { b.AddString("strings.language2.5", "x"); },
       "'strings.language2.5' is not part of a string table"},
      {[](auto& b) { b.AddString("strings.language5.71", "%d POINTS"); },
       "'strings.language5.71' may only use %s and %%"},
      {[](auto& b) { b.AddString("strings.language5.72", "POINTS"); },
       "'strings.language5.72' must take one %s argument"},
      {[](auto& b) { b.AddString("strings.language5.70", "%s OR %s"); },
       "'strings.language5.70' must take one %s argument"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Image({}, c.add);
    try {
      BindStringTables(TitleData(bytes));
      // Reached only if binding accepted the bad entry. It records a failure without stopping, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const TitleDataError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }

  // With only the fallback text present, the first default id, 0, is the one reported.
  kiln::xex::ImageBuilder missing(1, 0x82000000, 0x100000, 0x82020000);
  missing.AddString("strings.fallback", "?");
  std::vector<uint8_t> bytes = missing.Build();
  EXPECT_THROW(
      {
        try {
          BindStringTables(TitleData(bytes));
        } catch (const TitleDataError& e) {
          EXPECT_THAT(e.what(), HasSubstr("'strings.default.0' is missing"));
          // Thrown again so that EXPECT_THROW sees the exception after its text has been checked.
          throw;
        }
      },
      TitleDataError);

  // A percent sign is fine in a text that is shown as written, and in a format as %%.
  std::vector<uint8_t> fine = Image({}, [](auto& b) {
    // Id 9 is outside the formats 70 to 72, so its percent sign is not parsed. In id 70 the %%
    // does not count as a second argument.
    b.AddString("strings.language3.9", "100% DONE");
    b.AddString("strings.language3.70", "%s POINTS (100%%)");
  });
  EXPECT_NO_THROW(BindStringTables(TitleData(fine)));
}

}  // namespace
}  // namespace starvane
