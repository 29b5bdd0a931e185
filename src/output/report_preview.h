// The report preview: one page of a report at a time, drawn when it is shown, with
// paging, zoom, printing and saving as PDF. It opens at once on a report of any
// length, since no page is drawn before it is looked at. It asks the person only
// through its PreviewServices and reads no table.
#pragma once

#include "output/report_document.h"
#include "output/report_writer.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace lumhold::output {

class ReportPage;

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    ReportPreview(std::shared_ptr<const ReportDocument> doc, PreviewServices services,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // 0-based.
    int page() const;
    void setPage(int page);
    int pageCount() const;
    // 1.0 shows the paper at its size on the screen.
    double zoom() const;
    void setZoom(double zoom);

    void nextPage() { setPage(page() + 1); }
    void previousPage() { setPage(page() - 1); }
    void firstPage() { setPage(0); }
    void lastPage() { setPage(pageCount() - 1); }

    // The buttons' actions, also for tests.
    void printReport();
    void savePdf();

    // The first failure met while drawing a page, kept for the caller after closing.
    const text::Status& failure() const { return failure_; }
    // How many pages were drawn so far (each showing of a page counts).
    int pagesDrawn() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void update();
    void drawFailed(const text::Status& s);

    std::shared_ptr<const ReportDocument> doc_;
    PreviewServices services_;
    ReportPage* pageWidget_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageOf_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* firstButton_ = nullptr;
    QPushButton* prevButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* lastButton_ = nullptr;
    text::Status failure_;
    friend class ReportPage;
};

}  // namespace lumhold::output
