// Qt's translations and the font substitutes, set once at start-up.
#include "lib/desktop.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumhold::lib {

QString translationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installStandardTranslations() {
    // Set only after a successful load, so a later call returns at once without installing a
    // second translator, while a call after a failure tries the load again.
    static bool installed = false;
    if (installed) {
        return true;
    }
    // Done before the load, so the default locale stays changed even when false is returned.
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    // Parented to the application object, because installTranslator takes no ownership and the
    // translator has to outlive this call.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), translationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = true;
    return true;
}

void installFontSubstitutes() {
    // Order matters: Qt tries substitutes from first to last when the requested family is not
    // installed.
    const QStringList ming = {QStringLiteral("AR PL UMing TW"),
                              QStringLiteral("AR PL UMing TW MBE"),
                              QStringLiteral("Noto Serif CJK TC")};
    const QStringList kai = {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai TW MBE"),
                             QStringLiteral("Noto Sans CJK TC")};
    for (const char* name : {"新細明體", "細明體", "PMingLiU", "MingLiU"}) {
        QFont::insertSubstitutions(QString::fromUtf8(name), ming);
    }
    for (const char* name : {"標楷體", "DFKai-SB"}) {
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
    }
}

}  // namespace lumhold::lib
