// The club cadre certificates `grptask_lst` ("社團幹部資料列印") and the club
// participation certificates `grp_lst` ("社團參與證明列印"): the certificate window
// (cert_window.h) over the two club forms of the family (cert.h), which share the work
// table `grptktmp`; layouts "grptk_lst" and "grp_lst".
#pragma once

#include "engine/workspace.h"

#include <QWidget>

#include <memory>

namespace lumhold::clubs {

std::unique_ptr<QWidget> createGrptaskLst(engine::Workspace& ws);
std::unique_ptr<QWidget> createGrpLst(engine::Workspace& ws);

}  // namespace lumhold::clubs
