#pragma once
// The words a prompt offers to complete an argument of a scenario command: the forms of `show`
// and `expect`, settings keys, installed applications, the bulletins published so far, the
// titles of the buttons on screen, and each command's fixed words.

#include <string>
#include <vector>

#include "sim/phone/phone.h"

namespace sim {

// The words that may stand after `before` (the command word first, then its arguments so far)
// on `phone` (null: only the words that do not depend on the phone), in a sensible order.
std::vector<std::string> argumentWords(const std::vector<std::string>& before, const Phone* phone);

}  // namespace sim
