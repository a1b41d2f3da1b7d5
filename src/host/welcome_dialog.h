#pragma once
// The welcome and product-information dialog, offered at most once a month from the main
// window and on demand from the about box.

namespace vq {

// Runs the dialog when forced or when the update reminder is due; unforced, it then sets the
// next reminder one month ahead.
void ShowWelcome(bool forced);

}  // namespace vq
