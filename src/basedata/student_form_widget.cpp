/*
 * Builds and runs the window over the current `perdata` row, as the registrar's or the contact
 * form depending on the kind. Callers enter through runStudentForm, or through create, which opens
 * the data before it builds widgets. List picks and sex clicks are written at once by writeValue,
 * typed text is stored by commitEdits, and refreshForm reads the row back into the widgets. The
 * address, post-code, mark and photo buttons store typed text first, let StudentData act, then
 * refresh. The flag `refreshing_` keeps a refresh from being taken for input, and closing the
 * window hands back the student number.
 */
#include "basedata/student_form_widget.h"

#include "basedata/perdata_update_dialog.h"
#include "basedata/student_query_dialog.h"
#include "data/catalog.h"
#include "data/student.h"
#include "lib/browse.h"
#include "lib/cursor_model.h"
#include "lib/inputmask.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace lumhold::basedata {

using engine::Cursor;
using lib::SltBtn;

namespace {

// Both kinds of form work on this one alias; "peraddr" below is only the contact form's object
// name, not a table.
const QString kAlias = QStringLiteral("perdata");

// A picture of the suite's picture folder, or the style's icon when it has none.
QIcon pictureIcon(const QWidget* w, const QString& file, QStyle::StandardPixmap fallback) {
    const QString root = lib::session().rootFolder;
    // Folder and file are matched without regard to case, so "findall.bmp" is found whichever way
    // its name is capitalised on disk. If the root is blank or either step finds nothing, control
    // falls through to the style's icon.
    if (!root.isEmpty()) {
        if (std::optional<QString> pict = text::findNoCase(root, u"pict")) {
            if (std::optional<QString> found = text::findNoCase(*pict, file)) {
                return QIcon(*found);
            }
        }
    }
    return w->style()->standardIcon(fallback);
}

// Reads the field from the cursor's current row. A missing cursor, eof and an unknown field all
// give empty text, so refreshForm can call this without checks of its own. Trailing blanks go
// because the pick lists are searched for the exact text: "AB  " has to come back as "AB" to match
// an entry.
QString fieldText(const Cursor* c, const QString& field) {
    const int f = c ? c->fieldIndex(field) : -1;
    if (c == nullptr || c->eof() || f < 0) {
        return {};
    }
    return text::trimBlanks(lib::browseText(c->table(), c->recno(), f), text::TrimSide::Right);
}

}  // namespace

// The data object must be in `data_` before build() runs, because build() fills the code-table
// lists through it. No row is shown yet; create() calls refreshForm() for that.
StudentDataWindow::StudentDataWindow(engine::Workspace& ws, std::unique_ptr<StudentData> data)
    : lib::BasForm(ws, kAlias), data_(std::move(data)) {
    build();
}

StudentDataWindow::~StudentDataWindow() = default;

// Returns null in three cases: the table cannot be opened, open() fails, or the person answers No
// to adding the missing number. The first two show a failure box here; the third is a decision and
// stays silent. The data is opened before the window is constructed, so none of these cases leaves
// a half-built form behind.
std::unique_ptr<StudentDataWindow> StudentDataWindow::create(engine::Workspace& ws,
                                                             StudentFormKind kind,
                                                             const std::optional<QString>& number) {
    text::Result<std::unique_ptr<StudentData>> data = StudentData::make(ws, kind);
    if (!data) {
        lib::showFailure(data.status());
        return nullptr;
    }
    text::Result<bool> opened = (*data)->open(number, lib::ui());
    if (!opened) {
        lib::showFailure(opened.status());
        return nullptr;
    }
    if (!*opened) {
        return nullptr;
    }
    std::unique_ptr<StudentDataWindow> form(new StudentDataWindow(ws, std::move(*data)));
    if (!number) {
        // On the last row as the navigation group's last-row button puts it there.
        form->frame().navigation()->last();
    }
    form->refreshForm();
    return form;
}

// Files the box under its field name, which is how control() and writeValue() find it again.
// commitEdits() needs no list: it reaches the box as a descendant of the window.
lib::FieldEdit* StudentDataWindow::addEdit(const QString& field, const QString& mask) {
    auto* e = new lib::FieldEdit(workspace(), kAlias, field, body());
    if (!mask.isEmpty()) {
        e->setInputMask(lib::qtInputMask(mask, lib::MaskPositions::Optional));
    }
    controls_[field] = e;
    return e;
}

// Writes one value into the current row for the pick lists and the sex buttons. The refresh
// afterwards runs whether or not the write succeeded, so a refused value disappears from the
// widget and the stored one returns.
void StudentDataWindow::writeValue(const QString& field, const QString& text) {
    text::Result<Cursor*> per = data_->perdata();
    if (!per) {
        run(per.status());
        return;
    }
    Cursor& c = **per;
    const int f = c.fieldIndex(field);
    // With no student or no such field nothing can be written, but the person's choice is already
    // showing in the widget; the refresh takes it back.
    if (c.eof() || f < 0) {
        refreshForm();
        return;
    }
    const auto it = controls_.find(field);
    // `p_sex` is filed with a radio button and `p_rela` with a combo box, so for them the cast
    // gives null and an empty caption is passed on.
    auto* box = it != controls_.end() ? qobject_cast<lib::FieldEdit*>(it->second) : nullptr;
    run(lib::writeField(&workspace(), c, c.recno(), f, text, box ? box->caption() : QString()));
    refreshForm();
}

QComboBox* StudentDataWindow::addPicker(const QString& field, const QStringList& words) {
    auto* box = new QComboBox(body());
    box->setObjectName(field + QStringLiteral("_list"));
    box->addItems(words);
    // Adding items to an empty combo box selects the first one; -1 undoes that, so no word appears
    // chosen before a row has been read.
    box->setCurrentIndex(-1);
    // `activated` comes from the person's choice and not from setCurrentIndex(), so picking the
    // word already shown writes again while a refresh does not; `refreshing_` is a second guard.
    connect(box, &QComboBox::activated, this, [this, box, field](int i) {
        if (!refreshing_ && i >= 0) {
            writeValue(field, box->itemText(i));
        }
    });
    pickers_[field] = box;
    return box;
}

// The table is read once, while the form is being built, so rows added to it later appear only
// when the form is opened again.
QComboBox* StudentDataWindow::addTablePicker(const QString& field, const QString& table,
                                             const QString& nameField) {
    // The list shows the table's first two columns; choosing an entry writes its name.
    auto* model = new QStandardItemModel(0, 2, this);
    // Runs parallel to the model: entry i here is the name for list row i. Both must be filled in
    // the same loop, or a pick would write another row's name.
    QStringList names;
    // A code table that cannot be read leaves the list empty.
    for (const CodeEntry& e : data_->codeEntries(table, nameField).valueOr({})) {
        QList<QStandardItem*> cells;
        for (const QString& column : e.columns) {
            cells << new QStandardItem(column);
        }
        model->appendRow(cells);
        names << e.name;
    }
    auto* box = new QComboBox(body());
    box->setObjectName(field + QStringLiteral("_list"));
    lib::setUpCodeDropDown(box, model, 1);
    box->setCurrentIndex(-1);
    // `names` is captured by value because the local list is gone by the time anyone picks an
    // entry.
    connect(box, &QComboBox::activated, this, [this, field, names](int i) {
        if (!refreshing_ && i >= 0 && i < names.size()) {
            writeValue(field, names[i]);
        }
    });
    pickers_[field] = box;
    return box;
}

void StudentDataWindow::build() {
    using namespace studentFormText;
    const bool registrar = kind() == StudentFormKind::Registrar;
    setWindowTitle(registrar ? kRegistrarCaption : kContactCaption);
    setTitle(registrar ? kRegistrarLabel : kContactLabel);
    setObjectName(registrar ? QStringLiteral("perdata") : QStringLiteral("peraddr"));
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto* grid = new QGridLayout;
    // Relies on body() having a box layout; the cast is not checked, so another kind of layout
    // there would be undefined behaviour.
    static_cast<QBoxLayout*>(body()->layout())->addLayout(grid);
    int row = 0;
    auto label = [this](const QString& caption) { return new QLabel(caption, body()); };

    // Identity: read-only in the contact form, whose number box has no mask.
    lib::FieldEdit* no =
        addEdit(QStringLiteral("p_no"), registrar ? data::kStudentNumberMask : QString());
    lib::FieldEdit* name = addEdit(QStringLiteral("p_name"));
    lib::FieldEdit* id = addEdit(QStringLiteral("p_id"));
    lib::FieldEdit* birth = addEdit(QStringLiteral("p_birth"));
    // The input method is switched off for boxes that take codes, digits and dates, here and
    // further down; the name and address boxes keep it, since Chinese text is typed there.
    for (lib::FieldEdit* e : {no, id, birth}) {
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    if (!registrar) {
        // Read-only also keeps these four out of commitEdits(), so the contact form does not store
        // them back.
        for (lib::FieldEdit* e : {no, name, id, birth}) {
            e->setReadOnly(true);
        }
    }
    grid->addWidget(label(QStringLiteral("學號")), row, 0);
    grid->addWidget(no, row, 1);
    grid->addWidget(label(QStringLiteral("姓名")), row, 2);
    grid->addWidget(name, row, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("身份證")), row, 0);
    grid->addWidget(id, row, 1);
    grid->addWidget(label(QStringLiteral("生日")), row, 2);
    grid->addWidget(birth, row, 3);
    ++row;

    // Sex: two option buttons.
    male_ = new QRadioButton(QStringLiteral("男"), body());
    male_->setObjectName(QStringLiteral("p_sex_1"));
    female_ = new QRadioButton(QStringLiteral("女"), body());
    female_->setObjectName(QStringLiteral("p_sex_2"));
    sex_ = new QButtonGroup(this);
    // An exclusive group would not let its checked button be unchecked, and a student without a
    // recorded sex must show neither. In return, a click can leave both or neither checked for a
    // moment; the refresh at the end of writeValue() sets them from the stored value.
    sex_->setExclusive(false);
    sex_->addButton(male_, data::kSexMale);
    sex_->addButton(female_, data::kSexFemale);
    connect(sex_, &QButtonGroup::idClicked, this, [this](int sex) {
        if (!refreshing_) {
            writeValue(QStringLiteral("p_sex"), QString::number(sex));
        }
    });
    // One field has two buttons but the map holds one widget, so control() answers with this one;
    // sexButton() gives either.
    controls_[QStringLiteral("p_sex")] = male_;
    auto* sexRow = new QHBoxLayout;
    sexRow->addWidget(male_);
    sexRow->addWidget(female_);
    sexRow->addStretch();
    grid->addWidget(label(QStringLiteral("性別")), row, 0);
    grid->addLayout(sexRow, row, 1);
    lib::FieldEdit* blood = addEdit(QStringLiteral("p_blood"), QStringLiteral("!!"));
    blood->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* bloodRow = new QHBoxLayout;
    bloodRow->addWidget(blood);
    bloodRow->addWidget(addPicker(QStringLiteral("p_blood"), data::bloodTypes()));
    grid->addWidget(label(QStringLiteral("血型")), row, 2);
    grid->addLayout(bloodRow, row, 3);
    ++row;

    auto* place = new QHBoxLayout;
    place->addWidget(addEdit(QStringLiteral("p_bplace")), 2);
    controls_[QStringLiteral("p_bplace")]->setMinimumWidth(90);
    place->addWidget(addTablePicker(QStringLiteral("p_bplace"), QStringLiteral("county"),
                                    QStringLiteral("ct_name")));
    grid->addWidget(label(QStringLiteral("出生地")), row, 0);
    grid->addLayout(place, row, 1);
    lib::FieldEdit* tel = addEdit(QStringLiteral("p_tel"));
    tel->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(label(QStringLiteral("電話")), row, 2);
    grid->addWidget(tel, row, 3);
    ++row;

    // Created here but placed three rows further down, beside the second address. Qt's default Tab
    // order follows creation order, so moving this line changes where Tab reaches the button.
    auto* sameAbove = new QPushButton(kSameAbove, body());
    // Push buttons are filed under their caption and tool buttons under their object name;
    // button() expects the same key.
    buttons_[kSameAbove] = sameAbove;
    lib::FieldEdit* zip1 = addEdit(QStringLiteral("zip1"));
    zip1->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(label(QStringLiteral("地址")), row, 0);
    grid->addWidget(zip1, row, 1);
    grid->addWidget(addEdit(QStringLiteral("p_add")), row, 2, 1, 2);
    ++row;

    grid->addWidget(label(QStringLiteral("家長姓名")), row, 0);
    grid->addWidget(addEdit(QStringLiteral("p_pname")), row, 1);
    QComboBox* rela = addPicker(QStringLiteral("p_rela"), data::relationWords());
    // This field has no edit box: the list is both its display and its input, so it stands in both
    // maps.
    controls_[QStringLiteral("p_rela")] = rela;
    grid->addWidget(label(QStringLiteral("關係")), row, 2);
    grid->addWidget(rela, row, 3);
    ++row;

    auto* task = new QHBoxLayout;
    task->addWidget(addEdit(QStringLiteral("p_task"), QStringLiteral("XXXX")), 2);
    controls_[QStringLiteral("p_task")]->setMinimumWidth(60);
    task->addWidget(addPicker(QStringLiteral("p_task"), data::occupationWords()));
    grid->addWidget(label(QStringLiteral("職業")), row, 0);
    grid->addLayout(task, row, 1);
    lib::FieldEdit* ptel = addEdit(QStringLiteral("p_ptel"));
    ptel->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(label(QStringLiteral("家長電話")), row, 2);
    grid->addWidget(ptel, row, 3);
    ++row;

    lib::FieldEdit* zip2 = addEdit(QStringLiteral("zip2"));
    zip2->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* padd = new QHBoxLayout;
    padd->addWidget(sameAbove);
    padd->addWidget(label(QStringLiteral("家長地址")));
    grid->addLayout(padd, row, 0);
    grid->addWidget(zip2, row, 1);
    grid->addWidget(addEdit(QStringLiteral("p_padd")), row, 2, 1, 2);
    ++row;

    auto* corp = new QHBoxLayout;
    corp->addWidget(addEdit(QStringLiteral("p_corp")), 2);
    corp->addWidget(addTablePicker(QStringLiteral("p_corp"), QStringLiteral("corp"),
                                   QStringLiteral("co_name")));
    grid->addWidget(label(QStringLiteral("教建公司")), row, 0);
    grid->addLayout(corp, row, 1, 1, 3);
    ++row;

    // The mark box is skipped when the person tabs through the form.
    lib::FieldEdit* mark = addEdit(QStringLiteral("p_mark"), QStringLiteral("!"));
    mark->setFocusPolicy(Qt::ClickFocus);
    mark->setAttribute(Qt::WA_InputMethodEnabled, false);
    mark->setMaximumWidth(40);
    auto* findall = new QToolButton(body());
    findall->setObjectName(QStringLiteral("findall"));
    findall->setIcon(
        pictureIcon(this, QStringLiteral("findall.bmp"), QStyle::SP_FileDialogContentsView));
    findall->setToolTip(kMarkTip);
    buttons_[QStringLiteral("findall")] = findall;
    auto* marks = new QHBoxLayout;
    marks->addWidget(mark);
    marks->addWidget(findall);
    marks->addStretch();
    grid->addWidget(label(QStringLiteral("記號")), row, 0);
    // `row` is not advanced after this, because the tool buttons go into columns 2 and 3 of the
    // same grid row.
    grid->addLayout(marks, row, 1);

    // The buttons and the check box that work in both modes.
    auto* tools = new QHBoxLayout;
    if (registrar) {
        auto* eye = new QToolButton(body());
        eye->setObjectName(QStringLiteral("eye"));
        eye->setIcon(
            pictureIcon(this, QStringLiteral("eye.bmp"), QStyle::SP_FileDialogDetailedView));
        eye->setToolTip(kBrowseTip);
        buttons_[QStringLiteral("eye")] = eye;
        tools->addWidget(eye);
    }
    auto* zip = new QPushButton(kZip, body());
    zip->setToolTip(kZipTip);
    buttons_[kZip] = zip;
    tools->addWidget(zip);
    showPhoto_ = new QCheckBox(kShowPhoto, body());
    showPhoto_->setObjectName(QStringLiteral("showPhoto"));
    tools->addWidget(showPhoto_);
    auto* insert = new QPushButton(kInsertPhoto, body());
    buttons_[kInsertPhoto] = insert;
    tools->addWidget(insert);
    auto* edit = new QPushButton(kEditPhoto, body());
    buttons_[kEditPhoto] = edit;
    tools->addWidget(edit);
    if (registrar) {
        auto* update = new QPushButton(kUpdate, body());
        update->setToolTip(kUpdateTip);
        buttons_[kUpdate] = update;
        tools->addWidget(update);
    }
    tools->addStretch();
    grid->addLayout(tools, row, 2, 1, 2);
    ++row;

    // The photo frame: hidden until "顯示照片" is ticked, the picture stretched to it.
    photo_ = new QLabel(body());
    photo_->setObjectName(QStringLiteral("pict"));
    photo_->setFixedSize(120, 160);
    photo_->setScaledContents(true);
    photo_->setFrameShape(QFrame::Box);
    photo_->hide();
    // Column 4 lies to the right of the fields, and the frame spans grid rows 0 to 5, from the
    // student number down to the parent's name.
    grid->addWidget(photo_, 0, 4, 6, 1, Qt::AlignTop);

    // --- actions ---
    SltBtn& actions = *frame().actions();
    if (registrar) {
        sltbtn1()->qrycmd->setToolTip(kQueryTip);
    } else {
        actions.setVisible(SltBtn::New, false);
        actions.setVisible(SltBtn::Delete, false);
    }
    // Typed text is stored before the query runs, since the query moves the cursor and the boxes
    // would then belong to another student.
    actions.setAction(SltBtn::Query, [this] {
        commitEdits();
        const StudentQuery q = StudentQueryDialog::ask(this);
        run(data_->query(q));
        frame().navigation()->first();
    });
    actions.setRightAction(SltBtn::Query, [this] {
        run(data_->clearQuery());
        frame().navigation()->last();
    });

    connect(sameAbove, &QPushButton::clicked, this, [this] {
        commitEdits();
        run(data_->copyAddress());
        refreshForm();
    });
    connect(zip, &QPushButton::clicked, this, [this] {
        commitEdits();
        text::Result<int> done = data_->postCodePass();
        // Only a failure is reported; the number of post codes written is dropped. The refresh
        // runs either way, so the boxes show what the table holds after a pass that stopped early
        // too.
        if (!done) {
            run(done.status());
        }
        refreshForm();
    });
    // The mark box is also the `p_mark` field of the current row. When it is editable, typing "A"
    // and clicking first stores "A" in this student's row and then filters for "A"; an empty box
    // removes the filter.
    connect(findall, &QToolButton::clicked, this, [this, mark] {
        commitEdits();
        run(data_->markFilter(mark->text()));
        refreshForm();
    });
    connect(showPhoto_, &QCheckBox::toggled, this, [this](bool on) {
        // Visibility is set before showPhoto() because that method tests it: on unticking, the
        // frame is already hidden and no photo is read.
        photo_->setVisible(on);
        showPhoto();
    });
    connect(insert, &QPushButton::clicked, this, [this] {
        commitEdits();
        text::Result<bool> done = data_->insertPhoto(lib::ui());
        if (!done) {
            run(done.status());
        }
        refreshForm();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        commitEdits();
        // The workstation setting is asked for at each click, not once when the form is built.
        text::Result<bool> done = data_->editPhoto(lib::ui(), photoEditor());
        if (!done) {
            run(done.status());
        }
        refreshForm();
    });
    if (registrar) {
        // The casts here and for the update button hold because build() made these widgets itself,
        // under the same registrar condition; in the contact form neither key exists.
        connect(static_cast<QToolButton*>(buttons_[QStringLiteral("eye")]), &QToolButton::clicked,
                this, [this] {
                    commitEdits();
                    if (text::Result<Cursor*> per = data_->perdata()) {
                        lib::showBrowse(**per);
                    } else {
                        run(per.status());
                    }
                    refreshForm();
                });
        connect(static_cast<QPushButton*>(buttons_[kUpdate]), &QPushButton::clicked, this, [this] {
            commitEdits();
            text::Result<Cursor*> per = data_->perdata();
            if (!per) {
                run(per.status());
                return;
            }
            // The update leaves perdata without a filter on its first row; the form goes
            // back to the row it showed.
            const engine::RecNo shown = (*per)->recno();
            PerdataUpdateDialog dialog(workspace(), this);
            dialog.exec();
            // Record number 0 means there was no row to return to.
            if (shown != 0) {
                (void)(*per)->goTo(shown);
            }
            refreshForm();
        });
    }

    // Has to come after the widgets are created. While a box is disabled, commitEdits() passes it
    // over.
    disableDataControls();
    resize(760, 520);
}

// Null for a field without a widget. Where a field has both a box and a list, as `p_blood` has,
// this gives the box and pickList() the list.
QWidget* StudentDataWindow::control(const QString& field) const {
    const auto it = controls_.find(field);
    return it == controls_.end() ? nullptr : it->second;
}

// Any value other than the female code gives the male button, unknown codes included.
QRadioButton* StudentDataWindow::sexButton(int sex) const {
    return sex == data::kSexFemale ? female_ : male_;
}

QComboBox* StudentDataWindow::pickList(const QString& field) const {
    const auto it = pickers_.find(field);
    return it == pickers_.end() ? nullptr : it->second;
}

QAbstractButton* StudentDataWindow::button(const QString& name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// Reports and returns, so the caller carries on: after a failed query, for example, the form still
// goes to the first row.
void StudentDataWindow::run(const text::Status& s) {
    if (!s.ok()) {
        lib::showFailure(s);
    }
}

// Stores the text of each box that can be edited. Actions call this first because clicking a
// QToolButton does not take the focus from the box being typed in, so a loss of focus cannot be
// counted on to come before them.
void StudentDataWindow::commitEdits() {
    for (lib::FieldEdit* e : findChildren<lib::FieldEdit*>()) {
        if (e->isEnabled() && !e->isReadOnly()) {
            e->store();
        }
    }
}

// The base class refreshes first; then the widgets it is not relied on for, the sex buttons, the
// lists and the photo, are set from the same row.
void StudentDataWindow::refreshForm() {
    lib::BasForm::refreshForm();
    refreshing_ = true;
    const Cursor* c = workspace().cursor(kAlias);
    // Blank or non-numeric text becomes 0, and each button is checked only when its own code
    // matches.
    const int sex = fieldText(c, QStringLiteral("p_sex")).toInt();
    male_->setChecked(sex == data::kSexMale);
    female_->setChecked(sex == data::kSexFemale);
    for (const auto& [field, box] : pickers_) {
        if (field == QStringLiteral("p_bplace") || field == QStringLiteral("p_corp")) {
            continue;  // pick lists that only write; the box beside them shows the value
        }
        // A value that is not among the words gives -1, which leaves the list blank instead of
        // showing a neighbouring word.
        box->setCurrentIndex(box->findText(fieldText(c, field)));
    }
    refreshing_ = false;
    showPhoto();
}

void StudentDataWindow::showPhoto() {
    // Saves reading the photo on each change of row while it is not wanted. Both tests are needed:
    // before the window is on screen isVisible() is false even with the box ticked.
    if (!photo_->isVisible() && !showPhoto_->isChecked()) {
        return;
    }
    QPixmap picture;
    if (text::Result<QByteArray> bytes = data_->photo(); bytes && !bytes->isEmpty()) {
        picture.loadFromData(*bytes);
    }
    // Set even when the picture is empty. A student without a photo, a failed read or undecodable
    // bytes then clears the frame; otherwise the previous student's face would stay beside this
    // one's data.
    photo_->setPixmap(picture);
}

void StudentDataWindow::closeEvent(QCloseEvent* e) {
    // The work is done for the first close event only; a repeated one goes straight to the base
    // class, so the number is not read again after the contact form has moved to the first row.
    if (!closed_) {
        closed_ = true;
        // Must come before data_->close(), which in the contact form clears the filter and leaves
        // the row that the typed text belongs to.
        commitEdits();
        text::Result<QString> shown = data_->close();
        if (!shown) {
            run(shown.status());
        } else {
            result_ = *shown;
        }
        emit closed(result_);
    }
    lib::BasForm::closeEvent(e);
}

// Shows the form and waits until it closes, then returns the number of the row it showed; empty
// when the form did not open. `number` becomes a filled optional even when blank, so the branch of
// create() that goes to the last row is not reached from here.
QString runStudentForm(engine::Workspace& ws, StudentFormKind kind, const QString& number,
                       QWidget* parent) {
    std::unique_ptr<StudentDataWindow> form = StudentDataWindow::create(ws, kind, number);
    if (!form) {
        return {};
    }
    if (parent != nullptr) {
        // Without the window flag, a reparented widget would be embedded in its parent.
        // setParent() also hides the widget, so this stands before show().
        form->setParent(parent, Qt::Window);
    }
    // Modality takes effect when a window is shown, so it is set beforehand.
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before the form is shown, so a close cannot be missed. quit() only marks the loop
    // as finished; exec() returns after closeEvent() has run to its end.
    QObject::connect(form.get(), &StudentDataWindow::closed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    // The result is copied out before `form` is destroyed at the end of this function, which also
    // removes it from its parent.
    return form->result();
}

}  // namespace lumhold::basedata
