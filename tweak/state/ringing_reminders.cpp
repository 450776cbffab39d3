#include "tweak/state/ringing_reminders.h"

#include <string>
#include <unordered_map>

#include "platform/foundation/nsstring.h"

namespace tarrow8 {
namespace {

// bulletinID -> how many publishes of it as a reminder have not been delivered yet.
// A plain static: the extension is unloaded with its process, and takes its state with it.
std::unordered_map<std::string, int>& ringing() {
  static std::unordered_map<std::string, int> marks;
  return marks;
}

}  // namespace

void markRingingReminder(id bulletinID) {
  if (bulletinID) ++ringing()[platform::utf8(bulletinID)];
}

bool takeRingingReminder(id bulletinID) {
  if (!bulletinID || ringing().empty()) return false;
  auto found = ringing().find(platform::utf8(bulletinID));
  if (found == ringing().end()) return false;
  if (--found->second == 0) ringing().erase(found);
  return true;
}

}  // namespace tarrow8
