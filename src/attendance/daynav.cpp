#include "attendance/daynav.h"

#include "attendance/gridform_parts.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace lumhold::attendance {

namespace T = seatGridText;

DayNavigation::DayNavigation(QWidget* form, const std::vector<GridClass>& classes, Look look,
                             Actions actions, const bool& closing)
    : QObject(form),
      form_(form),
      look_(std::move(look)),
      actions_(std::move(actions)),
      closing_(closing) {
    classList_ = gridform::classList(classes);
    connect(classList_, &QComboBox::activated, this, [this](int index) {
        if (actions_.chooseClass) {
            actions_.chooseClass(index);
        }
    });
    classBox_ = gridform::classBox(form, this);
    connect(classBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (actions_.typeClass) {
            actions_.typeClass(t.trimmed());
        }
    });
}

void DayNavigation::addClassPart(QBoxLayout* row) {
    row->addWidget(classList_);
    row->addWidget(new QLabel(T::kClassBoxLabel));
    row->addWidget(classBox_);
}

void DayNavigation::addLoad(QBoxLayout* row) {
    load_ = new QToolButton;
    load_->setIcon(form_->style()->standardIcon(QStyle::SP_BrowserReload));
    load_->setToolTip(T::kLoadTooltip);
    connect(load_, &QToolButton::clicked, this, [this] {
        if (actions_.load) {
            actions_.load();
        }
    });
    row->addWidget(load_);
}

void DayNavigation::addSteps(QBoxLayout* row) {
    steps_ = lib::addClassSteps(
        row, this, T::kPreviousTooltip, T::kNextTooltip,
        [this] {
            if (actions_.previous) {
                actions_.previous();
            }
        },
        [this] {
            if (actions_.next) {
                actions_.next();
            }
        });
}

void DayNavigation::addDate(QBoxLayout* row) {
    date_ = lib::addRocDateBoxes(row, this, look_.date, look_.dateFocus, [this] {
        if (actions_.changeDate) {
            actions_.changeDate(date_.year->value(), date_.month->value(), date_.day->value());
        }
    });
    weekday_ = new QLabel;
    row->addWidget(weekday_);
}

void DayNavigation::show(int classIndex, const QString& classBoxText, int year, int month, int day,
                         const QString& weekday) {
    lib::showClass(classList_, classBox_, classIndex, classBoxText);
    if (date_.year != nullptr) {
        date_.show(year, month, day);
        weekday_->setText(weekday);
    }
}

bool DayNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (watched != classBox_) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && actions_.enterInClassBox) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            actions_.enterInClassBox();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The class box's text is selected on entry, so that typing replaces it from its
        // first place wherever the click landed.
        QMetaObject::invokeMethod(classBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && !closing_ && lib::leftByPerson(event) &&
               actions_.leaveClassBox) {
        actions_.leaveClassBox(classBox_->text().trimmed());
    }
    return QObject::eventFilter(watched, event);
}

// --- DayEntryWindow -------------------------------------------------------------------

void DayEntryWindow::pressExit() {
    if (!exitForm().ok()) {
        return;
    }
    closing_ = true;
    close();
}

void DayEntryWindow::closeEvent(QCloseEvent* event) {
    if (lib::allowClose(event, closing_, [this] { (void)exitForm(); })) {
        QWidget::closeEvent(event);
    }
}

}  // namespace lumhold::attendance
