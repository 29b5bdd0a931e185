// The windows of the two student data forms, the registrar's `perdata` and the contact
// form `peraddr`, on the record form `basform`: every field of `perdata` in a bound
// control, the buttons of both forms, and the photo frame. The work is in
// student_form.h; this binds it to the controls.
//
// Other forms open one for a student with runStudentForm(), which shows it modal and
// returns the number of the row it showed; the main menu opens the contact form
// modeless through the form registry (basedataforms.h).
#pragma once

#include "basedata/student_form.h"
#include "lib/mirel_widgets.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lumhold::basedata {

class StudentDataWindow : public lib::BasForm {
    Q_OBJECT
  public:
    // Makes the form and opens it as StudentData::open() says. Null when the form does not
    // open: the registrar's question was answered No, or the table could not be read (a
    // stop box said why).
    static std::unique_ptr<StudentDataWindow> create(engine::Workspace& ws, StudentFormKind kind,
                                                     const std::optional<QString>& number = {});
    ~StudentDataWindow() override;

    StudentData& data() const { return *data_; }
    StudentFormKind kind() const { return data_->kind(); }
    // The number handed back when the form closed; empty before.
    const QString& result() const { return result_; }

    // The bound box, list or option button of a field ("p_no", "p_sex" gives the 男
    // button), or null.
    QWidget* control(const QString& field) const;
    QRadioButton* sexButton(int sex) const;
    // The drop-down list beside a box ("p_bplace", "p_blood", "p_task", "p_corp") or the
    // list that is the control itself ("p_rela").
    QComboBox* pickList(const QString& field) const;
    QLabel* photoFrame() const { return photo_; }
    QCheckBox* showPhotoBox() const { return showPhoto_; }
    // The buttons by caption ("同上", "Zip", "插入照片", "編輯照片", "指定更新"), the
    // browse button "eye" and the mark filter "findall"; null when this form has none.
    QAbstractButton* button(const QString& name) const;

    // Shows the current row in every control.
    void refreshForm() override;
    // Stores what the person typed into a box that has not been left yet.
    void commitEdits();

  signals:
    // The form has closed; the number it hands back.
    void closed(const QString& number);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    StudentDataWindow(engine::Workspace& ws, std::unique_ptr<StudentData> data);
    void build();
    lib::FieldEdit* addEdit(const QString& field, const QString& mask = {});
    QComboBox* addPicker(const QString& field, const QStringList& words);
    QComboBox* addTablePicker(const QString& field, const QString& table, const QString& nameField);
    void writeValue(const QString& field, const QString& text);
    void run(const text::Status& s);
    void showPhoto();

    std::unique_ptr<StudentData> data_;
    std::map<QString, QWidget*> controls_;
    std::map<QString, QComboBox*> pickers_;
    std::map<QString, QAbstractButton*> buttons_;
    QButtonGroup* sex_ = nullptr;
    QRadioButton* male_ = nullptr;
    QRadioButton* female_ = nullptr;
    QLabel* photo_ = nullptr;
    engine::RecNo photoFailedAt_ = 0;  // the row whose photo could not be read, said once
    QCheckBox* showPhoto_ = nullptr;
    QString result_;
    bool closed_ = false;
    bool refreshing_ = false;
};

// Opens the form of `kind` for the student `number`, modal, and returns when it has
// closed: the number of the row it showed (empty when it showed none, or did not open).
QString runStudentForm(engine::Workspace& ws, StudentFormKind kind, const QString& number,
                       QWidget* parent = nullptr);

}  // namespace lumhold::basedata
