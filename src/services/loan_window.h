// The loan application form `minbank` ("(yys)助學貸款作業視窗") on the shared record-form
// classes: one application of the current term at a time in bound boxes, the three
// interest-case options, the parents' frame for the fiscal centre, the bank's code and
// name with the term's totals, the action and navigation groups, the seek box on the
// student number, "查看資料", "複製一份", "全" and the two delivery-form buttons. The
// work is Loan's (loan.h) and the export run's (loan_export.h); nothing here reads or
// writes a table but through the bound boxes.
#pragma once

#include "lib/mirel_widgets.h"
#include "services/loan.h"

#include <QString>

#include <array>
#include <memory>

class QPushButton;
class QRadioButton;

namespace lumhold::services {

namespace loanFormText {
inline const QString kTitle = QStringLiteral("助學貸款申請資料");
inline const QString kSearchPrompt = QStringLiteral("請輸入您要查詢的學號");
inline const QString kView = QStringLiteral("查看資料");
inline const QString kCopy = QStringLiteral("複製一份");
inline const QString kCopyTip = QStringLiteral("將上學期所有的資料全部複製在本學期");
inline const QString kWide = QStringLiteral("全");
inline const QString kWideTip = QStringLiteral("將地址中半型的字轉為全型");
inline const QString kFiscalDelivery = QStringLiteral("開啟遞送單(1)");
inline const QString kFiscalDeliveryTip = QStringLiteral("媒體傳送財稅中心磁片檔案遞送單");
inline const QString kBankDelivery = QStringLiteral("開啟遞送單(2)");
inline const QString kBankDeliveryTip = QStringLiteral("媒體傳送銀行磁片檔案遞送單");
inline const QString kFiscalDocument = QStringLiteral("媒體傳送財稅中心磁片檔案遞送單.docx");
inline const QString kBankDocument = QStringLiteral("媒體傳送銀行磁片檔案遞送單.docx");
inline const QString kParents = QStringLiteral("[學校送財稅中心資料]");
}  // namespace loanFormText

class LoanWindow : public lib::BasForm {
    Q_OBJECT
  public:
    // Null after a stop box when the tables cannot be opened (another workstation has
    // the form open, say).
    static std::unique_ptr<LoanWindow> create(engine::Workspace& ws);
    ~LoanWindow() override;

    Loan& loan() const { return *loan_; }
    // The bound box of a field of `minbank` ("a31") or `sumbank` ("s1").
    lib::FieldEdit* box(const QString& field) const;
    QRadioButton* caseOption(int loanCase) const { return cases_[size_t(loanCase - 1)]; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* wideButton() const { return wide_; }

    void refreshForm() override;

    // The form's own presses.
    void addApplication();
    void studentNumberLeft();
    void exportRun();
    void copyPreviousTerm();
    void fullWidth();
    void viewAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LoanWindow(engine::Workspace& ws, std::unique_ptr<Loan> loan);
    void build();
    void setCase(int loanCase);

    std::unique_ptr<Loan> loan_;
    std::array<QRadioButton*, 3> cases_{};
    QPushButton* copy_ = nullptr;
    QPushButton* wide_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace lumhold::services
