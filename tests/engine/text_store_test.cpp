// The statement text store: texts come back exactly as stored, whatever their
// characters, and a reference handed out stays good while the store grows.
#include <gtest/gtest.h>

#include "text_store.h"

namespace rollwright {
namespace {

TEST(text_store, gives_back_every_text_as_stored) {
  const Text texts[] = {
      U"",
      U"a\\n [Colour] opal",
      U"Ærøskøbing café, naïve façade",
      U"Дракон и 龍 and the clef 𝄞",
      Text(255, U'x'),
  };
  TextStore store;
  for (const Text& text : texts) store.Set(store.Add(), text);
  ASSERT_EQ(store.Count(), 5);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(store[n], texts[n - 1]) << n;
  EXPECT_FALSE(store.Holds(0));
  EXPECT_FALSE(store.Holds(6));
}

TEST(text_store, a_reference_follows_its_text_and_outlives_growth) {
  TextStore store;
  const int roll = store.Add();  // an even roll, filled in when its table ends
  const Text& seen = store[roll];
  EXPECT_EQ(seen, U"");
  for (int k = 0; k < 1000; ++k) store[store.Add()];  // grow and decode around it
  store.Set(roll, U"<1d12>");
  EXPECT_EQ(seen, U"<1d12>");
  EXPECT_EQ(&store[roll], &seen);
}

TEST(text_store, texts_added_as_utf8_read_as_texts_set_from_engine_text) {
  const Text texts[] = {U"", U"12 gold <1d6>", U"café ~ 𝄞", Text(300, U'y')};
  TextStore store;
  for (const Text& text : texts) {
    store.Set(store.Add(), text);
    store.AddUtf8(ToUtf8(text));
  }
  ASSERT_EQ(store.Count(), 8);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(store[2 * n], texts[n - 1]);
    EXPECT_EQ(store.Utf8(2 * n), store.Utf8(2 * n - 1));
  }
}

TEST(text_store, a_text_replaced_after_later_texts_leaves_its_neighbours_alone) {
  // Texts end where the next begins; one replaced later is kept apart.
  TextStore store;
  const Text texts[] = {U"first", U"", U"third", U"last"};
  for (const Text& text : texts) store.AddUtf8(ToUtf8(text));
  store.Set(2, U"now the second, longer than before");
  store.Set(1, U"1");
  store.Set(4, U"the last, set twice");
  store.Set(4, U"the last");
  const Text expected[] = {U"1", U"now the second, longer than before", U"third", U"the last"};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(store[n], expected[n - 1]);
    EXPECT_EQ(store.Utf8(n), ToUtf8(expected[n - 1]));
  }
  EXPECT_EQ(store.Utf8(store.AddUtf8("fifth")), "fifth");
  EXPECT_EQ(store.Utf8(4), "the last");
}

// A big store lives in large blocks whose pages are filled in as its texts
// reach them, and moves to a bigger block when it outgrows one.
TEST(text_store, a_store_beyond_several_huge_pages_keeps_every_text) {
  for (bool reserved : {true, false}) {
    SCOPED_TRACE(reserved ? "reserved from the file" : "grown");
    TextStore store;
    if (reserved) store.ReserveMore(1000, 3 * kLargeBlockBytes);
    const auto textOf = [](int n) { return std::to_string(n) + std::string(size_t(n % 300), 'x'); };
    int n = 0;
    for (std::size_t bytes = 0; bytes < 5 * kLargeBlockBytes; bytes += textOf(n).size())
      ASSERT_EQ(store.AddUtf8(textOf(++n)), n);
    for (int k = 1; k <= n; k += 97) ASSERT_EQ(store.Utf8(k), textOf(k)) << k;
    EXPECT_EQ(store.Utf8(n), textOf(n));
  }
}

TEST(text_store, reset_empties_it) {
  TextStore store;
  store.Set(store.Add(), U"gold");
  store.Reset();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store[store.Add()], U"");
}

}  // namespace
}  // namespace rollwright
