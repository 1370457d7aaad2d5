// The sheet field reader: cutting, trimming, skipping empty fields,
// counting and the number reads.
#include "Ostrane/Core/Base/Tokenizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cfloat>
#include <string>
#include <vector>

namespace {

// Drives the tokenizer over small texts and compares the fields, counts and numbers it yields.
// This helper collects fields until Next returns false; its target starts out as "stale", so an
// empty field that failed to overwrite it would show. The other tests call the tokenizer directly,
// because they depend on the position it keeps between calls.
std::vector<std::string> Fields(const std::string& text, char separator, bool skipEmpty) {
  base::Tokenizer t(text, separator, skipEmpty);
  std::vector<std::string> out;
  std::string field = "stale";
  while (t.Next(field)) out.push_back(field);
  return out;
}

TEST(Tokenizer, CutsTrimsAndSkips) {
  struct Case {
    std::string text;
    bool skipEmpty;
    std::vector<std::string> fields;
  };
  // A separator always opens another field, so "a;" has two and an empty text has one. With
  // skipping on, fields that are empty after trimming vanish, and an empty text yields none.
  const std::vector<Case> cases = {
      {" a ; b ", false, {"a", "b"}},
      {"a;", false, {"a", ""}},
      {"a;", true, {"a"}},
      {"a;;b;", false, {"a", "", "b", ""}},
      {"a;;b;", true, {"a", "b"}},
      {"", false, {""}},
      {"", true, {}},
      {" \t ", true, {}},
      {"\ta b\t;c", false, {"a b", "c"}},
      // A carriage return is no blank: it stays in the last field.
      {"a;b\r", false, {"a", "b\r"}},
      {";;", true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fields(c.text, ';', c.skipEmpty), c.fields) << "'" << c.text << "' skip " << c.skipEmpty;
  }
}

TEST(Tokenizer, PassingOverWithoutACopyStillSkipsEmptyFields) {
  base::Tokenizer t("a; ;b;c", ';', true);
  EXPECT_TRUE(t.Next());  // a
  std::string field;
  EXPECT_TRUE(t.Next());  // the blank field is skipped, b passed over
  ASSERT_TRUE(t.Next(field));
  EXPECT_EQ(field, "c");
  EXPECT_FALSE(t.Next());
}

TEST(Tokenizer, CountKeepsThePosition) {
  struct Case {
    std::string text;
    bool skipEmpty;
    int count;
  };
  for (const Case& c : std::vector<Case>{{"a;;b;", false, 4}, {"a;;b;", true, 2}, {"", false, 1}, {"", true, 0},
                                         {"x", false, 1}}) {
    base::Tokenizer t(c.text, ';', c.skipEmpty);
    EXPECT_EQ(t.Count(), c.count) << c.text;
  }
  base::Tokenizer t("a;b;c", ';', true);
  std::string field;
  t.Next(field);
  // The count covers the whole text and not just what is left: 3 although one field has been read,
  // and the next read still gives "b".
  EXPECT_EQ(t.Count(), 3);
  ASSERT_TRUE(t.Next(field));
  EXPECT_EQ(field, "b");
}

TEST(Tokenizer, NumbersReadTheirLeadingPartAndMissingFieldsLeaveTargets) {
  base::Tokenizer t("12;0x10;1e3;-7abc;word; ;99999999999;-99999999999", ';');
  int v[8] = {};
  for (int& x : v) t >> x;
  // Reading stops at the first character that is not part of an integer: "0x10" gives 0 and "1e3"
  // gives 1. A field without digits gives 0, and values outside the int range are clamped to its
  // ends.
  EXPECT_EQ(std::vector<int>(v, v + 8), (std::vector<int>{12, 0, 1, -7, 0, 0, INT_MAX, INT_MIN}));
  int untouched = 42;
  // All eight fields are used up. A missing field leaves the target alone, whereas a blank one
  // writes 0.
  t >> untouched;
  EXPECT_EQ(untouched, 42);

  struct FloatCase {
    const char* field;
    float value;
  };
  // Here exponents count, but one without digits is ignored, so "1e" is 1. Hexadecimal, inf and
  // nan give 0, unlike strtof, and overflow is clamped to FLT_MAX with its sign.
  const std::vector<FloatCase> floats = {
      {"2.5", 2.5f},     {"1e3", 1000.0f},   {"-.5x", -0.5f},    {"7.", 7.0f},      {"1e", 1.0f},
      {"x", 0.0f},       {"0x10", 0.0f},     {"inf", 0.0f},      {"-nan", 0.0f},    {"1e300", FLT_MAX},
      {"-1e300", -FLT_MAX}, {"2E-1", 0.2f},  {"+", 0.0f},
  };
  for (const FloatCase& c : floats) {
    base::Tokenizer f(c.field, ';');
    // Starting from 42 proves that the expected zeros were really written.
    float value = 42.0f;
    f >> value;
    EXPECT_FLOAT_EQ(value, c.value) << c.field;
  }
  base::Tokenizer f("1", ';');
  float a = 0, untouchedFloat = 7;
  f >> a >> untouchedFloat;
  EXPECT_FLOAT_EQ(untouchedFloat, 7.0f);
}

TEST(Tokenizer, TrimRemovesOnlyOuterBlanksAndTabs) {
  struct Case {
    std::string in, out;
  };
  // The carriage return is not a blank, so it also shields the space behind it from being trimmed.
  for (const Case& c : std::vector<Case>{{" \t \t", ""}, {" a b ", "a b"}, {"\r a\r", "\r a\r"}, {"", ""}}) {
    std::string s = c.in;
    base::Trim(s);
    EXPECT_EQ(s, c.out);
  }
}

} // namespace
