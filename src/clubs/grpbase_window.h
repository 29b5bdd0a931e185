// grpbase: the club registry window (社團基本資料建立) and its editor `grpbedit`, over
// the logic of grpbase.h. Nothing here reads or writes a table but through that logic and
// the grid's model.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace lumhold::lib {
class Grid;
}

namespace lumhold::clubs {

class GrpbaseWindow : public QWidget {
    Q_OBJECT
  public:
    GrpbaseWindow(engine::Workspace& ws, lib::TermKeys term, QWidget* parent = nullptr);
    // The window over the program's workspace and term, or null after a stop box.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    lib::Grid* grid() const { return grid_; }
    QLineEdit* markBox() const { return mark_; }
    QPushButton* button(const char* name) const;

    // "列印>P": the export dialog over the term's clubs; tests stand in for the dialog.
    void exportClubs();
    void setExportHook(std::function<void(engine::Workspace&)> hook) { exportHook_ = std::move(hook); }
    void stamp();
    void recountClubs();
    void copyPrevious();
    void addClubAndEdit();
    void editCurrent();
    void deleteSelected();

  private:
    void redraw();

    engine::Workspace& ws_;
    lib::TermKeys term_;
    lib::Grid* grid_ = nullptr;
    QLineEdit* mark_ = nullptr;
    std::function<void(engine::Workspace&)> exportHook_;
};

// grpbedit: one club of the term edited in place, each box written when it is left.
class GrpbeditDialog : public QDialog {
    Q_OBJECT
  public:
    GrpbeditDialog(engine::Workspace& ws, lib::TermKeys term, QByteArray number,
                   QWidget* parent = nullptr);
    QLineEdit* box(const char* field) const;
    // "繼續新增": a new club shown in the same dialog.
    void addAnother();

  private:
    void showClub();
    void store(const QString& field, QLineEdit* box);

    engine::Workspace& ws_;
    lib::TermKeys term_;
    engine::RecNo row_ = 0;
};

}  // namespace lumhold::clubs
