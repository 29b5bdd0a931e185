// The desktop environment every form relies on: Qt's own texts in Traditional Chinese
// (the standard buttons 確定, 取消, 是, 否 and the file dialogs) and the Windows font
// names of the layouts and templates mapped to the fonts this system installs.
#pragma once

#include <QString>

namespace lumhold::lib {

// Loads Qt's zh_TW translations into the application and makes zh_TW the default
// locale. Returns false when Qt's translation file is missing (the boxes then show
// English buttons; nothing else changes).
bool installStandardTranslations();

// Maps 新細明體, 細明體, 標楷體 and their Latin names to the Ming and Kai fonts.
void installFontSubstitutes();

// The folder Qt's translation files are read from.
QString translationsFolder();

}  // namespace lumhold::lib
