// The learning passport `learn_lst` ("學習護照列印"): the certificate window
// (cert_window.h) over the passport form of the family (cert.h), its work table
// `learntmp` with the chosen students' activity awards, and its layout "learn_lst".
#pragma once

#include "engine/workspace.h"

#include <QWidget>

#include <memory>

namespace lumhold::clubs {

std::unique_ptr<QWidget> createLearnLst(engine::Workspace& ws);

}  // namespace lumhold::clubs
