// The club list of the club forms with its mark box and "記" stamp, over clubmarks.h and
// the registry's stamp (grpbase.h). The list is a lib::Grid over the workspace's
// `grpbase`, as the form left it restricted to the term; several rows can be selected,
// and a key typed on the list sets the mark of the club under the pointer.
#pragma once

#include "engine/workspace.h"
#include "lib/grid.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lumhold::clubs {

class ClubMarkList : public lib::Grid {
    Q_OBJECT
  public:
    ClubMarkList(engine::Workspace& ws, std::vector<lib::GridColumn> columns,
                 QWidget* parent = nullptr);
    // Reads the clubs again and stands on the cursor's club.
    void redraw();

  signals:
    // A mark was typed on a club.
    void markTyped();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    engine::Workspace& ws_;
};

class ClubMarkPanel : public QWidget {
    Q_OBJECT
  public:
    ClubMarkPanel(engine::Workspace& ws, std::vector<lib::GridColumn> columns,
                  QWidget* parent = nullptr);

    ClubMarkList* list() const { return list_; }
    QLineEdit* markBox() const { return mark_; }
    QPushButton* stampButton() const { return stamp_; }
    // "記": the mark box's character into gp_mark of every selected club.
    void stamp();

  private:
    engine::Workspace& ws_;
    ClubMarkList* list_;
    QLineEdit* mark_;
    QPushButton* stamp_;
};

}  // namespace lumhold::clubs
