/*
 * Supplies the inline stylesheet and script that the page of a run embeds. Both are raw string
 * literals with static storage, so the returned pointers stay valid for the whole program and need
 * no freeing. The style lays out the sticky bar, the steps and the floated phones. The script runs
 * as soon as the browser reaches it: it checks the drawing against the body's data-steps count,
 * records its finding on #page-check and moves between failed steps.
 */
#include "sim/page/page_frame.h"

namespace sim {

// The 44px scroll-margin-top on steps and shots keeps a step reached by a link from sliding under
// the sticky bar, and the script's failure navigation subtracts the same 44px, so the two values
// must change together.
const char* pageFrameStyle() {
  // Each step with a phone clears the float of the phone before it, so phones never sit beside
  // each other. ol.steps is a flow-root so the last floated phone stays inside the list. Below
  // 720px wide the phones stop floating and stack above their transcripts.
  return R"CSS(
*{box-sizing:border-box}
body{margin:0;background:#e9ecf1;color:#1d1d1f;font:14px/1.4 "Helvetica Neue",Helvetica,Arial,sans-serif}
header{padding:18px 24px;background:#1f2a38;color:#fff}
header h1{margin:0 0 4px;font-size:22px;font-weight:500}
header p{margin:2px 0}
header .device-line{color:#c4cdd9}
header .summary{font-weight:bold}
#failures h2{margin:12px 0 4px;font-size:15px;font-weight:500}
#failures ol{margin:0;padding-left:24px;max-height:40vh;overflow:auto}
#failures a{color:#ffb4b4}
.page-bar{position:sticky;top:0;z-index:10;display:flex;flex-wrap:wrap;gap:4px 16px;align-items:center;padding:6px 24px;background:#2c3a4d;color:#fff;font-size:13px;box-shadow:0 1px 4px rgba(0,0,0,.25)}
.page-bar a{color:#fff}
.page-bar .keys{color:#aab4c2;font-size:12px}
.page-bar button{font:inherit;color:#1f2a38;background:#ffd9d9;border:0;border-radius:4px;padding:2px 10px;cursor:pointer}
ol.steps{list-style:none;margin:0;padding:0;display:flow-root;background:#fff}
.step{padding:0 24px;scroll-margin-top:44px}
.step.with-phone{clear:right;border-top:1px solid #d5d9e0;padding-top:12px}
.step.with-phone>.transcript{padding-top:0}
.step:not(.with-phone)>.transcript{border-top:1px solid #e3e6eb}
.step.failed{border-left:6px solid #d70015;background:#fff1f1}
.step:target,.shot:target{outline:3px solid #0a84ff;outline-offset:-3px}
.shot{float:right;margin:0 0 12px 24px;scroll-margin-top:44px}
@media (max-width:720px){.shot{float:none;margin:0 0 8px}}
.transcript{overflow:hidden;padding:12px 0}
.transcript pre{margin:0;white-space:pre-wrap;word-break:break-word;font:12px/1.5 "DejaVu Sans Mono",Menlo,Consolas,monospace}
.number{color:#8a94a3;font-size:11px}
.number a{color:inherit;text-decoration:none}
.command{font-weight:bold;color:#0b2a4a}
.failed .command{color:#b00012}
.failure{color:#d70015;font-weight:bold}
.failure-nav{display:flex;gap:16px;margin-top:6px;font-size:12px}
.failure-nav a{color:#b00012;font-weight:bold}
.failure-nav .no-more{color:#a0a7b2}
.unchanged{display:inline-block;margin-top:6px;padding:3px 10px;border:1px dashed #b7beca;border-radius:8px;background:#f6f7f9;color:#5b6573;font-size:12px;text-decoration:none}
.unchanged:hover{border-color:#0a84ff;color:#0a84ff}
)CSS";
}

// Checks that every step shows the screen it left, as a phone of its own or as a marker that
// links to an earlier step's phone, and that every link within the page leads to an element
// there; writes its finding into the hidden #page-check element for the browser check (the
// header shows none of it). Then it opens the page at its first
// failure and takes the keys n and p (and the bar's buttons) to the next and previous failure.
const char* pageFrameScript() {
  // A step counts as drawn only when it has exactly one of its own phone or a marker. A marker's
  // target must lie in an earlier step and have a screen of nonzero height, so step 1 can never
  // pass by a marker. The result is ok only if every step passes, no link is broken and the step
  // count equals data-steps; missing steps outrank broken links in data-result. For navigation, a
  // failure whose top is 300px down gives 300-44 = 256 > 2, and the first such failure is the next
  // one. Backward takes the last failure above -2, so a failure sitting right at the bar (0) is
  // skipped both ways.
  return R"JS(
(function () {
  var steps = Array.prototype.slice.call(document.querySelectorAll('li.step'));
  function drawn(node) {
    var screen = node && node.querySelector('.device .screen');
    return !!screen && screen.getBoundingClientRect().height > 0;
  }
  var phones = 0, markers = 0, missing = [];
  steps.forEach(function (step, i) {
    var shot = step.querySelector('.shot');
    var marker = step.querySelector('a.unchanged');
    if (shot && !marker) {
      if (drawn(shot)) { phones++; return; }
    } else if (marker && !shot && i > 0) {
      var target = document.getElementById((marker.getAttribute('href') || '').slice(1));
      var from = target ? steps.indexOf(target.closest('li.step')) : -1;
      if (target && from >= 0 && from < i && drawn(target)) { markers++; return; }
    }
    missing.push(i + 1);
  });
  var brokenLinks = [];
  Array.prototype.forEach.call(document.querySelectorAll('a[href^="#"]'), function (a) {
    if (!document.getElementById(a.getAttribute('href').slice(1))) {
      brokenLinks.push(a.getAttribute('href'));
    }
  });
  var expected = Number(document.body.getAttribute('data-steps'));
  var found = phones + markers;
  var ok = missing.length === 0 && brokenLinks.length === 0 && steps.length === expected &&
           found === expected;
  var check = document.getElementById('page-check');
  check.setAttribute('data-steps-found', String(found));
  check.setAttribute('data-phones', String(phones));
  check.setAttribute('data-markers', String(markers));
  check.setAttribute('data-missing', missing.slice(0, 20).join(' '));
  check.setAttribute('data-broken-links', brokenLinks.slice(0, 20).join(' '));
  check.setAttribute('data-page-height', String(document.documentElement.scrollHeight));
  check.setAttribute('data-result', ok ? 'ok' : missing.length ? 'missing' : 'broken-links');
  check.textContent = ok
      ? 'Page check: all ' + expected + ' steps drawn (' + phones + ' phones, ' + markers +
        ' unchanged screens).'
      : 'Page check: ' + found + ' of ' + expected + ' steps drawn' +
        (missing.length ? '; without a phone or a marker to one: step ' +
                          missing.slice(0, 20).join(', ') : '') +
        (brokenLinks.length ? '; links to nothing: ' + brokenLinks.slice(0, 20).join(', ') : '') +
        '.';

  var failures = Array.prototype.slice.call(document.querySelectorAll('li.step.failed'));
  function go(forward) {
    var next = null;
    failures.forEach(function (step) {
      var top = step.getBoundingClientRect().top - 44;
      if (forward ? top > 2 && !next : top < -2) next = step;
    });
    if (next) location.hash = '#' + next.id;
  }
  document.addEventListener('keydown', function (e) {
    if (e.ctrlKey || e.metaKey || e.altKey || (e.key !== 'n' && e.key !== 'p')) return;
    if (e.target.closest && e.target.closest('input, textarea, select')) return;
    go(e.key === 'n');
  });
  Array.prototype.forEach.call(document.querySelectorAll('.page-bar button[data-go]'), function (b) {
    b.addEventListener('click', function () { go(b.getAttribute('data-go') === 'next'); });
  });
  if (failures.length && !location.hash) failures[0].scrollIntoView();
})();
)JS";
}

}  // namespace sim
