#include "apps/line_editor.h"

#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "apps/ending_signals.h"

namespace simulator {
namespace {

LineEditor* editorOf(EditLine* el) {
  void* data = nullptr;
  el_get(el, EL_CLIENTDATA, &data);
  return static_cast<LineEditor*>(data);
}

// The longest start that every word shares.
std::string commonStart(const std::vector<std::string>& words) {
  std::string common = words.front();
  for (const auto& w : words) {
    auto [end, ignored] = std::mismatch(common.begin(), common.end(), w.begin(), w.end());
    common.erase(end, common.end());
  }
  return common;
}

// Prints `words` in columns under the line being edited.
void listWords(const std::vector<std::string>& words) {
  std::size_t width = 0;
  for (const auto& w : words) width = std::max(width, w.size());
  width += 2;
  std::size_t perLine = std::max<std::size_t>(1, 78 / width);
  std::fputs("\n", stdout);
  for (std::size_t i = 0; i < words.size(); ++i) {
    bool last = (i + 1) % perLine == 0 || i + 1 == words.size();
    std::printf("%-*s%s", last ? 0 : static_cast<int>(width), words[i].c_str(), last ? "\n" : "");
  }
  std::fflush(stdout);
}

}  // namespace

LineEditor::LineEditor(const char* program, Completer completer)
    : el_(el_init(program, stdin, stdout, stderr)),
      history_(history_init()),
      completer_(std::move(completer)) {
  // Put the terminal back if a signal ends the program while a line is being edited.
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  cleanup_ = onEndingSignal([saved] { tcsetattr(STDIN_FILENO, TCSANOW, &saved); });
  HistEvent event;
  ::history(history_, &event, H_SETSIZE, 1000);
  ::history(history_, &event, H_SETUNIQUE, 1);
  el_set(el_, EL_CLIENTDATA, this);
  el_set(el_, EL_EDITOR, "emacs");
  el_set(el_, EL_PROMPT, &LineEditor::promptOf);
  el_set(el_, EL_HIST, ::history, history_);
  // The wide form takes the name and help as they are: the narrow one copies them and never
  // frees the copies.
  el_wset(el_, EL_ADDFN, L"tarrow8-complete", L"Complete the word before the cursor",
          &LineEditor::complete);
  el_set(el_, EL_BIND, "^I", "tarrow8-complete", nullptr);
  if (pipe(interruptPipe_) == 0) {
    fcntl(interruptPipe_[0], F_SETFL, O_NONBLOCK);
    fcntl(interruptPipe_[1], F_SETFL, O_NONBLOCK);
    el_set(el_, EL_GETCFN, &LineEditor::readCharacter);
  }
  el_source(el_, nullptr);
}

LineEditor::~LineEditor() {
  el_end(el_);
  for (int fd : interruptPipe_) {
    if (fd >= 0) close(fd);
  }
  history_end(history_);
  forgetEndingCleanup(cleanup_);
}

void LineEditor::interrupt() {
  interrupted_ = true;
  char byte = 'c';
  if (interruptPipe_[1] >= 0 && ::write(interruptPipe_[1], &byte, 1) < 0) {
    // A full pipe already holds an interrupt to see.
  }
}

int LineEditor::readCharacter(EditLine* el, wchar_t* c) {
  LineEditor* self = editorOf(el);
  for (;;) {
    if (!self->pending_.empty()) {
      *c = self->pending_.front();
      self->pending_.erase(0, 1);
      return 1;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {self->interruptPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (fds[1].revents & POLLIN) {
      char drained[64];
      while (::read(self->interruptPipe_[0], drained, sizeof drained) > 0) {
      }
      std::fputs("^C", stdout);
      self->pending_ = L"\x15\n";  // Ctrl-U kills the line, then an empty line is entered
      continue;
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char byte = 0;
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, &byte, 1, &self->decoding_);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of one character
    if (used == static_cast<std::size_t>(-1)) {
      self->decoding_ = std::mbstate_t{};
      wide = static_cast<unsigned char>(byte);
    }
    *c = wide;
    return 1;
  }
}

std::optional<std::string> LineEditor::readLine(const std::string& prompt,
                                                const std::function<void()>& untilTyping) {
  prompt_ = prompt;
  // A Ctrl-C that stopped the command before this line is spent.
  char drained[64];
  while (interruptPipe_[0] >= 0 && ::read(interruptPipe_[0], drained, sizeof drained) > 0) {
  }
  interrupted_ = false;
  if (untilTyping) {
    // Keys must be seen as they are pressed, not when a whole line is in.
    termios cooked{};
    tcgetattr(STDIN_FILENO, &cooked);
    termios keys = cooked;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    untilTyping();
    tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
    std::fputs("\r\x1b[K", stdout);  // the editor draws the prompt again
  }
  int count = 0;
  const char* line = el_gets(el_, &count);
  if (!line || count <= 0) return std::nullopt;
  std::string text(line, static_cast<std::size_t>(count));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void LineEditor::remember(const std::string& line) {
  HistEvent event;
  ::history(history_, &event, H_ENTER, line.c_str());
}

char* LineEditor::promptOf(EditLine* el) {
  return editorOf(el)->prompt_.data();
}

unsigned char LineEditor::complete(EditLine* el, int) {
  LineEditor* self = editorOf(el);
  const LineInfo* info = el_line(el);
  std::string before(info->buffer, info->cursor);
  std::size_t wordStart = before.find_last_of(" \t");
  std::string word = before.substr(wordStart == std::string::npos ? 0 : wordStart + 1);
  std::vector<std::string> words = self->completer_(before);
  if (words.empty()) return CC_ERROR;
  std::string common = commonStart(words);
  if (common.size() > word.size()) el_insertstr(el, common.substr(word.size()).c_str());
  if (words.size() == 1 && words[0].back() != '=') {  // "enabled=" waits for its value
    el_insertstr(el, " ");
  } else if (common.size() == word.size()) {
    listWords(words);
  }
  return CC_REDISPLAY;
}

}  // namespace simulator
