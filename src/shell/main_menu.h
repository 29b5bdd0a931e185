// The main menu `lumhold` ("學生生活管理系統"), from which every working form opens.
// Start-up calls openMainMenu() once after a successful sign-in; the menu's exit button
// ends the run through askExit() (app_window.h).
#pragma once

namespace lumhold::shell {

class AppWindow;

// Opens the menu in the window: modeless, centred, without a close box.
void openMainMenu(AppWindow& window);

}  // namespace lumhold::shell
