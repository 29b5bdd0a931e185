// The program's entry point: it starts the application in the suite root folder
// given by --root (or the current folder).
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumhold"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption rootOption(QStringLiteral("root"),
                                  QStringLiteral("Suite root folder (default: current folder)."),
                                  QStringLiteral("folder"));
    parser.addOption(rootOption);
    parser.process(app);
    if (parser.isSet(rootOption)) {
        QDir::setCurrent(parser.value(rootOption));
    }

    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Tamrel生活輔導管理系統(學年學分版)"));
    window.showMaximized();
    return QApplication::exec();
}
