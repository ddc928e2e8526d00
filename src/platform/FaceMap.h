// FaceMap: the Windows face names that the program and its print forms ask
// for, and the Linux families that stand in for them, best first. None of
// the Windows names exists on Linux, and a face that does not resolve falls
// back to a family without Hangul, so every Korean text would be drawn as
// empty boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::platform {

// The Linux families to try for the Windows face `face` (UTF-8; its Korean
// or English name in any letter case, surrounding blanks ignored), best
// first; empty when the face is not one of the Windows Korean faces.
const std::vector<std::string>& LinuxFamiliesFor(std::string_view face);

// Every Windows face name the map knows, Korean and English (UTF-8).
std::vector<std::string> MappedFaces();

}  // namespace tavrel::platform
