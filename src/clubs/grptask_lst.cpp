#include "clubs/grptask_lst.h"

#include "clubs/cert_window.h"

namespace lumhold::clubs {

std::unique_ptr<QWidget> createGrptaskLst(engine::Workspace& ws) {
    return CertificateWindow::create(ws, CertKind::ClubCadre);
}

std::unique_ptr<QWidget> createGrpLst(engine::Workspace& ws) {
    return CertificateWindow::create(ws, CertKind::ClubParticipation);
}

}  // namespace lumhold::clubs
