// The windows of the reward queries: the filtered window `awfilter`, the query dialog
// `awfwin`, the totals list `awtatlst` and the student query dialog `p_query1`, bound
// to their logic (awfilter.h, queries.h). Each is opened modal by the functions below,
// which return when it has closed.
#pragma once

#include "awards/awfilter.h"
#include "awards/queries.h"
#include "awards/sheetgrid_window.h"
#include "lib/mirel_widgets.h"

#include <QDialog>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace lumhold::awards {

// The filtered window over the rows `query` picks; returns when it closes, leaving
// `awrec` limited to its rows (the opener applies its own selection again).
void runFilterWindow(engine::Workspace& ws, const AwQuery& query);
// The query dialog; each "篩選" opens its window and comes back.
void runQueryDialog(engine::Workspace& ws);
// The totals list of a request.
void runTotals(engine::Workspace& ws, const TotalsRequest& request);
// The student query dialog: the number it returned, or nothing.
std::optional<QString> askStudent(engine::Workspace& ws);

class AwFilterWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    AwFilterWindow(engine::Workspace& ws, std::unique_ptr<AwFilter> logic);
    ~AwFilterWindow() override;
    AwFilter& logic() { return *logic_; }
    SheetGrid* grid() const { return grid_; }
    QLineEdit* sheetBox() const { return sheet_; }
    void refreshForm() override;
    QSize sizeHint() const override { return {1100, 560}; }

  private:
    void setMode(bool edit);
    std::unique_ptr<AwFilter> logic_;
    SheetGrid* grid_ = nullptr;
    QLineEdit* sheet_ = nullptr;
    QCheckBox* registered_ = nullptr;
    QCheckBox* list_ = nullptr;
};

class QueryChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    explicit QueryChoiceDialog(engine::Workspace& ws, QWidget* parent = nullptr);
    QueryChoice& boxes() { return boxes_; }
    // "篩選".
    void run();

  private:
    void sync();
    engine::Workspace& ws_;
    QueryChoice boxes_;
    QCheckBox* thisTerm_ = nullptr;
    QLineEdit* term_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
};

class TotalsWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    explicit TotalsWindow(engine::Workspace& ws);
    lib::CursorGrid* grid() const { return grid_; }
    QSize sizeHint() const override { return {760, 520}; }

  private:
    lib::CursorGrid* grid_ = nullptr;
};

class StudentQueryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit StudentQueryDialog(engine::Workspace& ws, QWidget* parent = nullptr);
    const std::optional<QString>& result() const { return result_; }
    QLineEdit* numberBox() const { return number_; }
    QLineEdit* classBox() const { return class_; }
    QLineEdit* seatBox() const { return seat_; }
    void byNumber();
    void bySeat();

  private:
    engine::Workspace& ws_;
    std::optional<QString> result_;
    QLineEdit* number_ = nullptr;
    QLineEdit* class_ = nullptr;
    QLineEdit* seat_ = nullptr;
};

}  // namespace lumhold::awards
