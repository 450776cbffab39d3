#pragma once
// A push payload (an ".apns" file) the page uploads to post a notification. The browser has no
// path the phone could read, so the server reads the payload with the scenario language's own
// reader and turns it into the plain `publish` line it stands for: that line is what runs and
// what the session records, so a saved session needs no file beside it.

#include <optional>
#include <string>

namespace sim::server {

// What the page sends: the bulletin's ID and application, the payload file's name and text,
// and the form's own fields, which win over the payload's as they do on a scenario line.
struct PayloadUpload {
  std::string id;
  std::string app;
  std::string fileName;  // for the messages; "payload.apns" when the page sends none
  std::string payload;   // the file's text
  std::string title, subtitle, message, sound;  // empty: the payload's
  std::string date;                             // empty: the device's time
};

// The `publish ID APP title=... subtitle=... message=... sound=... [date=...]` line that
// posts what `upload` holds (fields that are empty in both are left out); nothing when the
// payload cannot be read, with the reader's reason in `error` ("payload file push.apns is
// not JSON", "... aps.alert.title must be a string").
std::optional<std::string> publishLineFor(const PayloadUpload& upload, std::string& error);

}  // namespace sim::server
