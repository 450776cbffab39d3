#pragma once
// SpringBoard's icon layout on the home screen: the dock, and the pages the other listed
// applications fill in order, as a device that was never rearranged has them.

#include <string>
#include <vector>

namespace platform::springboard {

struct HomeScreenLayout {
  int columns = 4;  // icons in a row of a page
  int rows = 5;     // rows of a page
  // The pages, first first; each holds at most columns * rows bundle identifiers, row by row.
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> dock;  // bundle identifiers, left to right
};

// The layout for this device's idiom: on a phone and on a pad (in portrait) a page holds four
// columns of five rows; the dock holds the phone's four stock applications, or the pad's. Every
// installed application that is not hidden has exactly one place; a layout always has a page.
HomeScreenLayout homeScreenLayout();

}  // namespace platform::springboard
