// Asks for a store review, once in a run of the app at the most. Main thread.
#pragma once

class RateAppController {
 public:
  static bool RateAppShown();
  static void SetRateAppShown(bool shown);

  static void ShowRateAppDialog();
};
