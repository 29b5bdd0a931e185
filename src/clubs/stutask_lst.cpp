#include "clubs/stutask_lst.h"

#include "clubs/cert_window.h"

namespace lumhold::clubs {

std::unique_ptr<QWidget> createStutaskLst(engine::Workspace& ws) {
    return CertificateWindow::create(ws, CertKind::ClassCadre);
}

}  // namespace lumhold::clubs
