#pragma once
// The applications installed on the phone: the system's own and a few from the store, each with
// its bundle identifier, its name on the home screen, and whether it is hidden from lists.

#include <string>
#include <vector>

namespace platform {

struct InstalledApplication {
  std::string bundleIdentifier;
  std::string displayName;  // the bundle's own name, in its development language (English)
  bool hidden = false;      // installed but never listed (system services, web clips' host, ...)
};

// Every installed application, sorted by display name (the English one, whatever the device's
// language, so that lists keep their order).
const std::vector<InstalledApplication>& installedApplications();
// The application with `bundleIdentifier`, or null when none is installed.
const InstalledApplication* installedApplication(const std::string& bundleIdentifier);

// The application's name as the system shows it in `language` ("de", "ja"): from its bundle's
// localized InfoPlist.strings, or its own display name when the bundle has no localization for
// that language (as third-party bundles mostly have not).
const std::string& localizedDisplayName(const InstalledApplication& app,
                                        const std::string& language);
// The application's name in the device's language.
const std::string& localizedDisplayName(const InstalledApplication& app);

}  // namespace platform
