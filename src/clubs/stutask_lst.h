// The class cadre certificates `stutask_lst` ("班級幹部資料列印"): the certificate window
// (cert_window.h) over the class cadre form of the family (cert.h), its work table
// `tasktmp` and its layout "task_lst".
#pragma once

#include "engine/workspace.h"

#include <QWidget>

#include <memory>

namespace lumhold::clubs {

std::unique_ptr<QWidget> createStutaskLst(engine::Workspace& ws);

}  // namespace lumhold::clubs
