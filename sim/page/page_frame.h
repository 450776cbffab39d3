#pragma once
// The page of a run's own frame around the drawn phones: its stylesheet and its inline script.
// The phone's look is the screens' stylesheet (phoneStyle), shared with the live page.

namespace sim {

// The look of the page around the phones: header, failure index, the bar that stays at the
// top, the steps, their failure links and the markers of unchanged screens.
const char* pageFrameStyle();

// The page's script: checks that every step's screen is drawn (a phone, or a marker linking to
// an earlier one) and that every link within the page leads somewhere, and leaves its finding
// on the hidden #page-check element for the browser check; opens the page at the first failure
// and moves between failures with n and p.
const char* pageFrameScript();

}  // namespace sim
