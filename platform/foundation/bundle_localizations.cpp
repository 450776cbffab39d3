// The stock applications' localized names: what each bundle's <language>.lproj/InfoPlist.strings
// gives as CFBundleDisplayName, for the languages the device is set to.

#include <map>

#include "platform/foundation/device_locale.h"
#include "platform/foundation/installed_applications.h"

namespace platform {
namespace {

// A bundle's names by language; a language the bundle lacks falls back to its own name.
using LocalizedNames = std::map<std::string, std::string>;

// Built once on first use and never freed, so it stays usable during static destruction; each
// bundle listed gives names for "de", "fr" and "ja" only.
const std::map<std::string, LocalizedNames>& infoPlistStrings() {
  static const auto* table = new std::map<std::string, LocalizedNames>{
      {"com.apple.calculator", {{"de", "Rechner"}, {"fr", "Calculette"}, {"ja", "計算機"}}},
      {"com.apple.mobilecal", {{"de", "Kalender"}, {"fr", "Calendrier"}, {"ja", "カレンダー"}}},
      {"com.apple.camera", {{"de", "Kamera"}, {"fr", "Appareil photo"}, {"ja", "カメラ"}}},
      {"com.apple.mobiletimer", {{"de", "Uhr"}, {"fr", "Horloge"}, {"ja", "時計"}}},
      {"com.apple.MobileAddressBook", {{"de", "Kontakte"}, {"fr", "Contacts"}, {"ja", "連絡先"}}},
      {"com.apple.mobileme.fmip1",
       {{"de", "iPhone-Suche"}, {"fr", "Localiser"}, {"ja", "iPhoneを探す"}}},
      {"com.apple.Health", {{"de", "Health"}, {"fr", "Santé"}, {"ja", "ヘルスケア"}}},
      {"com.apple.mobilemail", {{"de", "Mail"}, {"fr", "Mail"}, {"ja", "メール"}}},
      {"com.apple.Maps", {{"de", "Karten"}, {"fr", "Plans"}, {"ja", "マップ"}}},
      {"com.apple.MobileSMS", {{"de", "Nachrichten"}, {"fr", "Messages"}, {"ja", "メッセージ"}}},
      {"com.apple.Music", {{"de", "Musik"}, {"fr", "Musique"}, {"ja", "ミュージック"}}},
      {"com.apple.mobilenotes", {{"de", "Notizen"}, {"fr", "Notes"}, {"ja", "メモ"}}},
      {"com.apple.mobilephone", {{"de", "Telefon"}, {"fr", "Téléphone"}, {"ja", "電話"}}},
      {"com.apple.mobileslideshow", {{"de", "Fotos"}, {"fr", "Photos"}, {"ja", "写真"}}},
      {"com.apple.reminders", {{"de", "Erinnerungen"}, {"fr", "Rappels"}, {"ja", "リマインダー"}}},
      {"com.apple.Preferences", {{"de", "Einstellungen"}, {"fr", "Réglages"}, {"ja", "設定"}}},
      {"com.apple.stocks", {{"de", "Aktien"}, {"fr", "Bourse"}, {"ja", "株価"}}},
      {"com.apple.weather", {{"de", "Wetter"}, {"fr", "Météo"}, {"ja", "天気"}}},
      {"com.apple.videos", {{"de", "Videos"}, {"fr", "Vidéos"}, {"ja", "ビデオ"}}},
  };
  return *table;
}

}  // namespace

// The result refers either into the static table or into app.displayName, so in the fallback case
// it is valid only as long as `app`. Example: com.apple.MobileSMS with "fr" gives "Messages"; with
// "en", or for a bundle not in the table, the app's own displayName comes back.
const std::string& localizedDisplayName(const InstalledApplication& app,
                                        const std::string& language) {
  const auto& table = infoPlistStrings();
  auto bundle = table.find(app.bundleIdentifier);
  if (bundle == table.end()) return app.displayName;
  // Only an exact language key matches; any other string falls back.
  auto name = bundle->second.find(language);
  return name == bundle->second.end() ? app.displayName : name->second;
}

// Uses whatever language the device is set to, matched as above.
const std::string& localizedDisplayName(const InstalledApplication& app) {
  return localizedDisplayName(app, deviceLanguage());
}

}  // namespace platform
