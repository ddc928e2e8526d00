// FaceMap: one row per Windows face with both its names. The fixed-pitch
// "-체" faces go to fixed-pitch families first, so that print forms laid out
// in them keep their columns; 궁서 has no packaged equivalent but UnGungseo.
#include "platform/FaceMap.h"

namespace tavrel::platform {

namespace {

struct FaceRow {
  const char* korean;
  const char* english;
  std::vector<std::string> families;
};

const std::vector<FaceRow>& Rows() {
  static const std::vector<FaceRow> rows = {
      {"굴림", "Gulim", {"NanumGothic", "Noto Sans CJK KR", "UnDotum"}},
      {"돋움", "Dotum", {"NanumGothic", "Noto Sans CJK KR", "UnDotum"}},
      {"굴림체", "GulimChe", {"NanumGothicCoding", "D2Coding", "Noto Sans Mono CJK KR"}},
      {"돋움체", "DotumChe", {"NanumGothicCoding", "D2Coding", "Noto Sans Mono CJK KR"}},
      {"바탕", "Batang", {"NanumMyeongjo", "Noto Serif CJK KR", "UnBatang"}},
      // No fixed-pitch Myeongjo is packaged.
      {"바탕체", "BatangChe", {"NanumMyeongjo", "UnBatang"}},
      {"궁서", "Gungsuh", {"UnGungseo", "NanumMyeongjo"}},
      {"궁서체", "GungsuhChe", {"UnGungseo", "NanumMyeongjo"}},
  };
  return rows;
}

// ASCII letters folded to lower case; Hangul has no case.
std::string Folded(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  if (begin == std::string_view::npos) return {};
  std::string folded(text.substr(begin, end - begin + 1));
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

const std::vector<std::string>& LinuxFamiliesFor(std::string_view face) {
  static const std::vector<std::string> none;
  std::string wanted = Folded(face);
  for (const FaceRow& row : Rows()) {
    if (wanted == Folded(row.korean) || wanted == Folded(row.english)) return row.families;
  }
  return none;
}

std::vector<std::string> MappedFaces() {
  std::vector<std::string> faces;
  for (const FaceRow& row : Rows()) {
    faces.push_back(row.korean);
    faces.push_back(row.english);
  }
  return faces;
}

}  // namespace tavrel::platform
