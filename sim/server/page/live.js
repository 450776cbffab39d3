// The live page: draws the phone the server streams, turns every gesture into one command of
// the scenario language, and keeps the side panel (transcript, recorder, the extension's
// state) up to date. The server is the only place the phone changes.
(function () {
  'use strict';

  var phone = document.getElementById('phone');
  var transcript = document.getElementById('transcript');
  var recorded = document.getElementById('recorded');
  var errorBox = document.getElementById('error');
  var connection = document.getElementById('connection');
  var lastStep = 0;
  var lastPhone = 0;
  var published = 0;

  // ---- Talking to the server ----

  function showError(message) {
    errorBox.textContent = message;
    errorBox.hidden = !message;
  }

  function post(path, body) {
    return fetch(path, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(body || {})
    }).then(function (response) {
      return response.json().then(function (answer) {
        if (!response.ok) {
          var lines = (answer.errors && answer.errors.length) ? answer.errors : [answer.error];
          showError(lines.join('\n'));
          throw new Error(answer.error);
        }
        return answer;
      });
    });
  }

  // Runs one command; the page changes when its events arrive, not from the answer.
  function run(line) {
    showError('');
    return post('/api/command', {line: line}).then(function (answer) {
      if (!answer.ok) showError(answer.printed.split('\n').filter(function (l) {
        return /^live:\d+: /.test(l);
      }).join('\n') || line + ' failed');
      return answer;
    });
  }

  // A word of the scenario language, written as the server writes one (scenario_words.cpp):
  // quoted when it needs to be, with quotes, backslashes, line breaks, tabs and control bytes
  // escaped so that the parser reads back the very text.
  function word(text) {
    text = String(text);
    if (text !== '' && !/[\x00-\x20\x7f"\\#]/.test(text)) return text;
    return '"' + text.replace(/[\x00-\x1f\x7f"\\]/g, function (c) {
      if (c === '"' || c === '\\') return '\\' + c;
      if (c === '\n') return '\\n';
      if (c === '\t') return '\\t';
      return '\\x' + ('0' + c.charCodeAt(0).toString(16)).slice(-2);
    }) + '"';
  }
  function setting(key, value) {
    return key + '=' + word(value);
  }

  // ---- The event stream ----

  function onStep(data, id) {
    if (id <= lastStep) return;
    lastStep = id;
    var lines = data.printed.replace(/\n$/, '').split('\n');
    lines.forEach(function (text, i) {
      var span = document.createElement('span');
      if (i === 0) span.className = 'command';
      else if (/^live:\d+: /.test(text)) span.className = 'failed';
      span.textContent = text + '\n';
      transcript.appendChild(span);
    });
    transcript.scrollTop = transcript.scrollHeight;
    var item = document.createElement('li');
    item.textContent = data.command;
    item.value = data.line;
    if (!data.ok) item.className = 'failed';
    recorded.appendChild(item);
    recorded.scrollTop = recorded.scrollHeight;
  }

  function onReset(data, id) {
    // A new phone, or a new server whose numbers start again.
    lastStep = id;
    lastPhone = 0;
    transcript.textContent = '';
    recorded.textContent = '';
    var note = document.createElement('span');
    note.className = 'command';
    note.textContent = 'A new phone: locale ' + data.locale + ', time zone ' + data.timeZone +
      (data.live ? ', live clock' : ', device time from ' + data.start) + '\n';
    transcript.appendChild(note);
    showClock(data.live);
  }

  // The clock's switch and its words: live time runs by itself, paused time only with a wait.
  var liveClock = false;
  function showClock(live) {
    liveClock = !!live;
    document.getElementById('clock-kind').textContent =
      live ? '(live: time passes by itself)' : '(paused: time moves only when you say)';
    var button = document.getElementById('clock-switch');
    button.textContent = live ? 'Pause' : 'Run live';
    button.setAttribute('aria-pressed', String(!!live));
  }

  function describe(value) {
    if (value === null || value === undefined) return '–';
    if (Array.isArray(value)) return value.length ? value.join(', ') : '(none)';
    if (typeof value === 'object') {
      var keys = Object.keys(value);
      return keys.length ? keys.map(function (k) { return k + ' ' + describe(value[k]); }).join('; ')
                         : '(none)';
    }
    return String(value);
  }

  function showExtension(state) {
    var box = document.getElementById('extension');
    box.textContent = '';
    if (!state) {
      box.textContent = 'The extension is not loaded (SpringBoard is not running, or it is switched off).';
      return;
    }
    var list = document.createElement('dl');
    function add(name, value) {
      var dt = document.createElement('dt');
      dt.textContent = name;
      var dd = document.createElement('dd');
      dd.textContent = describe(value);
      dd.setAttribute('data-name', name);
      list.appendChild(dt);
      list.appendChild(dd);
    }
    var flags = state.flags || {};
    Object.keys(flags).forEach(function (name) { add(name, flags[name]); });
    add('keptItems', state.keptItems);
    add('removedBulletinIDs', state.removedBulletinIDs);
    add('reminders', state.reminderDates || state.reminders);
    add('loaded settings', state.preferences);
    box.appendChild(list);
  }

  function onPhone(data, id) {
    if (id < lastPhone) return;
    lastPhone = id;
    phone.setAttribute('data-event', String(id));
    var focused = document.activeElement && phone.contains(document.activeElement) ?
      targetKey(document.activeElement) : null;
    phone.innerHTML = data.screen;
    markTargets();
    if (focused) {
      var again = phone.querySelector('[data-target="' + CSS.escape(focused) + '"]');
      (again || phone).focus();
    }
    document.getElementById('device-time').textContent = data.time;
    showClock(data.live);
    phone.setAttribute('data-locked', String(data.locked));
    phone.setAttribute('data-settings', String(data.settingsShown));
    phone.setAttribute('data-running', String(data.running));
    showExtension(data.extension);
  }

  function connect() {
    var source = new EventSource('/events');
    source.onopen = function () {
      connection.textContent = 'connected';
      connection.setAttribute('data-state', 'open');
    };
    source.onerror = function () {
      connection.textContent = 'reconnecting…';
      connection.setAttribute('data-state', 'lost');
    };
    function listen(kind, handler) {
      source.addEventListener(kind, function (event) {
        handler(JSON.parse(event.data), Number(event.lastEventId));
      });
    }
    listen('reset', onReset);
    listen('step', onStep);
    listen('phone', onPhone);
  }

  // ---- What on the screen can be touched ----

  // Elements a finger can touch, each made focusable and named, so the keyboard reaches them.
  var touchable = '.lock-list .row[data-bulletin], .nc-list .row[data-bulletin], .row-action, ' +
    '.sheet-button, .alert-button, .bar-button, .controller-screen .cell, .home-icon, .nc-clear, ' +
    '.wheel-row, .slide';

  function targetKey(element) {
    return element.getAttribute('data-target');
  }

  function markTargets() {
    var all = phone.querySelectorAll(touchable);
    for (var i = 0; i < all.length; i++) {
      var element = all[i];
      element.setAttribute('tabindex', '0');
      element.setAttribute('role', 'button');
      var label = element.getAttribute('data-bulletin') || element.textContent.trim();
      element.setAttribute('data-target', element.className + ':' + label);
      if (!element.getAttribute('aria-label')) element.setAttribute('aria-label', label);
    }
  }

  function closest(element, selector) {
    return element && element.closest ? element.closest(selector) : null;
  }

  function rowCommand(row, verb) {
    var id = row.getAttribute('data-bulletin');
    var where = closest(row, '.nc-list') ? 'nc' : 'lockscreen';
    if (verb === 'long-press') return 'long-press ' + word(id);
    return verb + ' ' + where + ' ' + word(id);
  }

  // The application lists' rows by their identifiers, as `open-list` names them.
  var listWords = {NSAppWhiteList: 'whitelist', NSAppBlackList: 'blacklist'};

  // The command a tap on `element` is, or null when it touches nothing.
  function tapCommand(element) {
    var hit;
    if ((hit = closest(element, '.row-action, .sheet-button, .alert-button'))) {
      return 'tap ' + word(hit.textContent.trim());
    }
    if ((hit = closest(element, '.wheel-row[data-date]'))) {
      return hit.classList.contains('chosen') ? null : 'pick ' + hit.getAttribute('data-date');
    }
    if ((hit = closest(element, '.bar-button'))) {
      var title = hit.textContent.trim();
      if (closest(hit, '.settings')) {
        // The Settings app's own back buttons: to the home screen from the pane, to the pane
        // from a list.
        return closest(hit, '.controller-screen').querySelector('.list-row') || /Back$/.test(title) ?
          'back' : 'settings-app close';
      }
      return 'tap ' + word(title);
    }
    if ((hit = closest(element, '.pane-row'))) {
      if (hit.querySelector('.switch')) return 'toggle ' + word(hit.getAttribute('data-key'));
      var list = listWords[hit.getAttribute('data-identifier')];
      return hit.querySelector('.chevron-right') && list ? 'open-list ' + list : null;
    }
    if ((hit = closest(element, '.list-row[data-application]'))) {
      return (hit.classList.contains('checked') ? 'uncheck ' : 'check ') +
        word(hit.getAttribute('data-application'));
    }
    if ((hit = closest(element, '.controller-screen .cell[data-row]'))) {
      return 'select ' + hit.getAttribute('data-row');
    }
    if ((hit = closest(element, '.nc-clear'))) {
      return 'nc clear ' + word(closest(hit, '.nc-section').getAttribute('data-application'));
    }
    if ((hit = closest(element, '.page-dot[data-page]'))) {
      // A tap beside the white dot turns one page toward the side tapped, as on the device.
      var wanted = Number(hit.getAttribute('data-page'));
      return homePageCommand(wanted > shownHomePage() ? 1 : wanted < shownHomePage() ? -1 : 0);
    }
    if ((hit = closest(element, '.home-icon[data-application]'))) {
      return hit.getAttribute('data-application') === 'com.apple.Preferences' ? 'settings-app open' : null;
    }
    if ((hit = closest(element, '.row[data-bulletin]'))) {
      // A row swiped open closes on a tap elsewhere in it; an ordinary row opens its bulletin.
      return hit.classList.contains('swiped') ? null : rowCommand(hit, 'open');
    }
    if (closest(element, '.home-button')) return homeCommand();
    return null;
  }

  function screenHas(selector) {
    return !!phone.querySelector(selector);
  }

  function homeCommand() {
    if (!screenHas('.screen')) return null;
    if (phone.getAttribute('data-locked') === 'true') return 'unlock';
    if (screenHas('.notification-center')) return 'nc hide';
    if (screenHas('.list-row')) return 'back';
    if (phone.getAttribute('data-settings') === 'true') return 'settings-app close';
    return null;
  }

  // The home screen's page shown (from 1), read from its white dot; 0 when none is drawn.
  function shownHomePage() {
    var dot = phone.querySelector('.page-dot.on[data-page]');
    return dot ? Number(dot.getAttribute('data-page')) : 0;
  }

  // `home-page` for the page `step` pages away from the shown one; null when there is none.
  function homePageCommand(step) {
    var page = shownHomePage() + step;
    if (!step || !phone.querySelector('.page-dot[data-page="' + page + '"]')) return null;
    return 'home-page ' + page;
  }

  function sleepCommand() {
    if (phone.getAttribute('data-locked') !== 'true') return 'lock';
    return screenHas('.off') ? 'wake' : 'lock';
  }

  function ncCommand() {
    return screenHas('.notification-center') ? 'nc hide' : 'nc show';
  }

  function perform(line) {
    if (line) run(line).catch(function () {});
  }

  // ---- Gestures with the mouse ----

  var press = null;  // the button pressed on the screen: where, on what, since when

  phone.addEventListener('mousedown', function (event) {
    if (event.button !== 0) return;
    press = {x: event.clientX, y: event.clientY, target: event.target, done: false, timer: null};
    var row = closest(event.target, '.nc-list .row[data-bulletin]');
    if (row) {
      // Pressed and held without moving: the centre's long press.
      press.timer = setTimeout(function () {
        if (!press || press.done) return;
        press.done = true;
        perform(rowCommand(row, 'long-press'));
      }, 700);
    }
  });

  window.addEventListener('mouseup', function (event) {
    if (!press) return;
    var current = press;
    press = null;
    clearTimeout(current.timer);
    if (current.done) return;
    var dx = event.clientX - current.x, dy = event.clientY - current.y;
    var row = closest(current.target, '.row[data-bulletin]');
    if (dx < -30 && Math.abs(dy) < 40 && row && !row.classList.contains('swiped')) {
      return perform(rowCommand(row, 'swipe'));
    }
    if (dx > 60 && closest(current.target, '.lock-screen')) return perform('unlock');
    if (Math.abs(dx) > 60 && Math.abs(dy) < 40 && closest(current.target, '.home-screen')) {
      return perform(homePageCommand(dx < 0 ? 1 : -1));  // dragged left: the next page
    }
    if (dy > 50 && current.y - phone.getBoundingClientRect().top < 70 &&
        !screenHas('.notification-center')) {
      return perform('nc show');  // the status bar dragged down
    }
    if (dy < -50 && closest(current.target, '.notification-center')) return perform('nc hide');
    if (closest(current.target, '.date-picker') && Math.abs(dy) > 15) {
      return turnPicker(dy < 0 ? 1 : -1);
    }
    if (Math.abs(dx) < 8 && Math.abs(dy) < 8) perform(tapCommand(current.target));
  });

  // The picker's wheel turns a minute a notch; the notches of one turn become one `pick`.
  var turning = {minutes: 0, timer: null};
  function turnPicker(minutes) {
    var chosen = phone.querySelector('.wheel-row.chosen[data-date]');
    if (!chosen) return;
    turning.minutes += minutes;
    clearTimeout(turning.timer);
    turning.timer = setTimeout(function () {
      var date = chosen.getAttribute('data-date');
      var parts = date.split(/[-T:]/).map(Number);
      var when = new Date(Date.UTC(parts[0], parts[1] - 1, parts[2], parts[3], parts[4] + turning.minutes));
      turning.minutes = 0;
      function two(n) { return (n < 10 ? '0' : '') + n; }
      perform('pick ' + when.getUTCFullYear() + '-' + two(when.getUTCMonth() + 1) + '-' +
              two(when.getUTCDate()) + 'T' + two(when.getUTCHours()) + ':' + two(when.getUTCMinutes()));
    }, 250);
  }
  phone.addEventListener('wheel', function (event) {
    if (!closest(event.target, '.date-picker')) return;
    event.preventDefault();
    turnPicker(event.deltaY > 0 ? 1 : -1);
  }, {passive: false});

  // ---- The same with the keyboard ----

  phone.addEventListener('keydown', function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    var target = event.target;
    var row = closest(target, '.row[data-bulletin]');
    var key = event.key;
    var line = null;
    if (key === 'Enter' || key === ' ') {
      line = target === phone ? null : tapCommand(target);
    } else if (key === 'ArrowLeft' && row) {
      line = rowCommand(row, 'swipe');
    } else if ((key === 'l' || key === 'L') && row && closest(row, '.nc-list')) {
      line = rowCommand(row, 'long-press');
    } else if ((key === 'ArrowUp' || key === 'ArrowDown') && screenHas('.date-picker')) {
      event.preventDefault();
      return turnPicker(key === 'ArrowUp' ? -1 : 1);
    } else if ((key === 'PageDown' || key === 'PageUp') && shownHomePage()) {
      line = homePageCommand(key === 'PageDown' ? 1 : -1);
      if (!line) return;
    } else if (key === 's' || key === 'S') {
      line = sleepCommand();
    } else if (key === 'h' || key === 'H') {
      line = homeCommand();
    } else if (key === 'n' || key === 'N') {
      line = ncCommand();
    } else {
      return;
    }
    event.preventDefault();
    perform(line);
  });

  document.getElementById('sleep-button').addEventListener('click', function () {
    perform(sleepCommand());
  });
  document.getElementById('home-button').addEventListener('click', function () {
    perform(homeCommand());
  });
  document.getElementById('nc-button').addEventListener('click', function () {
    perform(ncCommand());
  });

  // ---- The side panel ----

  Array.prototype.forEach.call(document.querySelectorAll('button[data-command]'), function (button) {
    button.addEventListener('click', function () { perform(button.getAttribute('data-command')); });
  });

  document.getElementById('next-event').addEventListener('click', function () {
    showError('');
    post('/api/next-event').catch(function () {});
  });

  document.getElementById('clock-switch').addEventListener('click', function () {
    showError('');
    post('/api/clock', {live: !liveClock}).catch(function () {});
  });

  document.getElementById('command-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var input = document.getElementById('command-line');
    var line = input.value.trim();
    if (!line) return;
    run(line).then(function () { input.value = ''; }).catch(function () {});
  });

  document.getElementById('post-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var form = event.target;
    var line = 'publish ' + word(form.id.value) + ' ' + word(form.app.value);
    ['title', 'subtitle', 'message', 'sound'].forEach(function (key) {
      if (form[key].value) line += ' ' + setting(key, form[key].value);
    });
    if (form.date.value) line += ' date=' + form.date.value.slice(0, 16);
    var posted;
    var payload = form.payload.files[0];
    if (payload) {
      // The server reads the payload and runs (and records) the plain publish line it gives.
      showError('');
      posted = payload.text().then(function (text) {
        return post('/api/publish-payload', {
          id: form.id.value, app: form.app.value, name: payload.name, payload: text,
          title: form.title.value, subtitle: form.subtitle.value, message: form.message.value,
          sound: form.sound.value, date: form.date.value ? form.date.value.slice(0, 16) : ''
        });
      }).then(function (answer) {
        if (answer.ok) form.payload.value = '';
        return answer;
      });
    } else {
      posted = run(line);
    }
    posted.then(function (answer) {
      if (answer.ok) form.id.value = 'n' + (++published + 1);
    }).catch(function () {});
  });

  document.getElementById('device-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var form = event.target;
    showError('');
    post('/api/phone', {device: form.device.value, locale: form.locale.value.trim(),
                        timeZone: form.timeZone.value.trim(), start: form.start.value.trim()})
      .catch(function () {});
  });

  document.getElementById('expect-this').addEventListener('click', function () {
    showError('');
    post('/api/expect-this').catch(function () {});
  });

  // An opened scenario is checked by the server as a file on the command line is, then run a
  // line at a time; each line is recorded as if it had been clicked.
  var opened = {commands: [], next: 0};
  function showOpened() {
    var list = document.getElementById('opened-lines');
    list.textContent = '';
    opened.commands.forEach(function (command, i) {
      var item = document.createElement('li');
      item.value = command.line;
      item.textContent = command.text;
      if (i < opened.next) item.className = 'done';
      else if (i === opened.next) item.className = 'next';
      list.appendChild(item);
    });
    document.getElementById('opened-progress').textContent =
      opened.next + ' of ' + opened.commands.length + ' run';
    document.getElementById('step-opened').disabled = opened.next >= opened.commands.length;
    document.getElementById('run-opened').disabled = opened.next >= opened.commands.length;
  }
  function stepOpened() {
    if (opened.next >= opened.commands.length) return Promise.resolve(false);
    var command = opened.commands[opened.next++];
    showOpened();
    return run(command.text).then(function () { return true; }, function () { return false; });
  }
  document.getElementById('step-opened').addEventListener('click', function () { stepOpened(); });
  document.getElementById('run-opened').addEventListener('click', function again() {
    stepOpened().then(function (more) { if (more) again(); });
  });
  document.getElementById('open-scenario').addEventListener('change', function (event) {
    var file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    file.text().then(function (text) {
      showError('');
      return post('/api/scenario/check', {name: file.name, text: text});
    }).then(function (checked) {
      // A scenario that sets up and boots its own phone gets a fresh one that waits for it.
      var first = checked.commands[0].text.trim();
      if (!/^(boot|device)\b/.test(first)) return checked;
      return post('/api/phone', {boot: false}).then(function () { return checked; });
    }).then(function (checked) {
      opened = {commands: checked.commands, next: 0};
      document.getElementById('opened-name').textContent = checked.name;
      document.getElementById('opened').hidden = false;
      showOpened();
    }).catch(function () {});
  });

  fetch('/api/info').then(function (response) { return response.json(); }).then(function (info) {
    var select = document.getElementById('post-app');
    info.applications.forEach(function (app) {
      var option = document.createElement('option');
      option.value = app.bundle;
      option.textContent = app.name + ' (' + app.bundle + ')';
      if (app.bundle === 'com.apple.MobileSMS') option.selected = true;
      select.appendChild(option);
    });
  });
  document.getElementById('post-id').value = 'n1';

  connect();
})();
