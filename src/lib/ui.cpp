#include "lib/ui.h"

namespace lumhold::lib {

void Ui::stop(const QString& title, const QString& text) {
    message({title, Icon::Stop, Buttons::Ok, text});
}

void Ui::info(const QString& title, const QString& text) {
    message({title, Icon::Information, Buttons::Ok, text});
}

bool Ui::askYesNo(const QString& title, const QString& text, Icon icon) {
    return message({title, icon, Buttons::YesNo, text}) == Answer::Yes;
}

}  // namespace lumhold::lib
