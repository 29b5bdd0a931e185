// Until the menu's tree of forms is built, the menu holds only its exit button, so a
// run can be started, signed into and left as it will be.
#include "shell/main_menu.h"

#include "lib/caption.h"
#include "shell/app_window.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace lumhold::shell {

void openMainMenu(AppWindow& window) {
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("lumhold"));
    menu->setWindowTitle(QStringLiteral("學生生活管理系統"));
    auto* exit =
        new QPushButton(lib::accessCaption(QStringLiteral("離開"), QLatin1Char('X')), menu);
    QObject::connect(exit, &QPushButton::clicked, [] { askExit(); });
    auto* layout = new QVBoxLayout(menu);
    layout->addWidget(exit);
    menu->resize(320, 160);
    window.openForm(menu, {.closable = false, .centred = true});
}

}  // namespace lumhold::shell
