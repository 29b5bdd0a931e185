// The main menu's widget: fills the outline from the menu's table, sets the open and
// closed pictures as entries are expanded and collapsed, and passes clicks to the logic.
#include "shell/menuwidget.h"

#include "lib/caption.h"
#include "text/winpath.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumhold::shell {

namespace {

constexpr int kIndexRole = Qt::UserRole;

QIcon pictureIcon(const QStyle* style, Picture picture) {
    switch (picture) {
        case Picture::Open:
            return style->standardIcon(QStyle::SP_DirOpenIcon);
        case Picture::Closed:
            return style->standardIcon(QStyle::SP_DirClosedIcon);
        case Picture::Leaf:
            return style->standardIcon(QStyle::SP_FileIcon);
        case Picture::None:
            break;
    }
    return {};
}

// The installed pictures keep their old names; the drive they came from matched names
// without regard to case, so look for them the same way.
QString findPicture(const QString& folder, const QString& name) {
    if (folder.isEmpty()) {
        return {};
    }
    return text::findNoCase(folder, name).value_or(QString());
}

}  // namespace

QString menuPictureFolder(const QString& root) {
    return text::findNoCase(root, u"pict").value_or(root);
}

MainMenu::MainMenu(MenuController::PeriodsReader readPeriods, std::unique_ptr<FormHost> host,
                   const FormRegistry& registry, const QString& pictureFolder, QWidget* parent)
    : MainMenu(std::move(readPeriods), *host, registry, pictureFolder, parent) {
    ownedHost_ = std::move(host);
}

MainMenu::MainMenu(MenuController::PeriodsReader readPeriods, FormHost& host,
                   const FormRegistry& registry, const QString& pictureFolder, QWidget* parent)
    : QWidget(parent), controller_(registry, host, std::move(readPeriods)) {
    setObjectName(QStringLiteral("lumhold"));
    setWindowTitle(menutext::kCaption);
    // No close box: the exit button is the only way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);

    const QString background = findPicture(pictureFolder, QStringLiteral("wizstone.bmp"));
    if (!background.isEmpty()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap(background)));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    const QString icon = findPicture(pictureFolder, QStringLiteral("datawiz.ico"));
    if (!icon.isEmpty()) {
        setWindowIcon(QIcon(icon));
    }

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(1);
    tree_->header()->hide();
    tree_->setRootIsDecorated(true);

    exitButton_ =
        new QPushButton(lib::accessCaption(menutext::kExitButton, QLatin1Char('X')), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addLayout(buttons);

    fill();

    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { onClicked(item); });
    // Connected after the first expansion, so the groups keep the picture type of filling
    // until the person expands or collapses them.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        item->setIcon(0, pictureIcon(style(), Picture::Open));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        item->setIcon(0, pictureIcon(style(), Picture::Closed));
    });
    connect(exitButton_, &QPushButton::clicked, this, &MainMenu::requestExit);

    resize(sizeHint());
    if (parent == nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

QSize MainMenu::sizeHint() const {
    return QWidget::sizeHint().expandedTo(QSize(420, 560));
}

// Each entry hangs below the nearest entry before it with a smaller indent, as the outline
// orders them; so entry 10 (indent 0) is a second top entry and the entries after it hang
// below it.
void MainMenu::fill() {
    std::vector<std::pair<int, QTreeWidgetItem*>> open;  // indent, item
    for (const MenuEntry& e : menuEntries()) {
        while (!open.empty() && open.back().first >= e.indent) {
            open.pop_back();
        }
        QTreeWidgetItem* item =
            open.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(open.back().second);
        item->setText(0, e.caption);
        item->setData(0, kIndexRole, e.index);
        item->setIcon(0, pictureIcon(style(), e.picture));
        items_.push_back(item);
        open.emplace_back(e.indent, item);
    }
    tree_->expandAll();
}

QTreeWidgetItem* MainMenu::item(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)];
}

int MainMenu::indexOf(const QTreeWidgetItem* item) {
    return item == nullptr ? -1 : item->data(0, kIndexRole).toInt();
}

void MainMenu::onClicked(QTreeWidgetItem* item) {
    const int index = indexOf(item);
    const ChoiceResult r = controller_.choose(index);
    emit chosen(index, r.outcome);
}

void MainMenu::requestExit() {
    if (!controller_.confirmExit()) {
        return;
    }
    leaving_ = true;
    close();
    emit exitConfirmed();
}

void MainMenu::closeEvent(QCloseEvent* event) {
    if (!leaving_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace lumhold::shell
