// Fuzz target of the report layouts: any text is read as a layout, put over a small
// work cursor with a value and a function, paged, every page's texts worked out and
// the first pages drawn.
// Nothing may crash or loop, whatever the text; faults are values.
#include "output/report_document.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lumhold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "layout_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static std::unique_ptr<engine::Cursor> rows = [] {
        auto c = engine::Cursor::createInMemory(
            QStringLiteral("tmp"), {engine::FieldDef::text(QStringLiteral("g"), 2),
                                    engine::FieldDef::text(QStringLiteral("a"), 10),
                                    engine::FieldDef::number(QStringLiteral("n"), 5, 1),
                                    engine::FieldDef::date(QStringLiteral("d"))});
        for (int i = 0; i < 30; ++i) {
            engine::Record r = (*c)->blankRecord();
            (void)r.setText(0, QByteArray::number(i / 7));
            (void)r.setText(1, "\xA4\xA4\xA4\xE5");  // 中文
            (void)r.setNumber(2, i * 1.5);
            (void)(*c)->append(r);
        }
        return std::move(*c);
    }();
    const QString source =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto layout = output::parseLayout(QStringLiteral("fuzz"), source);
    if (!layout) {
        return 0;
    }
    output::ReportRun run{QStringLiteral("fuzz"),
                          *output::cursorRows(*rows),
                          {{QStringLiteral("v"), QStringLiteral("值")}},
                          {{QStringLiteral("f"), [](const QStringList& a) -> text::Result<QString> {
                                return a.join(u',');
                            }}}};
    auto doc = output::ReportDocument::make(std::move(*layout), run);
    if (!doc) {
        return 0;
    }
    for (int p = 0; p < (*doc)->pageCount() && p < 200; ++p) {
        (void)(*doc)->pageStrings(p);
    }
    // The first pages drawn, small.
    QImage image(120, 170, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(0.2, 0.2);
    for (int p = 0; p < (*doc)->pageCount() && p < 2; ++p) {
        (void)(*doc)->paintPage(painter, p);
    }
    return 0;
}
