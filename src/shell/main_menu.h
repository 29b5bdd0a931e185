// The main menu `lumhold` ("學生生活管理系統"), from which every working form opens.
// Start-up calls openMainMenu() once after a successful sign-in; the exit question
// answered Yes ends start-up's event loop.
#pragma once

namespace lumhold::shell {

class AppWindow;

// Opens the menu in the window: modeless, centred, without a close box.
void openMainMenu(AppWindow& window);

}  // namespace lumhold::shell
