#include "clubs/learn_lst.h"

#include "clubs/cert_window.h"

namespace lumhold::clubs {

std::unique_ptr<QWidget> createLearnLst(engine::Workspace& ws) {
    return CertificateWindow::create(ws, CertKind::Passport);
}

}  // namespace lumhold::clubs
