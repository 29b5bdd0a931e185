// The class cadre form `stutask`: the class list of the selector on the left, the seat
// list of the class under the cursor on the right with each student's post, the cadre
// drop-down that gives the picked post to the selected students, "C" that takes it
// away, "幹部" that opens the post titles `stutask_ph`, the head count with withdrawn
// students and the cadre list print. The class work it shares with the class roster
// form is ClassRoster's; its own is in classcadre.h.
#pragma once

#include "basedata/classcadre.h"
#include "basedata/classroster.h"
#include "basedata/classroster_form.h"
#include "basedata/clmarksel_widgets.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;

namespace lumhold::basedata {

namespace cadreFormText {
inline const classText::Button kClearPost{"clearPost", QStringLiteral("C"),
                                          QStringLiteral("清除幹部")};
inline const classText::Button kPostTitles{"postTitles", QStringLiteral("幹部"),
                                           QStringLiteral("按我可以編輯幹部代碼名稱")};
inline const classText::Button kPrint{"print", QStringLiteral("列印"),
                                      QStringLiteral("列印指定的幹部資料")};
inline const QString kPostLabel = QStringLiteral("幹部");
inline const QString kPostTip = QStringLiteral("指派選定學生幹部職務");
}  // namespace cadreFormText

// Opens the registrar's student data form for one student (the double click on the seat
// list). The form that provides it sets the opener; until then the double click says
// the form is not built yet.
void setRegistrarFormOpener(StudentFormOpener opener);

class ClassCadreWindow : public ClassRosterBase {
    Q_OBJECT
  public:
    explicit ClassCadreWindow(std::unique_ptr<ClassRoster> roster, QWidget* parent = nullptr);
    ~ClassCadreWindow() override;

    // Opens the form over the workspace, or shows why it cannot in a stop box and gives
    // null.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    QComboBox* postBox() const { return posts_; }

    // The post the print takes: the code last picked in the drop-down, blank before.
    QByteArray post() const;
    // Picking entry `index` of the drop-down: its post given to the selected students.
    void pickPost(int index);
    // "C".
    void clearPost();
    // "列印".
    void print();
    // "幹部": the post titles, modal; the drop-down reads them again afterwards.
    void editPostTitles();
    // The drop-down read again from `stutask` (the picked post stays shown).
    void reloadPosts();

  private:
    void setPost(QByteArrayView code);

    QComboBox* posts_ = nullptr;
    QByteArray picked_ = " ";
};

}  // namespace lumhold::basedata
