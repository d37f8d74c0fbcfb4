#pragma once

#include "screen_harness.h"

namespace mindwick::testing {

// Waits for the parental gate, reads the product its question asks for, types it and presses
// "gate-ok", as a grown-up would. False when no gate shows or its question cannot be read.
bool answerGate(ScreenHarness& harness);

}  // namespace mindwick::testing
