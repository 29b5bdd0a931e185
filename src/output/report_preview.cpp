/*
 * Builds the preview dialog and keeps its controls in step with the page shown. The page number
 * and zoom live in the inner page widget alone; buttons, spin box, keys and zoom list change them
 * through setPage and setZoom, which call update to resize the paper, schedule a repaint and
 * refresh the controls. Drawing happens later, in the widget's paint event, which reports a
 * failing page back to the dialog. Printing and PDF saving hand over the document itself, whatever
 * page or zoom is on screen.
 */
#include "output/report_preview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace lumhold::output {

namespace {

const QString kTitle = QStringLiteral("訊息視窗");

struct ZoomStep {
    const char* caption;
    double zoom;
};
constexpr ZoomStep kZooms[] = {{"50%", 0.5},   {"75%", 0.75}, {"100%", 1.0},
                               {"125%", 1.25}, {"150%", 1.5}, {"200%", 2.0}};
// An index into kZooms. It has to name the zoom that ReportPage::zoom_ starts with, because the
// constructor selects it before the zoom signal is connected, so the selection itself sets
// nothing.
constexpr int kDefaultZoom = 2;

}  // namespace

// The paper of the current page, drawn when Qt paints it.
class ReportPage : public QWidget {
  public:
    explicit ReportPage(ReportPreview* preview) : QWidget(nullptr), preview_(preview) {
        // paintEvent fills the whole widget, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Sizes the widget to the paper in whole pixels, rounded to the nearest: A4 portrait at 96 dpi
    // and zoom 1 gives 210 * 96 / 25.4 + 0.5 = 794.2, so 794 wide.
    void show(int page, double zoom) {
        page_ = page;
        zoom_ = zoom;
        const QSizeF mm = preview_->doc_->pageSizeMm();
        setFixedSize(static_cast<int>(mm.width() * logicalDpiX() / 25.4 * zoom + 0.5),
                     static_cast<int>(mm.height() * logicalDpiY() / 25.4 * zoom + 0.5));
        // Turning a page at the same zoom leaves the size unchanged, so resizing alone would bring
        // no repaint.
        QWidget::update();
    }

    int page_ = 0;
    double zoom_ = 1;
    int drawn_ = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Filled before scaling, since rect() is already in zoomed pixels; paintPage then draws as
        // if at zoom 1.
        p.fillRect(rect(), Qt::white);
        p.scale(zoom_, zoom_);
        ++drawn_;
        const text::Status s = preview_->doc_->paintPage(p, page_);
        if (!s.ok()) {
            preview_->drawFailed(s);
        }
    }

  private:
    ReportPreview* preview_;
};

ReportPreview::ReportPreview(std::shared_ptr<const ReportDocument> doc, PreviewServices services,
                             QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("預覽列印 - %1").arg(doc_->name()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* bar = new QHBoxLayout;
    firstButton_ = new QPushButton(QStringLiteral("第一頁"), this);
    prevButton_ = new QPushButton(QStringLiteral("上一頁"), this);
    pageBox_ = new QSpinBox(this);
    // The box counts from 1, the pages from 0. A document without pages still gets the valid range
    // 1 to 1.
    pageBox_->setRange(1, std::max(1, doc_->pageCount()));
    pageOf_ = new QLabel(QStringLiteral("/ %1 頁").arg(doc_->pageCount()), this);
    nextButton_ = new QPushButton(QStringLiteral("下一頁"), this);
    lastButton_ = new QPushButton(QStringLiteral("最後頁"), this);
    zoomBox_ = new QComboBox(this);
    for (const ZoomStep& z : kZooms) {
        zoomBox_->addItem(QString::fromLatin1(z.caption), z.zoom);
    }
    zoomBox_->setCurrentIndex(kDefaultZoom);
    auto* print = new QPushButton(QStringLiteral("列印(&P)"), this);
    auto* save = new QPushButton(QStringLiteral("存成 PDF(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("關閉(&X)"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton_, prevButton_, pageBox_, pageOf_,
                                                      nextButton_, lastButton_, zoomBox_}) {
        bar->addWidget(w);
    }
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addWidget(close);

    pageWidget_ = new ReportPage(this);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership here; the page was created without a parent.
    scroll_->setWidget(pageWidget_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(firstButton_, &QPushButton::clicked, this, [this] { firstPage(); });
    connect(prevButton_, &QPushButton::clicked, this, [this] { previousPage(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { nextPage(); });
    connect(lastButton_, &QPushButton::clicked, this, [this] { lastPage(); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    connect(save, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Only the services that the caller left empty get the standard dialogs below.
    if (!services_.askPdfPath) {
        services_.askPdfPath = [](QWidget* parent,
                                  const QString& suggestion) -> std::optional<QString> {
            const QString path = QFileDialog::getSaveFileName(
                parent, QStringLiteral("存成 PDF"), suggestion, QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty()) {
                return std::nullopt;
            }
            return path;
        };
    }
    if (!services_.askPrinter) {
        services_.askPrinter = [](QWidget* parent, QPrinter& printer) {
            QPrintDialog dialog(&printer, parent);
            return dialog.exec() == QDialog::Accepted;
        };
    }
    if (!services_.showFailure) {
        services_.showFailure = [](QWidget* parent, const text::Status& s) {
            QMessageBox::critical(parent, kTitle, s.message());
        };
    }
    resize(960, 1000);
    // Comes last because it uses the widgets made above; it gives the page its first size and the
    // paging buttons their state.
    update();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::page() const {
    return pageWidget_->page_;
}

int ReportPreview::pageCount() const {
    return doc_->pageCount();
}

void ReportPreview::setPage(int page) {
    // With 5 pages, nextPage on the last one asks for 5 and gets 4, the current page, so nothing
    // is redrawn. Without pages the result is 0.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == pageWidget_->page_) {
        return;
    }
    pageWidget_->page_ = page;
    update();
}

double ReportPreview::zoom() const {
    return pageWidget_->zoom_;
}

void ReportPreview::setZoom(double zoom) {
    pageWidget_->zoom_ = std::clamp(zoom, 0.1, 8.0);
    update();
}

int ReportPreview::pagesDrawn() const {
    return pageWidget_->drawn_;
}

void ReportPreview::update() {
    const int p = pageWidget_->page_;
    pageWidget_->show(p, pageWidget_->zoom_);
    // Without the blocker, setValue would call back into setPage while the controls are still
    // being refreshed.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(p + 1);
    firstButton_->setEnabled(p > 0);
    prevButton_->setEnabled(p > 0);
    nextButton_->setEnabled(p + 1 < pageCount());
    lastButton_->setEnabled(p + 1 < pageCount());
}

void ReportPreview::drawFailed(const text::Status& s) {
    // Runs inside a paint event, so it only records the status; a message box here would start an
    // event loop in the middle of painting. Later failures do not replace the first.
    if (failure_.ok()) {
        failure_ = s;
    }
}

void ReportPreview::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    if (!services_.askPrinter(this, printer)) {
        return;
    }
    if (text::Status s = printDocument(*doc_, printer); !s.ok()) {
        services_.showFailure(this, s);
    }
}

void ReportPreview::savePdf() {
    // No value means that the person cancelled, which is not reported as a failure.
    const auto path = services_.askPdfPath(this, doc_->name() + QStringLiteral(".pdf"));
    if (!path) {
        return;
    }
    if (text::Status s = output::writePdf(*doc_, *path); !s.ok()) {
        services_.showFailure(this, s);
    }
}

// Sees only the keys that the focused child did not accept. Other keys go on to QDialog, which
// closes on Escape.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            nextPage();
            return;
        case Qt::Key_PageUp:
            previousPage();
            return;
        case Qt::Key_Home:
            firstPage();
            return;
        case Qt::Key_End:
            lastPage();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace lumhold::output
