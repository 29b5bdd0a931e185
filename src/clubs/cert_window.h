// The window of the certificate family (cert.h): the marked-print frame with, by form,
// the title box and "C" that give and clear cadre posts of the selected students, "幹部"
// for the title table, and "重新整理". The four forms are this window over their own
// Certificates (stutask_lst.h, grptask_lst.h, learn_lst.h).
#pragma once

#include "basedata/markedprint_window.h"
#include "clubs/cert.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lumhold::clubs {

class CertificateWindow : public QWidget {
    Q_OBJECT
  public:
    // The form of `kind` on the program's shared tables; null after a box when a table
    // cannot be opened or the work table is held by another workstation.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws, CertKind kind);
    explicit CertificateWindow(std::unique_ptr<Certificates> logic, QWidget* parent = nullptr);
    ~CertificateWindow() override;

    Certificates& logic() { return *logic_; }
    basedata::MarkedPrintFrame* frame() const { return frame_; }
    QCheckBox* rebuildBox() const { return rebuild_; }
    // The title box, "C" and "幹部"; null on a form without them.
    QComboBox* postBox() const { return posts_; }
    QPushButton* clearPostButton() const { return clearPost_; }
    QPushButton* titlesButton() const { return titles_; }
    QSize sizeHint() const override { return {960, 600}; }

  private:
    void reloadPosts();

    std::unique_ptr<Certificates> logic_;
    basedata::MarkedPrintFrame* frame_ = nullptr;
    QCheckBox* rebuild_ = nullptr;
    QComboBox* posts_ = nullptr;
    QPushButton* clearPost_ = nullptr;
    QPushButton* titles_ = nullptr;
};

}  // namespace lumhold::clubs
