/*
 * Serves the live page over HTTP: start() sets up the library's server, registers the routes,
 * binds, and runs the listening loop on its own thread until stop(). Every request first passes
 * the Host and Origin check; errors the library raises itself are rewritten as JSON bodies. Page
 * files come from memory, and /events streams the session's EventStream as server-sent events. The
 * /api routes read a JSON body, turn it into command lines, and hand them to PhoneSession::submit,
 * answering with the report as JSON; every refusal has the errorBody shape.
 */
#include "sim/server/live_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <iostream>

#include "sim/language/scenario_check.h"
#include "sim/language/scenario_source.h"
#include "sim/screens/html_screens.h"
#include "sim/server/page_assets.h"
#include "sim/server/payload_upload.h"
#include "sim/server/protocol.h"

namespace sim::server {
namespace {

constexpr const char* kJson = "application/json";

void answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}

// Refusals share the content type and the errorBody shape, so the page reads every error the same
// way.
void refuse(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(errorBody(message), kJson);
}

// The number in a Last-Event-ID header or a `since` parameter; 0 when absent or not a number.
std::uint64_t eventNumber(const std::string& text) {
  // from_chars must consume the whole text: "12x", "", "-1" and an overflowing number all give 0,
  // which makes the reader start from the first kept event.
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// The body of a JSON request, or nothing after answering 415 or 400 with the reason.
std::optional<Json> requestBody(const httplib::Request& req, httplib::Response& res) {
  std::string type = req.get_header_value("Content-Type");
  // This is a prefix test, so "application/json; charset=utf-8" is taken too.
  if (type.rfind(kJson, 0) != 0) {
    refuse(res, 415, "the body must be JSON, sent as Content-Type: application/json");
    return std::nullopt;
  }
  std::string error;
  auto body = parseRequestBody(req.body, error);
  // On failure the response is already filled in, and the caller only has to return.
  if (!body) refuse(res, 400, error);
  return body;
}

Json reportJson(const CommandReport& report) {
  return {{"ok", report.ok}, {"printed", report.printed}, {"event", report.event}};
}

// A scenario file sent by the page, checked as the program checks a file on its command line:
// the commands with their lines' text, or the errors and the closing line the program prints.
Json uploadedScenario(const std::string& text, const std::string& name, bool& good) {
  ScenarioCheck checked = checkScenarioText(text, name);
  // An empty refusal means the file checked without errors.
  good = checked.refusal.empty();
  if (!good) return {{"error", checked.refusal}, {"errors", checked.errors}};
  const ParsedScenario& parsed = checked.parsed;
  // Each command as its line reads, so that the page runs and records the line itself.
  std::vector<std::string> lines;
  std::string_view rest = withoutByteOrderMark(text);
  // The extra condition yields one empty line for an empty text. Carriage returns are dropped so
  // that files with CRLF endings give the same line text.
  while (!rest.empty() || lines.empty()) {
    std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  Json commands = Json::array();
  for (const Command& command : parsed.commands) {
    auto index = static_cast<std::size_t>(command.line - 1);
    commands.push_back(
        {{"line", command.line}, {"text", index < lines.size() ? lines[index] : ""}});
  }
  return {{"name", name}, {"commands", commands}};
}

}  // namespace

// The library's server exists from here, but no route or socket is set up until start().
LiveServer::LiveServer(PhoneSession& session, ServerOptions options)
    : session_(session), options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {}

// Stopping first joins the listener thread before the members it uses are destroyed.
LiveServer::~LiveServer() {
  stop();
}

std::string LiveServer::address() const {
  return "http://" + options_.bind + ":" + std::to_string(port_) + "/";
}

bool LiveServer::servedHost(const std::string& host) const {
  std::string port = ":" + std::to_string(port_);
  std::vector<std::string> served = {options_.bind + port};
  if (options_.bind == "127.0.0.1") served.push_back("localhost" + port);
  if (port_ == 80) served.push_back(options_.bind);
  return std::find(served.begin(), served.end(), host) != served.end();
}

std::string LiveServer::start() {
  auto workers = options_.workers;
  // Each connection, including each open event stream, occupies one of these worker threads while
  // it lasts.
  http_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // Bodies over this bound get a 413 from the library, which the error handler below words.
  http_->set_payload_max_length(options_.maxBody);
  http_->set_tcp_nodelay(true);
  // A port another program listens on is refused, not shared: the library's default would
  // also let a second server bind it (SO_REUSEPORT) and take some of its connections.
  http_->set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Timeouts are in seconds.
  http_->set_read_timeout(5);
  http_->set_write_timeout(5);
  http_->set_keep_alive_timeout(5);
  addRoutes();
  // With port 0 the library picks a free port and reports it; otherwise binding yields true or
  // false, with -1 standing for failure.
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.bind);
  } else {
    port_ = http_->bind_to_port(options_.bind, options_.port) ? options_.port : -1;
  }
  // After a failure, port_ is back at 0 and no thread is started, so stop() has nothing to join.
  if (port_ <= 0) {
    port_ = 0;
    return "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) +
           ": the port is in use, or the address is not one of this machine's";
  }
  listener_ = std::thread([this] {
    http_->listen_after_bind();
    // This is set even when the loop returns at once, so the wait below cannot spin forever.
    listenerEnded_ = true;
  });
  // The library ignores a stop that comes before its loop has started, and the loop would then
  // never end: the server counts as started once the loop runs.
  while (!http_->is_running() && !listenerEnded_) std::this_thread::yield();
  return "";
}

void LiveServer::stop() {
  // Only the first call acts; the flag also makes each open stream's provider return false, ending
  // it.
  if (stopping_.exchange(true)) return;
  if (listener_.joinable()) {
    // The loop must be told to stop before the join, or the join would wait for it forever.
    http_->stop();
    listener_.join();
  }
}

void LiveServer::addRoutes() {
  // Only requests addressed to this server are served: a page of another site cannot post
  // here, and a name that rebinds to this machine cannot read from here.
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // A missing Host header reads as empty, matches nothing, and is refused.
    std::string host = req.get_header_value("Host");
    if (!servedHost(host)) {
      refuse(res, 403,
             "this server answers requests for " + address() + " only, not for host \"" +
                 displayText(host) + "\"");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.has_header("Origin")) {
      std::string origin = req.get_header_value("Origin");
      // Only http origins whose host and port name this server pass; https and other schemes are
      // refused.
      if (origin.rfind("http://", 0) != 0 || !servedHost(origin.substr(7))) {
        refuse(res, 403,
               "requests from pages of \"" + displayText(origin) + "\" are refused; open " +
                   address());
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // Unhandled passes the request on to the routes.
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Errors the library answers by itself (a body over the bound, a route that is not there)
  // get a JSON body that says what is wrong, as every other refusal does.
  http_->set_error_handler(httplib::Server::HandlerWithResponse(
      [this](const httplib::Request& req, httplib::Response& res) {
        // A response a route already filled (its own refusal) keeps its body; only the library's
        // bodiless errors are rewritten.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (res.status == 413) {
          refuse(res, 413,
                 "the request is larger than this server takes (" +
                     std::to_string(options_.maxBody) + " bytes)");
        } else if (res.status == 404) {
          refuse(res, 404, "nothing is served at " + displayText(req.path));
        } else {
          refuse(res, res.status,
                 "the request could not be served (status " + std::to_string(res.status) + ")");
        }
        return httplib::Server::HandlerResponse::Handled;
      }));

  auto serveAsset = [](const httplib::Request& req, httplib::Response& res) {
    const PageAsset* asset = pageAsset(req.path);
    if (!asset) return refuse(res, 404, "no such file");
    // Not cached, so a reload always gets the files this server holds.
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::string(asset->body), std::string(asset->mediaType));
  };
  // The phone's style sheet is built by phoneStyle(), not taken from the asset table.
  http_->Get("/phone.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(phoneStyle(), "text/css");
  });
  http_->Get("/", serveAsset);
  // Lower-case, hyphenated names ending in .js or .css; pageAsset still decides whether one
  // exists.
  http_->Get(R"(/[a-z-]+\.(js|css))", serveAsset);
  http_->Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
    // At the bound, a new page is refused with 503 rather than taking another worker thread.
    if (openStreams_.load() >= options_.maxStreams) {
      return refuse(res, 503,
                    "too many pages are following this phone (at most " +
                        std::to_string(options_.maxStreams) + "); close one and reload");
    }
    // A reconnecting browser's Last-Event-ID is preferred over the page's own `since`. Both values
    // sit in shared pointers so they carry from one call of the provider to the next.
    auto seen = std::make_shared<std::uint64_t>(
        eventNumber(req.has_header("Last-Event-ID") ? req.get_header_value("Last-Event-ID")
                                                    : req.get_param_value("since")));
    auto first = std::make_shared<bool>(true);
    ++openStreams_;
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, seen, first](std::size_t, httplib::DataSink& sink) {
          if (stopping_.load()) return false;
          auto events = session_.events().after(
              *seen, std::chrono::milliseconds(options_.heartbeatMilliseconds));
          // Once the session's stream is closed, the response is ended cleanly instead of idling.
          if (session_.events().closed()) {
            sink.done();
            return true;
          }
          // The first answer tells the browser to come back a second after a drop; an idle
          // stream sends a comment, which is how a page that went away is noticed.
          std::string text = *first ? "retry: 1000\n\n" : "";
          *first = false;
          // Nothing new came within the heartbeat.
          if (events.empty()) text += ": idle\n\n";
          for (const StreamEvent& event : events) {
            text += serverSentEvent(event);
            *seen = std::max(*seen, event.id);
          }
          // The write fails once the page has gone, which ends the stream.
          return sink.write(text.data(), text.size());
        },
        [this](bool) { --openStreams_; });
  });

  http_->Post("/api/command", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = requestBody(req, res);
    if (!body) return;
    std::string error;
    auto line = stringMember(*body, "line", true, error);
    if (!line) return refuse(res, 400, error);
    CommandReport report = session_.submit(*line);
    // A command that did not run is a 400 carrying its first error and all of them. A command that
    // ran but whose check failed is still a 200, with "ok" false.
    if (!report.ran) {
      Json answerBody = {{"error", report.errors.empty() ? "not run" : report.errors.front()},
                         {"errors", report.errors}};
      return answer(res, 400, answerBody);
    }
    answer(res, 200, reportJson(report));
  });

  http_->Post("/api/publish-payload", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = requestBody(req, res);
    if (!body) return;
    std::string error;
    PayloadUpload upload;
    // The members are read in this order, and the first missing or non-string one is refused. Only
    // id, app and payload are required.
    struct Member {
      const char* key;
      bool required;
      std::string* into;
    };
    for (const Member& member :
         {Member{"id", true, &upload.id}, Member{"app", true, &upload.app},
          Member{"payload", true, &upload.payload}, Member{"name", false, &upload.fileName},
          Member{"title", false, &upload.title}, Member{"subtitle", false, &upload.subtitle},
          Member{"message", false, &upload.message}, Member{"sound", false, &upload.sound},
          Member{"date", false, &upload.date}}) {
      auto value = stringMember(*body, member.key, member.required, error);
      if (!value) return refuse(res, 400, error);
      *member.into = std::move(*value);
    }
    auto line = publishLineFor(upload, error);
    // The upload could not be turned into a publish line.
    if (!line) return answer(res, 400, {{"error", error}, {"errors", {error}}});
    CommandReport report = session_.submit(*line);
    if (!report.ran) {
      return answer(res, 400,
                    {{"error", report.errors.empty() ? "not run" : report.errors.front()},
                     {"errors", report.errors}});
    }
    Json reply = reportJson(report);
    // The generated line is sent back so the page can show and record it.
    reply["line"] = *line;
    answer(res, 200, reply);
  });

  http_->Post("/api/expect-this", [this](const httplib::Request& req, httplib::Response& res) {
    // The body must still be JSON, though nothing in it is used.
    if (!requestBody(req, res)) return;
    Json reports = Json::array();
    // Each expectation is submitted as its own command, so each one gets its own report and its
    // own step.
    for (const std::string& line : session_.expectations()) {
      Json one = reportJson(session_.submit(line));
      one["line"] = line;
      reports.push_back(one);
    }
    answer(res, 200, {{"expectations", reports}});
  });

  http_->Post("/api/next-event", [this](const httplib::Request& req, httplib::Response& res) {
    if (!requestBody(req, res)) return;
    std::string line = session_.waitForNextEvent();
    // An empty line means no event is queued.
    if (line.empty()) return refuse(res, 400, "nothing is due on the phone: no event is queued");
    CommandReport report = session_.submit(line);
    Json body = reportJson(report);
    body["line"] = line;
    answer(res, report.ran ? 200 : 400, body);
  });

  http_->Post("/api/clock", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = requestBody(req, res);
    if (!body) return;
    auto live = body->find("live");
    // "live" must be a JSON boolean; a string such as "soon" gets a 400.
    if (live == body->end() || !live->is_boolean())
      return refuse(res, 400, "the body needs \"live\": true (live time) or false (paused)");
    // false from setLiveClock means the session has ended.
    if (!session_.setLiveClock(live->get<bool>())) return refuse(res, 503, "the session has ended");
    answer(res, 200, {{"live", session_.liveClock()}});
  });

  http_->Get("/api/scenario", [this](const httplib::Request&, httplib::Response& res) {
    // The browser saves the recorded session as a file named session.scenario.
    res.set_header("Content-Disposition", "attachment; filename=\"session.scenario\"");
    res.set_header("Cache-Control", "no-store");
    res.set_content(session_.scenario(), "text/plain; charset=utf-8");
  });

  http_->Post("/api/scenario/check", [](const httplib::Request& req, httplib::Response& res) {
    auto body = requestBody(req, res);
    if (!body) return;
    std::string error;
    auto name = stringMember(*body, "name", false, error);
    // Each member is read only when the previous one was good, so `error` holds the first failure.
    // "name" is optional and becomes "scenario" when empty; "text" is required.
    auto text = name ? stringMember(*body, "text", true, error) : std::nullopt;
    if (!text) return refuse(res, 400, error);
    bool good = false;
    Json checked = uploadedScenario(*text, name->empty() ? "scenario" : *name, good);
    answer(res, good ? 200 : 400, checked);
  });

  http_->Post("/api/phone", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = requestBody(req, res);
    if (!body) return;
    std::string error;
    DeviceSetup setup;
    auto device = stringMember(*body, "device", false, error);
    auto locale = device ? stringMember(*body, "locale", false, error) : std::nullopt;
    auto zone = locale ? stringMember(*body, "timeZone", false, error) : std::nullopt;
    auto start = zone ? stringMember(*body, "start", false, error) : std::nullopt;
    // All four members are optional; start is empty only when one of them was present but not a
    // string.
    if (!start) return refuse(res, 400, error);
    // Without "boot", the DeviceSetup's own default stands.
    if (auto boot = body->find("boot"); boot != body->end()) {
      if (!boot->is_boolean()) return refuse(res, 400, "\"boot\" is not true or false");
      setup.boot = boot->get<bool>();
    }
    // An empty device becomes "phone".
    setup.device = device->empty() ? "phone" : *device;
    setup.locale = *locale;
    setup.timeZone = *zone;
    setup.startTime = *start;
    // restart returns the reason it refused, or "" on success.
    error = session_.restart(setup);
    if (!error.empty()) return refuse(res, 400, error);
    answer(res, 200, {{"ok", true}});
  });

  http_->Get("/api/info", [this](const httplib::Request&, httplib::Response& res) {
    Json applications = Json::array();
    for (const auto& [bundle, name] : session_.applications())
      applications.push_back({{"bundle", bundle}, {"name", name}});
    // The installed applications as bundle and name pairs, plus the command names, for the page's
    // pickers.
    answer(res, 200, {{"applications", applications}, {"commands", commandNames()}});
  });
}

}  // namespace sim::server
