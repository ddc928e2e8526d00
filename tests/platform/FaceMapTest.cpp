// Tests of the face map: every Windows Korean face, by either of its names
// in any letter case, leads to the same families; other faces to none.
#include "platform/FaceMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::platform {
namespace {

TEST(FaceMap, KoreanAndEnglishNamesInAnyCaseShareTheirFamilies) {
  struct Case {
    const char* korean;
    std::vector<const char*> spellings;
    const char* first;
  } const cases[] = {
      {"굴림", {"Gulim", "GULIM", " gulim "}, "NanumGothic"},
      {"돋움", {"Dotum", "dotum"}, "NanumGothic"},
      {"굴림체", {"GulimChe", "gulimche"}, "NanumGothicCoding"},
      {"돋움체", {"DotumChe", "DOTUMCHE"}, "NanumGothicCoding"},
      {"바탕", {"Batang", "batang"}, "NanumMyeongjo"},
      {"바탕체", {"BatangChe"}, "NanumMyeongjo"},
      {"궁서", {"Gungsuh", "GUNGSUH"}, "UnGungseo"},
      {"궁서체", {"GungsuhChe"}, "UnGungseo"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string>& families = LinuxFamiliesFor(c.korean);
    ASSERT_FALSE(families.empty()) << c.korean;
    EXPECT_EQ(families.front(), c.first) << c.korean;
    for (const char* spelling : c.spellings) EXPECT_EQ(LinuxFamiliesFor(spelling), families) << spelling;
  }
  // The fixed-pitch faces never fall back to a proportional family first.
  EXPECT_NE(LinuxFamiliesFor("굴림체"), LinuxFamiliesFor("굴림"));
}

TEST(FaceMap, OtherFacesAreNotMapped) {
  for (const char* face : {"", "Arial", "굴림체체", "MS Sans Serif", "NanumGothic"}) {
    EXPECT_TRUE(LinuxFamiliesFor(face).empty()) << face;
  }
  std::vector<std::string> faces = MappedFaces();
  EXPECT_EQ(faces.size(), 16u);
  for (const std::string& face : faces) EXPECT_FALSE(LinuxFamiliesFor(face).empty()) << face;
}

}  // namespace
}  // namespace tavrel::platform
