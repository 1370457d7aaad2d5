/*
 * Reads spots from small XML texts and checks what is derived from them: the numbers held by a
 * TDSpot, the bonus icons it shows, and where its frame and icons stand. The last test fills its
 * spot by hand, and there the icon places follow from the frame rectangle worked out first.
 */
#include "Level/TDSpot.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// The document is declared before the list, so it is destroyed after it.
struct Spots {
  tinyxml2::XMLDocument doc;
  TDSpotList list;
  explicit Spots(const char* xml) {
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    list.load(doc.RootElement());
  }
};

TEST(SpotTest, PricesTypeAndPlaceFromTheNamedValues) {
  Spots spots("<spots><junk x=\"1\"/>"
              "<spot x=\"100.5\" y=\"200\"><v name=\"cost_gold\" value=\"30.9\"/><v name=\"type\" value=\"2\"/></spot>"
              "<tower x=\"5\" y=\"6\"><v name=\"cost_real\" value=\"5\"/>"
              "<v name=\"tower_id\" value=\"10001.7\"/></tower>"
              "<free/>"
              "<huge><v name=\"cost_gold\" value=\"1e20\"/><v name=\"type\" value=\"-3e12\"/></huge></spots>");
  ASSERT_EQ(spots.list.size(), 4u);  // from the first "spot" on, whatever the tags after it
  TDSpot& a = *spots.list[0];
  // Fractions are cut off, not rounded: 30.9 gives 30, and the tower id 10001.7 below gives 10001.
  EXPECT_EQ(a.cost_gold, 30);
  EXPECT_EQ(a.cost_real, 0);
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.x, 100.5f);
  EXPECT_EQ(a.y, 200.0f);
  EXPECT_FALSE(a.free);
  EXPECT_EQ(a.prebuiltTowerId(), 0);
  TDSpot& b = *spots.list[1];
  EXPECT_FALSE(b.free);  // gems alone lock it
  EXPECT_EQ(b.cost_real, 5);
  EXPECT_EQ(b.prebuiltTowerId(), 10001);
  EXPECT_TRUE(spots.list[2]->free);
  // Numbers past the integer range are held at its ends.
  EXPECT_EQ(spots.list[3]->cost_gold, 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int.
  EXPECT_EQ(spots.list[3]->type, -2147483647 - 1);
}

TEST(SpotTest, IconsShowForEveryValueThatIsNotOne) {
  Spots spots("<spots><spot><a name=\"radius_mult\" value=\"1\"/><a name=\"damage_mult\" value=\"1\"/>"
              "<a name=\"income_mult\" value=\"1\"/></spot>"
              "<spot/>"
              "<spot><a name=\"radius_mult\" value=\"1.2\"/><a name=\"damage_mult\" value=\"1\"/>"
              "<a name=\"income_mult\" value=\"1\"/></spot></spots>");
  EXPECT_TRUE(spotIcons(*spots.list[0]).empty());
  // A missing value counts as different from 1, so the empty spot shows all three.
  EXPECT_EQ(spotIcons(*spots.list[1]),
            (std::vector<SpotIcon>{SpotIcon::Radius, SpotIcon::Damage, SpotIcon::Income}));
  EXPECT_EQ(spotIcons(*spots.list[2]), (std::vector<SpotIcon>{SpotIcon::Radius}));
}

TEST(SpotTest, FrameAndIconPlaces) {
  TDSpot spot;
  spot.x = 100.7f;
  spot.y = 50.0f;
  // The corner is the spot's place less half the picture: 100.7 - 30.5 and 50 - 20.5.
  const SpotRect frame = spotFrameRect(spot, 61, 41);
  EXPECT_EQ(frame.x, 70.0f);  // 70.2 rounded toward zero
  EXPECT_EQ(frame.y, 29.0f);  // 29.5
  const float centre = frame.x + frame.w / 2;  // 100.5
  // Two icons: corners 16.5 left and right of the centre line, rounded.
  EXPECT_EQ(spotIconRect(frame, 0, 2, 20, 20).x, 84.0f);   // 84.0
  EXPECT_EQ(spotIconRect(frame, 1, 2, 20, 20).x, 117.0f);  // 117.0
  // Three: -33, 0 and +33.
  EXPECT_EQ(spotIconRect(frame, 0, 3, 20, 20).x, static_cast<float>(static_cast<int>(centre - 33)));
  // With the centre at 100.5 the three come to 67, 100 and 133 after the cut.
  EXPECT_EQ(spotIconRect(frame, 1, 3, 20, 20).x, static_cast<float>(static_cast<int>(centre)));
  EXPECT_EQ(spotIconRect(frame, 2, 3, 20, 20).x, static_cast<float>(static_cast<int>(centre + 33)));
  // The y keeps its fraction: 74.5.
  EXPECT_EQ(spotIconRect(frame, 2, 3, 20, 20).y, 29.0f + 20.5f + 25.0f);
}

} // namespace
