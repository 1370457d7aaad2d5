// The demo data must load with the same readers the game uses.
#include "Platform/particles/MagicParticles.h"
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <sstream>
#include <string>

namespace {

// Reads the generated files by full path under sRoot, so these tests do not need EnterTree.
class DemoData : public testsupport::DemoDataTest {
 protected:
  // Uses another folder name than the art tests, so the two suites do not write over each other's
  // tree.
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen"); }

  static std::string Read(const std::string& relative) {
    // A file that cannot be opened gives an empty string, not an error, so the tests have to
    // notice missing data themselves.
    std::ifstream in(sRoot / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DemoData, EveryGameEffectLoadsAndPlays) {
  const std::string text = Read("td/fx/fx2.ptc");
  ASSERT_FALSE(text.empty());
  const particles::HM_FILE file = particles::Magic_OpenFileInMemory(text.data(), text.size());
  // A handle above zero means success. Otherwise the last error text goes into the failure
  // message.
  ASSERT_GT(file, 0) << particles::Magic_GetLastError();
  // The fixed names the game plays, then each episode's ambient effect.
  for (const char* name : {"active", "active_btn", "active_lvl", "damage_h", "build", "upgrade", "t_line", "mg_00",
                           "portal_1", "blow_bub", "hammer", "btfly", "fog_01", "blik_1", "blik_2", "blik_4", "blik_6",
                           "onFire", "sh_snow", "tr1", "bird", "lava_3", "fire_fly_2"}) {
    SCOPED_TRACE(name);
    const particles::HM_EMITTER emitter = particles::Magic_LoadEmitter(file, name);
    ASSERT_GT(emitter, 0) << particles::Magic_GetLastError();
    EXPECT_EQ(particles::Magic_UnloadEmitter(emitter), particles::MAGIC_SUCCESS);
  }
  particles::Magic_CloseFile(file);
}

// Every effect a sheet names for its bullets has an effect in the file.
TEST_F(DemoData, EveryEffectTheSheetsNameIsInTheEffectFile) {
  const std::string text = Read("td/fx/fx2.ptc");
  const particles::HM_FILE file = particles::Magic_OpenFileInMemory(text.data(), text.size());
  ASSERT_GT(file, 0) << particles::Magic_GetLastError();
  // Many rows can name the same effect, and the set makes each name load once.
  std::set<std::string> named;
  for (const char* sheet : {"td/towers_sheet.csv", "td/units_sheet.csv", "td/ammo_sheet.csv"}) {
    std::istringstream lines(Read(sheet));
    std::string line;
    std::vector<std::string> header;
    while (std::getline(lines, line)) {
      // getline removes only the line feed. A carriage return left behind would stick to the last
      // field, and a header of "onHit" at the end of the line would no longer match.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> fields;
      std::istringstream cut(line);
      // Empty fields in the middle are kept, so columns stay in step: "a;;b" gives three fields.
      // An empty field at the end is lost: "a;b;" gives two.
      for (std::string field; std::getline(cut, field, ';');) fields.push_back(field);
      if (header.empty()) {
        header = fields;
        continue;
      }
      // Rows can be shorter than the header for that reason, so the loop stops at the shorter of
      // the two.
      for (size_t i = 0; i < header.size() && i < fields.size(); ++i) {
        if ((header[i] == "onFire" || header[i] == "onAmmo" || header[i] == "onHit") && !fields[i].empty()) {
          named.insert(fields[i]);
        }
      }
    }
  }
  // Fails when no sheet has a filled effect column; the loop below would then check nothing and
  // pass.
  EXPECT_FALSE(named.empty());
  for (const std::string& name : named) {
    const particles::HM_EMITTER emitter = particles::Magic_LoadEmitter(file, name.c_str());
    EXPECT_GT(emitter, 0) << name;
    // The EXPECT above does not stop the loop, so a failed load has to be kept from the unload.
    if (emitter > 0) particles::Magic_UnloadEmitter(emitter);
  }
  particles::Magic_CloseFile(file);
}

TEST_F(DemoData, FontsNamePagesThatExist) {
  for (const char* font : {"main_32_1", "main_32_2", "main_42_1", "main_42_2", "main_42_3", "main_80"}) {
    SCOPED_TRACE(font);
    const std::string folder = "td/data/fonts/";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(Read(folder + font + ".fnt").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* common = document.FirstChildElement("font")->FirstChildElement("common");
    ASSERT_NE(common, nullptr);
    // A missing attribute reads as 0, and then the first page found already fails the id check.
    const unsigned pages = common->UnsignedAttribute("pages");
    unsigned seen = 0;
    for (const tinyxml2::XMLElement* page = document.FirstChildElement("font")->FirstChildElement("pages")
                                                ->FirstChildElement("page");
         page; page = page->NextSiblingElement("page"), ++seen) {
      // Page ids count from zero, so a font with 2 pages may use 0 and 1.
      EXPECT_LT(page->UnsignedAttribute("id"), pages);
      EXPECT_TRUE(std::filesystem::exists(sRoot / (folder + page->Attribute("file"))));
    }
    // Both directions are covered: too few page entries fail here, as do too many.
    EXPECT_EQ(seen, pages);
  }
}

} // namespace
