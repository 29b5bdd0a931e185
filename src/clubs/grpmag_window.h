// grpmag: the club activities window (社團活動作業) over grpmag.h, the club list with its
// marks (clubmarks_widgets.h) and the member grid over the semester's member view, whose
// score column takes typing.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;

namespace lumhold::lib {
class Grid;
}

namespace lumhold::clubs {

class ClubMarkPanel;

class GrpmagWindow : public QWidget {
    Q_OBJECT
  public:
    GrpmagWindow(engine::Workspace& ws, lib::TermKeys term, QWidget* parent = nullptr);
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    ClubMarkPanel* clubPanel() const { return clubs_; }
    lib::Grid* memberGrid() const { return members_; }
    QComboBox* cadreBox() const { return cadre_; }
    QPushButton* button(const char* name) const;

    void showMembers();
    void recountClubs();
    void pickCadre(int index);
    void clearCadre();
    // "點名條(R)" and "成績回條(S)".
    void printSheets(bool scoring);

  private:
    void setCadreOfCurrent(const QString& entry);
    QString viewAlias() const;

    engine::Workspace& ws_;
    lib::TermKeys term_;
    ClubMarkPanel* clubs_ = nullptr;
    lib::Grid* members_ = nullptr;
    QComboBox* cadre_ = nullptr;
};

}  // namespace lumhold::clubs
