// Definition records read from the three sheets: columns by header name,
// tier nesting, lookup order and the attribute reading rules.
#include "content/ContentTestSupport.h"

#include "Level/DefinitionSheets.h"
#include "Level/TDProtoTable.h"

#include <functional>
#include <memory>

namespace {

using contenttest::ContentTest;
namespace fs = contenttest::fs;

// Sheet text is written to disk, loadDefinitionSheets turns it into a table of records with nested
// tiers, and lookups by id show how each oddity was read. Most rules sit in one list of cases,
// where a null sheet pointer means that the file must not exist. That holds only because the loop
// removes the three sheets before it loads the next case. The tests after it cover record order,
// reloading into an existing table and copying a record.
struct SheetCase {
  const char* name;
  const char* towers;
  const char* units;
  const char* ammo;
  int id;
  std::function<void(const TDProto*)> check;
};

class DefinitionSheetsTest : public ContentTest {
 protected:
  // Writes just the sheets that are given and removes none, so a caller that loads twice must
  // clear the old files first. The null argument asks for a new table, which the returned pointer
  // then owns.
  std::unique_ptr<TDProtoTable> Load(const SheetCase& c) {
    if (c.towers) WriteText("td/towers_sheet.csv", c.towers);
    if (c.units) WriteText("td/units_sheet.csv", c.units);
    if (c.ammo) WriteText("td/ammo_sheet.csv", c.ammo);
    return std::unique_ptr<TDProtoTable>(loadDefinitionSheets(nullptr));
  }
};

TEST_F(DefinitionSheetsTest, EdgeCases) {
  // Two cases need working out. In "12345678zA" the z counts as the digit 0, so the last eight of
  // the ten digits are 3456780A. In the chain 10, 11, 12 the row 12 names a tier as its parent, so
  // it does not nest and record 10 keeps a single tier.
  const SheetCase cases[] = {
      {"the later of two equal top-level ids wins", nullptr, "id;health\n5;10\n5;20\n", nullptr, 5,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FLOAT_EQ(p->health, 20.0f); }},
      {"a unit id shadows the same tower id", "id;cost\n7;100\n", "id;cost\n7;3\n", nullptr, 7,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FLOAT_EQ(p->cost, 3.0f); }},
      {"a decimal comma reads as a point", nullptr, nullptr, "id;speed\n3;1,5\n", 3,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FLOAT_EQ(p->speed, 1.5f); }},
      {"columns in any order, CRLF line ends", nullptr, "speed;health;id\r\n12;40;9\r\n", nullptr, 9,
       [](const TDProto* p) {
         // The header names decide which field is which: 12 is the speed and 40 the health,
         // although id comes last. The carriage return after the 9 must not spoil the id, or the
         // lookup would find nothing.
         ASSERT_TRUE(p);
         EXPECT_FLOAT_EQ(p->speed, 12.0f);
         EXPECT_FLOAT_EQ(p->health, 40.0f);
       }},
      {"air \"true\" is no flyer", nullptr, "id;air\n1;true\n", nullptr, 1,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FALSE(p->air); }},
      {"air 1 flies", nullptr, "id;air\n1;1\n", nullptr, 1, [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_TRUE(p->air); }},
      {"air 2 is no flyer", nullptr, "id;air\n1;2\n", nullptr, 1,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FALSE(p->air); }},
      {"fillColor as hexadecimal", nullptr, "id;fillColor\n1;80ff0000\n", nullptr, 1,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_EQ(p->fillColor, 0x80FF0000u); }},
      {"absent fillColor is opaque white", nullptr, "id\n1\n", nullptr, 1,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_EQ(p->fillColor, 0xFFFFFFFFu); }},
      {"of more than eight colour digits the last eight count", nullptr, "id;fillColor\n1;12345678zA\n", nullptr, 1,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_EQ(p->fillColor, 0x3456780Au); }},
      {"addons skip empty words", "id;addons\n1;a//b/\n", nullptr, nullptr, 1,
       [](const TDProto* p) {
         // The raw text stays as written, with its doubled and trailing slash; just the split list
         // drops the empty words.
         ASSERT_TRUE(p);
         EXPECT_EQ(p->addons, "a//b/");
         EXPECT_EQ(p->addonList, (std::vector<std::string>{"a", "b"}));
       }},
      {"fields past the header are dropped", nullptr, "id;health\n4;10;99;98\n", nullptr, 4,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FLOAT_EQ(p->health, 10.0f); EXPECT_FLOAT_EQ(p->cost, 0.0f); }},
      {"an empty parent is a top-level row, not a tier of record 0", "id;parent;cost\n10;;100\n11;10;150\n",
       "id;cost\n0;40\n", nullptr, 10,
       [](const TDProto* p) {
         // Read as 0, the empty parent would name the unit 0 that this case also writes. It has to
         // read as -1, while row 11 names 10 and becomes its tier.
         ASSERT_TRUE(p);
         EXPECT_EQ(p->parent, -1);
         ASSERT_EQ(p->tiers.size(), 1u);
         EXPECT_EQ(p->tiers[0]->parent, 10);
       }},
      {"a parent that comes later makes a top-level row", "id;parent\n11;10\n10;-1\n", nullptr, nullptr, 11,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_EQ(p->parent, 10); EXPECT_TRUE(p->tiers.empty()); }},
      {"a tier named as parent makes a top-level row", "id;parent\n10;\n11;10\n12;11\n", nullptr, nullptr, 10,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_EQ(p->tiers.size(), 1u); }},
      {"a missing sheet has no records", nullptr, nullptr, nullptr, 1,
       [](const TDProto* p) { EXPECT_EQ(p, nullptr); }},
      {"unreadable numbers keep their defaults", nullptr, "id;health;levelid\n2;x;y\n", nullptr, 2,
       [](const TDProto* p) { ASSERT_TRUE(p); EXPECT_FLOAT_EQ(p->health, 0.0f); EXPECT_EQ(p->levelid, 0); }},
  };
  for (const SheetCase& c : cases) {
    // The checks run inside lambdas, so without this trace a failure would not say which case it
    // belongs to.
    SCOPED_TRACE(c.name);
    // A sheet left by the case before would add its records to this one. The error code overload
    // is used because a sheet is often not there, and that must not throw.
    for (const char* sheet : {"td/towers_sheet.csv", "td/units_sheet.csv", "td/ammo_sheet.csv"}) {
      std::error_code ignored;
      fs::remove(sheet, ignored);
    }
    const std::unique_ptr<TDProtoTable> table = Load(c);
    // A failed ASSERT inside the check leaves just that lambda, so the remaining cases still run.
    // The record belongs to the table, which lives until the end of this round.
    c.check(table->find(c.id));
  }
}

// Rows 1 and 2 are top-level and come out as 2, 1, while the tiers 101 and 102 of row 1 keep the
// order of the file. Code that walks records or tiers by index depends on both orders.
TEST_F(DefinitionSheetsTest, TiersKeepFileOrderAndTopRowsComeLastFirst) {
  WriteText("td/towers_sheet.csv",
            "id;parent;levelid;type\n"
            "1;-1;0;1\n"
            "2;-1;0;1\n"
            "101;1;1;1\n"
            "102;1;2;1\n");
  const std::unique_ptr<TDProtoTable> table(loadDefinitionSheets(nullptr));
  ASSERT_EQ(table->records.size(), 2u);
  EXPECT_EQ(table->records[0]->id, 2);
  EXPECT_EQ(table->records[1]->id, 1);
  ASSERT_EQ(table->records[1]->tiers.size(), 2u);
  EXPECT_EQ(table->records[1]->tiers[0]->id, 101);
  EXPECT_EQ(table->records[1]->tiers[1]->id, 102);
  // The lookup also reaches into the tiers, and it returns the record held by the parent, not a
  // copy.
  EXPECT_EQ(table->find(102), table->records[1]->tiers[1].get());
}

TEST_F(DefinitionSheetsTest, AReloadRefillsTheSameTable) {
  WriteText("td/units_sheet.csv", "id;health\n1;10\n");
  std::unique_ptr<TDProtoTable> table(loadDefinitionSheets(nullptr));
  WriteText("td/units_sheet.csv", "id;health\n2;20\n");
  // The result is the table passed in, so it must not be given a second owner.
  TDProtoTable* again = loadDefinitionSheets(table.get());
  EXPECT_EQ(again, table.get());
  // A reload replaces the records instead of merging them: id 1 is no longer in the sheet and is
  // gone from the table.
  EXPECT_EQ(table->find(1), nullptr);
  ASSERT_NE(table->find(2), nullptr);
}

TEST_F(DefinitionSheetsTest, AssignCopiesAllButTheTiers) {
  // Row 2 names 1 as its parent, so the source does have a tier that the copy can leave out.
  WriteText("td/towers_sheet.csv", "id;parent;cost;addons\n1;;100;air\n2;1;50;\n");
  const std::unique_ptr<TDProtoTable> table(loadDefinitionSheets(nullptr));
  TDProto copy;
  copy.assign(*table->find(1));
  EXPECT_EQ(copy.id, 1);
  EXPECT_FLOAT_EQ(copy.cost, 100.0f);
  EXPECT_EQ(copy.addonList, std::vector<std::string>{"air"});
  EXPECT_TRUE(copy.tiers.empty());
}

} // namespace
